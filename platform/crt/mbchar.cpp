/*
 * Measures UTF-8 characters and turns them into values for ordering. The length found by
 * MbCharLength is what MbCharOrder expects as len, since it decodes without checking the bytes
 * again.
 */
#include "mbchar.h"

namespace vorn::crt {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Allowed range of the second byte after a lead byte; the rest must be plain
// continuations. This rules out overlong forms, surrogates and values past U+10FFFF.
struct LeadRule {
    int length;
    unsigned char secondMin;
    unsigned char secondMax;
};

LeadRule RuleForLead(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return { 2, 0x80, 0xBF };
    if (lead == 0xE0)
        return { 3, 0xA0, 0xBF };
    if (lead == 0xED)
        return { 3, 0x80, 0x9F };
    if (lead >= 0xE1 && lead <= 0xEF)
        return { 3, 0x80, 0xBF };
    if (lead == 0xF0)
        return { 4, 0x90, 0xBF };
    if (lead >= 0xF1 && lead <= 0xF3)
        return { 4, 0x80, 0xBF };
    if (lead == 0xF4)
        return { 4, 0x80, 0x8F };
    // ASCII, stray continuation bytes, C0, C1 and F5 upward end here; length 1 means the
    // second-byte bounds are not used.
    return { 1, 0, 0 };
}

constexpr unsigned kLoneByteBase = 0x110000;

}

int MbCharLength(const unsigned char* s)
{
    LeadRule rule = RuleForLead(s[0]);
    if (rule.length == 1)
        return 1;
    // A terminating zero fails this test and the continuation test below, so reading stops there:
    // E3 81 00 returns 1.
    if (s[1] < rule.secondMin || s[1] > rule.secondMax)
        return 1;
    for (int i = 2; i < rule.length; i++) {
        if (!IsContinuation(s[i]))
            return 1;
    }
    return rule.length;
}

unsigned MbCharOrder(const unsigned char* s, int len)
{
    if (len == 1)
        return s[0] < 0x80 ? s[0] : kLoneByteBase + s[0];
    // Indexed by length, to strip the length marker from the lead byte. E3 81 82 goes 0x3, 0xC1,
    // 0x3042.
    static const unsigned char leadMask[] = { 0, 0, 0x1F, 0x0F, 0x07 };
    unsigned value = s[0] & leadMask[len];
    for (int i = 1; i < len; i++)
        value = (value << 6) | (s[i] & 0x3F);
    return value;
}

}
