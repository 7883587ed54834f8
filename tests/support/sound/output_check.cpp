/*
 * Runs the capture chunk by chunk past a cursor over the queue and compares each sounding frame
 * for exact equality until the first mismatch. All-zero frames never move the cursor, so a file
 * with such a frame of its own would put the comparison out of step.
 */
#include "tests/support/sound/output_check.h"

#include <algorithm>

#include "tests/support/sound/capture_frames.h"

namespace vorn::test {

namespace {

// Walks the queue's frames as the output goes.
class QueueCursor {
public:
    // Keeps a reference, so the files must outlive the cursor. There must be at least one file and
    // none may be empty, as Matches indexes unchecked.
    explicit QueueCursor(const std::vector<std::vector<float>>& files) : m_files(files) { }

    bool Matches(const float* frame) const
    {
        const std::vector<float>& file = m_files[m_file];
        return frame[0] == file[2 * m_frame] && frame[1] == file[2 * m_frame + 1];
    }
    // True when that frame was the last of its file.
    bool Advance()
    {
        // With files of 3 and 2 frames, the third call moves to file 1 and the fifth wraps to file
        // 0.
        if (++m_frame < m_files[m_file].size() / 2)
            return false;
        m_frame = 0;
        m_file = (m_file + 1) % m_files.size();
        return true;
    }
    std::string Where() const
    {
        return "file " + std::to_string(m_file) + " frame " + std::to_string(m_frame);
    }

private:
    const std::vector<std::vector<float>>& m_files;
    size_t m_file { 0 };
    size_t m_frame { 0 };
};

}

OutputCheck CheckOutput(const std::string& rawPath, const std::vector<std::vector<float>>& files)
{
    OutputCheck check;
    QueueCursor cursor(files);
    bool sounding = false;
    // Silent frames since the last sounding one. They reach largestGapFrames only when sound
    // resumes, so trailing silence is not a gap.
    size_t silentRun = 0;
    vorn::test::ForEachCaptureChunk(rawPath, 0, [&](const float* chunk, size_t frames) {
        for (size_t i = 0; i < frames && check.exact; i++, check.framesWritten++) {
            const float* frame = &chunk[2 * i];
            if (frame[0] == 0.0f && frame[1] == 0.0f) {
                silentRun += sounding;
                continue;
            }
            if (!cursor.Matches(frame)) {
                check.exact = false;
                check.problem = "output frame " + std::to_string(check.framesWritten) + " is not " + cursor.Where();
                break;
            }
            // Silence before the first sound is the device starting; after it, a gap.
            check.largestGapFrames = std::max(check.largestGapFrames, silentRun);
            silentRun = 0;
            sounding = true;
            check.filesPlayed += cursor.Advance();
        }
        return check.exact;
    });
    // A mismatch on the very first sound also leaves sounding false; its message is kept.
    if (!sounding && check.exact) {
        check.exact = false;
        check.problem = "nothing but silence came out";
    }
    return check;
}

}
