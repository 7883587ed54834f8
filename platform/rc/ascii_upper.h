// Resource names and class names compare without regard to ASCII letter case.
#pragma once

#include <cctype>
#include <string>

namespace vorn::rc {

inline std::string AsciiUpper(const std::string& s)
{
    std::string upper;
    upper.reserve(s.size());
    for (char c : s)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

}
