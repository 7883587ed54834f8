/*
 * Maps device ids onto sounds of the sound backend, and turns that backend's statuses and play
 * ends into MCI codes. An open makes the sound first and only then an id and a table entry; play,
 * close and position look the id up and answer MCIERR_INVALID_DEVICE_ID when it has no entry. The
 * table has no lock, so calls must not overlap.
 */
#include "waveaudio.h"

#include <map>

#include "audio/audio_calls.h"

namespace vorn::mci {

namespace {

using audio::End;
using audio::Status;

std::map<MCIDEVICEID, audio::SoundId>& Elements()
{
    static std::map<MCIDEVICEID, audio::SoundId> elements;
    return elements;
}

MCIDEVICEID NextDeviceId()
{
    static MCIDEVICEID last = 0;
    // Counts on instead of reusing a closed element's id, so that a late MM_MCINOTIFY does not
    // name a newer element; on a wrap 0 is stepped over.
    if (++last == 0)
        ++last;
    return last;
}

MCIERROR ErrorOf(Status status)
{
    switch (status) {
    case Status::Ok: return 0;
    case Status::FileNotFound: return MCIERR_FILE_NOT_FOUND;
    case Status::Unreadable: return MCIERR_FILE_READ;
    case Status::NotPlayable: return MCIERR_INVALID_FILE;
    case Status::AlreadyOpen: return MCIERR_DEVICE_OPEN;
    case Status::NoOutput: return MCIERR_NO_OUTPUT_DEVICE;
    case Status::DeviceFailed: return MCIERR_DEVICE_FAILED;
    case Status::UnknownSound: return MCIERR_INVALID_DEVICE_ID;
    }
    // A status without a case above counts as a failure, not as success.
    return MCIERR_DEVICE_FAILED;
}

WPARAM NotifyCodeOf(End end)
{
    switch (end) {
    case End::Finished: return MCI_NOTIFY_SUCCESSFUL;
    case End::Aborted: return MCI_NOTIFY_ABORTED;
    case End::Failed: return MCI_NOTIFY_FAILURE;
    case End::Superseded: return MCI_NOTIFY_SUPERSEDED;
    }
    return MCI_NOTIFY_FAILURE;
}

// Runs on whichever thread ended the play, the audio thread included: it only posts.
audio::EndNotice PostNotifyFromAnyThread(HWND hNotify, MCIDEVICEID id)
{
    if (!hNotify)
        return nullptr;
    // Window and id are captured by value, since the play may end long after PlayWaveElement has
    // returned.
    return [hNotify, id](End end) {
        PostMessage(hNotify, MM_MCINOTIFY, NotifyCodeOf(end), static_cast<LPARAM>(id));
    };
}

}

MCIERROR OpenWaveElement(const char* path, MCIDEVICEID* id)
{
    const audio::Calls* calls = audio::SoundSide();
    if (!calls)
        return MCIERR_NO_OUTPUT_DEVICE;
    audio::SoundId sound = 0;
    Status status = calls->openSound(path, &sound);
    // On failure *id stays unwritten and no id is used up.
    if (status != Status::Ok)
        return ErrorOf(status);
    *id = NextDeviceId();
    Elements()[*id] = sound;
    return 0;
}

// An element exists only once an open has succeeded, so from here on the sound side is
// there.
MCIERROR PlayWaveElement(MCIDEVICEID id, HWND hNotify)
{
    auto element = Elements().find(id);
    if (element == Elements().end())
        return MCIERR_INVALID_DEVICE_ID;
    return ErrorOf(audio::SoundSide()->playSound(element->second, PostNotifyFromAnyThread(hNotify, id)));
}

MCIERROR CloseWaveElement(MCIDEVICEID id)
{
    auto element = Elements().find(id);
    if (element == Elements().end())
        return MCIERR_INVALID_DEVICE_ID;
    MCIERROR error = ErrorOf(audio::SoundSide()->closeSound(element->second));
    // The entry goes even when closeSound fails, so a second close of the id finds nothing.
    Elements().erase(element);
    return error;
}

MCIERROR HeardWaveElement(MCIDEVICEID id, uint64_t* microseconds)
{
    auto element = Elements().find(id);
    if (element == Elements().end())
        return MCIERR_INVALID_DEVICE_ID;
    return ErrorOf(audio::SoundSide()->heardTime(element->second, microseconds));
}

}
