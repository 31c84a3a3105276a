// Presses routed to UI elements: which element takes a press, what the UI consumes, programmatic presses,
// and the controls' reactions (event trigger, slider, text input).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/pointer.h"
#include "platform/services/leaderboard_client.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/text_input.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

namespace pl {
namespace {

// Logs every reaction to a press, so each test can compare one ordered list with what it expects.
// Scene builders attach listeners that append a name here, the fixture queues pointer events and
// runs frames, and UI routing decides which listener fires. The list lives outside the fixture
// because the helper functions and captureless listeners write to it, so SetUp has to empty it
// before each test.
std::vector<std::string> clicks;

// Creates a root object, with no parent, so each call starts a separate UI tree. A canvas with a
// higher order is drawn above, and takes presses before, one with a lower order.
GameObject& MakeCanvas(Scene& s, const std::string& name, int order = 0) {
    GameObject& go = s.CreateObject(name);
    go.AddComponent<Canvas>().sortingOrder = order;
    return go;
}

// A rect of `size` whose bottom-left corner is `corner`, in the parent's rect (reference pixels = screen
// pixels at the 1280x720 screen used here).
RectTransform& Place(GameObject& go, Vector2 corner, Vector2 size) {
    RectTransform& rt = go.AddComponent<RectTransform>();
    // With both anchors and the pivot at the parent's bottom-left, anchoredPosition is the rect's
    // own corner and sizeDelta its full size. A corner of {100, 100} and a size of {200, 80} cover
    // x 100 to 300 and y 100 to 180 inside a parent that starts at the origin.
    rt.anchorMin = rt.anchorMax = rt.pivot = {0.f, 0.f};
    rt.anchoredPosition = corner;
    rt.sizeDelta = size;
    return rt;
}

// Returns the Button rather than its object, so a caller can change interactable or reach
// gameObject() in the same expression.
Button& MakeButton(Scene& s, GameObject& parent, const std::string& name, Vector2 corner, Vector2 size) {
    GameObject& go = s.CreateObject(name, &parent);
    Place(go, corner, size);
    Button& b = go.AddComponent<Button>();
    // The name is captured by copy because the listener runs long after this call has returned; a
    // reference to the parameter would dangle by then.
    b.onClick.AddListener([name] { clicks.push_back(name); });
    return b;
}

// Fixture for tests that send presses through a running engine. Build must come before Tap, and a
// test that needs a component afterwards finds it again by name in the active scene, because the
// builder's locals are gone.
class UIPress : public testing::Test {
protected:
    void SetUp() override {
        // The screen size is static state that outlives a test, so it is set again here; the
        // coordinates in these tests assume 1280x720.
        Screen::SetSize(1280, 720);
        clicks.clear();
    }
    // Registers the builder as scene 0, loads it at once and runs one frame, so the scene has been
    // through a frame before the first press arrives.
    void Build(std::function<void(Scene&)> build) {
        engine.RegisterScene(0, "T", std::move(build));
        engine.LoadSceneNow(0);
        engine.Frame(0.01f);
    }
    // Sends Down and Up in separate frames, as a real tap would arrive.
    void Tap(Vector2 p) {
        Pointer::Queue({PointerEvent::Type::Down, p});
        engine.Frame(0.01f);
        // Read between the two frames, because the flag covers only the frame of the press: after
        // the Up frame it is false again, whatever happened to the Down.
        consumed = UI::ConsumedPressThisFrame();
        Pointer::Queue({PointerEvent::Type::Up, p});
        engine.Frame(0.01f);
    }
    Engine engine;
    bool consumed = false;
};

// One routing scenario. Empty expectClicks with expectConsumed true means that something blocked
// the press without reacting; empty with false means that no UI element took it at all.
struct RouteCase {
    const char* name;
    std::function<void(Scene&)> build;
    Vector2 at;
    std::vector<std::string> expectClicks;
    bool expectConsumed;
};

// Joins the fixture's Build and Tap with a RouteCase parameter, so each row runs as its own test
// with a new engine.
class UIPressTable : public UIPress, public testing::WithParamInterface<RouteCase> {};

TEST_P(UIPressTable, TopMostTakesThePress) {
    const RouteCase& c = GetParam();
    Build(c.build);
    Tap(c.at);
    EXPECT_EQ(clicks, c.expectClicks);
    EXPECT_EQ(consumed, c.expectConsumed);
    // Tap has already run the Up frame, so a flag left over from the Down frame would show up
    // here.
    EXPECT_FALSE(UI::ConsumedPressThisFrame()) << "the flag belongs to the frame of the press";
}

// Two overlapping buttons: A at (100,100) 200x200 and B at (200,200) 200x200; the overlap is around (250,250).
void Overlap(Scene& s, GameObject* canvasA = nullptr, GameObject* canvasB = nullptr) {
    // Without canvasA a canvas named "Canvas" is made, the name that the disabled-canvas row looks
    // up. Without canvasB both buttons share A's canvas, and B, created second, is the later
    // sibling. A spans 100 to 300 and B 200 to 400 on both axes, so (150,150) hits A alone.
    GameObject& c = canvasA ? *canvasA : MakeCanvas(s, "Canvas");
    MakeButton(s, c, "A", {100, 100}, {200, 200});
    MakeButton(s, canvasB ? *canvasB : c, "B", {200, 200}, {200, 200});
}

// Each row's name becomes part of its test name through the lambda at the end, so names must be
// unique and made only of letters, digits or underscores. Many rows differ from another in a
// single setting, which ties the changed result to that setting.
INSTANTIATE_TEST_SUITE_P(
    UI, UIPressTable,
    testing::Values(RouteCase{"LaterSiblingOnTop", [](Scene& s) { Overlap(s); }, {250, 250}, {"B"}, true},
                    RouteCase{"OnlyOneUnderThePoint", [](Scene& s) { Overlap(s); }, {150, 150}, {"A"}, true},
                    RouteCase{"HigherSortingOrderWins",
                              [](Scene& s) {
                                  // Front is created before Back, so creation order alone would
                                  // put B on top. A can win at (250,250) only because 5 is sorted
                                  // above 0.
                                  GameObject& front = MakeCanvas(s, "Front", 5);
                                  GameObject& back = MakeCanvas(s, "Back", 0);
                                  Overlap(s, &front, &back);
                              },
                              {250, 250},
                              {"A"},
                              true},
                    RouteCase{"ChildAboveParent",
                              [](Scene& s) {
                                  GameObject& c = MakeCanvas(s, "Canvas");
                                  Button& parent = MakeButton(s, c, "Parent", {0, 0}, {400, 400});
                                  // The child's corner is relative to the parent's rect, which
                                  // starts at the origin, so it covers 10 to 60 on both axes. The
                                  // tap at (20,20) lies inside both buttons and only the child may
                                  // react.
                                  MakeButton(s, parent.gameObject(), "Child", {10, 10}, {50, 50});
                              },
                              {20, 20},
                              {"Child"},
                              true},
                    RouteCase{"DisabledTopLetsThrough",
                              [](Scene& s) {
                                  Overlap(s);
                                  // Only the Button component is switched off; the object stays
                                  // active. It carries no Image, so nothing is left on B to stop
                                  // the press from reaching A.
                                  s.Find("B")->GetComponent<Button>()->SetEnabled(false);
                              },
                              {250, 250},
                              {"A"},
                              true},
                    RouteCase{"InactiveTopLetsThrough",
                              [](Scene& s) {
                                  Overlap(s);
                                  // Here the whole object is switched off, unlike the row above,
                                  // with the same outcome.
                                  s.Find("B")->SetActive(false);
                              },
                              {250, 250},
                              {"A"},
                              true},
                    RouteCase{"NonInteractableWithImageBlocks",
                              [](Scene& s) {
                                  Overlap(s);
                                  GameObject& b = *s.Find("B");
                                  b.GetComponent<Button>()->interactable = false;
                                  // The Image gives B a graphic that still takes the hit although
                                  // its button cannot react. The press is therefore consumed with
                                  // no click, and A underneath gets nothing.
                                  b.AddComponent<Image>();
                              },
                              {250, 250},
                              {},
                              true},
                    RouteCase{"LabelHandsPressToItsButton",
                              [](Scene& s) {
                                  GameObject& c = MakeCanvas(s, "Canvas");
                                  Button& b = MakeButton(s, c, "Play", {100, 100}, {200, 80});
                                  // The press at (150,120) meets the text before the button, yet
                                  // the click is expected from the button that encloses the text.
                                  GameObject& label = s.CreateObject("Label", &b.gameObject());
                                  label.AddComponent<Text>().text = "Play";  // fills the button, on top of it
                              },
                              {150, 120},
                              {"Play"},
                              true},
                    RouteCase{"PanelImageAboveBlocks",
                              [](Scene& s) {
                                  GameObject& c = MakeCanvas(s, "Canvas");
                                  MakeButton(s, c, "A", {100, 100}, {200, 200});
                                  GameObject& panel = s.CreateObject("Panel", &c);
                                  // A fully transparent colour does not make the image passable:
                                  // hits depend on raycastTarget, not on what can be seen. The
                                  // panel has no rect of its own and still covers the point over
                                  // A.
                                  panel.AddComponent<Image>().color = Color::clear();
                              },
                              {150, 150},
                              {},
                              true},
                    RouteCase{"PanelWithoutRaycastTargetPassesThrough",
                              [](Scene& s) {
                                  GameObject& c = MakeCanvas(s, "Canvas");
                                  MakeButton(s, c, "A", {100, 100}, {200, 200});
                                  // Same layout as the row above with only raycastTarget changed,
                                  // and the press now reaches A.
                                  s.CreateObject("Panel", &c).AddComponent<Image>().raycastTarget = false;
                              },
                              {150, 150},
                              {"A"},
                              true},
                    RouteCase{"DisabledCanvasTakesNothing",
                              [](Scene& s) {
                                  Overlap(s);
                                  // The point lies on A, so a live canvas would have clicked it.
                                  // Switching the canvas off removes both the click and the
                                  // consumption.
                                  s.Find("Canvas")->GetComponent<Canvas>()->SetEnabled(false);
                              },
                              {150, 150},
                              {},
                              false},
                    RouteCase{"MissIsNotConsumed", [](Scene& s) { Overlap(s); }, {900, 600}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIPress, UnconsumedPressesGoToTheSceneRouter) {
    Build([](Scene& s) { Overlap(s); });
    std::vector<Vector2> passed;
    // The subscription is declared after the vector its lambda refers to, so it is destroyed
    // first.
    Subscription sub = UI::OnUnconsumedPress().Subscribe([&](Vector2 p) { passed.push_back(p); });
    Tap({150, 150});
    Tap({900, 600});
    // Each press goes to exactly one side: the one on A never reaches the subscriber, and the one
    // that misses the buttons reports its own position there.
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
    EXPECT_EQ(passed, (std::vector<Vector2>{{900, 600}}));
}

TEST_F(UIPress, PressByNameTapsAnActiveInteractableControl) {
    Build([](Scene& s) {
        GameObject& c = MakeCanvas(s, "Canvas");
        MakeButton(s, c, "Play", {0, 0}, {100, 100});
        MakeButton(s, c, "Shop", {200, 0}, {100, 100}).interactable = false;
        MakeButton(s, c, "Quit", {400, 0}, {100, 100}).gameObject().SetActive(false);
        // Intro gets no rect and so fills the canvas; created last, it lies over the buttons.
        GameObject& tap = s.CreateObject("Intro", &c);
        EventTrigger& t = tap.AddComponent<EventTrigger>();
        t.onPointerDown.AddListener([] { clicks.push_back("down"); });
        t.onPointerClick.AddListener([] { clicks.push_back("click"); });
        t.onPointerUp.AddListener([] { clicks.push_back("up"); });
    });
    // Intro's trigger fills the canvas and is drawn over Play: a tap cannot reach Play, so it is not listed,
    // though a press by name still presses it.
    EXPECT_EQ(UI::Pressables(), (std::vector<std::string>{"Intro"}));
    // Press returns whether the control was pressed. A control that is not interactable, an
    // inactive one and an unknown name all give false and leave no entry in the log.
    EXPECT_TRUE(UI::Press("Play"));
    EXPECT_FALSE(UI::Press("Shop"));
    EXPECT_FALSE(UI::Press("Quit"));
    EXPECT_FALSE(UI::Press("Nobody"));
    EXPECT_TRUE(UI::Press("Intro"));
    // No frame runs between the presses and this check, so Press has to call the listeners before
    // it returns. For a trigger the order is down, click, up, with the click ahead of the release.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "down", "click", "up"}));
}

// A control that takes no press is drawn disabled, its label with it; a gauge's fill keeps its colour.
TEST(UIDrawnDisabled, AControlThatTakesNoPressAndItsLabelReadDisabled) {
    // Each row changes one freshly built control and states how the control and its child should
    // read. The slider flag must match the component that set fetches, because set dereferences
    // the pointer without a check.
    const struct {
        const char* label;
        std::function<void(GameObject& control)> set;  // on a control that starts enabled and interactable
        bool slider;
        bool control, child;  // drawn disabled: the control's own graphic, its label (or fill)
    } cases[] = {
        {"an active button", [](GameObject&) {}, false, false, false},
        {"a button not interactable", [](GameObject& g) { g.GetComponent<Button>()->interactable = false; }, false,
         true, true},
        {"a button switched off", [](GameObject& g) { g.GetComponent<Button>()->SetEnabled(false); }, false, true,
         true},
        {"an event trigger switched off",
         [](GameObject& g) {
             g.GetComponent<Button>()->SetEnabled(false);
             g.AddComponent<EventTrigger>().SetEnabled(false);
         },
         false, true, true},
        {"a switched-off button beside a live trigger",
         [](GameObject& g) {
             // Differs from the previous row only in that the trigger stays enabled: one live
             // component that takes presses is enough to keep the object and its label drawn as
             // enabled.
             g.GetComponent<Button>()->SetEnabled(false);
             g.AddComponent<EventTrigger>();
         },
         false, false, false},
        {"a gauge: a slider not interactable", [](GameObject& g) { g.GetComponent<Slider>()->interactable = false; },
         true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Engine engine;
        // Filled in by the builder through reference captures. They point into a scene owned by
        // this iteration's engine, so they must not be used beyond the loop body.
        GameObject *control = nullptr, *child = nullptr, *outside = nullptr;
        engine.RegisterScene(0, "T", [&](Scene& s) {
            GameObject& canvas = MakeCanvas(s, "Canvas");
            canvas.AddComponent<EventTrigger>().SetEnabled(false);  // a canvas-wide trigger does not reach down
            GameObject& panel = s.CreateObject("Panel", &canvas);
            panel.AddComponent<Image>();
            control = &s.CreateObject("Control", &panel);
            control->AddComponent<Image>();
            if (c.slider)
                control->AddComponent<Slider>();
            else
                control->AddComponent<Button>();
            child = &s.CreateObject("Label", control);
            child->AddComponent<Text>();
            outside = &panel;
        });
        engine.LoadSceneNow(0);
        // Applied after loading and with no frame run, so DrawnDisabled has to answer from the
        // components' present state.
        c.set(*control);
        EXPECT_EQ(DrawnDisabled(*control), c.control);
        EXPECT_EQ(DrawnDisabled(*child), c.child);
        // The panel is the control's parent and sits under the canvas with the switched-off
        // trigger. It must stay enabled in every row, so the disabled look spreads neither up from
        // the control nor down from the canvas.
        EXPECT_FALSE(DrawnDisabled(*outside));
    }
}

// Reachability is the press routing asked at a rect's centre: what a real tap there would be delivered to.
TEST_F(UIPress, ReachableFollowsTheHitTestAtTheCentre) {
    Build([](Scene& s) {
        GameObject& c = MakeCanvas(s, "Canvas");
        // Covers 100 to 300 by 100 to 200, so its centre is (200,150). The panel placed below
        // spans 150 to 250 by 120 to 180 and hides that centre while the button's edges stay free.
        MakeButton(s, c, "Covered", {100, 100}, {200, 100});
        s.CreateObject("Panel", &c);  // drawn later over Covered's centre
        Place(*s.Find("Panel"), {150, 120}, {100, 60}).gameObject().AddComponent<Image>();
        MakeButton(s, c, "Beside", {600, 100}, {200, 100});
        // Glass has exactly Beside's rect and is drawn over it, but it is no raycast target, so
        // Beside stays reachable.
        Place(s.CreateObject("Glass", &c), {600, 100}, {200, 100}).gameObject().AddComponent<Image>().raycastTarget =
            false;
        Button& labelled = MakeButton(s, c, "Labelled", {100, 400}, {200, 100});
        s.CreateObject("Label", &labelled.gameObject()).AddComponent<Text>().text = "L";  // fills the button
        // Starts at x 1300, so its centre (1400,150) is beyond the 1280-wide screen.
        MakeButton(s, c, "OffScreen", {1300, 100}, {200, 100});
        GameObject& top = MakeCanvas(s, "Top", 5);
        // Spans 550 to 950 by 400 to 600 and so contains the centre (700,500) of UnderOtherCanvas.
        // That button is created later, but on a canvas with a lower sorting order, so the cover
        // still wins.
        Place(s.CreateObject("Cover", &top), {550, 400}, {400, 200}).gameObject().AddComponent<Image>();
        MakeButton(s, c, "UnderOtherCanvas", {600, 450}, {200, 100});
    });
    struct Case {
        const char* name;
        bool reachable;
    };
    for (const Case k : {Case{"Covered", false}, Case{"Beside", true}, Case{"Labelled", true}, Case{"OffScreen", false},
                         Case{"UnderOtherCanvas", false}}) {
        EXPECT_EQ(UI::Reachable(*engine.activeScene().Find(k.name)), k.reachable) << k.name;
        // Reachable and Pressables answer the same question in two ways, so both are held to the
        // same expectation for each name.
        const std::vector<std::string> listed = UI::Pressables();
        EXPECT_EQ(std::find(listed.begin(), listed.end(), k.name) != listed.end(), k.reachable) << k.name;
    }
    // The hit is the object that takes the press, even one that reacts to nothing: Panel has only
    // an Image.
    const GameObject* hit = UI::PressTarget(RectTransform::RectOf(*engine.activeScene().Find("Covered")).center());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name, "Panel");
}

TEST_F(UIPress, EventTriggerRaisesUpOnRelease) {
    Build([](Scene& s) {
        GameObject& c = MakeCanvas(s, "Canvas");
        EventTrigger& t = c.AddComponent<EventTrigger>();  // the whole screen
        t.onPointerDown.AddListener([] { clicks.push_back("down"); });
        t.onPointerUp.AddListener([] { clicks.push_back("up"); });
    });
    Pointer::Queue({PointerEvent::Type::Down, {10, 10}});
    engine.Frame(0.01f);
    // A second frame with the pointer still held and no new event. Down must not be raised again,
    // and Up must wait for the release.
    engine.Frame(0.01f);
    EXPECT_EQ(clicks, (std::vector<std::string>{"down"}));
    Pointer::Queue({PointerEvent::Type::Up, {10, 10}});
    engine.Frame(0.01f);
    EXPECT_EQ(clicks, (std::vector<std::string>{"down", "up"}));
}

TEST_F(UIPress, SliderFollowsThePointerAcrossItsRect) {
    Build([](Scene& s) {
        GameObject& c = MakeCanvas(s, "Canvas");
        GameObject& go = s.CreateObject("Scale", &c);
        Place(go, {100, 100}, {400, 40});
        // The rect spans x 100 to 500, and the position across it is mapped onto the range. A
        // press at x 200 gives (200 - 100) / 400 = 0.25, times 2 is 0.5; x 400 gives 0.75 and so
        // 1.5.
        go.AddComponent<Slider>().SetRange(0, 2);
    });
    Slider& sl = *engine.activeScene().Find("Scale")->GetComponent<Slider>();
    std::vector<float> values;
    sl.onValueChanged.AddListener([&](float v) { values.push_back(v); });
    Pointer::Queue({PointerEvent::Type::Down, {200, 120}});  // a quarter across
    engine.Frame(0.01f);
    Pointer::Queue({PointerEvent::Type::Move, {400, 120}});  // three quarters
    engine.Frame(0.01f);
    // Released where the last move ended, so the value does not change and the listener must not
    // fire a third time.
    Pointer::Queue({PointerEvent::Type::Up, {400, 120}});
    engine.Frame(0.01f);
    // Exact float comparison works because these fractions and results have exact binary forms.
    EXPECT_EQ(values, (std::vector<float>{0.5f, 1.5f}));
}

TEST_F(UIPress, TextInputTakesTypingWhileFocused) {
    Build([](Scene& s) {
        GameObject& c = MakeCanvas(s, "Canvas");
        GameObject& go = s.CreateObject("Name", &c);
        Place(go, {100, 100}, {300, 50});
        TextInput& in = go.AddComponent<TextInput>();
        in.characterLimit = 5;
        // The visible text is a separate component on a child object, which the input keeps equal
        // to its own text.
        in.textComponent = &s.CreateObject("Shown", &go).AddComponent<Text>();
    });
    TextInput& in = *engine.activeScene().Find("Name")->GetComponent<TextInput>();
    std::vector<std::string> ended;
    in.onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });

    UI::TypeText("ignored");  // nothing focused
    Tap({150, 120});
    ASSERT_TRUE(in.isFocused());
    // The newline is dropped and does not end editing. "Ann" loses its last letter to Backspace,
    // and "An" plus "nabel" is cut at five characters to "Annab". Had the newline been stored,
    // Backspace would have removed that instead and the result would be "Annna".
    UI::TypeText("Ann\n");
    UI::Backspace();
    UI::TypeText("nabel");
    EXPECT_EQ(in.text(), "Annab");
    EXPECT_EQ(in.textComponent->text, "Annab");
    Tap({900, 600});  // a press elsewhere ends editing
    EXPECT_FALSE(in.isFocused());
    // The field has already lost focus, so this second press outside must not raise onEndEdit
    // again; the list below holds one entry.
    Tap({900, 600});
    EXPECT_EQ(ended, (std::vector<std::string>{"Annab"}));
}

// The name field shows what was typed as written (markup drawn, not applied) and keeps only characters the
// leaderboard service takes in a name.
TEST_F(UIPress, TheNameFieldShowsTypingLiterallyAndFiltersCharacters) {
    Build([](Scene& s) {
        GameObject& c = MakeCanvas(s, "Canvas");
        GameObject& go = s.CreateObject("Name", &c);
        Place(go, {100, 100}, {300, 50});
        TextInput& in = go.AddComponent<TextInput>();
        in.characterLimit = 24;
        in.characterFilter = &LeaderboardClient::IsNameCharacter;
        in.textComponent = &s.CreateObject("Shown", &go).AddComponent<Text>();
    });
    TextInput& in = *engine.activeScene().Find("Name")->GetComponent<TextInput>();
    // The markup row tests filter and limit together: the angle brackets go first, then the
    // remaining text is cut at 24 characters, which drops the closing "/color". Dropped characters
    // therefore do not count towards the limit. In the controls row the literal is split because a
    // hex escape takes every hex digit that follows, and the C would otherwise become part of it.
    const struct {
        const char* label;
        std::string typed, kept;
    } cases[] = {
        {"markup", "<color=red><size=60>EVE</size></color>", "color=redsize=60EVE/size"},
        {"controls",
         "A\tB\x7F"
         "\xC2\x85"
         "C\n",
         "ABC"},
        {"bidi overrides and isolates", "\u202Eevil\u202A\u2066x\u2069", "evilx"},
        {"zero-width", "Z\u200Bo\u200C\u200D\u200E\u200Fe\uFEFF\u2060y", "Zoey"},
        {"letters, digits, blanks and symbols stay", "  Åsa Ölund 7 & co.  ", "  Åsa Ölund 7 & co.  "},
    };
    // One field serves all rows, so its text is reset before typing, and the tap outside at the
    // end takes the focus away so that the next row has to gain it again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        in.SetText("");
        Tap({150, 120});
        ASSERT_TRUE(in.isFocused());
        UI::TypeText(c.typed);
        EXPECT_EQ(in.text(), c.kept);
        EXPECT_EQ(in.textComponent->text, c.kept);
        EXPECT_FALSE(in.textComponent->richText);
        const auto runs = in.textComponent->Runs();
        // A single run means that no markup split the text. The size is asserted first because the
        // next line indexes the result.
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].text, c.kept);
        Tap({900, 600});
    }
    // Markup set from code is shown as written too.
    in.SetText("<b>Bo</b>");
    const auto runs = in.textComponent->Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>Bo</b>");
}

