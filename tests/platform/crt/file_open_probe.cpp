// A second process for the share tests: opens argv[1] with the CFile flags in argv[2]
// and exits 0 when admitted, 1 when refused.
#include <cstdlib>

#include "afxfile.h"

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    CFile file;
    return file.Open(argv[1], UINT(std::strtoul(argv[2], nullptr, 0))) ? 0 : 1;
}
