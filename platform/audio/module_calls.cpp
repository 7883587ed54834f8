// The sound side loaded as a module at its first call, from the program's own folder: as
// installed (VORN_AUDIO_MODULE_INSTALLED, relative to the program's folder), else beside
// the program, as in the build tree. It stays loaded: its threads run until the end.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio_calls.h"

namespace vorn::audio {

namespace {

// The folder of the running program, as the kernel knows it (links resolved), with its
// trailing slash; empty if it cannot say.
std::string ProgramFolder()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || size_t(length) >= sizeof path)
        return {};
    std::string program(path, size_t(length));
    return program.substr(0, program.rfind('/') + 1);
}

// The module's table if path is a module of this build; why not otherwise.
const Calls* TryModule(const std::string& path, std::string& why)
{
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        why += std::string("\n  ") + dlerror();
        return nullptr;
    }
    auto entry = reinterpret_cast<const Calls* (*)()>(dlsym(module, "vorn_audio_calls"));
    const Calls* calls = entry ? entry() : nullptr;
    if (calls && std::strcmp(calls->build, VORN_AUDIO_BUILD) == 0)
        return calls;
    why += "\n  " + path + ": " + (calls ? "of another build (" + std::string(calls->build) + ")" : "no sound table");
    dlclose(module);
    return nullptr;
}

const Calls* LoadModule()
{
    const std::string folder = ProgramFolder();
    std::string why;
    for (const char* relative : { VORN_AUDIO_MODULE_INSTALLED, VORN_AUDIO_MODULE_NAME }) {
        if (const Calls* calls = folder.empty() ? nullptr : TryModule(folder + relative, why))
            return calls;
    }
    std::fprintf(stderr, "Vorn: cannot load the sound module %s, so nothing can play:%s\n", VORN_AUDIO_MODULE_NAME,
        folder.empty() ? " /proc/self/exe names no program" : why.c_str());
    return nullptr;
}

}

const Calls* SoundSide()
{
    static const Calls* const calls = LoadModule();
    return calls;
}

}