TEST_F(UIPress, DrawOrderRunsBackToFrontAcrossCanvases) {
    Build([](Scene& s) {
        // Created first but sorted highest, so its image must come last in the list.
        GameObject& top = MakeCanvas(s, "Top", 2);
        s.CreateObject("Over", &top).AddComponent<Image>();
        GameObject& base = MakeCanvas(s, "Base", 0);
        GameObject& panel = s.CreateObject("Panel", &base);
        panel.AddComponent<Image>();
        s.CreateObject("Label", &panel).AddComponent<Text>();
        s.CreateObject("Side", &base).AddComponent<Image>();
        // Order 1 would place Ghost between Side and Over; with the canvas disabled it must not
        // appear at all.
        GameObject& hidden = MakeCanvas(s, "Hidden", 1);
        hidden.GetComponent<Canvas>()->SetEnabled(false);
        s.CreateObject("Ghost", &hidden).AddComponent<Image>();
    });
    std::vector<std::string> names;
    for (UIElement* e : UISystem::Get().DrawOrder()) names.push_back(e->gameObject().name);
    // Within a canvas a parent comes before its children, and a whole subtree before the next
    // sibling: Panel, its Label, then Side.
    EXPECT_EQ(names, (std::vector<std::string>{"Panel", "Label", "Side", "Over"}));
}

