/*
 * Times a track change asked for over D-Bus. One private session bus serves all runs; each run
 * starts the program on it with a silent file followed by a noisy one, sends Play, Next and Stop
 * in cycles, and keeps the moment of each Next. Once the program has closed, the capture is read
 * and each moment is matched, through the run's OutputTimeline, to the sound that follows it.
 */
#include <sndfile.h>

#include <optional>
#include <thread>

#include "tests/support/sound/capture_frames.h"
#include "device_format.h"
#include "measures.h"
#include "output_timeline.h"
#include "tests/support/desktop/session_bus.h"
#include "tests/support/process/child_process.h"
#include "tests/support/sound/wav_fixture.h"

namespace vorn::bench {

namespace {

constexpr int kCycles = 3;

// A player call with dbus-send on bus, as the desktop's controls send it; the moment
// dbus-send ended, by which its message was on the bus.
std::optional<Clock::time_point> CallPlayer(const vorn::test::SessionBus& bus, const std::string& method)
{
    Clock::time_point sent;
    // Without --print-reply dbus-send does not wait for an answer, so the time taken is that of
    // sending, and the player's handling of the call falls inside the measured latency.
    if (!RunToExit({ vorn::test::FindOnPath("dbus-send"), "--session", "--type=method_call", "--dest=org.mpris.MediaPlayer2.vorn",
                       "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Player." + method },
            { { "DBUS_SESSION_BUS_ADDRESS", bus.Address() } }, &sent))
        return std::nullopt;
    return sent;
}

}

std::vector<Figure> MeasureNextOverBus(Bench& bench)
{
    // The aim's text is rounded to whole milliseconds while the check is not: with 512 frames a
    // buffer, 1024 * 1000 / 44100 is 23.2 ms, shown as 23.
    Figure next = MakeFigure("Next over D-Bus to the next file's first sample",
        "dbus-send's Player.Next ended to the next file's first sample at the output", "ms",
        "within two " + std::to_string(vorn::audio::kPeriodFrames) + "-frame buffers, "
            + std::to_string(int(2 * vorn::audio::kPeriodFrames * 1000.0 / 44100 + 0.5)) + " ms",
        [](double m) { return m <= 2 * vorn::audio::kPeriodFrames * 1000.0 / 44100; });
    if (!vorn::test::SessionBus::Installed()) {
        next.note = "dbus-daemon or dbus-send is not installed";
        return { next };
    }
    vorn::test::SessionBus bus;
    for (int run = 0; run < bench.runs && bus.Ok(); run++) {
        RunDir dir;
        // Digital silence: while it plays, the next file's first sample is the first that sounds.
        vorn::test::WriteSilentWav(dir.File("a.wav"), 2, 44100, 44100 * 20);
        vorn::test::WriteNoiseWav(dir.File("b.wav"), { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 44100 * 5, uint32_t(run + 1));
        auto vorn = StartVorn(bench, dir, SettingsFor({ dir.File("a.wav"), dir.File("b.wav") }, false), "",
            { "DBUS_SESSION_BUS_ADDRESS=" + bus.Address() });
        if (!vorn)
            break;
        OutputTimeline timeline(OutputOf(dir));
        std::vector<Clock::time_point> nexts;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (int cycle = 0; cycle < kCycles; cycle++) {
            CallPlayer(bus, "Play");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            auto sent = CallPlayer(bus, "Next");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            CallPlayer(bus, "Stop");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // A Next that failed has no moment to measure from and is left out; the cycles after
            // it still count.
            if (sent)
                nexts.push_back(*sent);
        }
        // The program is closed before the capture is read, so that the file no longer grows under
        // the reader.
        CloseVorn(*vorn);
        std::vector<float> frames = vorn::test::ReadCaptureFrames(OutputOf(dir));
        for (Clock::time_point sent : nexts) {
            double ms = MsToSound(timeline, frames, sent);
            // A negative result gives no value, so a run adds between none and three values to the
            // median.
            if (ms >= 0)
                next.values.push_back(ms);
        }
    }
    // A bus that is not up keeps the loop from running, and this note then explains the empty
    // figure.
    if (!bus.Ok())
        next.note = "the private session bus did not start";
    return { next };
}

}
