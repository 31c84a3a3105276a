// The elder in the game's scenes: met on the real run scene's track, the talk that follows and its end, the
// cabin's elder room before and after the meeting, and the dialogue table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "lobby/event_tab.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/pointer.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/store/save_store.h"
#include "platform/ui/ui.h"
#include "progression/dialogue_system.h"
#include "progression/elder_in_game_script.h"
#include "progression/elder_spawner.h"
#include "run/defeat_manager.h"
#include "run/game_manager.h"
#include "run/movement.h"
#include "run/score_manager.h"
#include "run/start_power_script.h"
#include "scenes/dialogue_table.h"
#include "scenes/rooms.h"
#include "scenes/run/run_parts.h"
#include "scenes/scene_index.h"
#include "scenes/scenes.h"

namespace pl {
namespace {

// Plays the elder's story through the real scenes: the meeting on the track, the talk, the results
// and the return to the lobby, then the elder's room on either side of that meeting, and the table
// that feeds the dialogue. The saved flag "ElderFound" links the parts: the run sets it, and the
// room reads it when it is built. Surface gives the height of the slope at a given z, falling as z
// grows, and is the measure for every height checked on the track. Waiting loops have a frame
// limit, so a step that never comes fails a check instead of hanging.
float Surface(float z) { return -z * std::tan(scenes::run::kSlopePitch * kDeg2Rad); }

// Runs one whole meeting, from loading the run to the coins in the lobby. It returns void because
// the ASSERT macros need that: a failed one leaves this function only, so the caller has to ask
// for fatal failures itself. With diedFirst the rider dies and opens the results before coming
// near the elder.
void MeetTheElder(bool diedFirst) {
    AudioDevice::UseNull();
    SaveStore::Global().ResetForTests();
    // Ten is the progress the cabin saves after its last purchase. It is written before the scene
    // loads, so the run starts with a complete cabin.
    Saves::SaveInt("CabinOneProgress", 10);
    // A starting sum other than zero shows that the run's coins are added to the savings and do
    // not replace them.
    Saves::SaveFloat("Coins", 100.f);
    Screen::SetSize(1280, 720);
    Pointer::Reset();
    Engine engine;
    scenes::RegisterScenes(engine);
    ASSERT_TRUE(engine.LoadSceneNow(scenes::kRun));

    Scene& run = engine.activeScene();
    GameObject* gmObj = run.FindAny("GameManager");
    ASSERT_NE(gmObj, nullptr);
    ASSERT_NE(gmObj->GetComponent<EventTab>(), nullptr) << "the manager's own tab";
    ASSERT_NE(gmObj->GetChild(0), nullptr);
    ASSERT_NE(gmObj->GetChild(0)->GetComponent<EventTab>(), nullptr) << "its first child's tab";
    GameObject* talk = run.FindAny("ElderDialogueCanvas");
    ASSERT_NE(talk, nullptr);
    EXPECT_FALSE(talk->activeSelf());

    // The elder at 1000 m is a long ride; the same spawner asked for z = 200 finds the first slot's ground.
    GameObject* spawnerObj = run.FindAny("ElderSpawner");
    ASSERT_NE(spawnerObj, nullptr);
    ElderSpawner* spawner = spawnerObj->GetComponent<ElderSpawner>();
    EXPECT_FLOAT_EQ(spawner->pos, 3000.f);
    // Both the spawner's target and its height have to move. The new height takes off the slope's
    // height at 3000 and adds the one at 200, which keeps the gap to the snow: a spawner 0.3 above
    // the slope there is 0.3 above it here. This is done before the first frame runs.
    const Vector3 at = spawnerObj->transform().position();
    EXPECT_NEAR(at.y, Surface(3000.f), 0.5f) << "just above the slope at the elder's z";
    spawner->pos = 200.f;
    spawnerObj->transform().SetPosition({at.x, at.y - Surface(3000.f) + Surface(200.f), at.z});

    auto frame = [&] { engine.Frame(1.f / 60.f); };
    // A Ref and not a plain pointer, because the loop waits for the object to be gone: the Ref
    // then reads false, while a plain pointer would keep its old value. The limit is 480 frames,
    // or 8 s.
    Ref<StartPowerScript> launch(FindObjectOfType<StartPowerScript>(true));
    for (int i = 0; i < 60 * 8 && launch; ++i) frame();
    ASSERT_FALSE(launch) << "the launch has handed over";
    ElderInGameScript* elder = FindObjectOfType<ElderInGameScript>();
    ASSERT_NE(elder, nullptr) << "placed on the first slot";
    const Vector3 e = elder->transform().position();
    EXPECT_NEAR(e.z, 200.f, 1e-3f);
    EXPECT_NEAR(e.y, Surface(200.f), 0.05f) << "standing on the snow";

    Movement* mov = FindObjectOfType<Movement>(true);
    ASSERT_TRUE(mov->enabled());
    Rigidbody* body = mov->GetComponent<Rigidbody>();
    GameObject* results = run.FindAny("ResultsPanel");
    ASSERT_NE(results, nullptr);
    if (diedFirst) {
        DefeatManager* def = mov->GetComponent<DefeatManager>();
        def->Die();
        ASSERT_TRUE(def->isDead);
        // Lets 2.5 s pass after the death before the results button is pressed.
        for (int i = 0; i < 150; ++i) frame();
        ASSERT_TRUE(UI::Press("ShowResultsButton"));
        ASSERT_TRUE(results->activeInHierarchy());
    }
    // Puts the rider 7 units before the elder, who stands at z = 200, instead of riding there. The
    // two frames after it let the meeting register.
    mov->transform().SetPosition({e.x, e.y + 1.2f, 193.f});
    frame();
    frame();
    EXPECT_TRUE(Saves::LoadBool("ElderFound"));
    EXPECT_FALSE(GameManager::i->enabled());
    EXPECT_FALSE(run.FindAny("RunHUD")->activeSelf()) << "the HUD goes while the elder talks";
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeAll) << "the rider is held on the slope";
    EXPECT_EQ(Time::timeScale(), 1.f);
    const Vector3 held = mov->transform().position();
    // One second in which the held rider may drift by less than 0.05, although it was placed on a
    // slope.
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_FALSE(mov->enabled());
    EXPECT_LT(glm::distance(mov->transform().position(), held), 0.05f);
    EXPECT_FALSE(talk->activeSelf()) << "the talk waits 2 s after the standstill";
    // The talk opens between these two checks: about 62 frames (1.03 s) after the meeting it is
    // still closed, and 90 frames later, at about 2.5 s, the 2 s wait is over.
    for (int i = 0; i < 90; ++i) frame();
    ASSERT_TRUE(talk->activeSelf());

