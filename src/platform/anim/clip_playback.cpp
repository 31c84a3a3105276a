/*
 * Plays one clip on an object tree: the start binds transform curves to the objects their paths
 * name, and a moving time is then turned into poses and events. Per frame the caller runs Advance,
 * then ApplyPose, then FireEvents with the list from Advance. The generation number changes on
 * every start and clear, so a caller can notice in mid-frame that a listener or setter restarted
 * the playback.
 */
#include "platform/anim/clip_playback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace pl {

namespace {

// Ends within this much of the clip's length count as reaching it (frame times are floats).
constexpr double kEndSlack = 1e-6;
// A single advance runs at most this many passes of a looping clip; the rest is skipped without events.
constexpr int kMaxPasses = 64;

// Walks the path one name at a time through FindChild and gives null once a name is not found.
// Empty parts are skipped, so 'a//b' and 'a/b/' reach the same object as 'a/b'.
GameObject* Resolve(GameObject& root, const std::string& path) {
    if (path.empty()) return &root;
    GameObject* at = &root;
    std::size_t begin = 0;
    while (at && begin <= path.size()) {
        const std::size_t slash = path.find('/', begin);
        const std::string part = path.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
        if (!part.empty()) at = at->FindChild(part);
        if (slash == std::string::npos) break;
        begin = slash + 1;
    }
    return at;
}

}  // namespace

void ClipPlayback::Start(std::shared_ptr<const AnimationClip> clip, GameObject& root) {
    clip_ = std::move(clip);
    targets_.clear();
    time_ = 0.0;
    played_ = 0.0;
    ended_ = false;
    ++generation_;
    if (!clip_) return;
    const auto& curves = clip_->curves();
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const AnimationClip::Curve& c = curves[i];
        if (c.property == AnimProperty::Setter) continue;
        GameObject* go = Resolve(root, c.path);
        if (!go) {
            Log::Warning("Animation '" + clip_->name + "': no object '" + c.path + "' below '" + root.name + "'");
            continue;
        }
        auto it = std::find_if(targets_.begin(), targets_.end(), [&](const Target& t) { return t.object == go; });
        if (it == targets_.end()) {
            Target t;
            t.object = Ref<GameObject>(go);
            t.isRoot = go == &root;
            t.baseEuler = go->transform().localEulerAngles();
            targets_.push_back(t);
            it = targets_.end() - 1;
        }
        // ApplyPose reads slots 0 to 2 as position, 3 to 5 as Euler angles and 6 to 8 as scale, so
        // the enum values must keep that order. When two curves drive the same property of one
        // object, the later one wins.
        it->curve[static_cast<int>(c.property)] = static_cast<int>(i);
    }
}

void ClipPlayback::Clear() {
    clip_.reset();
    targets_.clear();
    time_ = played_ = 0.0;
    ended_ = false;
    ++generation_;
}

float ClipPlayback::normalizedTime() const {
    if (!clip_) return 0.f;
    if (clip_->length <= 0.f) return ended_ ? 1.f : 0.f;
    return static_cast<float>(played_ / clip_->length);
}

ClipPlayback::Step ClipPlayback::Advance(double delta) {
    Step step;
    if (!clip_ || ended_) return step;
    // The negated test turns NaN into 0 as well as negative values.
    if (!(delta > 0.0)) delta = 0.0;
    const std::size_t n = clip_->eventCount();
    const double length = clip_->length;

    if (length <= 0.0) {  // a single instant: every event once, then the end
        for (std::size_t i = 0; i < n; ++i) step.events.push_back(i);
        ended_ = true;
        step.endedNow = true;
        step.leftover = delta;
        return step;
    }

    // An event set later than the clip's length counts as one at the end, so it still fires.
    auto eventTime = [&](std::size_t i) { return std::min<double>(clip_->eventAt(i).time, length); };
    double remaining = delta;
    // Each turn handles one pass. In a looping clip of length 1 at time 0.9, a delta of 0.3 first
    // lists the events from 0.9 to the end, then restarts at 0 with 0.2 left and lists those
    // before 0.2.
    for (int pass = 0;; ++pass) {
        const double end = time_ + remaining;
        if (end < length - kEndSlack) {
            for (std::size_t i = 0; i < n; ++i) {
                const double e = eventTime(i);
                if (e >= time_ && e < end) step.events.push_back(i);
            }
            played_ += remaining;
            time_ = end;
            break;
        }
        for (std::size_t i = 0; i < n; ++i)
            if (eventTime(i) >= time_) step.events.push_back(i);
        played_ += length - time_;
        // Within the slack, end may lie just below length; without the clamp the time left over
        // would be negative.
        remaining = std::max(0.0, end - length);
        if (!clip_->loop) {
            time_ = length;
            ended_ = true;
            step.endedNow = true;
            step.leftover = remaining;
            break;
        }
        time_ = 0.0;
        if (pass + 1 >= kMaxPasses) {
            // Skip whole passes without their events; land where the advance would have.
            const double rest = std::fmod(remaining, length);
            // played_ takes all the remaining time, so normalizedTime stays true: with length 1, a
            // delta of 100.25 from 0 runs 64 passes, has 36.25 left, and lands at time 0.25 with
            // 100.25 played.
            played_ += remaining;
            time_ = rest;
            break;
        }
    }
    return step;
}

void ClipPlayback::ApplyPose(bool skipRoot) {
    // A setter may restart or even free this playback; the setter loop touches only these locals.
    const std::shared_ptr<const AnimationClip> clip = clip_;
    if (!clip) return;
    const auto& curves = clip->curves();
    const float t = static_cast<float>(time_);
    for (const Target& target : targets_) {
        if (skipRoot && target.isRoot) continue;
        GameObject* go = target.object.get();
        if (!go) continue;
        Transform& tr = go->transform();
        auto sample = [&](int property, float current) {
            const int c = target.curve[property];
            return c < 0 ? current : curves[static_cast<std::size_t>(c)].Evaluate(t);
        };
        const int* k = target.curve;
        if (k[0] >= 0 || k[1] >= 0 || k[2] >= 0) {
            const Vector3& p = tr.localPosition();
            tr.SetLocalPosition({sample(0, p.x), sample(1, p.y), sample(2, p.z)});
        }
        if (k[3] >= 0 || k[4] >= 0 || k[5] >= 0) {
            const Vector3& e = target.baseEuler;
            tr.SetLocalEulerAngles({sample(3, e.x), sample(4, e.y), sample(5, e.z)});
        }
        if (k[6] >= 0 || k[7] >= 0 || k[8] >= 0) {
            const Vector3& s = tr.localScale();
            tr.SetLocalScale({sample(6, s.x), sample(7, s.y), sample(8, s.z)});
        }
    }
    for (const AnimationClip::Curve& c : curves) {
        if (c.property != AnimProperty::Setter || !c.setter) continue;
        if (c.hasSetterOwner && !c.setterOwner) continue;
        c.setter(c.Evaluate(t));
    }
}

// The caller must keep the clip and the list alive, because a listener may restart or free the
// playback. The check after the last event reports whether that last listener ended it.
bool ClipPlayback::FireEvents(const AnimationClip& clip, const std::vector<std::size_t>& events,
                              const std::function<bool()>& stillValid) {
    for (std::size_t i : events) {
        if (!stillValid()) return false;
        clip.eventAt(i).list.Invoke();
    }
    return stillValid();
}

}  // namespace pl
