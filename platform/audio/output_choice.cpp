#include <cstdlib>
#include <cstring>

#include "output.h"
#include "pulse_output.h"
#include "sdl_output.h"

namespace vorn::audio {

namespace {

enum class Choice { Pulse, Sdl, PulseThenSdl };

bool Is(const char* value, const char* name)
{
    return value && std::strcmp(value, name) == 0;
}

Choice ChosenOutput()
{
    const char* forced = std::getenv("VORN_AUDIO");
    if (Is(forced, "pulse"))
        return Choice::Pulse;
    if (Is(forced, "sdl"))
        return Choice::Sdl;
    // An SDL driver asked for by name (the tests' dummy and disk, plain ALSA) is SDL's.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && *driver && !Is(driver, "pulseaudio") && !Is(driver, "pipewire"))
        return Choice::Sdl;
    return Choice::PulseThenSdl;
}

}

std::unique_ptr<Output> OpenOutput(Output::Pull pull, void* context)
{
    Choice choice = ChosenOutput();
    if (choice == Choice::Sdl)
        return SdlOutput::Open(pull, context, SdlOutput::Drivers::Any);
    if (auto pulse = PulseOutput::Open(pull, context))
        return pulse;
    if (choice == Choice::Pulse)
        return nullptr;
    // The server did not answer: SDL's own client for it would wait on it without end.
    return SdlOutput::Open(pull, context, SdlOutput::Drivers::NotTheServer);
}

}