    const DialogueSystem* box = talk->GetComponentInChildren<DialogueSystem>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->diagText->text.empty()) << "typing";
    ASSERT_TRUE(ScoreManager::i);
    // Coins and distance are noted before the talk, to show later that the distance did not grow
    // meanwhile and that exactly these coins were banked.
    const float runCoins = ScoreManager::i->coins;
    const float dist = ScoreManager::i->dist;
    ASSERT_GT(dist, 50.f);
    // Presses until the box closes itself, at most 40 times, with three frames between presses for
    // the box to react. The result of a press is not checked; the assertion after the loop
    // decides.
    for (int press = 0; press < 40 && box->gameObject().activeSelf(); ++press) {
        UI::Press("ElderDialogueBoxNextButton");
        for (int i = 0; i < 3; ++i) frame();
    }
    ASSERT_FALSE(box->gameObject().activeSelf()) << "the talk is over";
    EXPECT_EQ(engine.activeScene().buildIndex(), scenes::kRun) << "the results come first";
    ASSERT_TRUE(results->activeInHierarchy());
    GameObject* cont = run.FindAny("ContinueButton");
    ASSERT_NE(cont, nullptr);
    // Continue appears only when the level bar is done, so this waits for it for up to 10 s.
    for (int i = 0; i < 60 * 10 && !cont->activeInHierarchy(); ++i) frame();
    ASSERT_TRUE(cont->activeInHierarchy()) << "the level bar has filled";
    // A bar that received nothing stays at level 1 or below with progress 0, a sum of at most 1.
    // Progress 40 on level 1 gives 41, and a level just gained gives at least 2, so either outcome
    // passes.
    EXPECT_GT(Saves::LoadFloat("LevelProgress") + static_cast<float>(Saves::LoadInt("Level")), 1.f)
        << "the run's distance reached the level bar";
    EXPECT_EQ(ScoreManager::i->dist, dist) << "the rider stood still meanwhile";
    EXPECT_FLOAT_EQ(Saves::LoadFloat("Coins"), 100.f) << "nothing banked before Continue";
    ASSERT_TRUE(UI::Press("ContinueButton"));
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(engine.activeScene().buildIndex(), scenes::kLobby) << "back to the lobby";
    // In the case with the early death the results were opened before the talk as well. Banking at
    // both points would give 100 plus twice the run's coins.
    EXPECT_FLOAT_EQ(Saves::LoadFloat("Coins"), 100.f + runCoins) << "the run's coins are banked once";
    SaveStore::Global().ResetForTests();
}

