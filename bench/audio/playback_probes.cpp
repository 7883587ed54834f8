/*
 * Takes the readings that the playback benchmarks print: processor time and memory from the
 * kernel, timings and positions from the recorded output. CPU figures are running totals, so a
 * caller reads them before and after a stretch and subtracts. OpenAndPlay and Close bracket one
 * playback through MCI commands, and either can be the command that MsUntilWritten times.
 */
#include "playback_probes.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "tests/support/sound/capture_frames.h"
#include "tests/support/sound/wav_fixture.h"

namespace vorn::bench {

double ProcessCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Dividing by a double keeps the microseconds: 2 s and 500000 us give 2.5.
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void PrintThreadShares(const std::vector<ThreadReading>& before, const std::vector<ThreadReading>& after,
    double seconds)
{
    struct Share {
        std::string name;
        double percent;
        double wakeups;
    };
    std::vector<Share> shares;
    for (const ThreadReading& now : after) {
        // Threads are matched by id, since names can repeat. One absent from the first reading
        // counts from zero; one gone by the second gets no line. Over 3 seconds, 0.15 s of CPU
        // gives 5 %.
        auto then = std::find_if(before.begin(), before.end(), [&](const ThreadReading& t) { return t.tid == now.tid; });
        double cpu = now.cpuSeconds - (then != before.end() ? then->cpuSeconds : 0);
        long switches = now.switches - (then != before.end() ? then->switches : 0);
        shares.push_back({ now.name, 100 * cpu / seconds, switches / seconds });
    }
    std::sort(shares.begin(), shares.end(), [](const Share& a, const Share& b) { return a.percent > b.percent; });
    for (const Share& s : shares)
        if (s.percent >= 0.005 || s.wakeups >= 0.5)
            std::printf("    thread %-16s %.2f %% of a core, %.0f wake-ups a second\n", s.name.c_str(), s.percent,
                s.wakeups);
}

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    // Each pass takes the first word of a line and skips the rest unless it is the wanted key; 0
    // means the key was not found.
    while (status >> key) {
        if (key == "VmRSS:" && status >> value)
            return value;
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

void WriteLongWav(const std::string& path, size_t frames)
{
    vorn::test::WriteLongNoiseWav(path, 2, 44100, frames, 1);
}


double MsUntilWritten(const std::string& capturePath, const std::function<void()>& command, bool wantSound,
    int timeoutMs)
{
    // Counted before the command runs, so frames recorded earlier cannot answer it. The clock also
    // starts first, so the result includes the command's own duration.
    size_t checked = vorn::test::CaptureFrames(capturePath);
    auto start = std::chrono::steady_clock::now();
    command();
    double found = -1;
    while (found < 0) {
        double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > timeoutMs)
            break;
        size_t written = vorn::test::CaptureFrames(capturePath);
        if (written <= checked) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            continue;
        }
        // One non-zero sample makes a piece count as sound, while silence needs the whole piece,
        // up to 4096 frames, to be zero.
        std::vector<float> frames = vorn::test::ReadCaptureFrames(capturePath, checked, std::min<size_t>(written - checked, 4096));
        bool sound = std::any_of(frames.begin(), frames.end(), [](float s) { return s != 0.0f; });
        if (sound == wantSound)
            found = elapsed;
        checked += frames.size() / vorn::test::kCaptureChannels;
    }
    return found;
}

MCIDEVICEID OpenAndPlay(const std::string& path, HWND hWnd)
{
    MCI_OPEN_PARMS open {};
    open.lpstrElementName = path.c_str();
    if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, (DWORD_PTR)&open) != 0)
        return 0;
    MCI_PLAY_PARMS play {};
    play.dwCallback = (DWORD_PTR)hWnd;
    if (mciSendCommand(open.wDeviceID, MCI_PLAY, MCI_NOTIFY, (DWORD_PTR)&play) != 0) {
        // The caller gets 0 and would have no id to close the opened device with.
        Close(open.wDeviceID);
        return 0;
    }
    return open.wDeviceID;
}

void Close(MCIDEVICEID id)
{
    mciSendCommand(id, MCI_CLOSE, 0, 0);
}

std::vector<long> FindPieces(const std::vector<float>& played, const std::vector<std::vector<float>>& pieces)
{
    std::vector<long> starts;
    auto from = played.begin();
    for (const std::vector<float>& piece : pieces) {
        auto found = std::search(from, played.end(), piece.begin(), piece.end());
        if (found == played.end()) {
            // The entry keeps starts in step with pieces, and from stays put, so the next piece is
            // searched for from the same place.
            starts.push_back(-1);
            continue;
        }
        // Two samples make a frame: a piece found at sample 600 starts at frame 300.
        starts.push_back(long(found - played.begin()) / 2);
        from = found + long(piece.size());
    }
    return starts;
}

}
