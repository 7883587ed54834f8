/*
 * Copies frames in and out of a ring in at most two pieces, up to the end of the storage and on
 * from its start. Nothing here locks, so callers must: Mixer holds m_lock.
 */
#include "frame_fifo.h"

#include <algorithm>
#include <cstring>

#include "device_format.h"

namespace vorn::audio {

FrameFifo::FrameFifo(size_t capacityFrames)
    : m_samples(capacityFrames * kDeviceChannels)
    , m_capacity(capacityFrames)
{
}

size_t FrameFifo::Push(const float* frames, size_t count)
{
    count = std::min(count, Free());
    size_t tail = (m_head + m_size) % m_capacity;
    // With capacity 10, head 7 and size 2 the tail is 9: pushing 4 frames puts 1 there and 3 from
    // index 0.
    size_t first = std::min(count, m_capacity - tail);
    std::memcpy(&m_samples[tail * kDeviceChannels], frames, first * kFrameBytes);
    std::memcpy(&m_samples[0], frames + first * kDeviceChannels, (count - first) * kFrameBytes);
    m_size += count;
    return count;
}

size_t FrameFifo::Pop(float* frames, size_t count)
{
    count = std::min(count, m_size);
    size_t first = std::min(count, m_capacity - m_head);
    std::memcpy(frames, &m_samples[m_head * kDeviceChannels], first * kFrameBytes);
    std::memcpy(frames + first * kDeviceChannels, &m_samples[0], (count - first) * kFrameBytes);
    m_head = (m_head + count) % m_capacity;
    m_size -= count;
    return count;
}

}
