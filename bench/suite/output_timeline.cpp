#include "output_timeline.h"

#include "tests/support/sound/capture_frames.h"

namespace vorn::bench {

namespace {

constexpr int kRate = 44100;
// Far finer than a period (11.6 ms), so that each write is seen on its own.
constexpr auto kPoll = std::chrono::microseconds(200);

}

OutputTimeline::OutputTimeline(std::string path) : m_path(std::move(path)), m_thread([this] { Watch(); })
{
}

OutputTimeline::~OutputTimeline()
{
    m_stop = true;
    m_thread.join();
}

void OutputTimeline::Watch()
{
    while (!m_stop) {
        size_t frames = vorn::test::CaptureFrames(m_path);
        {
            std::lock_guard guard(m_lock);
            if (frames > m_frames) {
                m_writes.push_back({ Clock::now(), m_frames });
                m_frames = frames;
            }
        }
        std::this_thread::sleep_for(kPoll);
    }
}

size_t OutputTimeline::FramesWritten() const
{
    std::lock_guard guard(m_lock);
    return m_frames;
}

Clock::time_point OutputTimeline::OutputTime(size_t frame) const
{
    std::lock_guard guard(m_lock);
    if (frame >= m_frames)
        return Clock::time_point::max();
    // The last write that began at or before the frame.
    size_t i = m_writes.size();
    while (i > 0 && m_writes[i - 1].firstFrame > frame)
        i--;
    const Write& write = m_writes[i - 1];
    double place = double(frame - write.firstFrame);
    // The driver's sleep is whole milliseconds (11 for 11.6 ms of sound), so it plays a
    // little fast: a write sounds until the next one begins, its frames spread evenly
    // over that time; only the last write keeps the sample rate.
    if (i < m_writes.size()) {
        const Write& next = m_writes[i];
        double share = place / double(next.firstFrame - write.firstFrame);
        return write.seen + std::chrono::duration_cast<Clock::duration>((next.seen - write.seen) * share);
    }
    return write.seen + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(place / kRate));
}

bool IsSilentFrame(const std::vector<float>& frames, size_t frame)
{
    return frames[2 * frame] == 0.0f && frames[2 * frame + 1] == 0.0f;
}

namespace {

// Silence has come when this many frames in a row are zero (23 ms), which noise never is.
constexpr size_t kSilentFrames = 1024;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

}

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

double MsToSound(const OutputTimeline& timeline, const std::vector<float>& frames, Clock::time_point moment)
{
    size_t count = frames.size() / 2;
    for (size_t f = FrameAt(timeline, moment, count); f < count; f++) {
        if (!IsSilentFrame(frames, f))
            return Ms(timeline.OutputTime(f) - moment);
    }
    return -1;
}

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
