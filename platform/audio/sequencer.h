// Plays one sound at a time, each following the one before sample for sample. A decoder
// thread reads and converts the playing file into a ring; the output's thread only copies
// from the ring; the caller's thread never waits on a file read.
//
// Who writes what:
// - The caller's thread (Open, Play, Close: sequencer.cpp) alone replaces m_sound and
//   m_output, m_sound under m_lock, m_output under m_outputLock; so it reads both pointers
//   without a lock, and a sound's id, which never changes after Open. Every other field
//   of a sound is read and written under m_lock.
// - The decoder thread (sequencer_decoder.cpp) moves a sound on from Playing (decoding)
//   to Decoded (every frame in the ring or the output, its notice waiting for the end to
//   be heard) to Ended (the notice went), fills the ring, and starts, kicks and stops the
//   output as m_flow orders. It calls into the output with m_outputLock held, and takes
//   m_lock only around its decisions: no file is read and no notice is reported with a
//   lock held.
// - The output's thread only pops the ring, counts m_pulled and pulls from m_flow, under
//   m_lock (taken inside the output's own lock, never the other way round).
// A cut (Close while playing, a lost output, a new output) clears the ring, cuts the flow
// and bumps m_generation under m_lock, so that a piece read before it is dropped.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "audio_backend.h"
#include "device_frames.h"
#include "frame_fifo.h"
#include "notice_lead.h"
#include "output.h"
#include "output_flow.h"

namespace vorn::audio {

class Sequencer {
public:
    static Sequencer& Instance();
    ~Sequencer();

    Status Open(const char* path, SoundId* id);
    Status Play(SoundId id, EndNotice notice);
    Status Close(SoundId id);
    // Microseconds of the sound heard so far (sequencer_heard.cpp).
    Status Heard(SoundId id, uint64_t* microseconds);

private:
    using Clock = std::chrono::steady_clock;
    // Ready: opened. Playing: being decoded. Decoded: every frame is in the ring or the
    // output, its notice waits for the end to be heard. Ended: its notice went.
    enum class State { Ready, Playing, Decoded, Ended };
    struct Sound {
        SoundId id { 0 };
        std::unique_ptr<SoundFile> file;       // until the output's rate is known
        std::shared_ptr<DeviceFrames> frames;
        State state { State::Ready };
        EndNotice notice;
        End end { End::Finished };
        std::optional<uint64_t> startsAt;  // stream position of its first frame, once read
        uint64_t endsAt { 0 };             // stream position just after its last frame
    };
    // An end to report, once the locks are released.
    struct PendingEnd {
        EndNotice notice;
        End end { End::Finished };
        void Report();
    };
    using PendingEnds = std::vector<PendingEnd>;

    // Output frames read and converted at a time.
    static constexpr size_t kPieceFrames = 2048;
    static_assert(kReleaseFrames == 2 * kPieceFrames, "the hold ends with two pieces queued");
    // The ring ahead of the output: 1.5 s at 44.1 kHz, a third of a second at 192 kHz, so
    // that a slow read does not starve the sound. Refilled once a quarter of it is free,
    // then to the brim in one go: the decoder wakes a few times a second, not at every
    // piece played.
    static constexpr size_t kRingFrames = 65536;
    static constexpr size_t kRefillFrames = kRingFrames / 4;

    Sequencer();
    Status EnsureOutput();
    PendingEnd EndPlaying(End end);
    bool CutLocked();
    bool IsActiveLocked() const;  // a sound is playing or its end still to be heard

    // What the decoder thread does next, decided with the locks held, done without them.
    struct Step {
        std::shared_ptr<DeviceFrames> read;  // a piece of this to read
        std::shared_ptr<Output> opening;     // still opening: waited for with no lock held
        Clock::time_point openDeadline;      // until then
        uint64_t generation { 0 };
        uint64_t wakeups { 0 };  // m_wakeups when it was decided: a later wake-up ends the sleep
        OutputFlow::Order order { OutputFlow::Order::None };
        Clock::duration sleep { Clock::duration::max() };
    };

    void RunDecoder();
    std::optional<Step> PlanStep(PendingEnds& ends);
    void AwaitOutput(const std::shared_ptr<Output>& output, Clock::time_point deadline, PendingEnds& ends);
    void GiveFramesAtRate(const std::shared_ptr<Output>& output, bool ready, PendingEnds& ends);
    Step PlanLocked(size_t unheard, size_t needAhead, bool lost, PendingEnds& ends);
    void PlanEndLocked(Sound& sound, uint64_t heard, size_t needAhead, Step& step, PendingEnds& ends);
    void PlanOutputLocked(size_t unheard, Step& step);
    void ReadPiece(const Step& step);
    OutputFlow::Order QueuePieceLocked(size_t got, bool failed);
    void SleepUpTo(const Step& step);
    static void CarryOut(Output& output, OutputFlow::Order order);
    static size_t PullOnOutputThread(void* self, float* frames, size_t count);
    size_t PullLocked(float* frames, size_t count, bool& refillDue);

    // Lock order: m_outputLock, then the output's own, then m_lock. The output's thread
    // takes only m_lock (inside the output's own lock).
    std::mutex m_outputLock;  // guards m_output's replacement and every call into it
    std::shared_ptr<Output> m_output;
    Clock::time_point m_outputDeadline;  // an output still opening is waited for until then
    bool m_outputGaveUp { false };       // it did not open by then: no output until it does

    std::mutex m_lock;  // guards everything below
    std::condition_variable m_wake;
    std::shared_ptr<Sound> m_sound;
    SoundId m_lastId { 0 };
    FrameFifo m_ring;
    uint64_t m_pulled { 0 };   // frames the output has taken, ever
    int m_rate { 0 };          // the output's
    uint64_t m_generation { 0 };  // changes at every cut, so that a piece read before it is dropped
    // Reading piece after piece until the ring is full: set by Play and once a quarter of
    // the ring is free, cleared by the decoder once it is full.
    bool m_refilling { true };
    OutputFlow m_flow;
    NoticeLead m_lead;
    uint64_t m_wakeups { 0 };
    bool m_quit { false };
    std::vector<float> m_piece;
    std::thread m_decoder;
};

}
