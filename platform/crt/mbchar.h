// The multibyte characters of the locale's encoding (UTF-8) as units for the run-time's
// string functions.
#pragma once

namespace vorn::crt {

// The number of bytes of the character that starts at s: 1 to 4 for a well-formed UTF-8
// sequence, 1 for a byte that starts none (such a byte is a unit of its own). Never looks
// past a terminating zero byte.
int MbCharLength(const unsigned char* s);

// A value that orders the unit of len bytes at s: its code point, or for a lone byte one
// past every code point, so that it never equals a character.
unsigned MbCharOrder(const unsigned char* s, int len);

}
