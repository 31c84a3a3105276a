/*
 * Plays one named state at a time through playback_ and moves to the state's next name when its
 * clip ends. Enabling or Tick starts the default state unless Play came first. Tick advances,
 * writes the pose, fires the events and only then changes state.
 */
#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace pl {

namespace {
// Next-state hops within one advance (a ring of states of no length must not spin forever).
constexpr int kMaxHops = 8;
}  // namespace

void Animator::AddState(const std::string& name, AnimationClip clip, std::string nextState) {
    AddState(name, std::make_shared<const AnimationClip>(std::move(clip)), std::move(nextState));
}

void Animator::AddState(const std::string& name, std::shared_ptr<const AnimationClip> clip, std::string nextState) {
    if (!clip) {
        Log::Warning("Animator on '" + gameObject().name + "': state '" + name + "' has no clip");
        return;
    }
    if (states_.empty()) first_ = name;
    states_[name] = State{std::move(clip), std::move(nextState)};
}

void Animator::Play(const std::string& stateName) {
    if (!HasState(stateName)) {
        Log::Warning("Animator on '" + gameObject().name + "': no state '" + stateName + "'");
        return;
    }
    StartState(stateName);
}

void Animator::StartState(const std::string& name) {
    played_ = true;
    current_ = name;
    playback_.Start(states_.at(name).clip, gameObject());
}

void Animator::PlayDefault() {
    const std::string& name = defaultState.empty() ? first_ : defaultState;
    // A name without a state starts nothing and leaves played_ false, so Tick tries again and
    // picks up a state added later.
    if (!name.empty() && HasState(name)) StartState(name);
}

void Animator::Enabled() {
    if (!played_) PlayDefault();
}

void Animator::Tick(float dt) {
    if (!played_) PlayDefault();
    if (!playback_.hasClip()) return;
    // Pose setters and event listeners may destroy this animator, so self is tested after each
    // before members are used again.
    const Ref<Animator> self(this);
    // A negative speed counts as 0: the clip holds still and does not run backwards.
    double delta = static_cast<double>(dt) * std::max(speed, 0.f);
    for (int hop = 0; hop < kMaxHops; ++hop) {
        const std::shared_ptr<const AnimationClip> clip = playback_.clip();
        // Taken before the events fire: if a listener changes it, the remaining events and the
        // state change below are dropped.
        const std::uint64_t generation = playback_.generation();
        const ClipPlayback::Step step = playback_.Advance(delta);
        playback_.ApplyPose(applyRootMotion);
        if (!self) return;
        if (!step.events.empty()) {
            const bool still = ClipPlayback::FireEvents(*clip, step.events, [&self, generation] {
                return self && self->isActiveAndEnabled() && !self->isMarkedForDestroy() &&
                       self->playback_.generation() == generation;
            });
            if (!still) return;
        }
        if (!step.endedNow) return;
        const auto it = states_.find(current_);
        if (it == states_.end() || it->second.next.empty()) return;
        if (!HasState(it->second.next)) {
            Log::Warning("Animator on '" + gameObject().name + "': no state '" + it->second.next + "'");
            // Clearing the name means this state warns once and from then on simply ends.
            it->second.next.clear();
            return;
        }
        StartState(it->second.next);
        // The next state gets the unused time in the same Tick: if a clip ends 0.04 into a 0.1
        // step, 0.06 carries over.
        delta = step.leftover;
    }
}

}  // namespace pl
