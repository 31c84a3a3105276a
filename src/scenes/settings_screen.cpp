/*
 * Builds the settings UI in a single call, creating objects, listeners and one short animation
 * that keep working after the builder returns. Small helpers place the rows by three fixed
 * columns, and a slider helper ties a control to the text showing its value. Player input goes
 * through listeners that hold Refs and test them before use, either updating a label or calling
 * into the settings component. That component gets its links to the controls only near the end,
 * once they have all been created, and the screen is switched off last of all.
 */
#include "scenes/settings_screen.h"

#include <functional>
#include <string>

#include "lobby/play_anim_script.h"
#include "lobby/settings_manager.h"
#include "lobby/url_opener.h"
#include "platform/anim/clip_player.h"
#include "platform/core/event.h"
#include "platform/core/format.h"
#include "platform/ui/toggle.h"
#include "scenes/kit.h"

namespace pl::scenes {
namespace {

const Color kDim{0.02f, 0.03f, 0.07f, 0.6f};
const Color kPanel{0.08f, 0.12f, 0.22f, 0.97f};
const Color kTrack{0.25f, 0.3f, 0.42f, 1.f};
const Color kFill{0.95f, 0.55f, 0.2f, 1.f};
const Color kButton{0.22f, 0.3f, 0.46f, 1.f};
const Color kSave{0.76f, 0.27f, 0.04f, 1.f};
const Color kValue{1.f, 0.85f, 0.4f, 1.f};

// Columns of the panel, in reference pixels from its left edge: labels, controls, values.
constexpr float kPanelWidth = 860.f;
constexpr float kPanelHeight = 620.f;
constexpr float kLabelX = 30.f, kLabelW = 230.f;
constexpr float kControlX = 280.f, kControlW = 400.f;
// The value column ends at 700 + 130 = 830, which leaves the same 30-pixel margin on the right of
// the 860-wide panel as kLabelX leaves on the left.
constexpr float kValueX = 700.f, kValueW = 130.f;
// Row centres are 0.12 of the panel height apart, about 74 pixels, so 44-pixel rows keep a gap of
// about 30. A taller row or a shorter panel eats into that gap.
constexpr float kRowH = 44.f;
constexpr float kOpenSeconds = 0.18f;
// Where the privacy notice is published.
const char* const kPrivacyURL = "https://powderline.example/privacy";

// Row centre `y` (fraction of the panel's height) and a left edge `x` with width `w`.
GameObject& Cell(Scene& s, const std::string& name, GameObject& panel, float y, float x, float w, float h) {
    // The anchor is on the panel's left edge at height `y`; the left-centre pivot set next makes
    // `x` the cell's left edge and keeps the cell centred on the row whatever its height.
    GameObject& go = kit::UiObject(s, name, panel, {0.f, y}, {w, h}, {x, 0.f});
    go.GetComponent<RectTransform>()->pivot = {0.f, 0.5f};
    return go;
}

Text& Caption(Scene& s, const std::string& name, GameObject& panel, float y, float x, float w, const std::string& text,
              TextAnchor align, const Color& color) {
    Text& t = Cell(s, name, panel, y, x, w, kRowH).AddComponent<Text>();
    t.text = text;
    t.fontSize = 26.f;
    t.color = color;
    t.alignment = align;
    t.wrap = false;
    t.raycastTarget = false;
    return t;
}

// A labelled slider with its value shown to its right in `form`.
Slider& SettingSlider(Scene& s, const std::string& name, GameObject& panel, float y, const std::string& label, float lo,
                      float hi, bool whole, std::function<std::string(float)> form) {
    Caption(s, name + "Label", panel, y, kLabelX, kLabelW, label, TextAnchor::MiddleLeft, Color::white());
    Slider& slider = kit::Bar(s, name, panel, {0.f, y}, {kControlW, 30.f}, kTrack, kFill, {kControlX, 0.f});
    // Point anchors place the rect's matching corner: the bar's left edge sits at kControlX, centred on y.
    slider.rectTransform()->pivot = {0.f, 0.5f};
    slider.interactable = true;
    slider.SetRange(lo, hi);
    slider.SetWholeNumbers(whole);
    // The first text is formatted from the slider's current value, after the range and
    // whole-number mode are set; from then on the listener rewrites it on changes.
    Text& value =
        Caption(s, name + "Value", panel, y, kValueX, kValueW, form(slider.value()), TextAnchor::MiddleRight, kValue);
    Ref<Text> shown(&value);
    slider.onValueChanged.AddListener([shown, form](const float& v) {
        if (shown) shown->text = form(v);
    });
    return slider;
}

std::string Whole(float v) { return FormatWhole(v); }

// Rounds to whole hundredths before splitting, so a carry reaches the integer part: 1.999 gives
// 200 and "2.00x". A one-digit remainder is padded: 1.05 gives 105, then "1" and "05", shown as
// "1.05x". Expects values that are not negative, which the slider's range of 0.1 to 2 ensures.
std::string Fixed2(float v) {
    const int hundredths = RoundToInt(static_cast<double>(v) * 100.0);
    std::string frac = std::to_string(hundredths % 100);
    if (frac.size() < 2) frac = "0" + frac;
    return std::to_string(hundredths / 100) + "." + frac + "x";
}

// Slider steps 1 to 5 index the table from one, so 4 shows "2048". A value outside the steps is
// printed as a plain number instead of reading past the table.
std::string ShadowMap(float v) {
    static const char* kSizes[] = {"256", "512", "1024", "2048", "4096"};
    const int i = RoundToInt(v);
    return i >= 1 && i <= 5 ? std::string(kSizes[i - 1]) : FormatGeneral(v);
}

}  // namespace

// The returned root is inactive. With a null `openButton`, or one without a Button component,
// nothing here opens the screen and the caller must activate it.
GameObject& BuildSettingsScreen(Scene& s, GameObject* openButton, int sortingOrder) {
    GameObject& canvas = kit::Canvas(s, "SettingsCanvas", sortingOrder);
    // The dimming layer: a raycast target over the whole screen, so presses beside the panel go nowhere.
    GameObject& screen = s.CreateObject("SettingsScreen", &canvas);
    screen.AddComponent<RectTransform>().Stretch();
    screen.AddComponent<Image>().color = kDim;

    Image& panelImg = kit::Panel(s, "SettingsPanel", screen, {0.5f, 0.5f}, {kPanelWidth, kPanelHeight}, kPanel);
    panelImg.sprite = "panel";
    GameObject& panel = panelImg.gameObject();
    kit::Label(s, "SettingsTitle", panel,
               {.anchor = {0.5f, 1.f},
                .size = {600.f, 56.f},
                .text = "Settings",
                .fontSize = 40.f,
                .color = Color::white(),
                .offset = {0.f, -14.f}})
        .raycastTarget = false;

    // Created without a parent, outside the screen's hierarchy, so closing the screen does not
    // deactivate the manager.
    SettingsManager& settings = s.CreateObject("SettingsManager").AddComponent<SettingsManager>();
    Ref<SettingsManager> sm(&settings);

    // Row positions, top to bottom.
    const float rows[] = {0.80f, 0.68f, 0.56f, 0.44f, 0.32f, 0.20f};

    Caption(s, "QualityLabel", panel, rows[0], kLabelX, kLabelW, "Quality", TextAnchor::MiddleLeft, Color::white());
    const char* presets[] = {"Potato", "Low", "Normal", "High"};
    // Paired with `presets` by index: a reordered or added preset needs the same change in both
    // arrays and in the loop's count.
    void (SettingsManager::*ops[])() = {&SettingsManager::PotatoQuality, &SettingsManager::LowQuality,
                                        &SettingsManager::NormalQuality, &SettingsManager::HighQuality};
    // This row has no value text, so the buttons span the control and value columns: 830 - 280 =
    // 550 pixels, less 4 x 128 = 512, leaves 38, or about 12.7 for each of the three gaps. The
    // last button then ends at 830, level with the values.
    constexpr float kPresetW = 128.f, kPresetGap = (kValueX + kValueW - kControlX - 4.f * kPresetW) / 3.f;
    for (int i = 0; i < 4; ++i) {
        Button& b =
            kit::TextButton(s, std::string(presets[i]) + "QualityButton", panel, {0.f, rows[0]}, {kPresetW, 50.f},
                            presets[i], kButton, {kControlX + (kPresetW + kPresetGap) * static_cast<float>(i), 0.f});
        b.rectTransform()->pivot = {0.f, 0.5f};
        auto op = ops[i];
        b.onClick.AddListener([sm, op] {
            if (sm) (sm.get()->*op)();
        });
    }
    Slider& scale = SettingSlider(s, "ScaleSlider", panel, rows[1], "Render scale", 0.1f, 2.f, false, Fixed2);
    scale.onValueChanged.AddListener(Bind(sm, &SettingsManager::CustomQuality));

    Caption(s, "ShadowsLabel", panel, rows[2], kLabelX, kLabelW, "Shadows", TextAnchor::MiddleLeft, Color::white());
    Image& box = kit::Panel(s, "ShadowsToggle", panel, {0.f, rows[2]}, {44.f, 44.f}, kTrack, {kControlX, 0.f});
    box.rectTransform()->pivot = {0.f, 0.5f};
    Image& check = kit::Panel(s, "ShadowsCheck", box.gameObject(), {0.5f, 0.5f}, {28.f, 28.f}, kFill);
    // Lets a press on the check mark reach the box beneath, which carries the Toggle.
    check.raycastTarget = false;
    Toggle& toggle = box.gameObject().AddComponent<Toggle>();
    toggle.graphic = &check;
    Text& onOff = Caption(s, "ShadowsValue", panel, rows[2], kValueX, kValueW, "On", TextAnchor::MiddleRight, kValue);
    Ref<Text> onOffRef(&onOff);
    toggle.onValueChanged.AddListener([sm, onOffRef](const bool& on) {
        if (onOffRef) onOffRef->text = on ? "On" : "Off";
        if (sm) sm->ManageShadows();
    });

    Slider& shadowRes = SettingSlider(s, "ShadowResSlider", panel, rows[3], "Shadow detail", 1.f, 5.f, true, ShadowMap);
    // Set before the manager's listener is added, so this starting value does not call
    // ManageShadowResolution while the manager still has no link to the slider.
    shadowRes.SetValue(4.f);
    shadowRes.onValueChanged.AddListener(Bind(sm, &SettingsManager::ManageShadowResolution));
    Slider& strafe = SettingSlider(s, "StrafeSlider", panel, rows[4], "Steering", 10.f, 150.f, true, Whole);
    Slider& swipe = SettingSlider(s, "SwipeSlider", panel, rows[5], "Swipe length", 20.f, 300.f, true,
                                  [](float v) { return FormatWhole(v) + " px"; });

    Button& save =
        kit::TextButton(s, "SaveSettingsButton", panel, {0.5f, 0.f}, {240.f, 56.f}, "Save", kSave, {0.f, 22.f});
    // With the pivot on the bottom edge, the 22-pixel offset is the gap below the button; its top
    // is at 78, under the lowest row, which starts at 102.
    save.rectTransform()->pivot = {0.5f, 0.f};
    // The privacy notice: the game shows advertisements and sends the player's name to the leaderboard.
    Button& privacy =
        kit::TextButton(s, "PrivacyButton", panel, {0.f, 0.f}, {150.f, 44.f}, "Privacy", kButton, {kLabelX, 28.f});
    privacy.rectTransform()->pivot = {0.f, 0.f};
    URLOpener& link = privacy.gameObject().AddComponent<URLOpener>();
    link.url = kPrivacyURL;
    Ref<URLOpener> linkRef(&link);
    privacy.onClick.AddListener(Bind(linkRef, &URLOpener::OpenURL));

    // Opening fades the dimming layer in and lifts the panel into place.
    ClipPlayer& player = screen.AddComponent<ClipPlayer>();
    AnimationClip in("SettingsIn", kOpenSeconds, false);
    Ref<Image> dimRef(screen.GetComponent<Image>());
    Ref<RectTransform> panelRect(panelImg.rectTransform());
    // One curve from 0 to 1 drives both effects. Halfway, at t = 0.5, the dimming alpha is 0.3 and
    // the panel sits 20 pixels low; at t = 1 they reach kDim's own alpha and offset zero.
    in.AddSetterCurve(
        Ref<Object>(&screen),
        [dimRef, panelRect](float t) {
            if (dimRef) dimRef->color.a = kDim.a * t;
            if (panelRect) panelRect->anchoredPosition.y = -40.f * (1.f - t);
        },
        {{0.f, 0.f}, {kOpenSeconds, 1.f}}, Interpolation::Smooth);
    player.AddClip(std::move(in));
    PlayAnimScript& anims = screen.AddComponent<PlayAnimScript>();
    anims.anim = &player;
    Ref<PlayAnimScript> animRef(&anims);

    Ref<GameObject> screenRef(&screen);
    save.onClick.AddListener([sm, screenRef] {
        if (sm) sm->SaveSettings();
        if (screenRef) screenRef->SetActive(false);
    });
    if (openButton) {
        if (Button* open = openButton->GetComponent<Button>()) {
            open->onClick.AddListener([screenRef, animRef] {
                if (!screenRef) return;
                // Closing this way does not call SaveSettings; only the Save button does. The
                // state is read again after the flip, so the clip plays on opening and only once
                // the screen is active.
                screenRef->SetActive(!screenRef->activeSelf());
                if (screenRef->activeSelf() && animRef) animRef->PlayAnim("SettingsIn");
            });
        }
    }

    // The manager keeps pointers to these controls, so a control replaced or rebuilt later has to
    // be linked again here.
    settings.scaleSlider = &scale;
    settings.toggle = &toggle;
    settings.shadowResSlider = &shadowRes;
    settings.strafeSlider = &strafe;
    settings.swipeSlider = &swipe;
    screen.SetActive(false);
    return screen;
}

}  // namespace pl::scenes
