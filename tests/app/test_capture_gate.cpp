// SPDX-License-Identifier: GPL-3.0-or-later
// The capture gate alone: an event queue of its own stands in for the event loop, a flag for an
// open file dialog.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

#include "app/CaptureGate.h"

namespace {

using TState = TCaptureGate::TState;

struct GateFixture {
  std::deque<std::function<void()>> events;
  bool dialogOpen = false;
  TCaptureGate gate{[this](std::function<void()> call) { events.push_back(std::move(call)); },
                    [this] { return dialogOpen; }};

  // Handles what was posted, and what that posts, in order.
  void RunEvents() {
    while (!events.empty()) {
      std::function<void()> call = std::move(events.front());
      events.pop_front();
      call();
    }
  }
  // A capture that begins and stays on (as one waiting for the window to leave the screen does).
  void Begin() {
    ASSERT_TRUE(gate.Run([] {}));
  }
};

// What happens to the gate, as the program does it.
enum class TStep { Open, Begin, End, Close, Queue, DialogOpens, EventLoop };

void Apply(GateFixture& f, const std::vector<TStep>& steps) {
  for (TStep step : steps) {
    switch (step) {
      case TStep::Open:
        f.gate.Open();
        break;
      case TStep::Begin:
        f.Begin();
        break;
      case TStep::End:
        f.gate.End();
        break;
      case TStep::Close:
        f.gate.Close();
        break;
      case TStep::Queue:
        ASSERT_TRUE(f.gate.Queue([] {}));
        break;
      case TStep::DialogOpens:
        f.dialogOpen = true;
        break;
      case TStep::EventLoop:
        f.RunEvents();
        break;
    }
  }
}

using enum TStep;

// The situations a request can meet, each reached as the program reaches it.
struct TSituation {
  const char* name;
  std::vector<TStep> steps;
  TState state;
  // Whether each way in takes a capture: from the menu, a hot-key message, queued from outside.
  bool run, runAsked, queue;
};

const TSituation kSituations[] = {
    {"starting", {}, TState::Starting, false, false, false},
    {"ready", {Open}, TState::Ready, true, true, true},
    {"capturing", {Open, Begin}, TState::Capturing, false, false, false},
    {"closing", {Open, Close}, TState::Closing, false, false, false},
    {"closed during a capture", {Open, Begin, Close, End}, TState::Closing, false, false, false},
    {"closed while starting", {Close, Open}, TState::Closing, false, false, false},
    {"a file dialog open", {Open, DialogOpens}, TState::Ready, true, false, false},
    {"another capture queued", {Open, Queue}, TState::Ready, true, true, false},
    // Requests that came during the capture still wait in the event queue, ahead of its end.
    {"a capture just ended", {Open, Begin, End}, TState::Ready, true, true, false},
    {"ended, the loop caught up", {Open, Begin, End, EventLoop}, TState::Ready, true, true, true},
};

TEST(CaptureGate, WhichRequestsEachSituationTakes) {
  for (const TSituation& situation : kSituations) {
    SCOPED_TRACE(situation.name);
    const auto taken = [&](const std::function<void(TCaptureGate&, std::function<void()>)>& ask) {
      GateFixture f;
      Apply(f, situation.steps);
      EXPECT_EQ(f.gate.State(), situation.state);
      int ran = 0;
      ask(f.gate, [&] { ++ran; });
      f.RunEvents();
      EXPECT_LE(ran, 1);
      // A capture taken holds the gate until it ends.
      if (ran == 1) {
        EXPECT_EQ(f.gate.State(), TState::Capturing);
      }
      return ran == 1;
    };
    EXPECT_EQ(taken([](TCaptureGate& g, auto capture) { g.Run(capture); }), situation.run)
        << "from the menu";
    EXPECT_EQ(taken([](TCaptureGate& g, auto capture) { g.RunAsked(capture); }), situation.runAsked)
        << "the hot-key message";
    EXPECT_EQ(taken([](TCaptureGate& g, auto capture) { g.Queue(capture); }), situation.queue)
        << "queued from outside";
  }
}

// A queued request is judged again when its turn comes: what happened meanwhile drops it.
TEST(CaptureGate, AQueuedRequestMeetsWhatHappenedMeanwhile) {
  const struct {
    const char* name;
    std::vector<TStep> meanwhile;
    bool runs;
  } cases[] = {
      {"nothing", {}, true},
      {"a file dialog opened", {DialogOpens}, false},
      {"the window closed", {Close}, false},
      {"a capture began from the menu", {Begin}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GateFixture f;
    f.gate.Open();
    int ran = 0;
    ASSERT_TRUE(f.gate.Queue([&] { ++ran; }));
    Apply(f, c.meanwhile);
    f.RunEvents();
    EXPECT_EQ(ran, c.runs ? 1 : 0);
  }
}

// Requests pile up while the event loop is busy, then more come during the capture and wait until
// it has ended: one capture in all. Once the loop has caught up, the next request runs.
TEST(CaptureGate, AFloodOfRequestsRunsOneCapture) {
  GateFixture f;
  f.gate.Open();
  int ran = 0;
  const auto capture = [&] {
    ++ran;
    // Requests that arrive while the capture runs reach the gate only after it has ended.
    for (int i = 0; i < 20; ++i) f.events.push_back([&f, &ran] { f.gate.Queue([&] { ++ran; }); });
    f.gate.End();
  };
  for (int i = 0; i < 50; ++i) f.gate.Queue(capture);
  f.RunEvents();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(f.gate.State(), TState::Ready);
  EXPECT_TRUE(f.gate.Queue([&] { ++ran; }));
  f.RunEvents();
  EXPECT_EQ(ran, 2);
}

// A capture that throws leaves the gate open again; ending twice changes nothing.
TEST(CaptureGate, AFailedCaptureEndsAndEndingTwiceIsHarmless) {
  GateFixture f;
  f.gate.Open();
  EXPECT_THROW(f.gate.Run([] { throw std::runtime_error("grab failed"); }), std::runtime_error);
  EXPECT_EQ(f.gate.State(), TState::Ready);
  f.RunEvents();
  f.Begin();
  f.gate.End();
  f.gate.End();
  EXPECT_EQ(f.gate.State(), TState::Ready);
  EXPECT_EQ(f.events.size(), 1u) << "one end, one wait for the event loop";
}

}  // namespace
