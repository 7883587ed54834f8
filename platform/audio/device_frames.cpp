#include "device_frames.h"

#include "device_format.h"

namespace vorn::audio {

namespace {

// SDL 2.26's audio stream drops frames when one put is resampled by a large ratio; puts
// of a few hundred frames come through whole at every rate from 1 to 384 kHz.
constexpr size_t kFeedFrames = 256;
// The highest rate that stream is known to take: far above it (tens of MHz, which a
// WAV header can claim) its resampler's buffer sizes overflow.
constexpr int kMaxStreamRate = 384000;
// The stream counts channels in a byte; more would be read as another layout.
constexpr int kMaxStreamChannels = 255;

bool CopiesUnchanged(const SoundFile& file)
{
    return file.Rate() == kDeviceRate && file.Channels() <= kDeviceChannels;
}

// Spreads count mono samples at the start of frames over both channels, in place.
void SpreadMonoToStereo(float* frames, size_t count)
{
    for (size_t i = count; i-- > 0;) {
        frames[2 * i + 1] = frames[i];
        frames[2 * i] = frames[i];
    }
}

}

DeviceFrames::~DeviceFrames()
{
    if (m_stream)
        SDL_FreeAudioStream(m_stream);
}

Status DeviceFrames::Open(const char* path, std::unique_ptr<DeviceFrames>& frames)
{
    std::unique_ptr<SoundFile> file;
    Status status = SoundFile::Open(path, file);
    if (status != Status::Ok)
        return status;

    std::unique_ptr<DeviceFrames> opened(new DeviceFrames(std::move(file)));
    const SoundFile& source = *opened->m_file;
    if (!CopiesUnchanged(source)) {
        if (source.Rate() > kMaxStreamRate || source.Channels() > kMaxStreamChannels)
            return Status::NotPlayable;
        opened->m_stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(source.Channels()),
            source.Rate(), AUDIO_F32SYS, kDeviceChannels, kDeviceRate);
        if (!opened->m_stream)
            return Status::NotPlayable;
        opened->m_feed.resize(kFeedFrames * source.Channels());
    }
    frames = std::move(opened);
    return Status::Ok;
}

size_t DeviceFrames::ReadLocked(float* out, size_t count)
{
    if (count == 0)
        return 0;
    return m_stream ? ReadConvertedLocked(out, count) : ReadCopiedLocked(out, count);
}

size_t DeviceFrames::ReadCopiedLocked(float* out, size_t count)
{
    size_t got = m_file->ReadFramesLocked(out, count);
    if (m_file->Channels() == 1)
        SpreadMonoToStereo(out, got);
    return got;
}

size_t DeviceFrames::ReadConvertedLocked(float* out, size_t count)
{
    const int wanted = static_cast<int>(count * kFrameBytes);
    for (;;) {
        int got = SDL_AudioStreamGet(m_stream, out, wanted);
        if (got < 0) {
            m_failed = true;
            return 0;
        }
        if (got > 0)
            return static_cast<size_t>(got) / kFrameBytes;
        if (m_flushed)
            return 0;
        FeedStreamLocked();
    }
}

void DeviceFrames::FeedStreamLocked()
{
    size_t got = m_file->ReadFramesLocked(m_feed.data(), kFeedFrames);
    int bytes = static_cast<int>(got * m_file->Channels() * sizeof(float));
    if (got > 0 && SDL_AudioStreamPut(m_stream, m_feed.data(), bytes) == 0)
        return;
    if (got > 0)
        m_failed = true;
    SDL_AudioStreamFlush(m_stream);
    m_flushed = true;
}

}
