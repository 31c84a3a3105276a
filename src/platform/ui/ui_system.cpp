/*
 * Answers two questions from one sort key: which element a press lands on, and in what order
 * elements are drawn. A pointer press goes through RoutePress to PressTarget, which relies on
 * Raycast, and then to Deliver, which leaves the object in pressed_; on later frames Advance reads
 * pressed_ to send drags and the release. Handlers may destroy the object they are called on, so
 * Deliver holds it through a Ref and tests that between calls.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/pointer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_input.h"
#include "platform/ui/ui_element.h"

namespace pl {
namespace {

// Drawing order of an object: later keys draw on top. `drawn` is false when the object is under no canvas or
// under a disabled one; `screen` tells a screen-space root canvas from a world-space one.
struct DrawKey {
    bool drawn = false;
    bool screen = false;
    int sortingOrder = 0;
    std::uint64_t rootId = 0;
    std::vector<std::size_t> path;  // sibling indices from the root canvas's object down

    // The path compares index by index: {0, 2} sorts before {0, 2, 1}, which sorts before {1}.
    // Elements of one object have equal keys, which is why DrawList sorts stably.
    [[nodiscard]] bool operator<(const DrawKey& o) const {
        if (sortingOrder != o.sortingOrder) return sortingOrder < o.sortingOrder;
        if (rootId != o.rootId) return rootId < o.rootId;
        return path < o.path;  // a parent's path is a prefix of its child's, so it sorts first
    }
};

std::size_t SiblingIndex(const GameObject& go) {
    const GameObject* p = go.parent();
    if (!p) return 0;
    const auto& ch = p->children();
    return static_cast<std::size_t>(std::find(ch.begin(), ch.end(), &go) - ch.begin());
}

// Walks up to the top of the hierarchy, so the last canvas met is the root one, and a single
// disabled canvas on the way leaves `drawn` false. DrawList builds the same key by another route;
// the two must agree, or a press would hit something other than what is drawn on top.
DrawKey KeyOf(const GameObject& go) {
    DrawKey key;
    const Canvas* root = nullptr;
    bool canvasesEnabled = true;
    std::vector<const GameObject*> chain;
    for (const GameObject* g = &go; g; g = g->parent()) {
        chain.push_back(g);
        if (const Canvas* c = g->GetComponent<Canvas>()) {
            root = c;
            if (!c->enabled()) canvasesEnabled = false;
        }
    }
    if (!root || !canvasesEnabled) return key;
    key.drawn = true;
    key.screen = root->renderMode == Canvas::RenderMode::ScreenSpace;
    key.sortingOrder = root->sortingOrder;
    key.rootId = root->GetInstanceID();
    // From the root canvas's object (exclusive) down to the object.
    const GameObject* rootObject = &root->gameObject();
    // Indices gathered above the root canvas are thrown away when its object is reached. The first
    // child of the canvas's third child gets {2, 0}.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (*it == rootObject) {
            key.path.clear();
            continue;
        }
        key.path.push_back(SiblingIndex(**it));
    }
    return key;
}

// Sort key for objects whatever their canvas (programmatic presses and listings).
DrawKey AnyKeyOf(const GameObject& go) {
    DrawKey k = KeyOf(go);
    // A key that is not drawn comes back with an empty path and sortingOrder 0; INT_MIN puts it
    // below objects on canvases with a negative order.
    if (!k.drawn && k.path.empty()) k.sortingOrder = INT_MIN;
    return k;
}

bool Alive(const UIElement* e) { return e && e->isActiveAndEnabled() && !e->gameObject().isMarkedForDestroy(); }

// Interactability is not tested: a handler that is not interactable still claims the press in
// PressTarget, and Deliver then skips its OnPress, so no parent reacts in its place.
bool HasHandler(const GameObject& go) {
    for (UIElement* e : go.GetComponents<UIElement>())
        if (Alive(e) && e->IsPressHandler()) return true;
    return false;
}

}  // namespace

UISystem::UISystem(Scene&) {
    pressSubscription_ = Engine::Get().OnPointerPressed().Subscribe([this](Vector2 p) { RoutePress(p); });
}

UISystem& UISystem::Get() { return Engine::Get().persistentScene().Extension<UISystem>(); }

UISystem* UISystem::Find() {
    if (!Engine::Exists()) return nullptr;
    return Engine::Get().persistentScene().FindExtension<UISystem>();
}

void UISystem::Register(UIElement& e) {
    for (const auto& r : elements_)
        if (r.get() == &e) return;
    elements_.push_back(Ref<UIElement>(&e));
}

void UISystem::Unregister(UIElement& e) {
    // Entries whose element no longer exists are swept out in the same pass.
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(),
                                   [&](const Ref<UIElement>& r) { return !r || r.get() == &e; }),
                    elements_.end());
}

std::vector<UIElement*> UISystem::Live() const {
    std::vector<UIElement*> out;
    for (const auto& r : elements_)
        if (UIElement* e = r.get(); Alive(e)) out.push_back(e);
    return out;
}

UIElement* UISystem::Raycast(const Vector2& position) const {
    UIElement* best = nullptr;
    DrawKey bestKey;
    for (UIElement* e : Live()) {
        if (!e->IsRaycastTarget()) continue;
        DrawKey key = KeyOf(e->gameObject());
        if (!key.drawn || !key.screen || !e->ScreenRect().Contains(position)) continue;
        // On equal keys the earlier registered element stays; both belong to one object, so
        // PressTarget ends at the same target.
        if (!best || bestKey < key) {
            best = e;
            bestKey = std::move(key);
        }
    }
    return best;
}

void UISystem::Deliver(GameObject& target, const Vector2& position) {
    Ref<GameObject> keep(&target);
    // Set before the handlers run; if one of them destroys the object, this reference empties too
    // and Advance does nothing.
    pressed_ = keep;
    for (UIElement* e : target.GetComponents<UIElement>()) {
        if (!keep) return;  // a listener destroyed the object
        if (Alive(e) && e->IsPressHandler() && e->IsInteractable()) e->OnPress(position);
    }
    if (!keep) return;
    // The list is copied as Refs before the first call, because OnPointerDown may add or remove
    // components while the loop runs. Disabled components are called too; only the destroy mark is
    // tested.
    std::vector<Ref<Component>> comps;
    for (const auto& c : target.components()) comps.push_back(Ref<Component>(c.get()));
    for (const auto& c : comps)
        if (c && !c->isMarkedForDestroy()) c->OnPointerDown();
}

GameObject* UISystem::PressTarget(const Vector2& position) const {
    UIElement* hit = Raycast(position);
    if (!hit) return nullptr;
    GameObject* target = &hit->gameObject();
    for (GameObject* g = target; g; g = g->parent()) {
        if (HasHandler(*g)) return g;
        // The canvas's own object is tested for a handler before the climb stops. Nothing above
        // the nearest canvas is asked, even when that canvas is nested in another.
        if (g->GetComponent<Canvas>()) break;
    }
    return target;
}

bool UISystem::Reachable(const GameObject& go) const {
    const Vector2 c = RectTransform::RectOf(go).center();
    // The upper bounds are exclusive: at width 1920 a centre at 1919.5 passes and one at 1920 does
    // not. Being a negated test, it also rejects NaN.
    if (!(c.x >= 0.f && c.y >= 0.f && c.x < static_cast<float>(Screen::width()) &&
          c.y < static_cast<float>(Screen::height())))
        return false;
    return PressTarget(c) == &go;
}

bool UISystem::RoutePress(const Vector2& position) {
    GameObject* target = PressTarget(position);
    Ref<TextInput> focusedBefore = focused_;
    // Stored before any handler or listener runs, so they read the result of this press and not of
    // the one before.
    lastConsumed_ = target != nullptr;
    pressed_.reset();
    if (!target) {
        if (focusedBefore) focusedBefore->DeactivateInputField();
        unconsumed_.Raise(position);
        return false;
    }
    if (focusedBefore && &focusedBefore->gameObject() != target) focusedBefore->DeactivateInputField();
    Deliver(*target, position);
    return true;
}

// Unlike RoutePress, this ignores whatever covers the object and leaves lastConsumed_ as it was.
// Objects under a world-space canvas or under none qualify too.
bool UISystem::Press(const std::string& objectName) {
    GameObject* best = nullptr;
    DrawKey bestKey;
    for (UIElement* e : Live()) {
        GameObject& go = e->gameObject();
        if (go.name != objectName || !e->IsPressHandler() || !e->IsInteractable()) continue;
        DrawKey key = AnyKeyOf(go);
        if (!best || bestKey < key) {
            best = &go;
            bestKey = std::move(key);
        }
    }
    if (!best) return false;
    Ref<GameObject> target(best);
    const Vector2 centre = RectTransform::RectOf(*best).center();
    if (focused_ && &focused_->gameObject() != best) focused_->DeactivateInputField();
    if (!target) return true;
    Deliver(*target, centre);
    if (target) {
        for (UIElement* e : target->GetComponents<UIElement>())
            if (Alive(e) && e->IsPressHandler() && e->IsInteractable()) e->OnRelease(centre, true);
    }
    // Without this, Advance would send a second release for the same tap.
    pressed_.reset();
    return true;
}

std::vector<std::string> UISystem::Pressables() const {
    std::vector<std::pair<DrawKey, const GameObject*>> found;
    for (UIElement* e : Live()) {
        const GameObject& go = e->gameObject();
        if (!e->IsPressHandler() || !e->IsInteractable()) continue;
        if (std::any_of(found.begin(), found.end(), [&](const auto& f) { return f.second == &go; })) continue;
        if (!Reachable(go)) continue;
        found.emplace_back(AnyKeyOf(go), &go);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return b.first < a.first; });
    std::vector<std::string> names;
    for (const auto& f : found) names.push_back(f.second->name);
    return names;
}

std::vector<UIElement*> UISystem::DrawOrder() const {
    std::vector<UIElement*> out;
    for (const DrawItem& d : DrawList()) out.push_back(d.element);
    return out;
}

std::vector<UISystem::DrawItem> UISystem::DrawList() const {
    // KeyOf for every element, each object's key made once from its parent's: elements of a canvas share
    // their ancestors.
    struct Known {
        DrawKey key;
        const Canvas* root = nullptr;  // the top-most canvas of the chain
        bool canvasesEnabled = true;
    };
    std::unordered_map<const GameObject*, Known> known;
    // The returned references point into `known` and stay valid while the recursion adds entries,
    // because unordered_map does not move its elements on a rehash.
    const std::function<const Known&(const GameObject&)> keyOf = [&](const GameObject& go) -> const Known& {
        if (auto it = known.find(&go); it != known.end()) return it->second;
        Known k;
        if (const GameObject* p = go.parent()) k = keyOf(*p);
        const Canvas* c = go.GetComponent<Canvas>();
        if (c && !c->enabled()) k.canvasesEnabled = false;
        // The parent is settled first, so the canvas nearest the top becomes the root, and a
        // nested one just adds its sibling index to the path.
        if (c && !k.root) {  // the top-most canvas: the path runs from below its object
            k.root = c;
            k.key.path.clear();
        } else {
            k.key.path.push_back(SiblingIndex(go));
        }
        return known.emplace(&go, std::move(k)).first->second;
    };
    std::vector<std::pair<DrawKey, DrawItem>> keyed;
    for (UIElement* e : Live()) {
        const Known& k = keyOf(e->gameObject());
        if (!k.root || !k.canvasesEnabled) continue;
        DrawKey key = k.key;
        key.drawn = true;
        key.screen = k.root->renderMode == Canvas::RenderMode::ScreenSpace;
        key.sortingOrder = k.root->sortingOrder;
        key.rootId = k.root->GetInstanceID();
        keyed.emplace_back(std::move(key), DrawItem{e, k.root});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DrawItem> out;
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(k.second);
    return out;
}

TextInput* UISystem::focused() const { return focused_.get(); }

void UISystem::Focus(TextInput* input) {
    // Passing null only ends the current edit.
    if (focused_ && focused_.get() != input) focused_->DeactivateInputField();
    focused_ = Ref<TextInput>(input);
}

void UISystem::Unfocus(const TextInput& input) {
    // An input that has already lost the focus to another cannot clear the newer focus.
    if (focused_.get() == &input) focused_.reset();
}

void UISystem::Advance(float) {
    GameObject* target = pressed_.get();
    if (!target) return;
    const Vector2 p = Pointer::position();
    if (Pointer::held()) {
        for (UIElement* e : target->GetComponents<UIElement>())
            if (Alive(e) && e->IsPressHandler() && e->IsInteractable()) e->OnDrag(p);
        return;
    }
    // Cleared before the handlers run, so that a new press started by one of them is not wiped
    // afterwards.
    pressed_.reset();
    const bool inside = RectTransform::RectOf(*target).Contains(p);
    Ref<GameObject> keep(target);
    for (UIElement* e : target->GetComponents<UIElement>()) {
        if (!keep) return;
        // Interactability is not asked here: a handler that stopped being interactable since the
        // press still gets its OnRelease.
        if (Alive(e) && e->IsPressHandler()) e->OnRelease(p, inside);
    }
}

}  // namespace pl
