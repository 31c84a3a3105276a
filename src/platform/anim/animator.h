#pragma once
// Animator: plays one of its named states (each a clip) on its object and the object's descendants.
//  - Until Play is called the animator runs its default state (`defaultState`, or the first state added),
//    from the first time it is enabled or advances.
//  - Play(state) restarts that state from time 0; an unknown name logs a warning and changes nothing.
//  - Advances in frame step 6 by the scaled frame time times `speed` (0 holds; negative counts as 0) and
//    fires the clip's events (see clip_playback.h for when an event fires).
//  - A non-looping state holds its last pose at its end; when it has a next state, the animator goes on to
//    it at the end, with the time left over.
//  - `applyRootMotion`: stored for the game; false (the default) lets the clips drive the local pose of the
//    animator's own transform; true leaves that transform to physics and code: curves bound to the root's
//    own transform are not applied (curves on descendants and setter curves still are). No motion is
//    extracted from the clips.
//  - Disabled (SetEnabled(false)) or on an inactive object it neither advances nor fires events; it keeps
//    its state and time and goes on from there when enabled again.
#include <map>
#include <memory>
#include <string>

#include "platform/anim/animated_component.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/clip_playback.h"

namespace pl {

class Animator : public AnimatedComponent {
public:
    float speed = 1.f;
    bool applyRootMotion = false;
    std::string defaultState;  // empty: the first state added

    // Adds a state, or replaces the one of the same name (a playing state keeps its old clip until the
    // next Play). `nextState` (may be empty) follows the state's end when its clip does not loop.
    void AddState(const std::string& name, AnimationClip clip, std::string nextState = {});
    void AddState(const std::string& name, std::shared_ptr<const AnimationClip> clip, std::string nextState = {});
    [[nodiscard]] bool HasState(const std::string& name) const { return states_.count(name) != 0; }

    void Play(const std::string& stateName);

    // The state playing ("" before any); true for IsInState(name) when it is that state.
    [[nodiscard]] const std::string& currentStateName() const { return current_; }
    [[nodiscard]] bool IsInState(const std::string& name) const { return !current_.empty() && current_ == name; }
    // Played time of the current state over its length (grows past 1 while a state loops; 1 at the end of a
    // non-looping state).
    [[nodiscard]] float normalizedTime() const { return playback_.normalizedTime(); }
    // A non-looping state without a next state has reached its end.
    [[nodiscard]] bool stateEnded() const { return playback_.ended(); }

protected:
    void Tick(float dt) override;
    void Enabled() override;

private:
    struct State {
        std::shared_ptr<const AnimationClip> clip;
        std::string next;
    };
    void StartState(const std::string& name);
    void PlayDefault();

    std::map<std::string, State> states_;
    std::string first_;
    std::string current_;
    bool played_ = false;
    ClipPlayback playback_;
};

}  // namespace pl
