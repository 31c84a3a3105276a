/*
 * Owns the scenes and drives components from registration to freeing. New components are
 * registered in creation order, and while a build scope is open their Awake waits until the
 * outermost scope closes. Destroy only marks and queues; FlushDestroyed later runs OnDisable and
 * OnDestroy, stops the routines, unregisters and frees, in that order. Hooks may call back into
 * the engine at nearly any point, so state flags change before a hook runs, queues are walked by
 * index or popped first, and queued targets are held by Ref, which is tested before use.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "platform/core/application.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/input/pointer.h"

namespace pl {
namespace {
Engine* current = nullptr;

// Depth first, a parent always ahead of its children; the root itself comes first.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (GameObject* c : root.children()) CollectSubtree(*c, out);
}
}  // namespace

// While running is true the coroutine is on the call stack and its frame must not be destroyed.
// Stopping then only sets stopped, and ResumeOne destroys the frame once control is back. A null
// handle means the frame is gone.
struct Engine::RoutineRec {
    std::uint64_t id;
    Ref<Component> owner;
    Routine::Handle handle;
    bool running = false;
    bool stopped = false;
};

Engine::Engine() {
    if (current) {
        // Two engines would share the static facades and the object table: a programming error, also in release.
        std::fputs("pl::Engine: only one engine may exist at a time\n", stderr);
        std::abort();
    }
    // Set ahead of the rest, so that code reached from here on can already use Engine::Get().
    current = this;
    Time::Reset();
    Pointer::Reset();
    Application::ResetQuit();
    persistent_ = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
    active_ = std::make_unique<Scene>(-1, "Empty");
}

Engine::~Engine() {
    // Routine frames go first, while the components and objects their locals may refer to still
    // exist.
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    UnloadScene(active_);
    UnloadScene(persistent_);
    // Cleared last, because OnDisable and OnDestroy hooks run during the unloads above and may use
    // the static facades.
    current = nullptr;
}

Engine& Engine::Get() {
    assert(current && "no Engine exists");
    return *current;
}

bool Engine::Exists() { return current != nullptr; }

// --- scenes ----------------------------------------------------------------------------------------------

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    builders_[buildIndex] = {std::move(name), std::move(builder)};
}

Scene& Engine::activeScene() { return *active_; }

// This order decides the Find functions: a match in the active scene wins over one in the
// persistent scene.
std::vector<Scene*> Engine::loadedScenes() { return {active_.get(), persistent_.get()}; }

void Engine::RequestLoad(int buildIndex) {
    if (!HasScene(buildIndex)) {
        Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    pendingLoad_ = buildIndex;
}

bool Engine::LoadSceneNow(int buildIndex) {
    if (!HasScene(buildIndex)) {
        Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    BuildScene(buildIndex);
    return true;
}

// Callers check HasScene first: at() throws for an unknown index, and by then the old scene is
// already gone.
void Engine::BuildScene(int buildIndex) {
    UnloadScene(active_);
    const auto& [name, builder] = builders_.at(buildIndex);
    active_ = std::make_unique<Scene>(buildIndex, name);
    // Opened after active_ is replaced and closed on return, so each deferred Awake finds the
    // finished new scene as the active one.
    BuildScope scope;
    EventLog::Emit("scene", {{"index", buildIndex}});
    builder(*active_);
}

void Engine::UnloadScene(std::unique_ptr<Scene>& scene) {
    if (!scene) return;
    // Disable and destroy every component of the scene as a Destroy would, then free the scene whole.
    std::vector<GameObject*> objs;
    // A snapshot of the objects, since a hook may add to the scene's own list while it is being
    // walked.
    for (const auto& o : scene->objects_) objs.push_back(o.get());
    // All OnDisable calls come before the first OnDestroy, so during OnDisable a component can
    // still reach others that have not been torn down.
    for (GameObject* o : objs) {
        o->marked_ = true;
        for (auto& c : o->components_) {
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
        }
    }
    for (GameObject* o : objs)
        for (auto& c : o->components_) {
            c->marked_ = true;
            if (c->awoken_) {
                c->awoken_ = false;
                c->OnDestroy();
            }
        }
    for (GameObject* o : objs)
        for (auto& c : o->components_) {
            // Must precede the reset: routines are matched through their owner, and the registry
            // holds raw pointers to these components.
            StopRoutinesOf(*c);
            Unregister(*c);
        }
    scene.reset();
    CompactComponents();
}

void Engine::DontDestroyOnLoad(GameObject& go) {
    if (go.parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: '" + go.name + "'");
        return;
    }
    Scene& from = *go.scene_;
    if (&from == persistent_.get()) return;
    std::vector<GameObject*> tree;
    // The whole subtree moves, because a child left behind would be freed with the old scene while
    // its parent still pointed to it. Only the owning pointers change hands; the objects keep
    // their addresses, so parent and child links stay valid.
    CollectSubtree(go, tree);
    const std::unordered_set<GameObject*> moving(tree.begin(), tree.end());
    auto& src = from.objects_;
    for (auto it = src.begin(); it != src.end();) {
        if (moving.count(it->get())) {
            (*it)->scene_ = persistent_.get();
            persistent_->objects_.push_back(std::move(*it));
            it = src.erase(it);
        } else {
            ++it;
        }
    }
}

// --- building --------------------------------------------------------------------------------------------

Engine::BuildScope::BuildScope() { ++Engine::Get().buildDepth_; }

Engine::BuildScope::~BuildScope() {
    Engine& e = Engine::Get();
    // Instantiate inside a scene builder raises the depth from 1 to 2 and drops it back to 1, so
    // its components wait for the scene's scope to close.
    if (--e.buildDepth_ > 0) return;
    // Components added by an Awake below are appended and handled in the same loop.
    for (std::size_t i = 0; i < e.deferredSync_.size(); ++i)
        if (Component* c = e.deferredSync_[i].get()) c->Sync();
    e.deferredSync_.clear();
}

GameObject& Engine::Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                                GameObject* parent) {
    assert(t.build && "Instantiate of an empty template");
    // Parent and pose are set while the scope is open, so Awake sees both. Unless an outer scope
    // is open, Awake has run by the time the caller gets the reference, and fields set afterwards
    // come too late for it.
    BuildScope scope;
    Scene& scene = parent ? parent->scene() : *active_;
    GameObject& root = t.build(scene);
    if (parent) root.SetParent(parent, false);
    root.transform().SetPositionAndRotation(position, rotation);
    return root;
}

// Numbers must arrive in rising order, as Register hands them out; Remove depends on it for its
// binary search.
void Engine::CreationList::Add(Component& c) {
    items.push_back(&c);
    orders.push_back(c.order_);
}

// With orders {2, 5, 9}, removing 5 nulls items[1] and leaves the number in place, so later
// searches still work. A component that is not in this list, say number 6, lands on 9 and returns.
void Engine::CreationList::Remove(const Component& c) {
    const auto it = std::lower_bound(orders.begin(), orders.end(), c.order_);
    if (it == orders.end() || *it != c.order_) return;
    Component*& entry = items[static_cast<std::size_t>(it - orders.begin())];
    // A second removal finds null here and returns, which keeps dead from being counted twice.
    if (entry != &c) return;
    entry = nullptr;
    ++dead;
}

void Engine::CreationList::CompactIfSparse() {
    // With 10 entries, 2 dead give 8 < 10 and nothing happens; 3 dead give 12 and the list shrinks
    // to 7.
    if (dead == 0 || dead * 4 < items.size()) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        items[out] = items[i];
        orders[out] = orders[i];
        ++out;
    }
    items.resize(out);
    orders.resize(out);
    dead = 0;
}

void Engine::Register(Component& c) {
    c.order_ = ++componentOrder_;
    components_.Add(c);
    // Read once, here: a component whose passes() changes later stays in the lists it was first
    // given. A value of 5 (kUpdate and kFixedUpdate) puts it in lists 0 and 2.
    const unsigned passes = c.passes();
    for (int p = 0; p < kPassCount; ++p)
        if (passes & (1u << p)) passLists_[p].Add(c);
}

void Engine::Unregister(Component& c) {
    components_.Remove(c);
    for (CreationList& list : passLists_) list.Remove(c);
}

void Engine::DeferSync(Component& c) { deferredSync_.emplace_back(&c); }

void Engine::QueueStart(Component& c) {
    // Toggling a component off and on before its Start must not queue it twice.
    if (c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
}

void Engine::RunStarts() {
    // By index, since a Start may enable further components, which join this queue and are started
    // in the same run.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c) continue;
        c->startQueued_ = false;
        // A component disabled since it was queued is skipped with its flag cleared, so its next
        // OnEnable queues it again.
        if (c->live_ && !c->started_ && !c->marked_) {
            c->started_ = true;
            c->Start();
        }
    }
    startQueue_.clear();
}

// --- destruction -----------------------------------------------------------------------------------------

void Engine::Destroy(GameObject& go) {
    if (go.marked_) return;
    // Marking the whole subtree keeps Sync from delivering further hooks to it. Only the root is
    // queued, as FreeObject collects the children again.
    std::vector<GameObject*> tree;
    CollectSubtree(go, tree);
    for (GameObject* o : tree) {
        o->marked_ = true;
        for (auto& c : o->components_) c->marked_ = true;
    }
    destroyObjects_.emplace_back(&go);
}

void Engine::Destroy(Component& c) {
    if (c.marked_) return;
    c.marked_ = true;
    destroyComponents_.emplace_back(&c);
}

void Engine::Destroy(GameObject& go, float seconds) {
    if (seconds <= 0.f) {
        Destroy(go);
        return;
    }
    // Stored as an absolute game time: 2.5 seconds asked for at time 10 gives 12.5.
    delayed_.push_back({Ref<GameObject>(&go), Time::time() + seconds});
}

void Engine::FreeComponent(Component& c) {
    if (c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
    if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
    }
    StopRoutinesOf(c);
    Unregister(c);
    auto& list = c.owner_->components_;
    // This deletes the component, so c must not be used afterwards.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }), list.end());
}

void Engine::FreeObject(GameObject& root) {
    std::vector<GameObject*> tree;
    CollectSubtree(root, tree);
    for (GameObject* o : tree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.live_) {
                c.live_ = false;
                c.OnDisable();
            }
        }
    for (GameObject* o : tree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.awoken_) {
                c.awoken_ = false;
                c.OnDestroy();
            }
        }
    // Hooks above may have added children or components; collect again before freeing.
    tree.clear();
    CollectSubtree(root, tree);
    for (GameObject* o : tree)
        for (auto& c : o->components_) {
            StopRoutinesOf(*c);
            Unregister(*c);
        }
    // Without this the surviving parent would keep a pointer to a freed child.
    if (GameObject* p = root.parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &root), sib.end());
    }
    const std::unordered_set<GameObject*> dead(tree.begin(), tree.end());
    auto& objs = root.scene_->objects_;
    // Move the dying objects out first, so that their destructors run on a consistent scene list.
    std::vector<std::unique_ptr<GameObject>> dying;
    for (auto& o : objs)
        if (dead.count(o.get())) dying.push_back(std::move(o));
    // Moving the owners out left null entries, which are dropped here.
    objs.erase(std::remove(objs.begin(), objs.end(), nullptr), objs.end());
    dying.clear();
}

// Hooks may destroy more while this runs; the loop goes on until both queues are empty, so those
// are freed in the same call. Each entry is popped before it is freed, and one already freed along
// with its parent reads as null and is skipped.
void Engine::FlushDestroyed() {
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        if (!destroyComponents_.empty()) {
            Ref<Component> c = destroyComponents_.front();
            destroyComponents_.pop_front();
            if (c) FreeComponent(*c);
            continue;
        }
        Ref<GameObject> g = destroyObjects_.front();
        destroyObjects_.pop_front();
        if (g) FreeObject(*g);
    }
    CompactComponents();
}

void Engine::CompactComponents() {
    components_.CompactIfSparse();
    for (CreationList& list : passLists_) list.CompactIfSparse();
}

// --- routines --------------------------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
    // The routine runs at once up to its first suspension, before the caller gets the handle. Its
    // record is stored beforehand, so it can be stopped from inside; the reference survives growth
    // of routines_, which holds pointers to the records.
    auto rec = std::make_unique<RoutineRec>();
    rec->id = nextRoutineId_++;
    rec->owner = Ref<Component>(&owner);
    rec->handle = routine.Release();
    RoutineRec& r = *rec;
    routines_.push_back(std::move(rec));
    const RoutineHandle h{r.id};
    ResumeOne(r);
    return h;
}

void Engine::ResumeOne(RoutineRec& r) {
    if (!r.handle || r.stopped) return;
    r.running = true;
    r.handle.resume();
    r.running = false;
    // Either the routine finished or something it called stopped it; only now is its frame free to
    // be destroyed.
    if (r.stopped || r.handle.done()) {
        r.handle.destroy();
        r.handle = {};
        r.stopped = true;
    }
}

// An unknown or finished id has no effect. The record itself stays until ResumeRoutines erases it,
// so stopping is possible while the list is being walked.
void Engine::StopRoutine(RoutineHandle h) {
    for (auto& r : routines_) {
        if (r->id != h.id) continue;
        r->stopped = true;
        if (!r->running && r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
    }
}

// Has to run while the owner is alive, since records are matched by the address its Ref yields.
void Engine::StopRoutinesOf(const Component& owner) {
    for (auto& r : routines_) {
        if (r->stopped || r->owner.get() != &owner) continue;
        r->stopped = true;
        if (!r->running && r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
    }
}

void Engine::StopInactiveRoutines() {
    for (auto& r : routines_) {
        if (r->stopped) continue;
        Component* c = r->owner.get();
        // Only the object's active state counts: disabling a component leaves its routines going,
        // while deactivating the object ends them for good.
        if (c && c->gameObject().activeInHierarchy()) continue;
        r->stopped = true;
        if (!r->running && r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
    }
}

void Engine::ResumeRoutines() {
    // Fixed up front, so routines started during this pass, which already ran to their first
    // suspension, are not visited again in it.
    const std::size_t n = routines_.size();
    const double now = Time::time();
    const std::uint64_t frame = Time::frameCount();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineRec& r = *routines_[i];
        if (r.stopped || !r.handle || !r.owner) continue;
        const auto& p = r.handle.promise();
        // The small tolerance absorbs the rounding of summed frame times (60 frames of 1/120 s are 0.5 s).
        if (frame > p.suspendFrame && now + 1e-6 >= p.resumeAt) ResumeOne(r);
    }
    // Erasing waits until the walk is over, so the indices above hold. Routines whose owner has
    // vanished are destroyed here too.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const auto& r) {
                                       if (!r->owner && r->handle && !r->running) {
                                           r->handle.destroy();
                                           r->handle = {};
                                           r->stopped = true;
                                       }
                                       return r->stopped && !r->running;
                                   }),
                    routines_.end());
}

std::size_t Engine::routineCount() const {
    // Stopped records may still be waiting to be erased, so the size of the list would be too
    // high.
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->stopped; }));
}

// --- finds -----------------------------------------------------------------------------------------------

GameObject* FindWithTag(const std::string& tag) {
    for (Scene* s : Engine::Get().loadedScenes())
        if (GameObject* g = s->FindWithTag(tag)) return g;
    return nullptr;
}

std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (Scene* s : Engine::Get().loadedScenes())
        for (GameObject* g : s->FindGameObjectsWithTag(tag)) out.push_back(g);
    return out;
}

GameObject* FindObject(const std::string& name) {
    for (Scene* s : Engine::Get().loadedScenes())
        if (GameObject* g = s->Find(name)) return g;
    return nullptr;
}

}  // namespace pl
