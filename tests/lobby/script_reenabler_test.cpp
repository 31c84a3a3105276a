// The delayed enable that brings the rider's movement back after a revive.
#include <gtest/gtest.h>

#include "lobby/script_reenabler.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace pl {
namespace {

// Runs ScriptReenabler in a real engine against a disabled target that counts its enable
// callbacks, so that one call can be shown to give exactly one enable. LoadSceneNow() runs the
// scene builder, so the pointers it fills are usable only after that call.
struct Target : Component {
    int enables = 0;
    void OnEnable() override { ++enables; }
    [[nodiscard]] unsigned passes() const override { return 0; }
};

TEST(ScriptReenabler, EachCallWaitsItsOwnDelayReadAtTheCallInScaledTime) {
    Engine engine;
    Target* target = nullptr;
    ScriptReenabler* re = nullptr;
    engine.RegisterScene(0, "R", [&](Scene& s) {
        target = &s.CreateObject("Target").AddComponent<Target>();
        target->SetEnabled(false);
        re = &s.CreateObject("Timer").AddComponent<ScriptReenabler>();
        re->script = Ref<Component>(target);
    });
    engine.LoadSceneNow(0);
    auto seconds = [&](float t) {
        // The added 0.5 rounds to the nearest whole frame, so 0.9 s gives 108 frames even if the
        // float product falls just short.
        for (int i = 0; i < static_cast<int>(t * 120.f + 0.5f); ++i) engine.Frame(1.f / 120.f);
    };
    re->timeToWait = 1.f;
    re->Reenable();
    re->timeToWait = 5.f;  // the running wait keeps its 1 s
    seconds(0.9f);
    EXPECT_FALSE(target->enabled());
    Time::SetTimeScale(0.f);
    seconds(1.f);
    EXPECT_FALSE(target->enabled()) << "held while the time scale is 0";
    Time::SetTimeScale(1.f);
    // 0.9 s and 0.2 s of scaled time make 1.1 s, past the 1 s wait.
    seconds(0.2f);
    EXPECT_TRUE(target->enabled());
    EXPECT_EQ(target->enables, 1);
}

}  // namespace
}  // namespace pl
