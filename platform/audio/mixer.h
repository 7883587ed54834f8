// Plays one sound at a time, each following the one before sample for sample. A decoder
// thread reads and converts the playing file into a ring; the output's thread only copies
// from the ring; the caller's thread never waits on a file read.
//
// Who writes what:
// - The caller's thread (Open, Play, Close) alone replaces m_sound and m_output, m_sound
//   under m_lock, m_output under m_outputLock; so it reads both pointers without a lock,
//   and a sound's id, which never changes after Open. Every other field of a sound is
//   read and written under m_lock.
// - The decoder thread moves a sound on from Playing (decoding) to Decoded (every frame
//   in the ring or the output, its notice waiting for the end to be heard) to Ended (the
//   notice went), fills the ring, and starts, kicks and stops the output. It calls into
//   the output with m_outputLock held, and takes m_lock only around its decisions: no
//   file is read and no notice is reported with a lock held.
// - The output's thread only pops the ring, counts m_pulled and gives the end's silence,
//   under m_lock (taken inside the output's own lock, never the other way round).
// A cut (Close while playing, a lost output) clears the ring and bumps m_generation under
// m_lock, so that a piece read before it is dropped.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio_backend.h"
#include "device_frames.h"
#include "frame_fifo.h"
#include "output.h"

namespace vorn::audio {

class Mixer {
public:
    static Mixer& Instance();
    ~Mixer();

    Status Open(const char* path, SoundId* id);
    Status Play(SoundId id, EndNotice notice);
    Status Close(SoundId id);
    // Microseconds of the sound heard so far (mixer_heard.cpp).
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
        uint64_t startsAt { 0 };      // stream position of its first frame
        uint64_t endsAt { 0 };        // stream position just after its last frame
        bool anyFrames { false };
        Clock::time_point notBefore;  // a sound without frames ends no sooner
    };
    // An end to report, once the locks are released.
    struct PendingEnd {
        EndNotice notice;
        End end { End::Finished };
        void Report();
    };

    Mixer();
    Status EnsureOutput();
    void StopOutputLocked();
    PendingEnd EndPlaying(End end);
    void AwaitOutput(const std::shared_ptr<Output>& output, Clock::time_point deadline, std::vector<PendingEnd>& ends);
    void NoteReactionLocked();
    size_t NoticeLeadLocked(size_t needAhead) const;

    // What the decoder thread does next, decided with the locks held, done without them.
    struct Step {
        std::shared_ptr<DeviceFrames> read;  // a piece of this to read
        bool awaitOutput { false };          // the output is still opening
        uint64_t generation { 0 };
        uint64_t wakeups { 0 };  // m_wakeups when it was decided: a later wake-up ends the sleep
        bool stopOutput { false };
        bool kickOutput { false };  // also after silence was queued to pad a real end
        Clock::duration sleep { Clock::duration::max() };
    };

    void RunDecoder();
    Step PlanLocked(size_t unheard, size_t needAhead, bool lost, std::vector<PendingEnd>& ends);
    void PlanEndLocked(Sound& sound, uint64_t heard, size_t needAhead, Step& step, std::vector<PendingEnd>& ends);
    void PlanOutputLocked(size_t unheard, Step& step);
    void ReadPiece(const Step& step);
    void SleepUpTo(const Step& step);
    Clock::duration FramesTime(uint64_t frames) const;
    static size_t PullOnOutputThread(void* self, float* frames, size_t count);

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
    Clock::duration m_reaction;      // allowed from an end notice to the next file's first frames
    Clock::time_point m_noticeSentAt;  // of the last end notice sent while the output ran
    uint64_t m_generation { 0 };  // changes at every cut, so that a piece read before it is dropped
    bool m_outputRunning { false };
    bool m_refilling { true };  // reading piece after piece until the ring is full
    Clock::time_point m_holdUntil;
    bool m_kickAfterHold { false };
    // The last frames written before a stop in the sound: silence follows them once the
    // caller has had time to send more, so that a server that reads whole blocks (PipeWire
    // drops a block it finds short) plays them all. Never while frames are coming.
    Clock::time_point m_padAt;
    size_t m_padLeft { 0 };  // frames of that silence still to give the output
    bool m_padded { false };
    uint64_t m_wakeups { 0 };
    bool m_quit { false };
    std::vector<float> m_piece;
    std::thread m_decoder;
};

}
