// A fixed ring of interleaved device frames, queued ahead of the device.
#pragma once

#include <cstddef>
#include <vector>

namespace vorn::audio {

class FrameFifo {
public:
    explicit FrameFifo(size_t capacityFrames);

    size_t Size() const { return m_size; }
    size_t Free() const { return m_capacity - m_size; }
    // Both return the frames actually moved.
    size_t Push(const float* frames, size_t count);
    size_t Pop(float* frames, size_t count);
    void Clear() { m_head = m_size = 0; }

private:
    std::vector<float> m_samples;
    size_t m_capacity;
    size_t m_head { 0 };
    size_t m_size { 0 };
};

}
