#include <cstdlib>
#include <cstring>

#include "output.h"
#include "pulse_output.h"
#include "sdl_output.h"

namespace vorn::audio {

namespace {

enum class Choice { Pulse, Sdl, PulseThenSdl };

// What the window thread waits for a server's answer: a server that is there answers a
// local socket within a few milliseconds; one that does not is waited for elsewhere.
constexpr auto kFirstAnswer = std::chrono::milliseconds(50);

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

std::shared_ptr<Output> OpenOutput(Output::Pull pull, void* context)
{
    Choice choice = ChosenOutput();
    if (choice == Choice::Sdl)
        return SdlOutput::Open(pull, context, SdlOutput::Drivers::Any);
    std::shared_ptr<PulseOutput> pulse = PulseOutput::Begin(pull, context);
    if (pulse) {
        pulse->WaitReady(Output::Clock::now() + kFirstAnswer);
        // Ready, or there and not answering yet: either way no other output for it.
        if (!pulse->IsLost())
            return pulse;
        if (!pulse->WasRefused())
            return nullptr;
    }
    if (choice == Choice::Pulse)
        return nullptr;
    // No server there: SDL's own client for it would find none either.
    return SdlOutput::Open(pull, context, SdlOutput::Drivers::NotTheServer);
}

}
