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
// - The output's thread only pops the ring, counts m_pulled, ends the hold and gives the
//   end's silence, under m_lock (taken inside the output's own lock, never the other way
//   round).
// A cut (Close while playing, a lost output, a new output) clears the ring, stops the flow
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
        std::optional<uint64_t> startsAt;  // stream position of its first frame, once read
        uint64_t endsAt { 0 };             // stream position just after its last frame
    };
    // The output from one silence to the next, all under m_lock. Only these moves happen:
    // - Stopped: no stream runs and the ring is empty. To Holding with the first frames
    //   (decoder). m_until: an empty sound decoded meanwhile ends no sooner, so that a
    //   queue of empty files idles.
    // - Holding: started; the pull gives nothing until kReleaseFrames are queued or
    //   m_until has passed, so that a file shorter than the notice lead can have the next
    //   one queued behind it. To Released by the pull, or to Running by the decoder's kick
    //   once m_until has passed.
    // - Released: the pull has ended the hold; the decoder still owes the output a kick.
    //   To Running (or Padding) with that kick.
    // - Running. Like Released, to Padding once the ring ran dry after the last notice's
    //   allowance (m_padAt), nothing being decoded and no notice waiting (decoder).
    // - Padding: m_padLeft frames of silence still to give (the pull counts them down), so
    //   that a server that reads whole blocks plays the last short one (PipeWire drops a
    //   block it finds short). Back to Running with new frames (decoder).
    // - Released, Running or Padding with no silence left: to Stopped once everything
    //   was heard (decoder). Any of them to Stopped at a cut: Close or a new output on
    //   the caller's thread, a lost output on the decoder's.
    enum class Flow { Stopped, Holding, Released, Running, Padding };
    // An end to report, once the locks are released.
    struct PendingEnd {
        EndNotice notice;
        End end { End::Finished };
        void Report();
    };

    Mixer();
    Status EnsureOutput();
    PendingEnd EndPlaying(End end);
    bool CutLocked();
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
    Clock::time_point EarliestEndLocked() const;
    void PlanOutputLocked(size_t unheard, Step& step);
    void PadEndLocked(Clock::time_point now, Step& step);
    void KickAfterHoldLocked(Clock::time_point now, Step& step);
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
    // Reading piece after piece until the ring is full: set by Play and once a quarter of
    // the ring is free, cleared by the decoder once it is full.
    bool m_refilling { true };
    Flow m_flow { Flow::Stopped };
    Clock::time_point m_until;  // Holding: the hold's end. Stopped: an empty sound's earliest end
    // Set at every end notice: the caller's allowance for the next file runs out then, and
    // the end is a real one. Apart from m_until, since a notice can go during the hold.
    Clock::time_point m_padAt;
    size_t m_padLeft { 0 };  // Padding: frames of silence still to give; 0 in every other flow
    uint64_t m_wakeups { 0 };
    bool m_quit { false };
    std::vector<float> m_piece;
    std::thread m_decoder;
};

}
