// When each frame that SDL's disk driver writes comes out. The driver writes one period
// at a time and then sleeps for as long as that period sounds, so a frame comes out when
// its period is written, plus its place in the period. A thread watches the file grow,
// which shows each period as it is written only when the program's file is unbuffered
// (StartVorn sees to that).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorn::bench {

using Clock = std::chrono::steady_clock;

class OutputTimeline {
public:
    explicit OutputTimeline(std::string path);
    ~OutputTimeline();
    OutputTimeline(const OutputTimeline&) = delete;
    OutputTimeline& operator=(const OutputTimeline&) = delete;

    size_t FramesWritten() const;
    // When frame comes out; Clock::time_point::max() if it has not been written yet.
    Clock::time_point OutputTime(size_t frame) const;

private:
    struct Write {
        Clock::time_point seen;
        size_t firstFrame;
    };
    void Watch();

    std::string m_path;
    mutable std::mutex m_lock;
    std::vector<Write> m_writes;
    size_t m_frames { 0 };
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

bool IsSilentFrame(const std::vector<float>& frames, size_t frame);

// The first frame that comes out at or after moment.
size_t FrameAt(const OutputTimeline& timeline, Clock::time_point moment, size_t frames);
// From moment to the first sounding frame after it; -1 when none came.
double MsToSound(const OutputTimeline& timeline, const std::vector<float>& frames, Clock::time_point moment);
// From moment to the start of the first run of silence after it; -1 when none came.
double MsToSilence(const OutputTimeline& timeline, const std::vector<float>& frames, Clock::time_point moment);

}
