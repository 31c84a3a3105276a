/*
 * Feeds frame time into one ClipPlayback and keeps a list of clips to start by name. Both Play
 * overloads and the automatic start go through Start, which binds the clip at once; the first pose
 * is written by the next Tick. Tick advances, writes the pose and then fires the events, and does
 * nothing while playing_ is false.
 */
#include "platform/anim/clip_player.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace pl {

std::shared_ptr<const AnimationClip> ClipPlayer::AddClip(AnimationClip c) {
    return AddClip(std::make_shared<const AnimationClip>(std::move(c)));
}

std::shared_ptr<const AnimationClip> ClipPlayer::AddClip(std::shared_ptr<const AnimationClip> c) {
    if (!c) return nullptr;
    const auto same = std::find_if(clips_.begin(), clips_.end(), [&](const auto& k) { return k->name == c->name; });
    if (same != clips_.end())
        *same = c;
    else
        clips_.push_back(c);
    if (!clip) clip = c;
    return c;
}

// The library is searched before the default, so a library clip wins over a default of the same
// name that was never added.
std::shared_ptr<const AnimationClip> ClipPlayer::Find(const std::string& name) const {
    for (const auto& k : clips_)
        if (k->name == name) return k;
    if (clip && clip->name == name) return clip;
    return nullptr;
}

bool ClipPlayer::Play() {
    if (!clip) {
        Log::Warning("ClipPlayer on '" + gameObject().name + "': no default clip to play");
        return false;
    }
    Start(clip);
    return true;
}

bool ClipPlayer::Play(const std::string& name) {
    std::shared_ptr<const AnimationClip> c = Find(name);
    if (!c) {
        Log::Warning("ClipPlayer on '" + gameObject().name + "': no clip '" + name + "'");
        return false;
    }
    Start(std::move(c));
    return true;
}

void ClipPlayer::Start(std::shared_ptr<const AnimationClip> c) {
    playback_.Start(std::move(c), gameObject());
    playing_ = true;
}

void ClipPlayer::Stop() {
    playing_ = false;
    ++stops_;
}

bool ClipPlayer::IsPlaying(const std::string& name) const {
    return playing_ && playback_.clip() && playback_.clip()->name == name;
}

const std::string& ClipPlayer::clipName() const {
    static const std::string none;
    return playback_.clip() ? playback_.clip()->name : none;
}

void ClipPlayer::Enabled() {
    if (playAutomatically && !autoPlayed_) {
        autoPlayed_ = true;
        if (clip) Start(clip);
    }
}

void ClipPlayer::Tick(float dt) {
    if (!playing_ || !playback_.hasClip()) return;
    // Setters run by ApplyPose and event listeners may destroy this component, so later checks go
    // through a Ref, and the clip, generation and stop count are taken beforehand.
    const Ref<ClipPlayer> self(this);
    const std::shared_ptr<const AnimationClip> c = playback_.clip();
    const std::uint64_t generation = playback_.generation();
    const std::uint64_t stops = stops_;
    const ClipPlayback::Step step = playback_.Advance(static_cast<double>(dt) * std::max(speed, 0.f));
    // Cleared before the pose and the events, so that a Play made by a setter or listener is not
    // undone here.
    if (step.endedNow) playing_ = false;
    playback_.ApplyPose(false);
    if (!self || step.events.empty()) return;
    ClipPlayback::FireEvents(*c, step.events, [&self, generation, stops] {
        return self && self->isActiveAndEnabled() && !self->isMarkedForDestroy() &&
               self->playback_.generation() == generation && self->stops_ == stops;
    });
}

}  // namespace pl
