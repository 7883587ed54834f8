// The output from one silence to the next: when a stream started from silence begins to
// play, when the end's silence is given, when the stream stops. What an event asks of the
// output (start, kick, stop) is returned; the sequencer does it once its own lock is
// released, since the output takes its own lock first.
#pragma once

#include <chrono>
#include <cstddef>

namespace vorn::audio {

// Output that starts from silence waits up to this long (about 23 ms at 44.1 kHz) before
// it plays, so that a file shorter than the notice lead can still have the next one
// queued behind it.
constexpr size_t kStartHoldFrames = 1024;
// ...or until this much is queued: two of the decoder's pieces.
constexpr size_t kReleaseFrames = 4096;
// A sound without frames, played from silence, ends after this: a queue of nothing but
// empty files then idles instead of spinning through them.
constexpr auto kEmptySoundTime = std::chrono::milliseconds(250);
// Silence after the last frames before a stop in the sound: more than the largest block a
// server reads at once (2,048 frames), so that the last short one is full (PipeWire drops
// a block it finds short).
constexpr size_t kPadMs = 100;

class OutputFlow {
public:
    using Clock = std::chrono::steady_clock;

    // Every event is called with the sequencer's lock held. The decoder thread queues
    // frames, decodes ends, sends notices and plans; the output's thread pulls; a cut comes
    // from the caller's thread (a close while playing, a new output) or the decoder's (a
    // lost output). Only these moves happen:
    // - Stopped: no stream runs and the ring is empty. To Holding with the first frames.
    // - Holding: started; the pull gives nothing until kReleaseFrames are queued or the
    //   hold has passed. To Released by the pull, or to Running by the plan once the hold
    //   has passed.
    // - Released: the pull has ended the hold; the output is still owed a kick. To Running
    //   (or Padding) by the next plan, with that kick.
    // - Running: to Padding once the ring ran dry after the last notice's allowance,
    //   nothing being decoded and no notice waiting.
    // - Padding: silence still to give (the pull counts it down). Back to Running with new
    //   frames.
    // - Any but Stopped: to Stopped by the plan once everything was heard and no silence
    //   is left, or by a cut.
    enum class State { Stopped, Holding, Released, Running, Padding };
    enum class Order { None, Start, Kick, Stop };

    // What the plan sees of the queue.
    struct Queue {
        bool ringEmpty { true };
        bool outputEmpty { true };  // nothing taken that is still unheard
        bool decoding { false };    // a sound is still being read
        bool moreToCome { false };  // decoding, or a decoded sound's notice still waits
    };

    State Now() const { return m_state; }

    // Decoder thread: frames were pushed into the ring.
    Order OnFramesQueued(Clock::time_point now, int rate);
    // Decoder thread: a sound was read to its end.
    void OnSoundDecoded(Clock::time_point now);
    // Decoder thread: an end notice went; the end's silence waits until padNotBefore.
    void OnNoticeSent(Clock::time_point padNotBefore) { m_padNotBefore = padNotBefore; }
    // Decoder thread: pads, stops or ends the hold; sleep is cut to when to plan again.
    Order OnPlan(const Queue& queue, Clock::time_point now, int rate, Clock::duration& sleep);
    // Output's thread, before it pops the ring: whether it may take frames.
    bool OnPull(size_t queued, Clock::time_point now);
    // Output's thread, once the ring is dry: frames of the end's silence it may give.
    size_t OnSilenceWanted(size_t count);
    // Any thread: the queue is dropped. Whether a stream was running (and wants its stop).
    bool OnCut();

    // A sound decoded with the output stopped had no frames, and ends no sooner than this.
    Clock::time_point EmptySoundEndsNotBefore() const;

private:
    void Enter(State state);
    Order PadIfDry(const Queue& queue, Clock::time_point now, int rate, Clock::duration& sleep);
    Order EndHold(Clock::time_point now, Clock::duration& sleep);

    State m_state { State::Stopped };
    Clock::time_point m_emptyEndsAt;  // Stopped: an empty sound decoded meanwhile ends no sooner
    Clock::time_point m_holdEndsAt;   // Holding: when the pull plays whatever is queued
    size_t m_silenceLeft { 0 };       // Padding: frames of silence still to give
    // Any state: set at every end notice, the caller's allowance for the next file runs out
    // then and the end is a real one. A notice can go during the hold.
    Clock::time_point m_padNotBefore;
};

}
