// The new day's banner leaves after its seconds of game time, not a frame earlier, and waits while time stands.
#include <gtest/gtest.h>

#include "lobby/banner_timer.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace pl {
namespace {

TEST(BannerTimer, RemovesItsObjectOnceItsSecondsOfGameTimeHavePassed) {
    struct Case {
        float timeScale;
        int framesKept;  // frames of 0.125 s after which the banner is still there; it is gone one frame later
    };
    for (const Case c : {Case{1.f, 23}, Case{0.5f, 47}}) {
        Engine engine;
        engine.RegisterScene(0, "Lobby", [](Scene& s) { s.CreateObject("Banner").AddComponent<BannerTimer>(); });
        engine.LoadSceneNow(0);
        Time::SetTimeScale(c.timeScale);
        // The first frame starts the timer and counts its own time: 3 s are 24 frames at full speed.
        for (int k = 0; k < c.framesKept; ++k) engine.Frame(0.125f);
        EXPECT_NE(engine.activeScene().Find("Banner"), nullptr) << "time scale " << c.timeScale;
        engine.Frame(0.125f);
        EXPECT_EQ(engine.activeScene().Find("Banner"), nullptr) << "time scale " << c.timeScale;
    }
    Engine engine;
    engine.RegisterScene(0, "Lobby", [](Scene& s) { s.CreateObject("Banner").AddComponent<BannerTimer>(); });
    engine.LoadSceneNow(0);
    Time::SetTimeScale(0.f);
    for (int k = 0; k < 100; ++k) engine.Frame(0.125f);
    EXPECT_NE(engine.activeScene().Find("Banner"), nullptr) << "a standing clock keeps the banner";
}

}  // namespace
}  // namespace pl
