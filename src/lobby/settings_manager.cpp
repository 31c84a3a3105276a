/*
 * Moves settings between three places: the saved keys, the controls and the render pipeline. Start
 * fills missing keys, applies the saved values and then runs the same Manage methods that the
 * screen uses. SaveSettings reads the render scale back from the pipeline, so a scale has to be
 * applied there before it can be saved.
 */
#include "lobby/settings_manager.h"

#include "platform/render/render_pipeline.h"
#include "platform/store/save_store.h"

namespace pl {
namespace {

// A saved value wins over the fallback and is only shown, not written again.
void DefaultThroughSlider(const Ref<Slider>& slider, const char* key, float fallback) {
    if (Saves::HasKey(key)) {
        if (slider) slider->SetValue(Saves::LoadFloat(key));
        return;
    }
    if (slider) {
        slider->SetValue(fallback);
        // Saves what the slider reports after the set rather than the raw fallback, so key and
        // control agree.
        Saves::SaveFloat(key, slider->value());
    } else {
        Saves::SaveFloat(key, fallback);
    }
}

void ApplyShadowDistance(bool on) { RenderPipeline::SetShadowDistance(on ? 120.f : 0.f); }

}  // namespace

void SettingsManager::Start() {
    DefaultThroughSlider(strafeSlider, "StrafeSpeed", 60.f);
    DefaultThroughSlider(swipeSlider, "SwipeAmmount", 120.f);
    if (Saves::HasKey("ToggleShadows")) {
        shadows = Saves::LoadBool("ToggleShadows");
        ApplyShadowDistance(shadows);
    } else {
        Saves::SaveBool("ToggleShadows", true);
    }
    if (Saves::HasKey("ResolutionScale"))
        RenderPipeline::SetRenderScale(Saves::LoadFloat("ResolutionScale"));
    else
        Saves::SaveFloat("ResolutionScale", 1.f);
    shadows = Saves::LoadBool("ToggleShadows");
    resScale = Saves::LoadFloat("ResolutionScale");
    if (toggle) {
        toggle->SetIsOn(shadows);
        if (scaleSlider) scaleSlider->SetValue(resScale);
    }
    // Comes after the saved scale is applied: this call ends in SaveSettings, which would
    // otherwise overwrite the saved scale with the pipeline's earlier one.
    ManageShadows();
    ManageShadowResolution();
}

void SettingsManager::ManageShadows() {
    if (toggle) shadows = toggle->isOn();
    ApplyShadowDistance(shadows);
    SaveSettings();
}

void SettingsManager::ApplyShadowResolution(float position) {
    static constexpr int kTexels[] = {256, 512, 1024, 2048, 4096};
    // Positions match exactly: 3 picks kTexels[2], which is 1024, while 0 or 2.5 matches nothing
    // and leaves the resolution as it was.
    for (int i = 0; i < 5; ++i)
        if (position == static_cast<float>(i + 1)) RenderPipeline::SetMainLightShadowmapResolution(kTexels[i]);
}

void SettingsManager::ManageShadowResolution() {
    if (shadowResSlider) {
        const float v = shadowResSlider->value();
        ApplyShadowResolution(v);
        Saves::SaveFloat("ShadowRes", v);
    } else {
        ApplyShadowResolution(Saves::LoadFloat("ShadowRes"));
    }
}

// Changes the pipeline without saving; the new scale reaches the store at the next SaveSettings.
void SettingsManager::CustomQuality() {
    if (scaleSlider) RenderPipeline::SetRenderScale(scaleSlider->value());
}

void SettingsManager::Preset(float scale) {
    RenderPipeline::SetRenderScale(scale);
    // Shows the scale the pipeline reports, which is also the value SaveSettings stores.
    if (scaleSlider) scaleSlider->SetValue(RenderPipeline::renderScale());
}

void SettingsManager::SaveSettings() {
    Saves::SaveBool("ToggleShadows", shadows);
    Saves::SaveFloat("ResolutionScale", RenderPipeline::renderScale());
    // Without its slider, a control setting is written back with its saved value and so stays
    // unchanged.
    Saves::SaveFloat("StrafeSpeed", strafeSlider ? strafeSlider->value() : Saves::LoadFloat("StrafeSpeed"));
    Saves::SaveFloat("SwipeAmmount", swipeSlider ? swipeSlider->value() : Saves::LoadFloat("SwipeAmmount"));
}

}  // namespace pl
