#pragma once
// SettingsManager: the player's graphics and control settings. At its start it writes the first-start
// defaults ("StrafeSpeed" 60 and "SwipeAmmount" 120 through their sliders, "ToggleShadows" true,
// "ResolutionScale" 1), applies the saved values to the render pipeline and shows them on its controls; its
// operations, bound to the settings screen, apply and save changes.
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace pl {

class SettingsManager : public Component {
public:
    Ref<Slider> scaleSlider;
    // May be absent.
    Ref<Toggle> toggle;
    bool shadows = false;
    float resScale = 0.f;
    // May be absent: then the saved "ShadowRes" is applied.
    Ref<Slider> shadowResSlider;
    Ref<Slider> strafeSlider;
    Ref<Slider> swipeSlider;

    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

    void ManageShadows();
    void ManageShadowResolution();
    void CustomQuality();
    void PotatoQuality() { Preset(0.3f); }
    void LowQuality() { Preset(0.5f); }
    void NormalQuality() { Preset(1.f); }
    void HighQuality() { Preset(2.f); }
    void SaveSettings();
    void ManageStrafingSens() {}

private:
    void Preset(float scale);
    static void ApplyShadowResolution(float position);
};

}  // namespace pl
