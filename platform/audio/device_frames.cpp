/*
 * Turns a sound file into stereo floats at the output's rate, piece by piece. Open settles the
 * path: at equal rates there is no resampler and Read mixes straight into the caller's buffer;
 * otherwise the stereo frames wait in m_input to be converted. The read position and leftover
 * input carry over between calls, so a sound's reads must come one at a time.
 */
#include "device_frames.h"

#include <algorithm>

#include "device_format.h"

namespace vorn::audio {

namespace {

// File frames read at a time.
constexpr size_t kReadFrames = 4096;

}

// The mixdown and the read buffer take the channel count from m_file, so it must stay declared
// before them.
DeviceFrames::DeviceFrames(std::unique_ptr<SoundFile> file)
    : m_file(std::move(file))
    , m_mixdown(m_file->Channels())
    , m_read(kReadFrames * static_cast<size_t>(std::max(m_file->Channels(), kDeviceChannels)))
{
}

Status DeviceFrames::Open(const char* path, int outputRate, std::unique_ptr<DeviceFrames>& frames)
{
    std::unique_ptr<SoundFile> file;
    Status status = SoundFile::Open(path, file);
    if (status != Status::Ok)
        return status;
    return Open(std::move(file), outputRate, frames);
}

bool DeviceFrames::CanConvert(const SoundFile& file)
{
    return file.Rate() >= kMinFileRate && file.Rate() <= kMaxFileRate;
}

Status DeviceFrames::Open(std::unique_ptr<SoundFile> file, int outputRate, std::unique_ptr<DeviceFrames>& frames)
{
    if (!CanConvert(*file))
        return Status::NotPlayable;
    std::unique_ptr<DeviceFrames> opened(new DeviceFrames(std::move(file)));
    if (opened->m_file->Rate() != outputRate) {
        opened->m_resampler = std::make_unique<Resampler>();
        if (!opened->m_resampler->Start(opened->m_file->Rate(), outputRate))
            return Status::NotPlayable;
        opened->m_input.resize(kReadFrames * kDeviceChannels);
    }
    frames = std::move(opened);
    return Status::Ok;
}

size_t DeviceFrames::Read(float* out, size_t count)
{
    if (count == 0)
        return 0;
    return m_resampler ? ReadConverted(out, count) : ReadStereo(out, count);
}

size_t DeviceFrames::ReadStereo(float* out, size_t count)
{
    size_t done = 0;
    while (done < count) {
        size_t got = m_file->ReadFrames(m_read.data(), std::min(count - done, kReadFrames));
        if (got == 0)
            break;
        m_mixdown.Convert(m_read.data(), out + done * kDeviceChannels, got);
        done += got;
    }
    return done;
}

bool DeviceFrames::RefillInput()
{
    m_inputTaken = 0;
    m_inputFrames = ReadStereo(m_input.data(), kReadFrames);
    return m_inputFrames > 0;
}

size_t DeviceFrames::ReadConverted(float* out, size_t count)
{
    size_t done = 0;
    while (done < count) {
        // Refilled only when all of it has been taken; the end is remembered, so the file is not
        // read again after it.
        if (m_inputTaken == m_inputFrames && !m_inputEnded)
            m_inputEnded = !RefillInput();
        // Null input asks the resampler for the frames it still holds.
        const float* in = m_inputEnded ? nullptr : m_input.data() + m_inputTaken * kDeviceChannels;
        size_t taken = 0, made = 0;
        if (!m_resampler->Process(in, m_inputFrames - m_inputTaken, &taken, out + done * kDeviceChannels,
                count - done, &made)) {
            m_failed = true;
            break;
        }
        // The resampler may take only part: if it takes 1000 of 4096 frames, the next round offers
        // 3096 from float 2000.
        m_inputTaken += taken;
        done += made;
        // Flushed to its last frame.
        if (m_inputEnded && made == 0)
            break;
    }
    return done;
}

}