TEST(UILayout, RectsFollowAnchorsPivotAndCanvasScale) {
    Engine engine;
    // A match of 1 scales the canvas by screen height against the reference 720, and 0 by width
    // against 1280. On 1280x1440 a match of 1 gives scale 2: the box is 200x100 with a margin of
    // 20, so its left edge is 1280 - 20 - 200 = 1060. A match of 0 gives scale 1 and 1280 - 10 -
    // 100 = 1170.
    struct Case {
        int screenW, screenH;
        float match;
        Rect expectCorner, expectInset;
    };
    // A 100x50 box anchored top-right, 10 reference pixels in from the corner; an inner box stretched with a
    // 5-pixel inset.
    const Case cases[] = {
        {1280, 720, 1.f, {1170, 660, 100, 50}, {1175, 665, 90, 40}},
        {2560, 1440, 1.f, {2340, 1320, 200, 100}, {2350, 1330, 180, 80}},
        {1280, 1440, 1.f, {1060, 1320, 200, 100}, {1070, 1330, 180, 80}},  // follows the height
        {1280, 1440, 0.f, {1170, 1380, 100, 50}, {1175, 1385, 90, 40}},    // follows the width
    };
    for (const Case& c : cases) {
        // Set before the scene is loaded, since the expected rects depend on it and no frame runs
        // before they are read.
        Screen::SetSize(c.screenW, c.screenH);
        engine.RegisterScene(0, "T", [&](Scene& s) {
            GameObject& cv = s.CreateObject("Canvas");
            cv.AddComponent<Canvas>().matchWidthOrHeight = c.match;
            GameObject& box = s.CreateObject("Box", &cv);
            box.AddComponent<RectTransform>().Place({1.f, 1.f}, {100, 50}, {-10, -10});
            // The inset is in reference pixels too: at scale 2 the 5 becomes 10 on each side, so a
            // 200x100 box leaves 180x80.
            s.CreateObject("Inner", &box).AddComponent<RectTransform>().Stretch(5);
        });
        engine.LoadSceneNow(0);
        Scene& s = engine.activeScene();
        EXPECT_EQ(RectTransform::RectOf(*s.Find("Box")), c.expectCorner) << c.screenW << "x" << c.screenH;
        EXPECT_EQ(RectTransform::RectOf(*s.Find("Inner")), c.expectInset) << c.screenW << "x" << c.screenH;
    }
    // This test has no fixture to restore the static screen size, and the last case leaves it at
    // 1280x1440.
    Screen::SetSize(1280, 720);
}

}  // namespace
}  // namespace pl
