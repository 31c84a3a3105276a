/*
 * Runs a charge-and-drain cycle on one slider. FillBar charges it and, once it is full, hands over
 * to BeginFlow; from then on `isInFlowState` lets Update drain it until EndFlow restores normal
 * speed. The slider's value is the only charge kept, so an unbound slider stops the whole cycle.
 */
#include "run/flow_state_script.h"

#include "platform/anim/animator.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/outline.h"
#include "platform/ui/slider.h"
#include "run/audio_manager.h"

namespace pl {
namespace {
constexpr const char* kFlowMusic = "amen-break-pattern-for-breakcore_106bpm_B_minor";
constexpr const char* kRunMusic = "Coldline";

bool FlowMusicPlaying() {
    const AudioManager* audio = AudioManager::Instance.get();
    if (!audio || !audio->musicSource) return false;
    const AudioClipPtr& clip = audio->musicSource->clip();
    return clip && clip->name() == kFlowMusic;
}
}  // namespace

void FlowStateScript::Start() {
    ShowBar(false);
    if (outline) outline->SetEnabled(false);
    if (progressSlider) progressSlider->SetMaxValue(powerRequired);
}

void FlowStateScript::Update() {
    if (!isInFlowState || !progressSlider) return;
    // Drains in scaled time, so a slower time scale stretches the flow state in real time. With a
    // maximum of 200 it lasts 2 s of game time.
    progressSlider->SetValue(progressSlider->value() - kDrainPerSecond * Time::deltaTime());
    if (progressSlider->value() <= 0.f) EndFlow();
}

void FlowStateScript::FillBar(float ammount) {
    if (isInFlowState) {
        // FlowMusicPlaying is true only when the instance exists, so it needs no second test here.
        // Fills during the flow state add no charge.
        if (FlowMusicPlaying()) AudioManager::Instance->PlayMusic(kRunMusic, true);
        return;
    }
    if (!progressSlider) return;
    // Tested before adding, so the fill that completes the bar does not start the flow state: with
    // a maximum of 100 and fills of 50, the third one does.
    if (progressSlider->value() >= progressSlider->maxValue()) {
        BeginFlow();
        return;
    }
    ShowBar(true);
    progressSlider->SetValue(progressSlider->value() + ammount);
    if (progressSlider->value() >= progressSlider->maxValue()) {
        if (outline) outline->SetEnabled(true);
    } else {
        StartRoutine(HideLater());
    }
}

void FlowStateScript::BeginFlow() {
    if (rb) rb->AddForce({0.f, jumpPower, 0.f}, ForceMode::Force);
    if (AudioManager::Instance) AudioManager::Instance->PlayMusic(kFlowMusic, true);
    isInFlowState = true;
    EventLog::Emit("flow", {{"on", true}});
    if (anim) anim->speed = 3.f;
    Time::SetTimeScale(0.5f);
}

void FlowStateScript::EndFlow() {
    isInFlowState = false;
    EventLog::Emit("flow", {{"on", false}});
    ShowBar(false);
    if (anim) anim->speed = 1.f;
    Time::SetTimeScale(1.f);
}

void FlowStateScript::ShowBar(bool on) const {
    if (progressSlider) progressSlider->gameObject().SetActive(on);
}

Routine FlowStateScript::HideLater() {
    co_await Wait(kHideDelay);
    ShowBar(false);
}

}  // namespace pl
