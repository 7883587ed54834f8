#include "sound_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vorn::audio {

namespace {

bool IsWaveContainer(const SF_INFO& info)
{
    // The format word also carries the sample encoding: 16-bit WAV is 0x010002, masked to
    // 0x010000.
    switch (info.format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
        return true;
    default:
        return false;
    }
}

// The frame count of a compressed WAV file's "fact" chunk, which libsndfile does not
// apply (it counts whole blocks): trusted only where it falls within a block of that count, as
// some writers put other numbers there. 0 when there is none to trust.
sf_count_t DeclaredFrames(int fd, sf_count_t blockFrames)
{
    unsigned char riff[12];
    if (pread(fd, riff, sizeof riff, 0) != sizeof riff || std::memcmp(riff, "RIFF", 4) != 0
        || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return 0;
    auto le16 = [](const unsigned char* b) { return uint32_t(b[0]) | uint32_t(b[1]) << 8; };
    auto le32 = [&](const unsigned char* b) { return le16(b) | le16(b + 2) << 16; };
    off_t at = 12;
    uint32_t perBlock = 0;
    unsigned char chunk[28];
    // The chunks before the data, a few at most.
    for (int n = 0; n < 16 && pread(fd, chunk, sizeof chunk, at) >= 12; ++n) {
        uint32_t size = le32(chunk + 4);
        // WAVEFORMATEX with its extra bytes: samples per block follow the size of those.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 20 && le16(chunk + 24) >= 2)
            perBlock = le16(chunk + 26);
        if (std::memcmp(chunk, "fact", 4) == 0 && size >= 4) {
            sf_count_t declared = le32(chunk + 8);
            return perBlock > 0 && declared <= blockFrames && blockFrames - declared <= perBlock ? declared : 0;
        }
        if (std::memcmp(chunk, "data", 4) == 0)
            return 0;
        at += 8 + off_t(size) + off_t(size & 1);
    }
    return 0;
}

}

SoundFile::~SoundFile()
{
    // libsndfile still uses the descriptor here, so it goes first.
    sf_close(m_file);
    close(m_fd);
}

Status SoundFile::Open(const char* path, std::unique_ptr<SoundFile>& file)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return errno == EACCES ? Status::Unreadable : Status::FileNotFound;
    if (!S_ISREG(st.st_mode))
        return Status::NotPlayable;

    // By descriptor: sf_open refuses paths longer than its own name buffer, a quarter of
    // what the file system takes.
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? Status::Unreadable : Status::NotPlayable;
    SF_INFO info {};
    SNDFILE* handle = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    if (!handle) {
        close(fd);
        return Status::NotPlayable;
    }
    // PCM and float files count their frames by their data; a compressed one's may be fewer.
    int subtype = info.format & SF_FORMAT_SUBMASK;
    bool compressed = subtype != SF_FORMAT_PCM_U8 && subtype != SF_FORMAT_PCM_16 && subtype != SF_FORMAT_PCM_24
        && subtype != SF_FORMAT_PCM_32 && subtype != SF_FORMAT_FLOAT && subtype != SF_FORMAT_DOUBLE;
    sf_count_t declared = compressed ? DeclaredFrames(fd, info.frames) : 0;
    if (declared > 0)
        info.frames = declared;
    file.reset(new SoundFile(handle, fd, info));
    if (!IsWaveContainer(info) || info.channels < 1 || info.samplerate < 1) {
        file.reset();
        return Status::NotPlayable;
    }
    return Status::Ok;
}

size_t SoundFile::ReadFrames(float* out, size_t frames)
{
    if (m_readFailed)
        return 0;
    sf_count_t wanted = static_cast<sf_count_t>(frames);
    if (m_info.frames > 0)
        wanted = std::min(wanted, m_info.frames - m_framesRead);
    if (wanted <= 0)
        return 0;
    sf_count_t got = sf_readf_float(m_file, out, wanted);
    if (got < wanted && sf_error(m_file) != SF_ERR_NO_ERROR)
        m_readFailed = true;
    if (got <= 0)
        return 0;
    m_framesRead += got;
    return static_cast<size_t>(got);
}

}
