// Order of the lifecycle hooks for objects created, enabled, disabled, deactivated, destroyed mid-pass and
// across a scene load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/frame_loop.h"

namespace pl {
namespace {

// Records every lifecycle hook of the Probe components as "id.Hook" in this one list, which the
// tests clear and compare with an expected order. The table cases build a scene, run one frame,
// act, and run a second frame. The other tests use the same probes to check handles, update order
// after frees and templates, or check rotations and transforms alone. The list is shared by the
// whole program run, so a test has to clear it before the part it measures.
std::vector<std::string> calls;

class Probe : public Component {
public:
    std::string id = "p";
    // Runs inside Update, after the call is logged, so whatever it triggers appears behind
    // "id.Update" in the list.
    std::function<void(Probe&)> onUpdate;
    void Awake() override { calls.push_back(id + ".Awake"); }
    void OnEnable() override { calls.push_back(id + ".OnEnable"); }
    void Start() override { calls.push_back(id + ".Start"); }
    void Update() override {
        calls.push_back(id + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { calls.push_back(id + ".LateUpdate"); }
    // Logs nothing until it is resumed, so the place of "id.routine" in the list is the point in
    // the frame where routines go on.
    Routine NextFrameMark() {
        co_await NextFrame();
        calls.push_back(id + ".routine");
    }
    void OnDisable() override { calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }
};

// One row of the table: the hooks are compared in two parts, so a hook that arrives a frame early
// or late fails as surely as one out of order.
struct LifecycleCase {
    const char* name;
    // Builds the scene's content; may keep pointers for the action.
    std::function<void(Scene&)> build;
    // Runs after the first frame (calls are cleared before it).
    std::function<void(Scene&)> action;
    std::vector<std::string> expectBuild;   // calls during the load and the first frame
    std::vector<std::string> expectAction;  // calls during the action and the next frame
};

// The id is set after AddComponent, so Awake logs it only where Awake is held back, as in a scene
// builder, a template or a BuildScope.
Probe& AddProbe(GameObject& go, const std::string& id) {
    Probe& p = go.AddComponent<Probe>();
    p.id = id;
    return p;
}

class LifecycleTable : public testing::TestWithParam<LifecycleCase> {};

// One frame runs before the action and one after it. The cases that test for frameCount() == 2
// depend on that, so another frame here would move their trigger into the wrong list.
TEST_P(LifecycleTable, HooksRunInOrder) {
    const LifecycleCase& c = GetParam();
    Engine engine;
    calls.clear();
    engine.RegisterScene(0, "A", c.build);
    engine.RegisterScene(1, "B", [](Scene& s) { AddProbe(s.CreateObject("b"), "b"); });
    engine.LoadSceneNow(0);
    engine.Frame(0.01f);
    EXPECT_EQ(calls, c.expectBuild);
    calls.clear();
    // Null in cases where the second frame itself brings the change, or where nothing should
    // change.
    if (c.action) c.action(engine.activeScene());
    engine.Frame(0.01f);
    EXPECT_EQ(calls, c.expectAction);
}

// What a lone probe "a" logs from the load to the end of the first frame.
const std::vector<std::string> kOneFrame = {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"};

// The last argument turns a case's name into its test name, so gtest needs it to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Core, LifecycleTable,
    testing::Values(LifecycleCase{"SceneObjectsAwakeAfterBuild",
                                  [](Scene& s) {
                                      // Awake and OnEnable run as a pair for each object in turn,
                                      // while Start, Update and LateUpdate are separate passes
                                      // over all of them.
                                      AddProbe(s.CreateObject("a"), "a");
                                      AddProbe(s.CreateObject("c"), "c");
                                  },
                                  nullptr,
                                  {"a.Awake", "a.OnEnable", "c.Awake", "c.OnEnable", "a.Start", "c.Start", "a.Update",
                                   "c.Update", "a.LateUpdate", "c.LateUpdate"},
                                  {"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}},
                    LifecycleCase{"DisabledComponentAwakesButDoesNotStart",
                                  [](Scene& s) { AddProbe(s.CreateObject("a"), "a").SetEnabled(false); },
                                  [](Scene& s) { s.Find("a")->GetComponent<Probe>()->SetEnabled(true); },
                                  {"a.Awake"},
                                  {"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},
                    LifecycleCase{"InactiveObjectWaitsForActivation",
                                  [](Scene& s) {
                                      // Deactivated before the build ends, so the load calls no
                                      // hook, not even Awake. Activation later brings the full
                                      // first-frame order; the action looks the object up with
                                      // FindAny because it is inactive.
                                      GameObject& go = s.CreateObject("a");
                                      AddProbe(go, "a");
                                      go.SetActive(false);
                                  },
                                  [](Scene& s) { s.FindAny("a")->SetActive(true); },
                                  {},
                                  {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},
                    LifecycleCase{"DeactivatingParentDisablesChildren",
                                  [](Scene& s) {
                                      // Switching off the parent disables its own probe first and
                                      // then the child's, and neither gets an Update in the frame
                                      // that follows.
                                      GameObject& p = s.CreateObject("a");
                                      AddProbe(p, "a");
                                      AddProbe(s.CreateObject("kid", &p), "k");
                                  },
                                  [](Scene& s) { s.Find("a")->SetActive(false); },
                                  {"a.Awake", "a.OnEnable", "k.Awake", "k.OnEnable", "a.Start", "k.Start", "a.Update",
                                   "k.Update", "a.LateUpdate", "k.LateUpdate"},
                                  {"a.OnDisable", "k.OnDisable"}},
                    LifecycleCase{"DestroyedMidPassSkipsLaterPassesAndFreesAtFrameEnd",
                                  [](Scene& s) {
                                      Probe& a = AddProbe(s.CreateObject("a"), "a");
                                      AddProbe(s.CreateObject("c"), "c");
                                      // Update runs in creation order, so "a" marks "c" for
                                      // destruction before its turn comes: "c" misses Update and
                                      // LateUpdate of that frame, and its OnDisable and OnDestroy
                                      // follow at the end.
                                      a.onUpdate = [](Probe& self) {
                                          if (Time::frameCount() == 2) Destroy(*self.gameObject().scene().Find("c"));
                                      };
                                  },
                                  nullptr,
                                  {"a.Awake", "a.OnEnable", "c.Awake", "c.OnEnable", "a.Start", "c.Start", "a.Update",
                                   "c.Update", "a.LateUpdate", "c.LateUpdate"},
                                  {"a.Update", "a.LateUpdate", "c.OnDisable", "c.OnDestroy"}},
                    LifecycleCase{"CreatedDuringUpdateStartsNextFrame",
                                  [](Scene& s) {
                                      Probe& a = AddProbe(s.CreateObject("a"), "a");
                                      a.onUpdate = [](Probe& self) {
                                          // Restricts the creation to the second frame, so just
                                          // one newcomer appears. It gets Awake and OnEnable in
                                          // the middle of that frame's Update pass, but no Start
                                          // or Update of its own yet.
                                          if (Time::frameCount() != 2) return;
                                          Engine::BuildScope scope;  // as Instantiate does: Awake sees the id
                                          AddProbe(self.gameObject().scene().CreateObject("n"), "n");
                                      };
                                  },
                                  nullptr,
                                  kOneFrame,
                                  {"a.Update", "n.Awake", "n.OnEnable", "a.LateUpdate"}},
                    LifecycleCase{"SceneLoadDestroysOldSceneAtFrameEnd",
                                  [](Scene& s) { AddProbe(s.CreateObject("a"), "a"); },
                                  [](Scene&) { SceneManager::LoadScene(1); },
                                  kOneFrame,
                                  {"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy", "b.Awake", "b.OnEnable"}},
                    LifecycleCase{"DontDestroyOnLoadSurvivesSceneLoad",
                                  [](Scene& s) {
                                      GameObject& go = s.CreateObject("a");
                                      AddProbe(go, "a");
                                      // Marked while the scene is still being built. The later
                                      // load of scene 1 then calls neither OnDisable nor OnDestroy
                                      // on it, and "b" wakes at the end of the same frame.
                                      DontDestroyOnLoad(go);
                                  },
                                  [](Scene&) { SceneManager::LoadScene(1); },
                                  kOneFrame,
                                  {"a.Update", "a.LateUpdate", "b.Awake", "b.OnEnable"}},
                    LifecycleCase{"RoutinesResumeAfterUpdateAndBeforeLateUpdate",
                                  [](Scene& s) { AddProbe(s.CreateObject("a"), "a"); },
                                  [](Scene& s) {
                                      // Started between two frames, so the wait for the next frame
                                      // is over in the very next one, after the Update pass.
                                      Probe& a = *s.Find("a")->GetComponent<Probe>();
                                      a.StartRoutine(a.NextFrameMark());
                                  },
                                  kOneFrame,
                                  {"a.Update", "a.routine", "a.LateUpdate"}},
                    LifecycleCase{"DestroyingAComponentLeavesTheObject",
                                  [](Scene& s) {
                                      // Both probes sit on one object. Destroying the second
                                      // before the frame takes away its Update at once, while the
                                      // object and the first probe carry on.
                                      GameObject& go = s.CreateObject("a");
                                      AddProbe(go, "a");
                                      AddProbe(go, "c");
                                  },
                                  [](Scene& s) { Destroy(*s.Find("a")->GetComponents<Probe>()[1]); },
                                  {"a.Awake", "a.OnEnable", "c.Awake", "c.OnEnable", "a.Start", "c.Start", "a.Update",
                                   "c.Update", "a.LateUpdate", "c.LateUpdate"},
                                  {"a.Update", "a.LateUpdate", "c.OnDisable", "c.OnDestroy"}}),
    [](const testing::TestParamInfo<LifecycleCase>& info) { return std::string(info.param.name); });

TEST(Core, RefReadsEmptyOnceTargetIsFreed) {
    Engine engine;
    engine.RegisterScene(0, "A", [](Scene& s) { AddProbe(s.CreateObject("a"), "a"); });
    engine.LoadSceneNow(0);
    GameObject* go = engine.activeScene().Find("a");
    Ref<GameObject> obj(go);
    Ref<Probe> comp(go->GetComponent<Probe>());
    // Made from the derived handle, so it must go empty together with it when the target is freed.
    Ref<Component> base = comp;
    Destroy(*go);
    EXPECT_TRUE(obj) << "still there until the end of the frame";
    // Destroy only marks the object; the end of this frame frees it, and handles to the object and
    // to its component turn empty together.
    engine.Frame(0.01f);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(comp);
    EXPECT_FALSE(base);
    // A new object that reuses the freed slot is not reachable through the stale handle.
    engine.activeScene().CreateObject("reuse");
    EXPECT_FALSE(obj);
}

// Freeing leaves holes in the registry and the pass lists that are squeezed out only now and then; whatever
// is freed, and in whatever pattern, the survivors keep updating in creation order, once each, and a component
// created after the frees comes last.
TEST(Core, UpdatesStayInCreationOrderWhileComponentsAreFreed) {
    Engine engine;
    engine.RegisterScene(0, "A", [](Scene& s) {
        GameObject& shared = s.CreateObject("shared");
        // Every third probe goes on the shared object, 14 of the 40, and the others on objects of
        // their own. Updates must follow the order in which components were added, so the shared
        // object's probes are spread among the rest and not grouped.
        for (int i = 0; i < 40; ++i) {
            GameObject& own = s.CreateObject("o" + std::to_string(i));
            AddProbe(i % 3 == 0 ? shared : own, std::to_string(i));
        }
    });
    engine.LoadSceneNow(0);
    engine.Frame(0.01f);
    std::vector<int> alive(40);
    for (int i = 0; i < 40; ++i) alive[static_cast<std::size_t>(i)] = i;
    // Looks the probe up afresh each time, as pointers to freed ones would dangle. Freed places in
    // the registry are null, and dynamic_cast passes null through, so they are skipped.
    const auto probeOf = [&](int i) -> Probe* {
        for (Component* c : engine.components())
            if (auto* p = dynamic_cast<Probe*>(c); p && p->id == std::to_string(i)) return p;
        return nullptr;
    };
    // Frees one, then a run of five, then single ones (below the squeeze threshold and above it), a whole
    // object, and finally adds a newcomer.
    const std::vector<std::vector<int>> rounds = {{7}, {10, 11, 13, 14, 16}, {1}, {38}, {20, 21, 22, 23}, {0}};
    for (const std::vector<int>& round : rounds) {
        for (int i : round) {
            Probe* p = probeOf(i);
            ASSERT_NE(p, nullptr) << i;
            // A probe on the shared object is destroyed alone, such as 0 or 21; destroying its
            // object would take the other shared probes with it. The rest go with their whole
            // object.
            if (i % 3 == 0)
                Destroy(*p);
            else
                Destroy(p->gameObject());
            std::erase(alive, i);
        }
        calls.clear();
        // This frame does the freeing and logs OnDisable and OnDestroy. The list is cleared after
        // it, so the next frame shows how the passes run over the holes left behind.
        engine.Frame(0.01f);
        calls.clear();
        engine.Frame(0.01f);
        std::vector<std::string> updates;
        for (const std::string& c : calls)
            if (c.ends_with(".Update")) updates.push_back(c);
        std::vector<std::string> expected;
        for (int i : alive) expected.push_back(std::to_string(i) + ".Update");
        EXPECT_EQ(updates, expected) << "after freeing " << round.front();
        // Null entries are holes, so the live count is taken by walking the registry and compared
        // with the engine's own count, which must not include them.
        std::size_t live = 0;
        for (Component* c : engine.components()) live += c != nullptr;
        EXPECT_EQ(engine.componentCount(), live);
    }
    // The first frame lets the newcomer start and the second is the one measured. Its Update must
    // be the last in the list, even if it took over a freed place.
    AddProbe(engine.activeScene().CreateObject("new"), "new");
    calls.clear();
    engine.Frame(0.01f);
    calls.clear();
    engine.Frame(0.01f);
    std::string lastUpdate;
    for (const std::string& c : calls)
        if (c.ends_with(".Update")) lastUpdate = c;
    EXPECT_EQ(lastUpdate, "new.Update");
}

// EXPECT_DEATH runs its statement in a child process and matches the text against what that
// prints, so the test itself goes on. It covers a handle that was never set, through ->, and one
// whose target was freed, through *.
TEST(CoreDeathTest, ReachingThroughAnEmptyRefAssertsInDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are compiled out of this build";
#else
    const Ref<GameObject> never;
    EXPECT_DEATH((void)never->name, "empty handle");
    Engine engine;
    engine.RegisterScene(0, "A", [](Scene& s) { s.CreateObject("a"); });
    engine.LoadSceneNow(0);
    Ref<GameObject> freed(engine.activeScene().Find("a"));
    // Reaching through the handle is still allowed here, as the target lives until the end of the
    // next frame.
    Destroy(*freed);
    engine.Frame(0.01f);
    EXPECT_DEATH((void)(*freed).name, "empty handle");
#endif
}

TEST(Core, TemplatesAwakeAfterTheirFieldsAreSet) {
    Engine engine;
    engine.RegisterScene(0, "A", [](Scene&) {});
    engine.LoadSceneNow(0);
    calls.clear();
    Template t{"Coin", [](Scene& s) -> GameObject& {
                   GameObject& go = s.CreateObject("coin");
                   // The probe is renamed before the function returns. The log shows "t.Awake" and
                   // not "before.Awake", so Instantiate holds Awake back until the template's
                   // function is done.
                   AddProbe(go, "before").id = "t";
                   return go;
               }};
    // No frame has run when the list is compared, so Awake and OnEnable both happen inside
    // Instantiate, while Start does not.
    GameObject& g = Instantiate(t, {1.f, 2.f, 3.f}, Euler(0.f, 90.f, 0.f));
    EXPECT_EQ(calls, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
    EXPECT_NEAR(g.transform().position().z, 3.f, 1e-6f);
    EXPECT_NEAR(g.transform().forward().x, 1.f, 1e-5f) << "a positive turn about y faces +z towards +x";
}

TEST(Core, EulerAnglesTurnZThenXThenY) {
    const Vector3 angles{30.f, 45.f, 60.f};
    const Quaternion q = Euler(angles);
    // The rightmost factor acts first: 60 degrees about z, then 30 about x, then 45 about y. A
    // quaternion and its negative are the same rotation, but a dot product near 1 also asks for
    // the same sign.
    const Quaternion expect = AngleAxis(45.f, Vec3::up) * AngleAxis(30.f, Vec3::right) * AngleAxis(60.f, Vec3::forward);
    EXPECT_NEAR(glm::dot(q, expect), 1.f, 1e-5f);
    const Vector3 back = EulerAngles(q);
    EXPECT_NEAR(back.x, 30.f, 1e-3f);
    EXPECT_NEAR(back.y, 45.f, 1e-3f);
    EXPECT_NEAR(back.z, 60.f, 1e-3f);
    // A negative angle is read back as a positive turn, so -10 becomes 350 and must not be
    // compared with the input directly.
    EXPECT_NEAR(EulerAngles(Euler(-10.f, 0.f, 0.f)).x, 350.f, 1e-3f);
}

TEST(Core, ChildWorldPoseFollowsParent) {
    Engine engine;
    Scene& s = engine.activeScene();
    GameObject& p = s.CreateObject("p");
    GameObject& c = s.CreateObject("c", &p);
    // The child sits 2 along the parent's z. The parent is then moved to x = 1 and turned 90
    // degrees about y, which points its z along world x, so the child ends at x = 1 + 2 = 3 and z
    // = 0.
    c.transform().SetLocalPosition({0.f, 0.f, 2.f});
    p.transform().SetPosition({1.f, 0.f, 0.f});
    p.transform().SetRotation(Euler(0.f, 90.f, 0.f));
    const Vector3 w = c.transform().position();
    EXPECT_NEAR(w.x, 3.f, 1e-5f);
    EXPECT_NEAR(w.z, 0.f, 1e-5f);
    // Without a parent the local pose is the world pose, so SetParent has to rewrite the local
    // one, or the child would jump back to (0, 0, 2).
    c.SetParent(nullptr);
    EXPECT_NEAR(c.transform().position().x, 3.f, 1e-5f) << "world pose kept when re-parented";
}

}  // namespace
}  // namespace pl
