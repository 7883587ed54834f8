// Arbitrary bytes as a ".wav" element: the media-control layer must open it or refuse it
// with a code that has a text, and a play it started must end in exactly one
// MM_MCINOTIFY for that device, whether it runs to its end or is closed while it plays.
//
// Run: mci_fuzz -max_total_time=60 fuzz/mci/corpus
#include <pthread.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "afxwin.h"
#include "mmsystem.h"
#include "platform/start/program_start.h"
#include "platform/testing/driver.h"
#include "tests/support/files/temp_folder.h"

// The dummy device keeps real time: its audio thread sleeps one period per buffer. Here
// that thread sleeps a 1024th of it, so a play runs to its end in a millisecond or two
// instead of its length, without the thread spinning through the other inputs.
extern "C" int nanosleep(const struct timespec* request, struct timespec* remaining)
{
    using Nanosleep = int (*)(const struct timespec*, struct timespec*);
    static auto realNanosleep = reinterpret_cast<Nanosleep>(dlsym(RTLD_NEXT, "nanosleep"));
    char name[16] {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    if (request && std::strncmp(name, "SDLAudio", 8) == 0) {
        long long ns = (static_cast<long long>(request->tv_sec) * 1000000000LL + request->tv_nsec) / 1024;
        struct timespec shortened { static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL) };
        return realNanosleep(&shortened, remaining);
    }
    return realNanosleep(request, remaining);
}

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*callback)(const uint8_t* data, size_t size));

namespace {

int g_argc = 0;
char** g_argv = nullptr;
std::string g_element;
int g_fuzzResult = 0;
vorn::testing::MessageRecorder* g_window = nullptr;

// A play that takes longer (seconds of sound, or a freak rate) is closed while it plays.
constexpr auto kPlayBudget = std::chrono::milliseconds(100);

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "mci_fuzz: %s\n", what);
        std::abort();
    }
}

void WriteElement(const uint8_t* data, size_t size)
{
    unlink(g_element.c_str());
    std::ofstream out(g_element, std::ios::binary);
    if (size > 0)
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// At low rates SDL's resampler spends up to seconds turning a few kilobytes into minutes
// of device frames; below 4 kHz files are opened and closed, not played, or a few of them
// would take most of the run (the stream is still made for them, and played above it).
bool ClaimsFreakRate()
{
    SF_INFO info {};
    SNDFILE* file = sf_open(g_element.c_str(), SFM_READ, &info);
    if (file)
        sf_close(file);
    return file && info.samplerate < 4000;
}

void CheckHasText(MCIERROR error)
{
    char text[256];
    Check(mciGetErrorString(error, text, sizeof(text)) == TRUE, "an error code without a text");
}

int Notifications()
{
    return g_window->Count(MM_MCINOTIFY);
}

void PumpUntilNotified(std::chrono::milliseconds budget)
{
    auto until = std::chrono::steady_clock::now() + budget;
    while (Notifications() == 0 && std::chrono::steady_clock::now() < until)
        vorn::testing::PumpFor(0);
}

// Lets everything already posted arrive.
void PumpPosted()
{
    for (int i = 0; i < 3; i++)
        vorn::testing::PumpFor(0);
}

// A valid 16-bit mono file of a few frames, to start the device before the fuzzing.
std::string TinyWav()
{
    auto le = [](uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; i++)
            out += char((value >> (8 * i)) & 0xFF);
        return out;
    };
    const uint32_t dataBytes = 64;
    return "RIFF" + le(36 + dataBytes, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(44100, 4)
        + le(88200, 4) + le(2, 2) + le(16, 2) + "data" + le(dataBytes, 4) + std::string(dataBytes, '\x10');
}

void CheckOneEnd(MCIDEVICEID id)
{
    Check(Notifications() == 1, "not exactly one MM_MCINOTIFY for the play");
    const vorn::testing::MessageRecorder::Message* notify = nullptr;
    for (const auto& message : g_window->m_messages) {
        if (message.message == MM_MCINOTIFY)
            notify = &message;
    }
    Check(notify->lParam == LPARAM(id), "MM_MCINOTIFY names another device");
    Check(notify->wParam == MCI_NOTIFY_SUCCESSFUL || notify->wParam == MCI_NOTIFY_ABORTED
            || notify->wParam == MCI_NOTIFY_FAILURE,
        "MM_MCINOTIFY with an unknown code");
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteElement(data, size);
    g_window->m_messages.clear();

    MCI_OPEN_PARMS open;
    std::memset(&open, 0, sizeof(open));
    open.lpstrElementName = g_element.c_str();
    MCIERROR error = mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, DWORD_PTR(&open));
    if (error != 0) {
        CheckHasText(error);
        return 0;
    }
    Check(open.wDeviceID != 0, "an open element without a device id");
    if (ClaimsFreakRate()) {
        Check(mciSendCommand(open.wDeviceID, MCI_CLOSE, 0, 0) == 0, "closing an element that did not play failed");
        return 0;
    }

    MCI_PLAY_PARMS play {};
    play.dwCallback = DWORD_PTR(g_window->GetSafeHwnd());
    error = mciSendCommand(open.wDeviceID, MCI_PLAY, MCI_NOTIFY, DWORD_PTR(&play));
    if (error != 0) {
        CheckHasText(error);
        Check(mciSendCommand(open.wDeviceID, MCI_CLOSE, 0, 0) == 0, "closing an element that did not play failed");
        PumpPosted();
        Check(Notifications() == 0, "a notification for a play that did not start");
        return 0;
    }

    PumpUntilNotified(kPlayBudget);
    Check(mciSendCommand(open.wDeviceID, MCI_CLOSE, 0, 0) == 0, "the close failed");
    PumpUntilNotified(kPlayBudget);
    PumpPosted();
    CheckOneEnd(open.wDeviceID);
    return 0;
}

namespace {

class CFuzzApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        vorn::testing::MessageRecorder window;
        g_window = &window;
        // The first open starts the output device and its thread: part of the process,
        // not of an input.
        std::string wav = TinyWav();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(wav.data()), wav.size());
        g_fuzzResult = LLVMFuzzerRunDriver(&g_argc, &g_argv, LLVMFuzzerTestOneInput);
        g_window = nullptr;
        return FALSE;
    }
};

CFuzzApp theApp;

}

namespace {

// libFuzzer ends the run with exit() from inside its driver: the element's folder goes
// with the process, not after RunApplication returns. Under $TMPDIR, so that a run that
// crashes leaves it in a folder its caller removes.
std::unique_ptr<vorn::test::TempFolder> g_elementDir;

}

int main(int argc, char** argv)
{
    // The window needs no desktop: the null one runs the loop that delivers the notices.
    setenv("VORN_DESKTOP", "null", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    try {
        g_elementDir = std::make_unique<vorn::test::TempFolder>("vorn-mci-fuzz");
    } catch (const std::runtime_error&) {
        return 1;
    }
    g_element = g_elementDir->File("element.wav");
    g_argc = argc;
    g_argv = argv;
    // libFuzzer's flags are its own, not the program's command line.
    int programArgc = 1;
    int result = vorn::start::RunProgram(programArgc, argv);
    return result != 0 ? result : g_fuzzResult;
}
