// Records the end notices that the sound backend sends, from whatever thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "audio_backend.h"

namespace vorn::test {

class NoticeLog {
public:
    vorn::audio::EndNotice Notice()
    {
        return [this](vorn::audio::End end) {
            std::lock_guard lock(m_lock);
            m_ends.push_back(end);
            m_changed.notify_all();
        };
    }

    // True once count notices in all have arrived.
    bool WaitForCount(size_t count, int timeoutMs = 5000)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_ends.size() >= count; });
    }

    std::vector<vorn::audio::End> Ends()
    {
        std::lock_guard lock(m_lock);
        return m_ends;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<vorn::audio::End> m_ends;
};

}
