// The C run-time names of the Windows library that Vorn's code calls. Strings are bytes in
// the locale's multibyte encoding (UTF-8 here); a multibyte character is one unit.
#pragma once

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "windows.h"

// Splits a path into its parts; any output may be NULL. Linux has no drive, so drive is
// always empty; "/" separates. A part longer than its buffer (_MAX_DRIVE, _MAX_DIR,
// _MAX_FNAME, _MAX_EXT bytes with the terminator) is cut at a character boundary.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);

// Compares character by character with ASCII letters folded to small letters; other
// characters by code point; a byte that is not part of a valid character sorts after all
// characters. Negative, zero or positive.
int _mbsicmp(const unsigned char* string1, const unsigned char* string2);

// Writes value in radix 2..36 into buffer (at most 33 bytes); a minus sign only in radix
// 10, other radixes show the bits of the value unsigned. Returns buffer.
char* _itoa(int value, char* buffer, int radix);

// NULL when the directory does not fit maxlen bytes; buffer is then left empty. The folder
// named is held open for _chdir.
char* _getcwd(char* buffer, int maxlen);
// 0 on success, -1 on failure. The name the last _getcwd gave leads back to that very
// folder, even after it was moved or another was put at its path.
int _chdir(const char* dirname);

// The command line's arguments: the program's name, then the files named on it (as full
// paths; the layer answers its own options itself).
extern int __argc;
extern char** __argv;
