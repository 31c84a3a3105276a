// The desktop host's input and lifecycle: mouse and fingers as the one pointer in drawable pixels (y up),
// focus and minimising as the application's notifications, and frame pacing.
#include <gtest/gtest.h>

#include "app/desktop_input.h"
#include "app/frame_pacer.h"
#include "app/window_lifecycle.h"
#include "platform/core/application.h"
#include "platform/input/pointer.h"

namespace pl::app {
namespace {

class DesktopInputTest : public testing::Test {
protected:
    void SetUp() override { Pointer::Reset(); }
    void TearDown() override { Pointer::Reset(); }
};

TEST_F(DesktopInputTest, PositionsArePixelsFromTheBottomLeft) {
    const struct {
        int ww, wh, dw, dh;
        float x, y;
        Vector2 want;
    } cases[] = {
        {1280, 720, 1280, 720, 0.f, 0.f, {0.f, 720.f}},      // top-left corner
        {1280, 720, 1280, 720, 640.f, 720.f, {640.f, 0.f}},  // bottom edge
        {640, 360, 1280, 720, 100.f, 60.f, {200.f, 600.f}},  // a high-DPI drawable: points scaled by 2
    };
    for (const auto& c : cases) {
        DesktopInput in;
        in.SetSizes(c.ww, c.wh, c.dw, c.dh);
        const Vector2 p = in.FromPoints(c.x, c.y);
        EXPECT_FLOAT_EQ(p.x, c.want.x);
        EXPECT_FLOAT_EQ(p.y, c.want.y);
    }
    DesktopInput in;
    in.SetSizes(640, 360, 1280, 720);
    const Vector2 f = in.FromNormalised(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(f.x, 320.f);
    EXPECT_FLOAT_EQ(f.y, 540.f);
}

TEST_F(DesktopInputTest, TheFirstSourceDownIsThePointerUntilItLifts) {
    DesktopInput in;
    in.SetSizes(100, 100, 100, 100);
    in.FingerDown(7, 0.5f, 0.5f);
    in.MouseDown(10.f, 10.f);      // ignored: the finger holds the pointer
    in.FingerDown(8, 0.1f, 0.1f);  // a second finger is ignored
    in.FingerMove(8, 0.2f, 0.2f);
    in.FingerMove(7, 0.6f, 0.5f);
    Pointer::BeginFrame();
    EXPECT_TRUE(Pointer::down());
    EXPECT_TRUE(Pointer::held());
    EXPECT_FLOAT_EQ(Pointer::position().x, 60.f);
    EXPECT_FLOAT_EQ(Pointer::position().y, 50.f);

    in.FingerUp(8, 0.2f, 0.2f);  // not the primary finger
    Pointer::BeginFrame();
    EXPECT_TRUE(Pointer::held());
    in.FingerUp(7, 0.6f, 0.5f);
    Pointer::BeginFrame();
    EXPECT_TRUE(Pointer::up());
    EXPECT_FALSE(Pointer::held());

    // The mouse moves the pointer only while its button is down.
    in.MouseMove(30.f, 30.f);
    Pointer::BeginFrame();
    EXPECT_FLOAT_EQ(Pointer::position().x, 60.f);
    in.MouseDown(30.f, 30.f);
    in.MouseMove(40.f, 20.f);
    Pointer::BeginFrame();
    EXPECT_TRUE(Pointer::down());
    EXPECT_FLOAT_EQ(Pointer::position().x, 40.f);
    EXPECT_FLOAT_EQ(Pointer::position().y, 80.f);
    // Losing focus while held releases it where it was.
    in.Release();
    EXPECT_FALSE(in.held());
    Pointer::BeginFrame();
    EXPECT_TRUE(Pointer::up());
    EXPECT_FLOAT_EQ(Pointer::position().x, 40.f);
}

TEST(WindowLifecycleTest, EachChangeIsNotifiedOnce) {
    std::vector<std::string> seen;
    Subscription f = Application::OnFocus().Subscribe([&](bool on) { seen.push_back(on ? "focus" : "blur"); });
    Subscription p = Application::OnPause().Subscribe([&](bool on) { seen.push_back(on ? "pause" : "resume"); });
    WindowLifecycle life;
    life.SetFocused(true);  // already
    life.SetFocused(false);
    life.SetFocused(false);
    life.SetMinimized(true);
    life.SetMinimized(true);
    life.SetMinimized(false);
    life.SetFocused(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

TEST(FramePacerTest, FramesStartOnAGridThatALateFrameMoves) {
    using namespace std::chrono;
    using C = FramePacer::Clock;
    FramePacer pacer;
    const C::time_point t0{};
    const auto ms = [](double v) { return duration_cast<C::duration>(duration<double, std::milli>(v)); };
    EXPECT_FALSE(pacer.Next(t0, 100));                    // the first frame starts at once
    EXPECT_EQ(pacer.Next(t0 + ms(4), 100), t0 + ms(10));  // early: wait for the grid
    EXPECT_EQ(pacer.Next(t0 + ms(12), 100), t0 + ms(20));
    EXPECT_FALSE(pacer.Next(t0 + ms(45), 100));  // late: start now, no catching up
    EXPECT_EQ(pacer.Next(t0 + ms(46), 100), t0 + ms(55));
    EXPECT_FALSE(pacer.Next(t0 + ms(47), 0));  // unpaced
    EXPECT_FALSE(pacer.Next(t0 + ms(47), -1));
}

}  // namespace
}  // namespace pl::app
