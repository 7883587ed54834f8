// The argument and environment arrays that execve takes.
#pragma once

#include <string>
#include <vector>

namespace vorn::test {

// Null-terminated; valid while strings lives and is not changed.
inline std::vector<char*> ExecArray(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}
