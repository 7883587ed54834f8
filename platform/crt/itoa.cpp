/*
 * Writes an integer in radix 2 to 36, collecting digits from the low end and copying them out
 * reversed. Only radix 10 shows a sign: -1 in radix 16 is "ffffffff".
 */
#include "afxcrt.h"

char* _itoa(int value, char* buffer, int radix)
{
    if (radix < 2 || radix > 36) {
        buffer[0] = '\0';
        return buffer;
    }
    bool negative = radix == 10 && value < 0;
    // In unsigned arithmetic the magnitude of INT_MIN is exact.
    unsigned magnitude = negative ? 0u - unsigned(value) : unsigned(value);
    char digits[33];
    int count = 0;
    // Runs at least once, so that zero gives "0".
    do {
        unsigned digit = magnitude % unsigned(radix);
        digits[count++] = char(digit < 10 ? '0' + digit : 'a' + digit - 10);
        magnitude /= unsigned(radix);
    } while (magnitude != 0);
    char* out = buffer;
    if (negative)
        *out++ = '-';
    while (count > 0)
        *out++ = digits[--count];
    *out = '\0';
    return buffer;
}
