// The desktop's sound server through libpulse's threaded main loop: PulseAudio, and
// PipeWire through pipewire-pulse. One stream at the server's own rate with a buffer of
// about 200 ms, filled from the main loop's thread. The open runs in the main loop's
// callbacks (connect, ask the sink's rate, connect the stream), so no caller waits on the
// server unless it asks to, and then on the loop's signal with a deadline. STOP corks the
// stream, then flushes what the server holds, so that nothing runs while stopped.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "output.h"

struct pa_context;
struct pa_stream;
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
    void WriteLocked(size_t bytes);
    void UncorkLocked();
    bool ExtrapolateUnheardLocked(size_t& unheard);
    void NoteBlockLocked(const pa_timing_info& timing);
    void FailLocked();

    static void OnContextState(pa_context* context, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnWritable(pa_stream* stream, size_t bytes, void* self);

    Pull m_pull;
    void* m_context;
    pa_threaded_mainloop* m_loop { nullptr };
    pa_context* m_server { nullptr };
    pa_stream* m_stream { nullptr };
    int m_rate { 0 };              // set before m_ready
    bool m_uncorkAtWrite { false };  // under the main loop's lock
    bool m_playing { false };        // under the main loop's lock: started, not stopped
    // Under the main loop's lock: when the server last said the stream runs, in the clock
    // of the timing snapshots; a snapshot from before then cannot be carried forward.
    uint64_t m_runningSinceUsec { 0 };
    uint64_t m_lastRead { 0 };     // under the main loop's lock, as are the two below
    uint64_t m_blockSoFar { 0 };
    int m_blockReports { 0 };
    std::atomic<bool> m_ready { false };
    std::atomic<bool> m_lost { false };
    std::atomic<bool> m_refused { false };
    std::atomic<size_t> m_block { 0 };  // the frames the server reads at once, as seen
};

}
