#include "pulse_output.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <numeric>
#include <utility>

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

// Operations whose answer nobody waits for.
void Forget(pa_operation* op)
{
    if (op)
        pa_operation_unref(op);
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
    while (!m_ready && !m_lost && !alarm.rang)
        pa_threaded_mainloop_wait(m_loop);
    api->time_free(timer);
    pa_threaded_mainloop_unlock(m_loop);
    return m_ready;
}

void PulseOutput::AskSinkRateLocked()
{
    // The sink that plays, not the server's default for new sinks: that is what a stream
    // at another rate would be converted to.
    Forget(pa_context_get_sink_info_by_name(
        m_server, "@DEFAULT_SINK@",
        [](pa_context*, const pa_sink_info* info, int eol, void* data) {
            auto* self = static_cast<PulseOutput*>(data);
            if (info && pa_sample_spec_valid(&info->sample_spec) && self->m_rate == 0)
                self->m_rate = static_cast<int>(info->sample_spec.rate);
            if (eol != 0 && !self->m_stream)
                self->OpenStreamLocked();
        },
        this));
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
    auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING
        | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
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

void PulseOutput::Start()
{
    pa_threaded_mainloop_lock(m_loop);
    if (m_ready && !m_lost) {
        // From silence: the write index back at the read index, or frames written after
        // an empty buffer would land behind what is already played. Uncorked only once
        // frames are there: a sink that rendered from the empty stream first would skip
        // the start of what follows.
        Forget(pa_stream_flush(m_stream, nullptr, nullptr));
        m_uncorkAtWrite = m_playing = true;
        WriteLocked(pa_stream_writable_size(m_stream));
    }
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseOutput::Stop()
{
    pa_threaded_mainloop_lock(m_loop);
    if (m_ready && !m_lost) {
        // Corked first, so that the server reads nothing more, then emptied.
        Forget(pa_stream_cork(m_stream, 1, nullptr, nullptr));
        Forget(pa_stream_flush(m_stream, nullptr, nullptr));
        m_uncorkAtWrite = m_playing = false;
        m_runningSinceUsec = 0;
    }
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseOutput::Kick()
{
    pa_threaded_mainloop_lock(m_loop);
    if (m_ready && !m_lost && m_playing)
        WriteLocked(pa_stream_writable_size(m_stream));
    pa_threaded_mainloop_unlock(m_loop);
}

size_t PulseOutput::UnheardFrames()
{
    if (!m_ready)
        return 0;
    size_t unheard = 0;
    pa_threaded_mainloop_lock(m_loop);
    if (!m_lost && !ExtrapolateUnheardLocked(unheard)) {
        pa_usec_t latency = 0;
        int negative = 0;
        if (pa_stream_get_latency(m_stream, &latency, &negative) == 0 && !negative)
            unheard = static_cast<size_t>(latency * static_cast<pa_usec_t>(m_rate) / 1000000);
    }
    pa_threaded_mainloop_unlock(m_loop);
    return unheard;
}

// The server's read index carried forward from its last snapshot at the stream's rate.
// libpulse's own estimate takes a snapshot as current when it arrives, but pipewire-pulse
// hands out a read index that can be a second old: that estimate then runs up to 100 ms
// behind what is heard. Only while the stream has run since the snapshot was current.
bool PulseOutput::ExtrapolateUnheardLocked(size_t& unheard)
{
    const pa_timing_info* timing = m_playing ? pa_stream_get_timing_info(m_stream) : nullptr;
    if (!timing || timing->write_index_corrupt || timing->read_index_corrupt || !timing->playing
        || m_runningSinceUsec == 0 || pa_timeval_load(&timing->timestamp) < m_runningSinceUsec)
        return false;
    NoteBlockLocked(*timing);
    auto frames = [this](uint64_t usec) { return static_cast<int64_t>(usec * static_cast<uint64_t>(m_rate) / 1000000); };
    int64_t written = timing->write_index / static_cast<int64_t>(kFrameBytes);
    int64_t snapshotRead = timing->read_index / static_cast<int64_t>(kFrameBytes);
    int64_t heard = snapshotRead - frames(timing->sink_usec) + frames(pa_timeval_age(&timing->timestamp));
    unheard = static_cast<size_t>(std::max<int64_t>(written - heard, 0));
    return true;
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
            UncorkLocked();
        bytes -= given * kFrameBytes;
        if (given < room / kFrameBytes)
            return;
    }
}

void PulseOutput::UncorkLocked()
{
    m_runningSinceUsec = 0;
    Forget(pa_stream_cork(m_stream, 0,
        [](pa_stream* stream, int success, void* data) {
            auto* self = static_cast<PulseOutput*>(data);
            if (!success || !self->m_playing)
                return;
            timeval now {};
            self->m_runningSinceUsec = pa_timeval_load(pa_gettimeofday(&now));
            // A snapshot of the running stream, sooner than the next automatic one.
            Forget(pa_stream_update_timing_info(stream, nullptr, nullptr));
        },
        this));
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

void PulseOutput::OnWritable(pa_stream*, size_t bytes, void* self)
{
    auto* output = static_cast<PulseOutput*>(self);
    if (output->m_playing)
        output->WriteLocked(bytes);
}

}
