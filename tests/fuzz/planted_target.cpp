// A stand-in fuzz target with a planted fault: an input that starts with "CRASH" trips its
// check and aborts, as an input that finds a fault in a real target does. Run by the
// replay driver, for the test that the replay of a corpus fails on such an input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*callback)(const uint8_t* data, size_t size));

namespace {

int PlantedCheck(const uint8_t* data, size_t size)
{
    if (size >= 5 && std::memcmp(data, "CRASH", 5) == 0) {
        std::fprintf(stderr, "planted_target: the planted check tripped\n");
        std::abort();
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    return LLVMFuzzerRunDriver(&argc, &argv, PlantedCheck);
}
