/*
 * Points SDL at its disk audio driver and reads back what the driver writes, as frames of two
 * floats. The constructor of the one DiskCapture sets the environment variables, so Instance has
 * to be called before SDL opens its audio device. A test notes FramesWritten, plays something,
 * then passes that mark to Read or WaitForSound, which poll the growing file until a timeout.
 * FromFirstSound and IsSilent work on the samples read.
 */
#include "disk_capture.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace wavtest {

namespace {

constexpr size_t kFrameBytes = 2 * sizeof(float);

// Asks done before looking at the clock, so a timeout of 0 still gives it one chance.
bool WaitFor(int timeoutMs, auto&& done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}

DiskCapture& DiskCapture::Instance()
{
    static DiskCapture capture;
    return capture;
}

// The base starts with an empty path, filled in below once the folder exists. The process id in
// the folder's name keeps test programs running side by side apart.
DiskCapture::DiskCapture() : CaptureFile("")
{
    auto dir = std::filesystem::temp_directory_path() / ("vorn-disk-audio-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    m_path = (dir / "out.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", m_path.c_str(), 1);
}

DiskCapture::~DiskCapture()
{
    // The driver may still be writing; it writes on into the unlinked file.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(m_path).parent_path(), ignored);
}

size_t CaptureFile::FramesWritten() const
{
    struct stat st;
    // A file not there yet counts as 0 frames, and a frame half written is left out: 20 bytes are
    // 2 frames.
    return stat(m_path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) / kFrameBytes : 0;
}

std::vector<float> CaptureFile::Read(size_t from, size_t count, int timeoutMs) const
{
    WaitFor(timeoutMs, [&] { return FramesWritten() >= from + count; });
    // After a timeout this shrinks to what is there, down to nothing when from lies past the end,
    // so callers must check the size they get.
    std::vector<float> samples(2 * std::min(count, FramesWritten() - std::min(from, FramesWritten())));
    if (FILE* file = std::fopen(m_path.c_str(), "rb")) {
        std::fseek(file, static_cast<long>(from * kFrameBytes), SEEK_SET);
        size_t got = std::fread(samples.data(), kFrameBytes, samples.size() / 2, file);
        samples.resize(2 * got);
        std::fclose(file);
    }
    return samples;
}

size_t CaptureFile::WaitForSound(size_t from, int timeoutMs) const
{
    size_t found = static_cast<size_t>(-1);
    WaitFor(timeoutMs, [&] {
        // The timeout of 0 keeps Read from waiting on its own; the polling is done by the loop
        // around it.
        std::vector<float> samples = Read(from, FramesWritten() - std::min(from, FramesWritten()), 0);
        auto sound = std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0.0f; });
        if (sound == samples.end())
            return false;
        // Two samples make a frame: from 100, a first sound at sample 7 lies in frame 103.
        found = from + static_cast<size_t>(sound - samples.begin()) / 2;
        return true;
    });
    // Still the largest size_t if no sound came in time.
    return found;
}

std::vector<float> FromFirstSound(const std::vector<float>& samples)
{
    auto sound = std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0.0f; });
    // Rounds down to a left sample, so a sound that starts on the right channel at index 7 is cut
    // at 6 and the channels stay in step. If all is silent the result is empty.
    size_t start = static_cast<size_t>(sound - samples.begin()) & ~size_t(1);
    return std::vector<float>(samples.begin() + static_cast<long>(start), samples.end());
}

bool IsSilent(const float* samples, size_t count)
{
    return std::all_of(samples, samples + count, [](float s) { return s == 0.0f; });
}

}
