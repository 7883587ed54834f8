/*
 * Opens a path as a WAV-family file and hands out its frames as floats, turning each failure to
 * open into a Status. A read error shows only as a short count plus a flag that stays set.
 */
#include "sound_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Checked before open(), which would block on a pipe without a writer.
    if (!S_ISREG(st.st_mode))
        return Status::NotPlayable;

    // By descriptor: sf_open refuses paths longer than its own name buffer, a quarter of
    // what the file system takes.
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? Status::Unreadable : Status::NotPlayable;
    SF_INFO info {};
    // SF_FALSE leaves the descriptor ours to close, also on failure.
    SNDFILE* handle = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    if (!handle) {
        close(fd);
        return Status::NotPlayable;
    }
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
    sf_count_t got = sf_readf_float(m_file, out, static_cast<sf_count_t>(frames));
    // A short count alone is just the end. After an error, the frames already got are still
    // returned; later calls give 0.
    if (got < static_cast<sf_count_t>(frames) && sf_error(m_file) != SF_ERR_NO_ERROR)
        m_readFailed = true;
    return got > 0 ? static_cast<size_t>(got) : 0;
}

}