// The meeting ends the run through the results: the run's numbers, the level bar and the quests, then
// Continue banks the coins once and goes back to the lobby. A rider who died in the elder's reach has the
// results up already when the talk ends: the run still banks once.
TEST(ElderOnTheTrack, MeetingTheElderStopsTheRunTalksAndClosesTheRunThroughTheResults) {
    struct Case {
        const char* what;
        bool diedFirst;
    };
    for (const Case c : {Case{"alive at the meeting", false}, Case{"results up at the meeting", true}}) {
        SCOPED_TRACE(c.what);
        MeetTheElder(c.diedFirst);
        // A failed ASSERT in the helper ends only the helper. Without this line the next case
        // would still run after a broken one.
        if (HasFatalFailure()) return;
    }
}

// Holds an engine with nothing but the elder's room in the cabin's scene slot. The cabin's own
// scripts are absent, so the tests switch the room's camera and UI on themselves.
class ElderRoom : public testing::Test {
protected:
    // Each test calls this first. The flag is saved after the reset and before the load, because
    // the room decides while it starts whether the elder is there.
    void Build(bool elderFound) {
        AudioDevice::UseNull();
        Screen::SetSize(1280, 720);
        SaveStore::Global().ResetForTests();
        Saves::SaveBool("ElderFound", elderFound);
        engine.RegisterScene(scenes::kCabin, "Cabin", [](Scene& s) {
            GameObject& room = s.CreateObject("ElderRoom");
            room.transform().SetPosition({40.f, 0.f, 0.f});
            scenes::BuildElderRoom(s, room);
        });
        engine.LoadSceneNow(scenes::kCabin);
        Frames(2);
    }
    void TearDown() override { SaveStore::Global().ResetForTests(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 60.f);
    }
    // Returns a reference, so a missing object is recorded as a failure and replaced by a new
    // empty one. The test can go on and report its other checks.
    GameObject& Find(const std::string& name) {
        GameObject* go = engine.activeScene().FindAny(name);
        EXPECT_NE(go, nullptr) << name;
        return go ? *go : engine.activeScene().CreateObject("missing");
    }

    Engine engine;
};

TEST_F(ElderRoom, BeforeTheMeetingTheChairIsEmptyAndTheBoardLocked) {
    Build(false);
    EXPECT_FALSE(Find("ElderRoomCamera").activeSelf()) << "the cabin switches the room's camera on";
    EXPECT_FALSE(Find("ElderRoomUI").activeSelf());
    EXPECT_FALSE(Find("ElderSeated").activeSelf());
    EXPECT_TRUE(Find("ElderAwayNote").activeSelf());

    Find("ElderRoomUI").SetActive(true);  // the cabin's GoToElderRoom
    Frames(2);
    // With the UI on but no meeting saved, the information panel takes the place of the quests;
    // the next test expects the reverse.
    EXPECT_TRUE(Find("ElderRoomInfo").activeSelf());
    EXPECT_FALSE(Find("ElderRoomQuests").activeSelf());
}

