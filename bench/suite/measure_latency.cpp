#include <sndfile.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "measures.h"
#include "capture_frames.h"
#include "output_timeline.h"
#include "tests/support/child_process.h"
#include "wav_fixture.h"

namespace suite {

namespace {

// Button centres and the dialog's size in dialog units (res/Vorn.rc); the client area
// scales them alike.
constexpr double kDialogW = 199, kDialogH = 153;
constexpr double kPlayX = 101 + 10, kStopX = 122 + 10, kButtonY = 19 + 11.5;
// Silence has come when this many frames in a row are zero (23 ms), which noise never is.
constexpr size_t kSilentFrames = 1024;
constexpr int kCycles = 3;

// Runs xdotool with args; true when it succeeded. *exited, when given, is the moment it
// ended, taken as it happens: the child's own wait polls every few milliseconds.
bool Xdotool(Bench& bench, const std::vector<std::string>& args, Clock::time_point* exited = nullptr)
{
    std::vector<std::string> argv = { vtest::FindOnPath("xdotool") };
    argv.insert(argv.end(), args.begin(), args.end());
    vtest::ChildProcess xdotool;
    vtest::ChildProcess::Options options;
    options.env["DISPLAY"] = bench.session.Display();
    if (!xdotool.Start(argv, options))
        return false;
    if (exited) {
        siginfo_t info {};
        while (waitid(P_PID, id_t(xdotool.Pid()), &info, WEXITED | WNOWAIT) != 0) {
            if (errno != EINTR)
                return false;
        }
        *exited = Clock::now();
    }
    return xdotool.WaitForExit(10000) && xdotool.ExitCode() == 0;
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
    if (!Xdotool(bench, { "mousemove", "--window", std::to_string(window), px, py, "mousedown", "1" }))
        return std::nullopt;
    Clock::time_point released;
    if (!Xdotool(bench, { "mouseup", "1" }, &released))
        return std::nullopt;
    return released;
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The first frame that comes out at or after moment.
size_t FrameAt(const OutputTimeline& timeline, Clock::time_point moment, size_t frames)
{
    size_t low = 0, high = frames;
    while (low < high) {
        size_t mid = (low + high) / 2;
        if (timeline.OutputTime(mid) < moment)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// From moment to the first sounding frame after it; -1 when none came.
double MsToSound(const OutputTimeline& timeline, const std::vector<float>& frames, Clock::time_point moment)
{
    size_t count = frames.size() / 2;
    for (size_t f = FrameAt(timeline, moment, count); f < count; f++) {
        if (!IsSilentFrame(frames, f))
            return Ms(timeline.OutputTime(f) - moment);
    }
    return -1;
}

// From moment to the start of the first run of silence after it; -1 when none came.
double MsToSilence(const OutputTimeline& timeline, const std::vector<float>& frames, Clock::time_point moment)
{
    size_t count = frames.size() / 2;
    size_t run = 0;
    for (size_t f = FrameAt(timeline, moment, count); f < count; f++) {
        run = IsSilentFrame(frames, f) ? run + 1 : 0;
        if (run == kSilentFrames)
            return Ms(timeline.OutputTime(f + 1 - kSilentFrames) - moment);
    }
    return -1;
}

}

std::vector<Figure> MeasureLatency(Bench& bench)
{
    auto withinBuffer = [](double m) { return m <= 512 * 1000.0 / 44100; };
    Figure play = MakeFigure("PLAY to first sample", "click (release) to the first sample at the output, device open", "ms",
        "within one 512-frame buffer, 11.6 ms", withinBuffer);
    Figure firstPlay = MakeFigure("first PLAY after start-up", "the same, when the first PLAY opens the device", "ms",
        "within one 512-frame buffer, 11.6 ms", withinBuffer);
    Figure stop = MakeFigure("STOP to silence", "click (release) to the first silent sample at the output", "ms",
        "within one 512-frame buffer, 11.6 ms", withinBuffer);
    if (vtest::FindOnPath("xdotool").empty()) {
        play.note = firstPlay.note = stop.note = "xdotool is not installed";
        return { play, firstPlay, stop };
    }

    for (int run = 0; run < bench.runs; run++) {
        RunDir dir;
        std::string path = dir.File("long.wav");
        wavtest::WriteNoiseWav(path, { "S16", SF_FORMAT_PCM_16 }, 2, 44100, 44100 * 20, uint32_t(run + 1));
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
            if (!playAt || !stopAt)
                break;
            clicks.push_back({ *playAt, true });
            clicks.push_back({ *stopAt, false });
        }
        CloseVorn(*vorn);
        std::vector<float> frames = vtest::ReadCaptureFrames(OutputOf(dir));
        for (size_t i = 0; i < clicks.size(); i++) {
            double ms = clicks[i].second ? MsToSound(timeline, frames, clicks[i].first)
                                          : MsToSilence(timeline, frames, clicks[i].first);
            if (ms < 0)
                continue;
            Figure& figure = !clicks[i].second ? stop : i == 0 ? firstPlay : play;
            figure.values.push_back(ms);
        }
    }
    return { play, firstPlay, stop };
}

}
