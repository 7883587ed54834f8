/*
 * Keeps one record of what the program plays and calls a watcher when a report changes it.
 * SetNowPlayingInfo builds each new state from the report and the state before it, while
 * SetNowPlayingOrder changes just the two order flags. CurrentlyPlaying and HeardMicroseconds read
 * the same record.
 */
#include "now_playing.h"

#include <algorithm>

#include "audio/audio_calls.h"
#include "nowplaying.h"
#include "waveaudio.h"

namespace vorn::mci {

namespace {

struct Told {
    NowPlaying state;
    MCIDEVICEID device { 0 };
    std::function<void()> watcher;
};

Told& TheTold()
{
    static Told told;
    return told;
}

NowPlaying StateOf(const NOWPLAYINGINFO& info, const Told& before)
{
    NowPlaying state;
    state.bPlay = (info.fButtons & NPB_PLAY) != 0;
    state.bStop = (info.fButtons & NPB_STOP) != 0;
    state.bPre = (info.fButtons & NPB_PRE) != 0;
    state.bNext = (info.fButtons & NPB_NEXT) != 0;
    state.bPlaying = info.wDeviceID != 0 && info.lpszPath && *info.lpszPath;
    // A report carries neither the track count nor the order flags, so they come from the state
    // before and outlast a stop.
    state.nTrack = before.state.nTrack;
    state.bShuffle = before.state.bShuffle;
    state.bRepeatList = before.state.bRepeatList;
    if (!state.bPlaying)
        return state;
    state.strPath = info.lpszPath;
    // Another device is another start, even of the same file.
    if (info.wDeviceID != before.device || state.strPath != before.state.strPath)
        ++state.nTrack;
    // The same track keeps the length and rate already read, so a report that only changes buttons
    // does not read the file again.
    if (state.nTrack == before.state.nTrack) {
        state.nFrames = before.state.nFrames;
        state.nRate = before.state.nRate;
    } else if (const audio::Calls* calls = audio::SoundSide();
               !calls || calls->soundLength(info.lpszPath, &state.nFrames, &state.nRate) != audio::Status::Ok) {
        // A rate of 0 marks the length as unknown, and HeardMicroseconds then leaves its answer
        // uncapped.
        state.nFrames = 0;
        state.nRate = 0;
    }
    return state;
}

}

const NowPlaying& CurrentlyPlaying()
{
    // The reference is to the live record, which the next report changes; copy it to compare
    // states.
    return TheTold().state;
}

int64_t HeardMicroseconds()
{
    const NowPlaying& state = TheTold().state;
    uint64_t heard = 0;
    if (!state.bPlaying || HeardWaveElement(TheTold().device, &heard) != 0)
        return 0;
    // The output's clock may run a little past the file's last frame; the file's length is
    // the most that can have been heard of it.
    if (state.nRate > 0)
        heard = std::min<uint64_t>(heard, state.nFrames * 1000000 / uint64_t(state.nRate));
    return int64_t(heard);
}

void SetNowPlayingWatcher(std::function<void()> watcher)
{
    TheTold().watcher = std::move(watcher);
}

}

BOOL SetNowPlayingInfo(const NOWPLAYINGINFO* pInfo)
{
    using namespace vorn::mci;
    if (!pInfo || pInfo->cbSize != sizeof(NOWPLAYINGINFO))
        return FALSE;
    Told& told = TheTold();
    NowPlaying state = StateOf(*pInfo, told);
    // Zero while stopped makes the next start differ from it, so the same file on the same device
    // id still counts as a new track.
    told.device = state.bPlaying ? pInfo->wDeviceID : 0;
    if (state == told.state)
        return TRUE;
    // Stored before the call, so that a watcher reading CurrentlyPlaying finds the new state.
    told.state = std::move(state);
    if (told.watcher)
        told.watcher();
    return TRUE;
}

BOOL SetNowPlayingOrder(DWORD fOrder)
{
    using namespace vorn::mci;
    Told& told = TheTold();
    const bool bShuffle = (fOrder & NPO_SHUFFLE) != 0, bRepeatList = (fOrder & NPO_REPEATLIST) != 0;
    if (told.state.bShuffle == bShuffle && told.state.bRepeatList == bRepeatList)
        return TRUE;
    told.state.bShuffle = bShuffle;
    told.state.bRepeatList = bRepeatList;
    if (told.watcher)
        told.watcher();
    return TRUE;
}
