// The server's output while it plays: start, stop, the writes on the loop's thread and
// what is still unheard.
#include "pulse_output.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <numeric>
#include <utility>

#include "device_format.h"

namespace vorn::audio {

void PulseOutput::Start()
{
    pa_threaded_mainloop_lock(m_loop);
    if (m_ready && !m_lost) {
        // From silence: the write index back at the read index, or frames written after
        // an empty buffer would land behind what is already played. Uncorked only once
        // frames are there: a sink that rendered from the empty stream first would skip
        // the start of what follows.
        ExpectLocked(pa_stream_flush(m_stream, OnDone, this));
        m_uncorkAtWrite = m_playing = true;
        m_writtenSinceStart = 0;
        m_wantsFrames = true;
        WriteSoonLocked();
    }
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseOutput::Stop()
{
    pa_threaded_mainloop_lock(m_loop);
    if (m_ready && !m_lost) {
        // Corked first, so that the server reads nothing more, then emptied.
        ExpectLocked(pa_stream_cork(m_stream, 1, OnDone, this));
        ExpectLocked(pa_stream_flush(m_stream, OnDone, this));
        m_uncorkAtWrite = m_playing = false;
        m_runningSinceUsec = 0;
        EndSnapshotsLocked();
    }
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseOutput::Kick()
{
    pa_threaded_mainloop_lock(m_loop);
    // A stream that got all it asked for asks again by itself.
    if (m_ready && !m_lost && m_playing && m_wantsFrames)
        WriteSoonLocked();
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseOutput::WriteSoonLocked()
{
    // Enabling the event wakes the loop, which runs it next.
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    api->defer_enable(m_writeSoon, 1);
}

void PulseOutput::OnWriteSoon(pa_mainloop_api* api, pa_defer_event* event, void* data)
{
    api->defer_enable(event, 0);
    auto* self = static_cast<PulseOutput*>(data);
    if (self->m_playing && !self->m_lost)
        self->WriteLocked(pa_stream_writable_size(self->m_stream));
}

// A cork or a flush the server refused leaves a stream that plays on while stopped, or new
// frames behind old ones: the output is no longer one to play through.
void PulseOutput::ExpectLocked(pa_operation* op)
{
    if (!op) {
        FailLocked();
        return;
    }
    pa_operation_unref(op);
}

void PulseOutput::OnDone(pa_stream*, int success, void* self)
{
    if (!success)
        static_cast<PulseOutput*>(self)->FailLocked();
}

size_t PulseOutput::UnheardFrames()
{
    if (!m_ready)
        return 0;
    pa_threaded_mainloop_lock(m_loop);
    size_t unheard = m_lost || !m_playing ? 0 : UnheardLocked();
    pa_threaded_mainloop_unlock(m_loop);
    return unheard;
}

// The one estimate: the server's last timing snapshot, its read index carried forward at
// the stream's rate from the snapshot's own timestamp. libpulse's interpolation takes a
// snapshot as current when it arrives, but pipewire-pulse hands out read indexes up to
// 1.2 s old: that estimate ran up to 100 ms behind what is heard. Only a snapshot taken
// since the stream last began to run counts; until one comes, nothing written since the
// start counts as heard.
size_t PulseOutput::UnheardLocked()
{
    const pa_timing_info* timing = pa_stream_get_timing_info(m_stream);
    if (!timing || timing->write_index_corrupt || timing->read_index_corrupt || !timing->playing
        || m_runningSinceUsec == 0 || pa_timeval_load(&timing->timestamp) < m_runningSinceUsec) {
        AskTimingLocked();
        return m_writtenSinceStart;
    }
    NoteBlockLocked(*timing);
    auto frames = [this](uint64_t usec) { return static_cast<int64_t>(usec * static_cast<uint64_t>(m_rate) / 1000000); };
    int64_t written = timing->write_index / static_cast<int64_t>(kFrameBytes);
    int64_t snapshotRead = timing->read_index / static_cast<int64_t>(kFrameBytes);
    int64_t heard = snapshotRead - frames(timing->sink_usec) + frames(pa_timeval_age(&timing->timestamp));
    return static_cast<size_t>(std::max<int64_t>(written - heard, 0));
}

// One snapshot asked for at a time; the timer asks again, further and further apart.
void PulseOutput::AskTimingLocked()
{
    if (m_timingAsked || m_runningSinceUsec == 0)
        return;
    pa_operation* op = pa_stream_update_timing_info(
        m_stream, [](pa_stream*, int, void* data) { static_cast<PulseOutput*>(data)->m_timingAsked = false; }, this);
    // The answer only clears the flag: one that never comes holds back the timer's next
    // ask until the stream starts again.
    m_timingAsked = op != nullptr;
    if (op)
        pa_operation_unref(op);
}

// The snapshots of a running stream: one at once, then after 10 ms, doubling up to 1.5 s,
// from the uncork and from each event that moves the stream's timing (the server starting
// to play it, an underrun, a move to another sink), the schedule of libpulse's automatic
// updates; but those go on while the stream is corked, waking a stopped output, and these
// end at the stop. Without the fresh start at the server's own start, a join at PipeWire's
// largest quantum came too late under load (6 of 60 tries lost the quantum before it).
void PulseOutput::OnTimingMoved(pa_stream*, void* data)
{
    auto* self = static_cast<PulseOutput*>(data);
    if (self->m_playing)
        self->SnapshotsFromNowLocked();
}

void PulseOutput::SnapshotsFromNowLocked()
{
    constexpr uint64_t kFirstGapUsec = 10'000;
    EndSnapshotsLocked();
    m_timingAsked = false;
    AskTimingLocked();
    m_snapshotGapUsec = kFirstGapUsec;
    m_snapshotTimer = pa_context_rttime_new(m_server, pa_rtclock_now() + m_snapshotGapUsec, OnSnapshotDue, this);
}

void PulseOutput::EndSnapshotsLocked()
{
    if (!m_snapshotTimer)
        return;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    api->time_free(m_snapshotTimer);
    m_snapshotTimer = nullptr;
}

void PulseOutput::OnSnapshotDue(pa_mainloop_api*, pa_time_event* event, const struct timeval*, void* data)
{
    constexpr uint64_t kLastGapUsec = 1'500'000;
    auto* self = static_cast<PulseOutput*>(data);
    self->AskTimingLocked();
    self->m_snapshotGapUsec = std::min(self->m_snapshotGapUsec * 2, kLastGapUsec);
    pa_context_rttime_restart(self->m_server, event, pa_rtclock_now() + self->m_snapshotGapUsec);
}

// PipeWire reads a whole quantum at a time (up to 2,048 frames), and a quantum it finds
// short is played as silence, its frames dropped: the next file's first frames have to be
// there a block before the last ones are heard. Its read index moves in whole quanta, so
// the block is what the read indexes it reports are all multiples of; PulseAudio's moves
// by any count, and the block comes out as a few frames. Taken afresh over every few
// reports, since a desktop's graph changes its quantum as other clients come and go.
void PulseOutput::NoteBlockLocked(const pa_timing_info& timing)
{
    constexpr int kReportsPerBlock = 8;
    // PipeWire's largest quantum, 2,048 frames, is under 50 ms at 44.1 kHz and above.
    const uint64_t largest = static_cast<uint64_t>(m_rate) * 50 / 1000;
    uint64_t read = static_cast<uint64_t>(timing.read_index) / kFrameBytes;
    if (read == 0 || read == m_lastRead)
        return;
    m_lastRead = read;
    m_blockSoFar = std::gcd(m_blockSoFar, read);
    // One report alone says nothing; a smaller block then shows at once, a larger one
    // only over a whole round of reports.
    if (++m_blockReports < 2)
        return;
    size_t block = static_cast<size_t>(std::min(m_blockSoFar, largest));
    if (m_blockReports == kReportsPerBlock) {
        m_block = block;
        m_blockSoFar = m_blockReports = 0;
    } else if (m_block == 0 || block < m_block) {
        m_block = block;
    }
}

// Writes what the pull gives, up to bytes; a pull that comes up short leaves the stream
// wanting frames, and the next kick writes them.
void PulseOutput::WriteLocked(size_t bytes)
{
    if (bytes == static_cast<size_t>(-1))
        return;
    m_wantsFrames = true;
    while (bytes >= kFrameBytes) {
        void* data = nullptr;
        size_t room = bytes;
        // A stream that refuses a write has failed; its state callback says so.
        if (pa_stream_begin_write(m_stream, &data, &room) < 0 || !data)
            return;
        size_t given = m_pull(m_context, static_cast<float*>(data), room / kFrameBytes);
        if (given == 0) {
            pa_stream_cancel_write(m_stream);
            return;
        }
        if (pa_stream_write(m_stream, data, given * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        m_writtenSinceStart += given;
        if (std::exchange(m_uncorkAtWrite, false))
            UncorkLocked();
        bytes -= given * kFrameBytes;
        if (given < room / kFrameBytes)
            return;
    }
    m_wantsFrames = false;
}

void PulseOutput::UncorkLocked()
{
    m_runningSinceUsec = 0;
    ExpectLocked(pa_stream_cork(m_stream, 0,
        [](pa_stream*, int success, void* data) {
            auto* self = static_cast<PulseOutput*>(data);
            if (!success) {
                self->FailLocked();
                return;
            }
            if (!self->m_playing)
                return;
            timeval now {};
            self->m_runningSinceUsec = pa_timeval_load(pa_gettimeofday(&now));
            self->SnapshotsFromNowLocked();
        },
        this));
}

void PulseOutput::OnWritable(pa_stream*, size_t bytes, void* self)
{
    auto* output = static_cast<PulseOutput*>(self);
    if (output->m_playing)
        output->WriteLocked(bytes);
}

}
