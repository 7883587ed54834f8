#include <unistd.h>

#include "afxcrt.h"

char* _getcwd(char* buffer, int maxlen)
{
    if (buffer == nullptr)
        return getcwd(nullptr, 0);
    if (maxlen <= 0)
        return nullptr;
    if (getcwd(buffer, size_t(maxlen)) != nullptr)
        return buffer;
    // Callers keep what they got; an empty string is the one safe thing to give them.
    buffer[0] = '\0';
    return nullptr;
}

int _chdir(const char* dirname)
{
    return chdir(dirname) == 0 ? 0 : -1;
}
