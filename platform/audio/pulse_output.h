// The desktop's sound server through libpulse's threaded main loop: PulseAudio, and
// PipeWire through pipewire-pulse. One stream at the server's own rate with a buffer of
// about 200 ms. Frames are written on the main loop's thread only: when the server asks
// for them, and when Start or Kick (on the decoder thread) wake the loop to write. The
// open runs in the main loop's callbacks (connect, ask the sink's rate, connect the
// stream), so no caller waits on the server unless it asks to, and then on the loop's
// signal with a deadline. STOP corks the stream, then flushes what the server holds, so
// that nothing runs while stopped. What is still unheard comes from the server's timing
// snapshots alone (UnheardLocked), asked for only while the stream runs, so that a
// stopped output never wakes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "output.h"

struct pa_context;
struct pa_defer_event;
struct pa_mainloop_api;
struct pa_operation;
struct pa_stream;
struct pa_time_event;
struct pa_threaded_mainloop;
struct pa_timing_info;

namespace vorn::audio {

class PulseOutput : public Output {
public:
    // Starts the open; null when libpulse cannot even begin one.
    static std::shared_ptr<PulseOutput> Begin(Pull pull, void* context);
    ~PulseOutput() override;

    bool IsReady() const override { return m_ready; }
    bool WaitReady(Clock::time_point deadline) override;
    // Lost before it was ever ready, because no server was there to answer.
    bool WasRefused() const { return m_refused; }

    int Rate() const override { return m_rate; }
    void Start() override;
    void Stop() override;
    void Kick() override;
    size_t UnheardFrames() override;
    size_t NeedAheadFrames() const override { return m_block; }
    bool IsLost() const override { return m_lost; }

private:
    PulseOutput(Pull pull, void* context) : m_pull(pull), m_context(context) { }
    bool Connect();
    void AskSinkRateLocked();
    void OpenStreamLocked();
    void WriteSoonLocked();
    void WriteLocked(size_t bytes);
    void UncorkLocked();
    void ExpectLocked(pa_operation* op);
    size_t UnheardLocked();
    void AskTimingLocked();
    void SnapshotsFromNowLocked();
    void EndSnapshotsLocked();
    void NoteBlockLocked(const pa_timing_info& timing);
    void FailLocked();

    static void OnContextState(pa_context* context, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnWritable(pa_stream* stream, size_t bytes, void* self);
    static void OnWriteSoon(pa_mainloop_api* api, pa_defer_event* event, void* self);
    static void OnDone(pa_stream* stream, int success, void* self);
    static void OnTimingMoved(pa_stream* stream, void* self);
    static void OnSnapshotDue(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when, void* self);

    Pull m_pull;
    void* m_context;
    pa_threaded_mainloop* m_loop { nullptr };
    pa_context* m_server { nullptr };
    pa_stream* m_stream { nullptr };
    pa_defer_event* m_writeSoon { nullptr };  // enabled when the loop is to write at once
    int m_rate { 0 };              // set before m_ready
    // Under the main loop's lock, as is everything below but the atomics.
    bool m_uncorkAtWrite { false };
    bool m_playing { false };        // started, not stopped
    bool m_wantsFrames { false };    // the last write came up short of what the server asked
    size_t m_writtenSinceStart { 0 };  // frames
    bool m_timingAsked { false };    // a snapshot asked for has not come yet
    pa_time_event* m_snapshotTimer { nullptr };  // while the stream runs
    uint64_t m_snapshotGapUsec { 0 };
    // When the server last said the stream runs, in the clock of the timing snapshots; a
    // snapshot from before then cannot be carried forward.
    uint64_t m_runningSinceUsec { 0 };
    uint64_t m_lastRead { 0 };
    uint64_t m_blockSoFar { 0 };
    int m_blockReports { 0 };
    std::atomic<bool> m_ready { false };
    std::atomic<bool> m_lost { false };
    std::atomic<bool> m_refused { false };
    std::atomic<size_t> m_block { 0 };  // the frames the server reads at once, as seen
};

}
