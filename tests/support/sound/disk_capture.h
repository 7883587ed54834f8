// Sends this process's sound to SDL's disk driver and reads back what it wrote. The
// device is opened once per process, so one capture file serves all tests in it; each
// test marks where its part begins.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace vorn::test {

// A raw file of interleaved stereo floats that something records into as sound plays.
class CaptureFile {
public:
    explicit CaptureFile(std::string path) : m_path(std::move(path)) { }

    const std::string& Path() const { return m_path; }
    size_t FramesWritten() const;
    // The count frames (interleaved stereo floats) that follow frame from, once the
    // driver has written them; fewer if it has not after timeoutMs.
    std::vector<float> Read(size_t from, size_t count, int timeoutMs = 5000) const;
    // Waits until the output after frame from holds sound; its frame index, or
    // static_cast<size_t>(-1) on time-out.
    size_t WaitForSound(size_t from, int timeoutMs = 5000) const;

protected:
    std::string m_path;
};

class DiskCapture : public CaptureFile {
public:
    // Sets SDL_AUDIODRIVER and SDL_DISKAUDIOFILE; call before the first sound opens.
    static DiskCapture& Instance();
    ~DiskCapture();

private:
    DiskCapture();
};

// The samples from the first non-zero one on; empty when all are silent.
std::vector<float> FromFirstSound(const std::vector<float>& samples);
bool IsSilent(const float* samples, size_t count);

}
