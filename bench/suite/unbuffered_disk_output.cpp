// Preloaded into the measured program (LD_PRELOAD), or linked into a bench that plays in
// its own process. SDL 2.26's disk driver writes each period through a stdio FILE, whose
// 4 KB buffer holds every other 512-frame (4096-byte) period back until the next one, so
// the file would grow a period late. Unbuffered, each period reaches the file when the
// driver hands it over, which is when the bench takes it to come out.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using OpenFunction = FILE* (*)(const char*, const char*);

FILE* UnbufferedIfDiskOutput(FILE* file, const char* path)
{
    const char* output = std::getenv("SDL_DISKAUDIOFILE");
    if (file && path && output && std::strcmp(path, output) == 0)
        std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

FILE* OpenThrough(const char* name, const char* path, const char* mode)
{
    auto next = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, name));
    return next ? UnbufferedIfDiskOutput(next(path, mode), path) : nullptr;
}

}

extern "C" FILE* fopen(const char* path, const char* mode)
{
    return OpenThrough("fopen", path, mode);
}

extern "C" FILE* fopen64(const char* path, const char* mode)
{
    return OpenThrough("fopen64", path, mode);
}
