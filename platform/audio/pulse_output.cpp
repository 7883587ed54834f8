#include "pulse_output.h"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <thread>
#include <utility>

#include "device_format.h"

namespace vorn::audio {

namespace {

// Deep enough that a busy desktop does not starve it, shallow enough to keep the server's
// wake-ups few; a flush cuts it at once anyway.
constexpr int kBufferMs = 200;
constexpr int kRequestMs = 25;
// How long a server has to answer each step of the open.
constexpr auto kAnswerTimeout = std::chrono::milliseconds(1000);
// The end notice this long before the last frame is heard: the time the caller has to
// queue the next file.
constexpr int kNoticeLeadMs = 50;

uint32_t BytesFor(int rate, int ms)
{
    return static_cast<uint32_t>(static_cast<size_t>(rate) * static_cast<size_t>(ms) / 1000 * kFrameBytes);
}

bool ContextIsOver(pa_context_state_t state)
{
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

// Operations whose answer nobody waits for.
void Forget(pa_operation* op)
{
    if (op)
        pa_operation_unref(op);
}

bool StreamIsOver(pa_stream_state_t state)
{
    return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
}

}

std::unique_ptr<Output> PulseOutput::Open(Pull pull, void* context)
{
    std::unique_ptr<PulseOutput> output(new PulseOutput(pull, context));
    if (!output->Connect() || !output->AskServerRate() || !output->OpenStream())
        return nullptr;
    return output;
}

PulseOutput::~PulseOutput()
{
    if (!m_loop)
        return;
    // Nothing here waits on the server: a stuck one must not hold up the exit.
    pa_threaded_mainloop_lock(m_loop);
    if (m_stream) {
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
    }
    if (m_server) {
        pa_context_set_state_callback(m_server, nullptr, nullptr);
        pa_context_disconnect(m_server);
        pa_context_unref(m_server);
    }
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

template <typename Done>
bool PulseOutput::WaitLocked(Done done)
{
    auto until = std::chrono::steady_clock::now() + kAnswerTimeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        pa_threaded_mainloop_unlock(m_loop);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        pa_threaded_mainloop_lock(m_loop);
    }
    return true;
}

bool PulseOutput::Connect()
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return false;
    pa_threaded_mainloop_set_name(m_loop, "vorn-sound");
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Vorn");
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
    m_server = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "Vorn", props);
    pa_proplist_free(props);
    if (!m_server)
        return false;
    pa_context_set_state_callback(m_server, OnContextState, this);
    // Never a server started on demand: one that does not run is no output.
    if (pa_context_connect(m_server, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    if (pa_threaded_mainloop_start(m_loop) < 0)
        return false;
    pa_threaded_mainloop_lock(m_loop);
    bool ready = WaitLocked([&] {
        pa_context_state_t state = pa_context_get_state(m_server);
        return state == PA_CONTEXT_READY || ContextIsOver(state);
    }) && pa_context_get_state(m_server) == PA_CONTEXT_READY;
    pa_threaded_mainloop_unlock(m_loop);
    return ready;
}

bool PulseOutput::AskServerRate()
{
    struct Answer {
        int rate { 0 };
        bool done { false };
    } answer;
    pa_threaded_mainloop_lock(m_loop);
    // The sink that plays, not the server's default for new sinks: that is what a stream
    // at another rate would be converted to.
    pa_operation* op = pa_context_get_sink_info_by_name(
        m_server, "@DEFAULT_SINK@",
        [](pa_context*, const pa_sink_info* info, int eol, void* data) {
            auto* a = static_cast<Answer*>(data);
            if (info && pa_sample_spec_valid(&info->sample_spec))
                a->rate = static_cast<int>(info->sample_spec.rate);
            if (eol != 0)
                a->done = true;
        },
        &answer);
    bool answered = op && WaitLocked([&] { return answer.done || m_lost; });
    if (op) {
        pa_operation_cancel(op);
        pa_operation_unref(op);
    }
    pa_threaded_mainloop_unlock(m_loop);
    m_rate = answer.rate > 0 ? answer.rate : kDeviceRate;
    return !m_lost && (answered || pa_context_get_state(m_server) == PA_CONTEXT_READY);
}

bool PulseOutput::OpenStream()
{
    pa_sample_spec spec { PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(m_rate), kDeviceChannels };
    pa_buffer_attr attr {};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = BytesFor(m_rate, kBufferMs);
    // Started and stopped by corking: an empty buffer plays silence rather than stopping
    // the stream, so a short file is heard at once and not only when more follows.
    attr.prebuf = 0;
    attr.minreq = BytesFor(m_rate, kRequestMs);
    attr.fragsize = static_cast<uint32_t>(-1);

    pa_threaded_mainloop_lock(m_loop);
    m_stream = pa_stream_new(m_server, "Vorn", &spec, nullptr);
    bool ready = false;
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, OnStreamState, this);
        pa_stream_set_write_callback(m_stream, OnWritable, this);
        auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING
            | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
        ready = pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) == 0
            && WaitLocked([&] {
                   pa_stream_state_t state = pa_stream_get_state(m_stream);
                   return state == PA_STREAM_READY || StreamIsOver(state);
               })
            && pa_stream_get_state(m_stream) == PA_STREAM_READY;
    }
    pa_threaded_mainloop_unlock(m_loop);
    return ready;
}

