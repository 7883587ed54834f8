#include "afxcrt.h"
#include "mbchar.h"

namespace {

// The order of the unit at s, letters folded to small letters; advances s past it. The
// terminator orders as 0, before everything.
unsigned NextFoldedUnit(const unsigned char*& s)
{
    int len = vorn::crt::MbCharLength(s);
    unsigned value = vorn::crt::MbCharOrder(s, len);
    if (value != 0)
        s += len;
    if (value >= 'A' && value <= 'Z')
        value += 'a' - 'A';
    return value;
}

}

int _mbsicmp(const unsigned char* string1, const unsigned char* string2)
{
    for (;;) {
        unsigned c1 = NextFoldedUnit(string1);
        unsigned c2 = NextFoldedUnit(string2);
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
        if (c1 == 0)
            return 0;
    }
}
