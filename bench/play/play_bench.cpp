// Playback as heard at the output of the built program, run under a private X display
// with SDL's disk driver: the gap between two files of the queue, and the time from a
// click on STOP to silence. Prints one line per figure: the median over the runs, with
// min and max. Usage: bench_play [runs], 5 by default.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/settings_text.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tone_track.h"
#include "tests/support/wait_for.h"
#include "tests/support/wav_writer.h"
#include "tests/support/x_session.h"

namespace {

constexpr int kWaitMs = 30000;
constexpr int kToneMs = 500;
const std::vector<double> kToneHz = { 440.0, 880.0 };
// Silence is taken to have come when this many frames in a row are zero (one device period).
constexpr size_t kSilentFrames = 512;
// The STOP button's centre and the dialog's size in dialog units (res/Vorn.rc); the
// client area scales both alike.
constexpr double kStopX = 122 + 20 / 2.0, kStopY = 19 + 23 / 2.0;
constexpr double kDialogW = 199, kDialogH = 153;

struct RunResult {
    std::vector<double> gapsMs;
    double stopFramesMs { -1 };  // sound written after the click's release, before the silence
    double stopWallMs { -1 };    // from the release until the silence is written
    std::string error;
};

double FramesToMs(size_t frames)
{
    return double(frames) * 1000.0 / vorn::test::CaptureRate();
}

// The zero frames around each join of two tones, counted from the first sound on (the
// tones themselves never touch zero).
std::vector<double> GapsAtJoins(const std::vector<float>& samples)
{
    const size_t block = size_t(vorn::test::CaptureRate()) / 100;
    std::vector<vorn::test::ToneRun> runs = vorn::test::Sounding(vorn::test::TrackTones(samples, kToneHz, block));
    size_t firstSound = std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0.0f; }) - samples.begin();
    std::vector<double> gaps;
    for (size_t i = 1; i < runs.size(); ++i) {
        size_t join = runs[i].first;
        size_t zeros = 0;
        for (const vorn::test::ZeroRun& z : vorn::test::ZeroRuns(samples, std::max(firstSound, join - std::min(join, 2 * block)), join + 2 * block))
            zeros += z.frames;
        gaps.push_back(FramesToMs(zeros));
    }
    return gaps;
}

// The offset from from of the first silent stretch in the capture at or after frame
// from; -1 if none has been written yet.
long SilenceAfter(const std::string& capture, size_t from)
{
    std::vector<float> samples = vorn::test::ReadCaptureChannel(capture, from);
    for (const vorn::test::ZeroRun& z : vorn::test::ZeroRuns(samples, 0, samples.size()))
        if (z.frames >= kSilentFrames)
            return long(z.first);
    return -1;
}

bool Xdotool(const vorn::test::XSession& x, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = { vorn::test::FindOnPath("xdotool") };
    argv.insert(argv.end(), args.begin(), args.end());
    vorn::test::ChildProcess xdotool;
    vorn::test::ChildProcess::Options options;
    options.env["DISPLAY"] = x.Display();
    return xdotool.Start(argv, options) && xdotool.WaitForExit(kWaitMs) && xdotool.ExitCode() == 0;
}

// Presses the mouse button on STOP and holds it; the button acts on the release.
bool PressOnStop(vorn::test::XSession& x, unsigned long window)
{
    int width = 0, height = 0;
    if (!x.ClientSize(window, &width, &height))
        return false;
    int px = int(kStopX * width / kDialogW), py = int(kStopY * height / kDialogH);
    return Xdotool(x, { "mousemove", "--window", std::to_string(window), std::to_string(px), std::to_string(py), "mousedown", "1" });
}

