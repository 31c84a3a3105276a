// Slider and toggle values set from code: holding in range, whole numbers, and when the change event fires.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace pl {
namespace {

// Checks how sliders and toggles react to values set from code: what is stored, and whether
// listeners hear of it. The table sets up a bare slider, runs one action on it and compares the
// final value with the recorded events. The other two tests build a scene, because they also check
// the objects that display the value. Throughout, an event is expected when the stored value
// really changes, and none for a silent setter.
struct SliderCase {
    const char* name;
    float min, max;
    bool whole;
    float start;  // set silently before the action
    std::function<void(Slider&)> action;
    float expectValue;
    std::vector<float> expectEvents;
};

class SliderTable : public testing::TestWithParam<SliderCase> {};

TEST_P(SliderTable, HoldsValueAndNotifiesOnChange) {
    const SliderCase& c = GetParam();
    Slider s;
    s.SetRange(c.min, c.max);
    s.SetWholeNumbers(c.whole);
    // The start value goes in after the range and the whole-number mode, which it is held to, and
    // before the listener is added. The events list therefore holds just what the action raises.
    s.SetValueWithoutNotify(c.start);
    std::vector<float> events;
    s.onValueChanged.AddListener([&](float v) { events.push_back(v); });
    c.action(s);
    EXPECT_FLOAT_EQ(s.value(), c.expectValue);
    EXPECT_EQ(events, c.expectEvents);
}

// NaN compares false with everything, so clamping by comparison alone may let it through. The case
// using it expects the old 50 and no event.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Events carry the value after holding and rounding, not the one asked for: SetValue(120) on 0 to
// 100 reports 100. Rounding sends 2.5 to 2, the even neighbour, where rounding half up would give
// 3. A normalized 0.25 on 100 to 200 is 100 + 0.25 * 100 = 125.
INSTANTIATE_TEST_SUITE_P(
    UI, SliderTable,
    testing::Values(
        SliderCase{"AboveMaxTakesMax", 0, 100, false, 50, [](Slider& s) { s.SetValue(120); }, 100, {100}},
        SliderCase{"BelowMinTakesMin", 10, 100, false, 50, [](Slider& s) { s.SetValue(-3); }, 10, {10}},
        SliderCase{"InRangeKept", 0, 100, false, 50, [](Slider& s) { s.SetValue(60); }, 60, {60}},
        SliderCase{"SameValueRaisesNothing", 0, 100, false, 50, [](Slider& s) { s.SetValue(50); }, 50, {}},
        SliderCase{"HeldToSameValueRaisesNothing", 0, 100, false, 100, [](Slider& s) { s.SetValue(300); }, 100, {}},
        SliderCase{"WithoutNotifyIsSilent", 0, 100, false, 50, [](Slider& s) { s.SetValueWithoutNotify(70); }, 70, {}},
        SliderCase{
            "MaxLoweredBelowValuePullsItDown", 0, 100, false, 80, [](Slider& s) { s.SetMaxValue(40); }, 40, {40}},
        SliderCase{"MinRaisedAboveValuePushesItUp", 0, 100, false, 5, [](Slider& s) { s.SetMinValue(20); }, 20, {20}},
        SliderCase{"MaxRaisedKeepsValueSilently", 0, 100, false, 80, [](Slider& s) { s.SetMaxValue(500); }, 80, {}},
        SliderCase{"WholeNumbersRoundHalfToEven", 0, 10, true, 0, [](Slider& s) { s.SetValue(2.5f); }, 2, {2}},
        SliderCase{"WholeNumbersRoundUp", 0, 10, true, 0, [](Slider& s) { s.SetValue(3.6f); }, 4, {4}},
        SliderCase{
            "SwitchingToWholeRoundsCurrent", 0, 10, false, 2.7f, [](Slider& s) { s.SetWholeNumbers(true); }, 3, {3}},
        SliderCase{"ReversedRangeHoldsBetween", 10, 0, false, 5, [](Slider& s) { s.SetValue(20); }, 10, {10}},
        SliderCase{"NonFiniteRefused", 0, 100, false, 50, [](Slider& s) { s.SetValue(kNaN); }, 50, {}},
        SliderCase{"NormalizedMapsIntoRange",
                   100,
                   200,
                   false,
                   100,
                   [](Slider& s) { s.SetNormalizedValue(0.25f); },
                   125,
                   {125}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UISlider, FillAndHandleFollowTheValue) {
    Engine engine;
    engine.RegisterScene(0, "T", [](Scene& sc) {
        GameObject& go = sc.CreateObject("Bar");
        Slider& s = go.AddComponent<Slider>();
        RectTransform& fill = sc.CreateObject("Fill", &go).AddComponent<RectTransform>();
        RectTransform& handle = sc.CreateObject("Handle", &go).AddComponent<RectTransform>();
        s.fillRect = &fill;
        s.handleRect = &handle;
        s.SetRange(0, 200);
    });
    engine.LoadSceneNow(0);
    Slider& s = *engine.activeScene().Find("Bar")->GetComponent<Slider>();
    s.SetValue(50);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.25f);
    // The value 50 on a range of 0 to 200 is 0.25. The fill follows with its right anchor, while
    // the handle has both x anchors moved to the same point, so it shifts without stretching.
    EXPECT_FLOAT_EQ(s.fillRect->anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(s.handleRect->anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(s.handleRect->anchorMax.x, 0.25f);
}

TEST(UIToggle, CodeChangesNotifyOnlyWhenTheStateChanges) {
    Engine engine;
    engine.RegisterScene(0, "T", [](Scene& sc) {
        GameObject& go = sc.CreateObject("Shadows");
        Toggle& t = go.AddComponent<Toggle>();
        t.graphic = &sc.CreateObject("Check", &go).AddComponent<Image>();
    });
    engine.LoadSceneNow(0);
    Toggle& t = *engine.activeScene().Find("Shadows")->GetComponent<Toggle>();
    std::vector<bool> events;
    t.onValueChanged.AddListener([&](bool on) { events.push_back(on); });
    int bare = 0;
    // A listener that takes no argument can be added to the same event and must be called as often
    // as the one that takes the state.
    t.onValueChanged.AddListener([&] { ++bare; });

    ASSERT_TRUE(t.isOn());
    t.SetIsOn(true);  // unchanged
    t.SetIsOn(false);
    EXPECT_FALSE(t.graphic->enabled());
    // Skips the listeners but must still update the check mark. It also puts the toggle back on,
    // so the next SetIsOn(false) is a real change and gives the second event.
    t.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t.graphic->enabled());
    t.SetIsOn(false);
    EXPECT_EQ(events, (std::vector<bool>{false, false}));
    EXPECT_EQ(bare, 2);
}

}  // namespace
}  // namespace pl
