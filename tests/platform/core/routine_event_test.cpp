// Timed routines on scaled time, their ownership, the event snapshot rules and the frame clock.
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/format.h"
#include "platform/core/random.h"

namespace pl {
namespace {

// Exercises routines, events, the clock, text formatting and random draws through small, mostly
// table-driven checks. The routine tests share one path: a Fixture loads a one-object scene, a
// coroutine on its component suspends in Wait, and repeated Engine::Frame calls advance time until
// the coroutine records the frame it resumed on. The frame expectations need each new Engine to
// start counting from zero at a time scale of 1. The remaining tests use no Fixture and check
// results directly after each call.
class Waiter : public Component {
public:
    int resumedAtFrame = -1;
    bool finished = false;
    // `seconds` is taken by value, so it lives in the coroutine frame across the suspension. The
    // lines after the wait write through `this`, so the component must still exist when the
    // routine resumes.
    Routine WaitThenMark(double seconds) {
        co_await Wait(seconds);
        resumedAtFrame = static_cast<int>(Time::frameCount());
        finished = true;
    }
};

struct Fixture {
    Engine engine;
    // Set by the scene builder during the load. It is a plain pointer and doesn't notice when the
    // component is destroyed.
    Waiter* w = nullptr;
    Fixture() {
        // The builder captures `this`, so the Fixture has to stay at the address where it was
        // constructed.
        engine.RegisterScene(0, "A", [this](Scene& s) { w = &s.CreateObject("w").AddComponent<Waiter>(); });
        engine.LoadSceneNow(0);
    }
};

struct ScaleCase {
    float timeScale;
    int expectFrame;  // frame at which a 0.5 s wait resumes at 1/120 s frames; -1: never within 200 frames
};

TEST(Routines, WaitRunsOnScaledTime) {
    // At scale 0.5 each frame adds 1/240 s of game time, so 0.5 s takes 120 frames. At scale 0
    // game time stands still and resumedAtFrame keeps its initial -1.
    for (const ScaleCase c : {ScaleCase{1.f, 60}, ScaleCase{0.5f, 120}, ScaleCase{0.f, -1}}) {
        Fixture f;
        Time::SetTimeScale(c.timeScale);
        f.w->StartRoutine(f.w->WaitThenMark(0.5));
        for (int i = 0; i < 200; ++i) f.engine.Frame(1.f / 120.f);
        EXPECT_EQ(f.w->resumedAtFrame, c.expectFrame) << "time scale " << c.timeScale;
    }
}

// Frame lengths whose float sums fall short of or pass the wait by a rounding error: a 0.5 s wait resumes on
// the frame that brings the summed game time to 0.5 s, neither a frame early nor a frame late.
TEST(Routines, WaitResumesOnTheFrameThatCompletesIt) {
    struct Case {
        float frameLength;
        int expectFrame;
    };
    // Only 0.125 is exact in binary, so its four frames add up to 0.5 without rounding; the other
    // lengths carry an error into the sum.
    for (const Case c : {Case{1.f / 120.f, 60}, Case{0.01f, 50}, Case{1.f / 60.f, 30}, Case{0.02f, 25},
                         Case{1.f / 30.f, 15}, Case{0.1f, 5}, Case{0.125f, 4}}) {
        Fixture f;
        f.w->StartRoutine(f.w->WaitThenMark(0.5));
        for (int i = 0; i < 100; ++i) f.engine.Frame(c.frameLength);
        EXPECT_EQ(f.w->resumedAtFrame, c.expectFrame) << "frames of " << c.frameLength << " s";
    }
}

TEST(Routines, DroppedWhenObjectDeactivatedOrDestroyedOrStopped) {
    struct Case {
        const char* what;
        std::function<void(Fixture&, RoutineHandle)> act;
    };
    const Case cases[] = {
        {"deactivated", [](Fixture& f, RoutineHandle) { f.w->gameObject().SetActive(false); }},
        {"parent deactivated",
         [](Fixture& f, RoutineHandle) {
             GameObject& p = f.engine.activeScene().CreateObject("parent");
             f.w->gameObject().SetParent(&p);
             p.SetActive(false);
         }},
        {"destroyed", [](Fixture& f, RoutineHandle) { Destroy(f.w->gameObject()); }},
        {"stopped", [](Fixture& f, RoutineHandle h) { f.w->StopRoutine(h); }},
    };
    for (const Case& c : cases) {
        Fixture f;
        // One case destroys the waiter, so the checks after the frames go through this reference,
        // which tests false once the object is gone, rather than through f.w.
        Ref<Waiter> keep(f.w);
        RoutineHandle h = f.w->StartRoutine(f.w->WaitThenMark(0.1));
        // The 0.1 s wait needs 12 frames. One frame leaves it pending when the action runs, and
        // the 30 that follow would be more than enough to finish it.
        f.engine.Frame(1.f / 120.f);
        c.act(f, h);
        for (int i = 0; i < 30; ++i) f.engine.Frame(1.f / 120.f);
        if (keep) {
            EXPECT_FALSE(keep->finished) << c.what;
            keep->gameObject().SetActive(true);
            for (int i = 0; i < 30; ++i) f.engine.Frame(1.f / 120.f);
            EXPECT_FALSE(keep->finished) << c.what << ": a dropped routine does not come back";
        }
        // Outside the `if`, so the destroyed case is held to it as well: the engine must keep no
        // routine behind.
        EXPECT_EQ(f.engine.routineCount(), 0u) << c.what;
    }
}

// Unlike deactivating the object, disabling just the component leaves the wait running, and it
// completes within the 30 frames.
TEST(Routines, DisablingTheComponentKeepsItsRoutines) {
    Fixture f;
    f.w->StartRoutine(f.w->WaitThenMark(0.1));
    f.w->SetEnabled(false);
    for (int i = 0; i < 30; ++i) f.engine.Frame(1.f / 120.f);
    EXPECT_TRUE(f.w->finished);
}

TEST(Events, HandlersChangedDuringARaiseTakeEffectNextRaise) {
    Event<> e;
    std::vector<std::string> log;
    // Declared ahead of the first handler because that handler captures both subscriptions by
    // reference and changes them while the raise is under way.
    Subscription late;
    Subscription second;
    Subscription first = e.Subscribe([&] {
        log.push_back("first");
        late = e.Subscribe([&] { log.push_back("late"); });
        second.Reset();
    });
    second = e.Subscribe([&] { log.push_back("second"); });
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    // Without this the second raise would run the first handler again, logging "first" and
    // replacing `late` in mid-raise.
    first.Reset();
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
    // Assigning an empty Subscription drops the last handler, the other two having been reset
    // already.
    late = Subscription();
    EXPECT_FALSE(e.HasHandlers());
}

TEST(Events, EventListInvokesASnapshot) {
    EventList list;
    int calls = 0;
    list.AddListener([&] {
        ++calls;
        list.AddListener([&] { calls += 100; });
    });
    list.Invoke();
    EXPECT_EQ(calls, 1);
    list.Invoke();
    // The second call runs the original listener (+1) and the one added during the first call
    // (+100), giving 102. The listener added during this second call waits for the next.
    EXPECT_EQ(calls, 1 + 1 + 100);
}

TEST(Clock, DeltaIsCappedAndScaled) {
    Engine engine;
    Time::SetTimeScale(0.5f);
    engine.Frame(1.0f);
    // A 1 s frame is cut to 1/3 s first and then scaled by 0.5, which gives the 1/6 s below.
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.f / 3.f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.f / 6.f);
    Time::SetTimeScale(-1.f);
    // A negative scale is clamped to zero, so game time can't run backwards.
    EXPECT_EQ(Time::timeScale(), 0.f);
    EXPECT_EQ(Time::frameCount(), 1u);
}

TEST(Format, RoundingAndTextForms) {
    struct Case {
        double v;
        std::int64_t rounded;
        const char* whole;
    };
    // Ties go to the even neighbour: 1.5 and 2.5 both give 2. The -0.4 case also checks that the
    // text is "0" and not "-0".
    for (const Case c : {Case{0.5, 0, "0"}, Case{1.5, 2, "2"}, Case{2.5, 2, "2"}, Case{-2.5, -2, "-2"},
                         Case{2.4999, 2, "2"}, Case{-0.4, 0, "0"}, Case{1000.0, 1000, "1000"}}) {
        EXPECT_EQ(RoundHalfEven(c.v), c.rounded) << c.v;
        EXPECT_EQ(FormatWhole(c.v), c.whole) << c.v;
    }
    // To 32 bits (an upload's distance): NaN gives 0, anything beyond the range its nearest end.
    for (const auto& [v, i] : std::vector<std::pair<double, int>>{{12.5, 12},
                                                                  {-3.5, -4},
                                                                  {std::nan(""), 0},
                                                                  {1e12, 2147483647},
                                                                  {-1e12, -2147483647 - 1},
                                                                  {INFINITY, 2147483647},
                                                                  {-INFINITY, -2147483647 - 1},
                                                                  {2147483647.4, 2147483647},
                                                                  {2147483648.0, 2147483647}})
        EXPECT_EQ(RoundToInt(v), i) << v;
    EXPECT_EQ(FormatGeneral(1550.f), "1550");
    EXPECT_EQ(FormatGeneral(0.5f), "0.5");
    EXPECT_EQ(FormatGeneral(0.1f), "0.1");
    EXPECT_EQ(FormatGeneral(1e20f), "1E+20");
    EXPECT_EQ(Compose("{0}. {1} - {2}", {"1", "Ann", "300"}), "1. Ann - 300");
    // Doubled braces become single ones around the substituted "a", the non-numeric {x} stays as
    // written, and {5}, past the end of the arguments, becomes empty text, leaving the trailing
    // space.
    EXPECT_EQ(Compose("{{{0}}} {x} {5}", {"a"}), "{a} {x} ");
}

TEST(RandomDraws, IntegerHalfOpenRealClosed) {
    Random::InitState(7);
    bool saw0 = false, saw1 = false;
    // With 1000 draws, missing either of two equally likely values is practically impossible, so
    // the check after the loop is dependable.
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(0, 2);
        ASSERT_TRUE(v == 0 || v == 1);
        (v ? saw1 : saw0) = true;
        const float f = Random::Range(-50.f, 50.f);
        ASSERT_GE(f, -50.f);
        ASSERT_LE(f, 50.f);
    }
    EXPECT_TRUE(saw0 && saw1);
    // An empty integer range returns its bound.
    EXPECT_EQ(Random::Range(3, 3), 3);
    Random::InitState(7);
    const int a = Random::Range(0, 1000);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000), a) << "seeded draws repeat";
}

}  // namespace
}  // namespace pl
