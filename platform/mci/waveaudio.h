// The waveaudio device: WAV elements played through the sound backend, each end of a
// play reported to the callback window as MM_MCINOTIFY.
#pragma once

#include <cstdint>

#include "mmsystem.h"

namespace vorn::mci {

MCIERROR OpenWaveElement(const char* path, MCIDEVICEID* id);
// hNotify null: play without a notification.
MCIERROR PlayWaveElement(MCIDEVICEID id, HWND hNotify);
MCIERROR CloseWaveElement(MCIDEVICEID id);
// Microseconds of the element heard so far.
MCIERROR HeardWaveElement(MCIDEVICEID id, uint64_t* microseconds);

}
