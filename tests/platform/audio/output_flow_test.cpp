// The output's flow from one silence to the next, event by event: which state each event
// leaves it in and what it asks of the output. The timing the sequencer gives it is
// played here at 48 kHz, where the hold lasts 21.3 ms and the end's silence 4,800 frames.
#include <gtest/gtest.h>

#include <vector>

#include "output_flow.h"

namespace {

using vorn::audio::kReleaseFrames;
using vorn::audio::OutputFlow;
using Order = OutputFlow::Order;
using State = OutputFlow::State;
using Clock = OutputFlow::Clock;

constexpr int kRate = 48000;

enum class Event {
    Queued,   // frames pushed into the ring
    Decoded,  // the playing sound read to its end
    Notice,   // an end notice, with count ms of allowance
    Plan,     // the decoder's plan, seeing queue
    Pull,     // the output's pull with count frames queued; given: 1 if it may take them
    Silence,  // the pull wants count frames of silence; given: how many it gets
    Cut,      // given: 1 if a stream was running
};

// The queue as the plan sees it.
const OutputFlow::Queue kFull { false, false, true, true };
const OutputFlow::Queue kDryLastHeard { true, false, false, false };
const OutputFlow::Queue kAllHeard { true, true, false, false };
const OutputFlow::Queue kDryNoticeWaits { true, false, false, true };

struct Step {
    Event event;
    int atMs;
    State state;  // after the event
    Order order { Order::None };
    size_t count { 0 };
    size_t given { 0 };
    OutputFlow::Queue queue {};
};

struct FlowCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const FlowCase& c, std::ostream* os)
{
    *os << c.name;
}

class Flow : public ::testing::TestWithParam<FlowCase> { };

TEST_P(Flow, MovesAsEachEventSays)
{
    OutputFlow flow;
    const Clock::time_point start = Clock::now();
    const std::vector<Step>& steps = GetParam().steps;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(::testing::Message() << "step " << i);
        Clock::time_point now = start + std::chrono::milliseconds(s.atMs);
        Order order = Order::None;
        size_t given = 0;
        Clock::duration sleep = Clock::duration::max();
        switch (s.event) {
        case Event::Queued: order = flow.OnFramesQueued(now, kRate); break;
        case Event::Decoded: flow.OnSoundDecoded(now); break;
        case Event::Notice: flow.OnNoticeSent(now + std::chrono::milliseconds(s.count)); break;
        case Event::Plan: order = flow.OnPlan(s.queue, now, kRate, sleep); break;
        case Event::Pull: given = flow.OnPull(s.count, now) ? 1 : 0; break;
        case Event::Silence: given = flow.OnSilenceWanted(s.count); break;
        case Event::Cut: given = flow.OnCut() ? 1 : 0; break;
        }
        EXPECT_EQ(flow.Now(), s.state);
        EXPECT_EQ(order, s.order);
        EXPECT_EQ(given, s.given);
    }
}

