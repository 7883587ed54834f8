/*
 * Reads VORN_DESKTOP afresh at each call and matches "null" exactly, case included. For Qt nothing
 * is installed here; the null choice sets the window desktop and graphics together.
 */
#include "desktop_choice.h"

#include <cstdlib>
#include <cstring>

#include "null/null_desktop.h"
#include "null/null_graphics.h"
#include "user/desktop.h"

namespace vorn::start {

DesktopKind ChosenDesktop()
{
    const char* name = std::getenv("VORN_DESKTOP");
    return name && std::strcmp(name, "null") == 0 ? DesktopKind::Null : DesktopKind::Qt;
}

void UseChosenDesktop()
{
    if (ChosenDesktop() == DesktopKind::Null)
        UseNullDesktop();
}

void UseNullDesktop()
{
    vorn::user::UseDesktop(vorn::null::TheNullDesktop());
    vorn::null::UseNullGraphics();
}

}
