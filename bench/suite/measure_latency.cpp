/*
 * Measures how soon a mouse click on PLAY or STOP is heard at the output. Each run plays one long
 * noise file and clicks the two buttons in turn with xdotool, keeping the moment of each release.
 * After the program has closed, those moments are looked up in the capture through the run's
 * OutputTimeline: a PLAY up to the first sound, a STOP up to the first silence.
 */
#include <sndfile.h>

#include <chrono>
#include <optional>
#include <thread>

#include "device_format.h"
#include "measures.h"
#include "tests/support/sound/capture_frames.h"
#include "output_timeline.h"
#include "tests/support/process/child_process.h"
#include "tests/support/sound/wav_fixture.h"

namespace vorn::bench {

namespace {

// Button centres and the dialog's size in dialog units (res/Vorn.rc); the client area
// scales them alike.
constexpr double kDialogW = 199, kDialogH = 153;
// Left or top edge plus half the button's size. On a client area of 398 by 306 pixels, PLAY at
// (111, 30.5) falls on pixel (222, 61).
constexpr double kPlayX = 101 + 10, kStopX = 122 + 10, kButtonY = 19 + 11.5;
constexpr int kCycles = 3;

bool Xdotool(Bench& bench, const std::vector<std::string>& args, Clock::time_point* exited = nullptr)
{
    std::vector<std::string> argv = { vorn::test::FindOnPath("xdotool") };
    argv.insert(argv.end(), args.begin(), args.end());
    return RunToExit(argv, { { "DISPLAY", bench.session.Display() } }, exited);
}

// Presses the button at (x, y) in dialog units and releases it; a button acts on the
// release, which xdotool sends as its last act before it exits. The moment of the release,
// or nothing when xdotool failed.
std::optional<Clock::time_point> Click(Bench& bench, unsigned long window, double x, double y)
{
    int width = 0, height = 0;
    if (!bench.session.ClientSize(window, &width, &height))
        return std::nullopt;
    std::string px = std::to_string(int(x * width / kDialogW)), py = std::to_string(int(y * height / kDialogH));
    // Press and release are two xdotool runs, so that moving the pointer and pressing stay out of
    // the measured time.
    if (!Xdotool(bench, { "mousemove", "--window", std::to_string(window), px, py, "mousedown", "1" }))
        return std::nullopt;
    Clock::time_point released;
    if (!Xdotool(bench, { "mouseup", "1" }, &released))
        return std::nullopt;
    return released;
}

}

std::vector<Figure> MeasureLatency(Bench& bench)
{
    // The SDL output's buffer: what a click can wait for before its callback comes.
    const double bufferMs = vorn::audio::kPeriodFrames * 1000.0 / 44100;
    // Checked against the exact buffer length; only the aim's text is rounded.
    auto withinBuffer = [bufferMs](double m) { return m <= bufferMs; };
    const std::string aim = "within one " + std::to_string(vorn::audio::kPeriodFrames) + "-frame buffer, "
        + std::to_string(int(bufferMs + 0.5)) + " ms";
    Figure play = MakeFigure("PLAY to first sample", "click (release) to the first sample at the output, device open", "ms",
        aim, withinBuffer);
    Figure firstPlay = MakeFigure("first PLAY after start-up", "the same, when the first PLAY opens the device", "ms",
        aim, withinBuffer);
    Figure stop = MakeFigure("STOP to silence", "click (release) to the first silent sample at the output", "ms",
        aim, withinBuffer);
    if (vorn::test::FindOnPath("xdotool").empty()) {
        play.note = firstPlay.note = stop.note = "xdotool is not installed";
        return { play, firstPlay, stop };
    }

    for (int run = 0; run < bench.runs; run++) {
        RunDir dir;
        std::string path = dir.File("long.wav");
        // Twenty seconds of noise outlast the three cycles, whose own waits come to 3 * (600 +
        // 400) ms, so that the silence found comes from STOP and not from the end of the file.
        vorn::test::WriteNoiseWav(path, { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 44100 * 20, uint32_t(run + 1));
        // Auto-play is off, so that the run's first click is also its first PLAY.
        auto vorn = StartVorn(bench, dir, SettingsFor({ path }, false));
        if (!vorn)
            break;
        OutputTimeline timeline(OutputOf(dir));
        std::vector<std::pair<Clock::time_point, bool>> clicks;  // when, and whether PLAY
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (int cycle = 0; cycle < kCycles; cycle++) {
            auto playAt = Click(bench, vorn->WaitForWindow(1000), kPlayX, kButtonY);
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            auto stopAt = Click(bench, vorn->WaitForWindow(1000), kStopX, kButtonY);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            // A cycle counts only when both clicks worked, which keeps the list in PLAY, STOP
            // pairs; a failure ends the run's clicking, but the cycles before it are still
            // measured.
            if (!playAt || !stopAt)
                break;
            clicks.push_back({ *playAt, true });
            clicks.push_back({ *stopAt, false });
        }
        CloseVorn(*vorn);
        std::vector<float> frames = vorn::test::ReadCaptureFrames(OutputOf(dir));
        for (size_t i = 0; i < clicks.size(); i++) {
            double ms = clicks[i].second ? MsToSound(timeline, frames, clicks[i].first)
                                          : MsToSilence(timeline, frames, clicks[i].first);
            // Negative means that no matching sound or silence was found after the click.
            if (ms < 0)
                continue;
            // Index 0 is the PLAY that opens the device and is kept apart. Three full cycles give
            // one value for the first PLAY (0), two for PLAY (2 and 4) and three for STOP (1, 3
            // and 5).
            Figure& figure = !clicks[i].second ? stop : i == 0 ? firstPlay : play;
            figure.values.push_back(ms);
        }
    }
    return { play, firstPlay, stop };
}

}
