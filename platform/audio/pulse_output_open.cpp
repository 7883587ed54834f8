// The open of the server's output, all in the main loop's callbacks but the first
// connect: the context, the default sink's rate, the stream; and its teardown.
#include "pulse_output.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

#include "device_format.h"

namespace vorn::audio {

namespace {

// Deep enough that a busy desktop does not starve it, shallow enough to keep the server's
// wake-ups few; a flush cuts it at once anyway.
constexpr int kBufferMs = 200;
constexpr int kRequestMs = 25;

uint32_t BytesFor(int rate, int ms)
{
    return static_cast<uint32_t>(static_cast<size_t>(rate) * static_cast<size_t>(ms) / 1000 * kFrameBytes);
}

bool ContextIsOver(pa_context_state_t state)
{
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

bool StreamIsOver(pa_stream_state_t state)
{
    return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
}

// The events after which the stream's timing has moved and a fresh snapshot is due.
void SetTimingEventCallbacks(pa_stream* stream, pa_stream_notify_cb_t callback, void* data)
{
    for (auto set : { pa_stream_set_started_callback, pa_stream_set_underflow_callback, pa_stream_set_overflow_callback,
             pa_stream_set_moved_callback, pa_stream_set_suspended_callback, pa_stream_set_buffer_attr_callback })
        set(stream, callback, data);
}

}

std::shared_ptr<PulseOutput> PulseOutput::Begin(Pull pull, void* context)
{
    std::shared_ptr<PulseOutput> output(new PulseOutput(pull, context));
    if (!output->Connect())
        return nullptr;
    return output;
}

PulseOutput::~PulseOutput()
{
    if (!m_loop)
        return;
    // Nothing here waits on the server: a stuck one must not hold up the exit.
    pa_threaded_mainloop_lock(m_loop);
    EndSnapshotsLocked();
    if (m_writeSoon) {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
        api->defer_free(m_writeSoon);
    }
    // Disconnecting cancels the stream's operations still under way, callbacks and all.
    if (m_stream) {
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        SetTimingEventCallbacks(m_stream, nullptr, nullptr);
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

bool PulseOutput::Connect()
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return false;
    pa_threaded_mainloop_set_name(m_loop, "vorn-sound");
    // Frames are written on the loop's thread alone: the decoder only asks for a write.
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    m_writeSoon = api->defer_new(api, OnWriteSoon, this);
    if (!m_writeSoon)
        return false;
    api->defer_enable(m_writeSoon, 0);
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Vorn");
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
    m_server = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "Vorn", props);
    pa_proplist_free(props);
    if (!m_server)
        return false;
    pa_context_set_state_callback(m_server, OnContextState, this);
    // Never a server started on demand: one that does not run is no output.
    if (pa_context_connect(m_server, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        m_lost = m_refused = true;
        return true;
    }
    return pa_threaded_mainloop_start(m_loop) == 0;
}

bool PulseOutput::WaitReady(Clock::time_point deadline)
{
    if (m_ready || m_lost)
        return m_ready;
    // The loop's own timer wakes the wait at the deadline; the callbacks wake it sooner.
    struct Alarm {
        pa_threaded_mainloop* loop;
        bool rang { false };
    } alarm { m_loop };
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    pa_threaded_mainloop_lock(m_loop);
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    timeval when {};
    pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(std::max<int64_t>(left.count(), 0)));
    pa_time_event* timer = api->time_new(api, &when,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
            auto* a = static_cast<Alarm*>(data);
            a->rang = true;
            pa_threaded_mainloop_signal(a->loop, 0);
        },
        &alarm);
    // Without its timer the wait would have no deadline: then it does not wait at all.
    while (timer && !m_ready && !m_lost && !alarm.rang)
        pa_threaded_mainloop_wait(m_loop);
    if (timer)
        api->time_free(timer);
    pa_threaded_mainloop_unlock(m_loop);
    return m_ready;
}

void PulseOutput::AskSinkRateLocked()
{
    // The sink that plays, not the server's default for new sinks: that is what a stream
    // at another rate would be converted to.
    pa_operation* ask = pa_context_get_sink_info_by_name(
        m_server, "@DEFAULT_SINK@",
        [](pa_context*, const pa_sink_info* info, int eol, void* data) {
            auto* self = static_cast<PulseOutput*>(data);
            if (info && pa_sample_spec_valid(&info->sample_spec) && self->m_rate == 0)
                self->m_rate = static_cast<int>(info->sample_spec.rate);
            if (eol != 0 && !self->m_stream)
                self->OpenStreamLocked();
        },
        this);
    // Refused at once only by a context that is failing.
    if (!ask) {
        FailLocked();
        return;
    }
    pa_operation_unref(ask);
}

void PulseOutput::OpenStreamLocked()
{
    if (m_rate <= 0)
        m_rate = kDeviceRate;
    pa_sample_spec spec { PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(m_rate), kDeviceChannels };
    pa_buffer_attr attr {};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = BytesFor(m_rate, kBufferMs);
    // Started and stopped by corking: an empty buffer plays silence rather than stopping
    // the stream, so a short file is heard at once and not only when more follows.
    attr.prebuf = 0;
    attr.minreq = BytesFor(m_rate, kRequestMs);
    attr.fragsize = static_cast<uint32_t>(-1);
    m_stream = pa_stream_new(m_server, "Vorn", &spec, nullptr);
    if (!m_stream) {
        FailLocked();
        return;
    }
    pa_stream_set_state_callback(m_stream, OnStreamState, this);
    pa_stream_set_write_callback(m_stream, OnWritable, this);
    SetTimingEventCallbacks(m_stream, OnTimingMoved, this);
    // The timing snapshots are asked for while the stream runs (SnapshotsFromNowLocked);
    // UnheardLocked carries them forward, so libpulse's own interpolation is not asked for.
    auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) != 0)
        FailLocked();
}

void PulseOutput::FailLocked()
{
    // Refused: no server there at all; not a server that stopped answering and timed out.
    if (!m_ready)
        m_refused = pa_context_errno(m_server) != PA_ERR_TIMEOUT;
    m_lost = true;
    pa_threaded_mainloop_signal(m_loop, 0);
}

void PulseOutput::OnContextState(pa_context* context, void* data)
{
    auto* self = static_cast<PulseOutput*>(data);
    pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY)
        self->AskSinkRateLocked();
    else if (ContextIsOver(state))
        self->FailLocked();
}

void PulseOutput::OnStreamState(pa_stream* stream, void* data)
{
    auto* self = static_cast<PulseOutput*>(data);
    pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
        self->m_ready = true;
        pa_threaded_mainloop_signal(self->m_loop, 0);
    } else if (StreamIsOver(state)) {
        self->FailLocked();
    }
}

}
