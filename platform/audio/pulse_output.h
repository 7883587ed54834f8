// The desktop's sound server through libpulse's threaded main loop: PulseAudio, and
// PipeWire through pipewire-pulse. One stream at the server's own rate with a buffer of
// about 200 ms, filled from the main loop's thread; STOP flushes what the server holds
// and corks the stream, so that nothing runs while stopped.
#pragma once

#include <atomic>
#include <memory>

#include "output.h"

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace vorn::audio {

class PulseOutput : public Output {
public:
    // Null when no server answers within about a second.
    static std::unique_ptr<Output> Open(Pull pull, void* context);
    ~PulseOutput() override;

    int Rate() const override { return m_rate; }
    void Start() override;
    void Stop() override;
    void Kick() override;
    size_t UnheardFrames() override;
    size_t NoticeLeadFrames() const override;
    bool IsLost() const override { return m_lost; }

private:
    PulseOutput(Pull pull, void* context) : m_pull(pull), m_context(context) { }
    bool Connect();
    bool AskServerRate();
    bool OpenStream();
    // Waits, with the main loop unlocked, until done() or the time-out; the loop's lock
    // is held on return.
    template <typename Done>
    bool WaitLocked(Done done);
    void WriteLocked(size_t bytes);

    static void OnContextState(pa_context* context, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnWritable(pa_stream* stream, size_t bytes, void* self);

    Pull m_pull;
    void* m_context;
    pa_threaded_mainloop* m_loop { nullptr };
    pa_context* m_server { nullptr };
    pa_stream* m_stream { nullptr };
    int m_rate { 0 };
    bool m_uncorkAtWrite { false };  // under the main loop's lock
    std::atomic<bool> m_lost { false };
};

}