void PulseOutput::Start()
{
    pa_threaded_mainloop_lock(m_loop);
    if (!m_lost) {
        // From silence: the write index back at the read index, or frames written after
        // an empty buffer would land behind what is already played. Uncorked only once
        // frames are there: a sink that rendered from the empty stream first would skip
        // the start of what follows.
        Forget(pa_stream_flush(m_stream, nullptr, nullptr));
        m_uncorkAtWrite = true;
        WriteLocked(pa_stream_writable_size(m_stream));
    }
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseOutput::Stop()
{
    pa_threaded_mainloop_lock(m_loop);
    if (!m_lost) {
        Forget(pa_stream_flush(m_stream, nullptr, nullptr));
        Forget(pa_stream_cork(m_stream, 1, nullptr, nullptr));
        m_uncorkAtWrite = false;
    }
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseOutput::Kick()
{
    pa_threaded_mainloop_lock(m_loop);
    if (!m_lost)
        WriteLocked(pa_stream_writable_size(m_stream));
    pa_threaded_mainloop_unlock(m_loop);
}

size_t PulseOutput::UnheardFrames()
{
    pa_usec_t latency = 0;
    int negative = 0;
    pa_threaded_mainloop_lock(m_loop);
    bool known = !m_lost && pa_stream_get_latency(m_stream, &latency, &negative) == 0;
    pa_threaded_mainloop_unlock(m_loop);
    if (!known || negative)
        return 0;
    return static_cast<size_t>(latency * static_cast<pa_usec_t>(m_rate) / 1000000);
}

size_t PulseOutput::NoticeLeadFrames() const
{
    return static_cast<size_t>(m_rate) * kNoticeLeadMs / 1000;
}

void PulseOutput::WriteLocked(size_t bytes)
{
    while (bytes >= kFrameBytes && bytes != static_cast<size_t>(-1)) {
        void* data = nullptr;
        size_t room = bytes;
        if (pa_stream_begin_write(m_stream, &data, &room) < 0 || !data)
            return;
        size_t given = m_pull(m_context, static_cast<float*>(data), room / kFrameBytes);
        if (given == 0) {
            pa_stream_cancel_write(m_stream);
            return;
        }
        if (pa_stream_write(m_stream, data, given * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        if (std::exchange(m_uncorkAtWrite, false))
            Forget(pa_stream_cork(m_stream, 0, nullptr, nullptr));
        bytes -= given * kFrameBytes;
        if (given < room / kFrameBytes)
            return;
    }
}

void PulseOutput::OnContextState(pa_context* context, void* self)
{
    if (ContextIsOver(pa_context_get_state(context)))
        static_cast<PulseOutput*>(self)->m_lost = true;
}

void PulseOutput::OnStreamState(pa_stream* stream, void* self)
{
    if (StreamIsOver(pa_stream_get_state(stream)))
        static_cast<PulseOutput*>(self)->m_lost = true;
}

void PulseOutput::OnWritable(pa_stream*, size_t bytes, void* self)
{
    static_cast<PulseOutput*>(self)->WriteLocked(bytes);
}

}