RunResult RunOnce(vorn::test::XSession& x, const std::string& dir)
{
    RunResult result;
    std::vector<vorn::test::SettingsEntry> entries;
    for (size_t i = 0; i < kToneHz.size(); ++i) {
        std::string path = dir + "/" + char('a' + i) + ".wav";
        vorn::test::WriteToneWav(path, kToneHz[i], kToneMs, vorn::test::CaptureRate());
        entries.push_back({ path, true });
    }
    std::ofstream(dir + "/vrn.x", std::ios::binary) << vorn::test::SettingsText("1", "0", "0", entries);
    std::filesystem::create_directory(dir + "/runtime");
    std::filesystem::permissions(dir + "/runtime", std::filesystem::perms::owner_all);
    const std::string capture = dir + "/out.raw";

    vorn::test::ChildProcess vorn;
    vorn::test::ChildProcess::Options options;
    options.workDir = dir;
    // Unbuffered, so that each period is in the file once the driver has written it.
    options.env = { { "DISPLAY", x.Display() }, { "QT_QPA_PLATFORM", "xcb" }, { "SDL_AUDIODRIVER", "disk" },
        { "SDL_DISKAUDIOFILE", capture }, { "XDG_RUNTIME_DIR", dir + "/runtime" },
        { "LD_PRELOAD", VORN_UNBUFFERED_DISK_OUTPUT } };
    if (!vorn.Start({ VORN_EXE }, options))
        return { {}, -1, -1, "cannot start " VORN_EXE };
    unsigned long window = x.FindClient("Vorn", kWaitMs);
    if (!window)
        return { {}, -1, -1, "no window titled Vorn" };

    // Four tones' worth and a little: three joins, the wrap-around among them.
    const size_t toneFrames = size_t(vorn::test::CaptureRate()) * kToneMs / 1000;
    if (!vorn::test::WaitFor([&] { return vorn::test::CaptureFrames(capture) >= 4 * toneFrames + toneFrames / 2; }, kWaitMs, 2))
        return { {}, -1, -1, "the output stayed short" };

    // xdotool sends the release as its last act before it exits: from then on, STOP.
    if (!PressOnStop(x, window) || !Xdotool(x, { "mouseup", "1" }))
        return { {}, -1, -1, "xdotool could not click STOP" };
    auto released = std::chrono::steady_clock::now();
    size_t atClick = vorn::test::CaptureFrames(capture);
    long silence = -1;
    vorn::test::WaitFor([&] { return (silence = SilenceAfter(capture, atClick)) >= 0; }, kWaitMs, 2);
    if (silence < 0)
        return { {}, -1, -1, "no silence after STOP" };
    result.stopFramesMs = FramesToMs(size_t(silence));
    result.stopWallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - released).count();

    // The joins before the click, where the queue ran on by itself.
    std::vector<float> samples = vorn::test::ReadCaptureChannel(capture);
    samples.resize(atClick);
    result.gapsMs = GapsAtJoins(samples);

    x.RequestClose(window);
    if (!vorn.WaitForExit(kWaitMs))
        result.error = "still running after the close request";
    return result;
}

void PrintFigure(const char* what, std::vector<double> values, int runs)
{
    std::sort(values.begin(), values.end());
    if (values.empty()) {
        std::printf("%s: no figure\n", what);
        return;
    }
    double median = values.size() % 2 ? values[values.size() / 2] : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
    std::printf("%s: median %.2f ms (min %.2f, max %.2f) over %zu in %d runs\n", what, median, values.front(), values.back(),
        values.size(), runs);
}

}

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (!vorn::test::XSession::Installed() || vorn::test::FindOnPath("xdotool").empty()) {
        std::fprintf(stderr, "bench_play: needs Xvfb, openbox and xdotool\n");
        return 2;
    }
    vorn::test::XSession x;
    if (!x.Ok()) {
        std::fprintf(stderr, "bench_play: %s\n", x.Error().c_str());
        return 2;
    }
    std::vector<double> gaps, stopFrames, stopWall;
    for (int run = 0; run < runs; ++run) {
        RunResult result;
        {
            vorn::test::TempFolder dir("vorn-bench-play");
            result = RunOnce(x, dir.Path());
        }
        if (!result.error.empty()) {
            std::fprintf(stderr, "bench_play: run %d: %s\n", run + 1, result.error.c_str());
            return 1;
        }
        gaps.insert(gaps.end(), result.gapsMs.begin(), result.gapsMs.end());
        stopFrames.push_back(result.stopFramesMs);
        stopWall.push_back(result.stopWallMs);
    }
    PrintFigure("gap between two files at the output", gaps, runs);
    // SDL's disk driver writes one period (512 frames, 11.6 ms) at a time: the first figure
    // is the sound written after the release of the click, in whole periods; the second the
    // wall clock from the release until the silence is in the file, polled every 2 ms.
    PrintFigure("STOP to silence, sound written after the click", stopFrames, runs);
    PrintFigure("STOP to silence, wall clock until written", stopWall, runs);
    return 0;
}