TEST_F(ElderRoom, AfterTheMeetingTheElderSitsByTheFireAndShowsTheBoard) {
    Build(true);
    EXPECT_TRUE(Find("ElderSeated").activeSelf());
    EXPECT_FALSE(Find("ElderAwayNote").activeSelf());
    Find("ElderRoomCamera").SetActive(true);
    Find("ElderRoomUI").SetActive(true);
    Frames(3);
    EXPECT_FALSE(Find("ElderRoomInfo").activeSelf());
    ASSERT_TRUE(Find("ElderRoomQuests").activeSelf());
    EXPECT_TRUE(Find("QuestBoardSpot").activeInHierarchy()) << "where the cabin builds the quest board";

    // The room's camera sees the elder in front of it.
    const Camera* cam = Find("ElderRoomCamera").GetComponent<Camera>();
    // Takes a point 1.4 above the seated elder's origin. A positive z means it lies in front of
    // the camera, and x and y must fall within the 1280 x 720 screen set in Build.
    const Vector3 onScreen = cam->WorldToScreenPoint(Find("ElderSeated").transform().TransformPoint({0.f, 1.4f, 0.f}));
    EXPECT_GT(onScreen.z, 0.f);
    EXPECT_GT(onScreen.x, 0.f);
    EXPECT_LT(onScreen.x, 1280.f);
    EXPECT_GT(onScreen.y, 0.f);
    EXPECT_LT(onScreen.y, 720.f);

    const DialogueSystem* greeting = Find("ElderRoomDialogue").GetComponent<DialogueSystem>();
    ASSERT_NE(greeting, nullptr);
    EXPECT_FALSE(greeting->diagText->text.empty()) << "the elder greets the player";
    // Stops as soon as the greeting closes, or after 20 presses if it does not.
    for (int i = 0; i < 20 && Find("ElderRoomDialogue").activeSelf(); ++i) UI::Press("ElderRoomDialogueNextButton");
    EXPECT_FALSE(Find("ElderRoomDialogue").activeSelf()) << "the greeting makes way for the board";
}

TEST(DialogueTable, TheDataFileGivesEveryBoxAndABrokenFileOrBoxIsLeftOut) {
    Log::Clear();
    const scenes::DialogueTable table = scenes::DialogueTable::Load();
    EXPECT_TRUE(Log::Errors().empty());
    for (const char* box : {"runElder", "elderRoom", "questsDrawn", "questClaimed"}) {
        SCOPED_TRACE(box);
        EXPECT_FALSE(table.Box(box).lines.empty());
    }

    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("powderline-dialogue-" + std::to_string(::getpid()) + ".json");
    // Each case holds the file's text, the number of errors it must log, the first line then given
    // for runElder, and whether elderRoom survives. Broken JSON loses every box with one error; an
    // empty list of lines loses only its own box, also with one error.
    struct Case {
        const char* text;
        std::size_t errors;
        std::string firstLine;
        bool elderRoom;
    } cases[] = {
        {"{not json", 1, "...", false},
        {R"({"boxes": {"runElder": {"lines": []}, "elderRoom": {"lines": ["Hi"]}}})", 1, "...", true},
        {R"({"boxes": {"runElder": {"lines": ["Hello"], "delay": 0.05}, "elderRoom": {"lines": ["Hi"]}}})", 0, "Hello",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before LoadFile reads it. Opening it also empties the file of the previous case.
        std::ofstream(file) << c.text;
        Log::Clear();
        const scenes::DialogueTable t = scenes::DialogueTable::LoadFile(file);
        EXPECT_EQ(Log::Errors().size(), c.errors);
        // Box can be asked for a box that was left out: it answers with the single line "...", so
        // at(0) has something to read in every case here.
        EXPECT_EQ(t.Box("runElder").lines.at(0), c.firstLine);
        EXPECT_EQ(t.Has("elderRoom"), c.elderRoom) << "the other boxes stay";
    }
    std::filesystem::remove(file);
    Log::Clear();
}

}  // namespace
}  // namespace pl
