#pragma once
// Engine: the scenes, the component registry, deferred destruction, routines and the frame loop. One engine
// exists at a time (the game's, or a test's); the static facades (SceneManager, Time, Destroy, Instantiate,
// Find*) reach it.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"

namespace pl {

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    [[nodiscard]] static Engine& Get();
    [[nodiscard]] static bool Exists();

    // --- scenes ------------------------------------------------------------------------------------------
    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    [[nodiscard]] int sceneCount() const { return static_cast<int>(builders_.size()); }
    [[nodiscard]] bool HasScene(int buildIndex) const { return builders_.count(buildIndex) != 0; }
    // Replaces the active scene now (start-up and tests). Returns false for an unknown index.
    bool LoadSceneNow(int buildIndex);
    // Replaces the active scene at the end of this frame (step 8). The last request of a frame wins.
    void RequestLoad(int buildIndex);
    [[nodiscard]] Scene& activeScene();
    [[nodiscard]] Scene& persistentScene() { return *persistent_; }
    [[nodiscard]] std::vector<Scene*> loadedScenes();
    // Moves a root object (and its subtree) into the scene that survives scene loads.
    void DontDestroyOnLoad(GameObject& go);

    // --- building ----------------------------------------------------------------------------------------
    // While a build scope is open, new components are not awoken; when the outermost scope closes, they get
    // Awake and OnEnable in creation order. Scene and template builders run inside one, so Awake sees every
    // field the builder set.
    class BuildScope {
    public:
        BuildScope();
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
    };
    [[nodiscard]] bool building() const { return buildDepth_ > 0; }
    GameObject& Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                            GameObject* parent = nullptr);

    // --- destruction -------------------------------------------------------------------------------------
    void Destroy(GameObject& go);
    void Destroy(Component& c);
    // Destroys after `seconds` of scaled game time.
    void Destroy(GameObject& go, float seconds);

    // --- routines ----------------------------------------------------------------------------------------
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle h);
    void StopRoutinesOf(const Component& owner);
    [[nodiscard]] std::size_t routineCount() const;

    // --- frame -------------------------------------------------------------------------------------------
    // Runs one frame of `realDt` seconds of real time (see frame_loop.h for the order).
    void Frame(float realDt);
    // Raised in step 1 when the pointer went down this frame, with its position (UI and scene presses).
    Event<Vector2>& OnPointerPressed() { return pointerPressed_; }
    // Frees what was marked for destruction (step 8); also useful in tests between frames.
    void FlushDestroyed();

    // Every registered component in creation order. A freed component leaves a null entry that a later
    // end of frame squeezes out, so readers skip nulls; componentCount() is the number of live entries.
    [[nodiscard]] const std::vector<Component*>& components() const { return components_.items; }
    [[nodiscard]] std::size_t componentCount() const { return components_.items.size() - components_.dead; }

private:
    friend class Component;
    friend class GameObject;
    friend class Scene;

    struct RoutineRec;
    struct DelayedDestroy {
        Ref<GameObject> target;
        double at;
    };

    void Register(Component& c);
    // Clears a freed component's entries in the registry and the pass lists (they read null from now on).
    void Unregister(Component& c);
    void DeferSync(Component& c);
    void QueueStart(Component& c);
    void RunStarts();
    void ResumeRoutines();
    void ResumeOne(RoutineRec& r);
    void StopInactiveRoutines();
    void FreeObject(GameObject& root);
    void FreeComponent(Component& c);
    void UnloadScene(std::unique_ptr<Scene>& scene);
    void CompactComponents();
    void BuildScene(int buildIndex);
    template <class F>
    void ForEachLive(unsigned pass, F&& f);

    std::map<int, std::pair<std::string, SceneBuilder>> builders_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    int pendingLoad_ = -1;

    int buildDepth_ = 0;
    std::vector<Ref<Component>> deferredSync_;
    std::vector<Ref<Component>> startQueue_;
    // Components in creation order, each beside its creation number. Freeing one finds its entry by that
    // number (a binary search, no walk) and leaves a null there; the nulls are squeezed out at the end of a
    // frame only once they make up a quarter of the list, so freeing costs amortised constant time however
    // many components live, and the order of the rest never changes.
    struct CreationList {
        std::vector<Component*> items;
        std::vector<std::uint64_t> orders;
        std::size_t dead = 0;
        void Add(Component& c);
        void Remove(const Component& c);
        void CompactIfSparse();
    };
    CreationList components_;
    // Per pass (Update, LateUpdate, FixedUpdate), the components taking part in it, in creation order, so
    // that the passes skip the many components that have no per-frame work.
    static constexpr int kPassCount = 3;
    CreationList passLists_[kPassCount];
    std::uint64_t componentOrder_ = 0;

    std::deque<Ref<GameObject>> destroyObjects_;
    std::deque<Ref<Component>> destroyComponents_;
    std::vector<DelayedDestroy> delayed_;

    std::vector<std::unique_ptr<RoutineRec>> routines_;
    std::uint64_t nextRoutineId_ = 1;

    double fixedAccumulator_ = 0.0;
    Event<Vector2> pointerPressed_;
};

// --- facades ---------------------------------------------------------------------------------------------
class SceneManager {
public:
    static void LoadScene(int buildIndex) { Engine::Get().RequestLoad(buildIndex); }
    [[nodiscard]] static Scene& GetActiveScene() { return Engine::Get().activeScene(); }
    [[nodiscard]] static int sceneCountInBuildSettings() { return Engine::Get().sceneCount(); }
};

inline void Destroy(GameObject& go) { Engine::Get().Destroy(go); }
inline void Destroy(Component& c) { Engine::Get().Destroy(c); }
inline void Destroy(GameObject& go, float seconds) { Engine::Get().Destroy(go, seconds); }
inline void DontDestroyOnLoad(GameObject& go) { Engine::Get().DontDestroyOnLoad(go); }
inline GameObject& Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                               GameObject* parent = nullptr) {
    return Engine::Get().Instantiate(t, position, rotation, parent);
}
// Searches every loaded scene (the persistent one last); active objects only.
[[nodiscard]] GameObject* FindWithTag(const std::string& tag);
[[nodiscard]] std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
[[nodiscard]] GameObject* FindObject(const std::string& name);
template <class T>
[[nodiscard]] T* FindObjectOfType(bool includeInactive = false) {
    for (Scene* s : Engine::Get().loadedScenes())
        if (T* t = s->FindObjectOfType<T>(includeInactive)) return t;
    return nullptr;
}

}  // namespace pl