const FlowCase kFlowCases[] = {
    { "TheHoldEndsOnceTwoPiecesAreQueued",
        { { Event::Queued, 0, State::Holding, Order::Start },
            { Event::Pull, 1, State::Holding, Order::None, kReleaseFrames - 1, 0 },
            { Event::Pull, 2, State::Released, Order::None, kReleaseFrames, 1 },
            { Event::Plan, 3, State::Running, Order::Kick, 0, 0, kFull } } },
    { "TheHoldEndsAtItsTimeWithLittleQueued",
        { { Event::Queued, 0, State::Holding, Order::Start },
            { Event::Pull, 10, State::Holding, Order::None, 300, 0 },
            { Event::Plan, 10, State::Holding, Order::None, 0, 0, kFull },
            { Event::Plan, 22, State::Running, Order::Kick, 0, 0, kFull },
            { Event::Pull, 23, State::Running, Order::None, 300, 1 } } },
    { "ADryRingIsPaddedOnlyOnceTheAllowanceHasRunOut",
        { { Event::Queued, 0, State::Holding, Order::Start },
            { Event::Pull, 1, State::Released, Order::None, kReleaseFrames, 1 },
            { Event::Notice, 2, State::Released, Order::None, 20 },
            { Event::Plan, 10, State::Running, Order::Kick, 0, 0, kDryLastHeard },
            { Event::Plan, 21, State::Running, Order::None, 0, 0, kDryLastHeard },
            { Event::Plan, 23, State::Padding, Order::Kick, 0, 0, kDryLastHeard },
            { Event::Silence, 24, State::Padding, Order::None, 4000, 4000 },
            { Event::Silence, 25, State::Padding, Order::None, 4000, 800 },
            { Event::Plan, 30, State::Padding, Order::None, 0, 0, kDryLastHeard },
            { Event::Plan, 130, State::Stopped, Order::Stop, 0, 0, kAllHeard } } },
    { "ANoticeStillWaitingHoldsBackThePadding",
        { { Event::Queued, 0, State::Holding, Order::Start },
            { Event::Plan, 22, State::Running, Order::Kick, 0, 0, kFull },
            { Event::Plan, 40, State::Running, Order::None, 0, 0, kDryNoticeWaits },
            { Event::Silence, 41, State::Running, Order::None, 100, 0 } } },
    { "FramesAfterThePaddingBeganTakeItsPlace",
        { { Event::Queued, 0, State::Holding, Order::Start },
            { Event::Plan, 22, State::Running, Order::Kick, 0, 0, kFull },
            { Event::Plan, 40, State::Padding, Order::Kick, 0, 0, kDryLastHeard },
            { Event::Queued, 41, State::Running, Order::Kick },
            { Event::Silence, 42, State::Running, Order::None, 100, 0 } } },
    { "EverythingHeardDuringTheHoldStops",
        { { Event::Queued, 0, State::Holding, Order::Start },
            { Event::Plan, 5, State::Stopped, Order::Stop, 0, 0, kAllHeard },
            { Event::Plan, 6, State::Stopped, Order::None, 0, 0, kAllHeard } } },
    { "ACutStopsARunningStreamOnce",
        { { Event::Queued, 0, State::Holding, Order::Start },
            { Event::Cut, 1, State::Stopped, Order::None, 0, 1 },
            { Event::Cut, 2, State::Stopped, Order::None, 0, 0 },
            { Event::Queued, 3, State::Holding, Order::Start } } },
    { "ASoundDecodedWhileRunningAsksForAKickOnly",
        { { Event::Queued, 0, State::Holding, Order::Start },
            { Event::Decoded, 1, State::Holding },
            { Event::Plan, 22, State::Running, Order::Kick, 0, 0, kDryNoticeWaits } } },
};

INSTANTIATE_TEST_SUITE_P(Events, Flow, ::testing::ValuesIn(kFlowCases),
    [](const auto& info) { return std::string(info.param.name); });

// An empty sound played from silence ends no sooner than a quarter of a second later, so
// that a queue of empty files idles; once frames flow, no sound waits for that.
TEST(Flow, OnlyAnEmptySoundDecodedWhileStoppedWaits)
{
    OutputFlow flow;
    Clock::time_point now = Clock::now();
    EXPECT_EQ(flow.EmptySoundEndsNotBefore(), Clock::time_point());
    flow.OnSoundDecoded(now);
    EXPECT_EQ(flow.EmptySoundEndsNotBefore(), now + vorn::audio::kEmptySoundTime);
    flow.OnFramesQueued(now, kRate);
    flow.OnSoundDecoded(now);
    EXPECT_EQ(flow.EmptySoundEndsNotBefore(), Clock::time_point());
    flow.OnCut();
    EXPECT_EQ(flow.EmptySoundEndsNotBefore(), Clock::time_point()) << "a cut leaves no old wait behind";
}

}
