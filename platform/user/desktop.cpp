/*
 * Keeps a pointer to the desktop backend, which it does not own; TheDesktop aborts if none is
 * installed.
 */
#include "desktop.h"

#include <cstdio>
#include <cstdlib>

namespace vorn::user {
namespace {

Desktop* g_desktop = nullptr;

}

Desktop& TheDesktop()
{
    if (!g_desktop) {
        std::fputs("vorn: no desktop backend in use\n", stderr);
        std::abort();
    }
    return *g_desktop;
}

void UseDesktop(Desktop& desktop)
{
    g_desktop = &desktop;
}

}
