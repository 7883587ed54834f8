#include "playback_probes.h"

#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

#include "capture_frames.h"

namespace benchaudio {

double ProcessCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:" && status >> value)
            return value;
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

void WriteLongWav(const std::string& path, size_t frames)
{
    SF_INFO info {};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    std::mt19937 random(1);
    std::vector<short> second(2 * 44100);
    for (size_t written = 0; file && written < frames;) {
        for (short& s : second)
            s = static_cast<short>(random() % 60000 - 30000);
        size_t count = std::min<size_t>(44100, frames - written);
        sf_writef_short(file, second.data(), static_cast<sf_count_t>(count));
        written += count;
    }
    sf_close(file);
}


double MsUntilWritten(const std::string& capturePath, const std::function<void()>& command, bool wantSound,
    int timeoutMs)
{
    size_t checked = vtest::CaptureFrames(capturePath);
    auto start = std::chrono::steady_clock::now();
    command();
    double found = -1;
    while (found < 0) {
        double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > timeoutMs)
            break;
        size_t written = vtest::CaptureFrames(capturePath);
        if (written <= checked) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            continue;
        }
        std::vector<float> frames = vtest::ReadCaptureFrames(capturePath, checked, std::min<size_t>(written - checked, 4096));
        bool sound = std::any_of(frames.begin(), frames.end(), [](float s) { return s != 0.0f; });
        if (sound == wantSound)
            found = elapsed;
        checked += frames.size() / vtest::kCaptureChannels;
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
            starts.push_back(-1);
            continue;
        }
        starts.push_back(long(found - played.begin()) / 2);
        from = found + long(piece.size());
    }
    return starts;
}

}
