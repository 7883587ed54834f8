// What the playback benchmark reads off the running process and off the disk driver's
// record of what was played.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "mmsystem.h"
#include "tests/support/process/proc_readings.h"

namespace vorn::bench {

// User plus system CPU of this process, in seconds.
double ProcessCpuSeconds();
using test::ThreadReading;
// Each thread's share of a core and its wake-ups a second between two readings, busiest
// first, one line each.
void PrintThreadShares(const std::vector<ThreadReading>& before, const std::vector<ThreadReading>& after,
    double seconds);
// Resident memory of this process now, in KiB.
long ResidentKiB();

// Opens and plays a file with notification to hWnd; its device id, 0 on failure.
MCIDEVICEID OpenAndPlay(const std::string& path, HWND hWnd);
void Close(MCIDEVICEID id);

// A 16-bit stereo WAV file of frames frames of noise, written a second at a time so that
// writing a long one takes no memory.
void WriteLongWav(const std::string& path, size_t frames);

// Runs command, then waits until the disk driver has written a buffer that has sound
// (wantSound) or is silent; the milliseconds that took, -1 after timeoutMs.
double MsUntilWritten(const std::string& capturePath, const std::function<void()>& command, bool wantSound,
    int timeoutMs = 2000);

// Where each of the expected pieces starts in played (interleaved stereo), searching
// from where the piece before ended; -1 for a piece not found whole.
std::vector<long> FindPieces(const std::vector<float>& played, const std::vector<std::vector<float>>& pieces);
}
