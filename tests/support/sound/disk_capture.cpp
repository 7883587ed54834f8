/*
 * Points SDL's sound output at a file in a per-process temporary folder and waits for samples to
 * turn up in it. The DiskCapture singleton sets the environment when first asked for, which must
 * come before the device opens. CaptureFile then polls the file's length and reads by frame index,
 * while the two free functions work on samples already in memory.
 */
#include "tests/support/sound/disk_capture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/support/process/wait_for.h"
#include "tests/support/sound/capture_frames.h"

namespace vorn::test {

DiskCapture& DiskCapture::Instance()
{
    static DiskCapture capture;
    return capture;
}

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
    return vorn::test::CaptureFrames(m_path);
}

std::vector<float> CaptureFile::Read(size_t from, size_t count, int timeoutMs) const
{
    // The answer is ignored on purpose: after a time-out the frames that did arrive are still
    // returned.
    vorn::test::WaitFor([&] { return FramesWritten() >= from + count; }, timeoutMs);
    // What was there when the wait ended, not what the driver wrote since.
    size_t written = FramesWritten();
    // The inner min keeps the unsigned subtraction from wrapping: with from 100, count 50 and 120
    // written, 20 frames are read; with from 200, none.
    return vorn::test::ReadCaptureFrames(m_path, from, std::min(count, written - std::min(from, written)));
}

size_t CaptureFile::WaitForSound(size_t from, int timeoutMs) const
{
    size_t found = static_cast<size_t>(-1);
    vorn::test::WaitFor([&] {
        // Each poll reads everything after from again; the time-out of 0 leaves the waiting to the
        // outer WaitFor.
        std::vector<float> samples = Read(from, FramesWritten() - std::min(from, FramesWritten()), 0);
        auto sound = std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0.0f; });
        if (sound == samples.end())
            return false;
        // Two samples make a frame, so a first sound at sample 7 lies in frame from + 3.
        found = from + static_cast<size_t>(sound - samples.begin()) / 2;
        return true;
    }, timeoutMs);
    return found;
}

std::vector<float> FromFirstSound(const std::vector<float>& samples)
{
    auto sound = std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0.0f; });
    // Rounds down to an even index so the result starts on a left sample: 7 becomes 6.
    size_t start = static_cast<size_t>(sound - samples.begin()) & ~size_t(1);
    return std::vector<float>(samples.begin() + static_cast<long>(start), samples.end());
}

bool IsSilent(const float* samples, size_t count)
{
    // count is in floats, not frames; a count of 0 is silent.
    return std::all_of(samples, samples + count, [](float s) { return s == 0.0f; });
}

}
