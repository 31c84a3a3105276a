// The quest table file and the scene pieces built from it: the cabin's board with its bag, and the run's board
// with the results screen's panel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/pointer.h"
#include "platform/store/save_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "progression/dialogue_system.h"
#include "progression/quest_progress_system.h"
#include "progression/quests_system.h"
#include "scenes/dialogue_table.h"
#include "scenes/kit.h"
#include "scenes/quest_table.h"
#include "scenes/rooms.h"
#include "scenes/run/run_parts.h"
#include "scenes/scene_index.h"
#include "scenes/scenes.h"

namespace pl {
namespace {

// Table tests feed text and files to the quest loader and judge it by both the returned rows and
// the Log's error and warning lists. Scene tests load a scene, either the registered cabin or a
// small one built in a lambda, step it with Engine::Frame, press buttons and compare objects with
// the saves and the table. Log and SaveStore are shared by the whole process, so a test clears
// whichever it reads before it starts.
constexpr float kFrame = 1.f / 60.f;

bool AnyLineHas(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(QuestTable, ShippedFileHasTenKnownRowsCoveringEveryKind) {
    Log::Clear();
    const std::vector<Quest> rows = scenes::LoadQuestTable();
    EXPECT_TRUE(Log::Errors().empty());
    EXPECT_TRUE(Log::Warnings().empty());
    // A lower bound, so rows can be added to the file without touching this test; the loop below
    // then needs one row or more of each kind.
    ASSERT_GE(rows.size(), scenes::kMinQuestRows);
    for (std::string_view kind : quest_kind::kAll)
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const Quest& q) { return q.type == kind; })) << kind;
}

TEST(QuestTable, MalformedTextIsRefusedWithAReason) {
    // Ten valid rows joined by commas, with none at either end, so a case can put one more row in
    // front (it becomes row 0) or behind (row 10).
    std::string tenRows;
    for (int i = 0; i < 10; ++i)
        tenRows += std::string(i ? "," : "") +
                   R"({"requirement":"R","ammount":1,"rewardType":"Coins","reward":5,"type":"Score"})";
    const auto table = [](const std::string& rows) { return "{\"quests\":[" + rows + "]}"; };
    struct Case {
        std::string text;
        const char* reason;
    };
    // Each case breaks one thing. 1e39 is a valid JSON number but beyond a float's limit of about
    // 3.4e38. The last case cuts the text at the final ",{", which drops the tenth row and leaves
    // nine.
    const Case cases[] = {
        {"{not json", "not valid JSON"},
        {"[]", "\"quests\" list"},
        {R"({"quests": 3})", "\"quests\" list"},
        {table(R"({"requirement":"R","ammount":1,"rewardType":"Coins","type":"Score"},)" + tenRows),
         "row 0 has no number \"reward\""},
        {table(tenRows + R"(,{"requirement":"R","ammount":"1","rewardType":"Coins","reward":5,"type":"Score"})"),
         "row 10 has no number \"ammount\""},
        {table(tenRows + R"(,{"requirement":"R","ammount":1e39,"rewardType":"Coins","reward":5,"type":"Score"})"),
         "out of range"},
        {table(tenRows.substr(0, tenRows.rfind(",{"))), "9 rows"},
    };
    for (const Case& c : cases) {
        // Cleared per case because two neighbours expect the same words: an error left by the "[]"
        // case would otherwise satisfy the one after it.
        Log::Clear();
        EXPECT_FALSE(scenes::ParseQuestTable(c.text, "test")) << c.text;
        EXPECT_TRUE(AnyLineHas(Log::Errors(), c.reason)) << c.reason;
    }

    Log::Clear();
    // Ten plain rows plus one with an unknown type and reward give 11: such a row is reported as a
    // warning and does not refuse the table.
    const auto odd = scenes::ParseQuestTable(
        table(tenRows + R"(,{"requirement":"R","ammount":1,"rewardType":"Gems","reward":5,"type":"Jumps"})"), "test");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->size(), 11u) << "unknown kinds and reward types are kept";
    EXPECT_TRUE(AnyLineHas(Log::Warnings(), "unknown kind \"Jumps\""));
    EXPECT_TRUE(AnyLineHas(Log::Warnings(), "unknown reward type \"Gems\""));

    Log::Clear();
    // The process id in the name keeps test processes running side by side from overwriting or
    // removing each other's file.
    const std::filesystem::path bad =
        std::filesystem::temp_directory_path() / ("powderline_quests_bad-" + std::to_string(::getpid()) + ".json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(bad) << "[]";
    EXPECT_TRUE(scenes::LoadQuestTable(bad).empty());
    // `bad` is a regular file, so a path beneath it cannot exist: this is the unreadable-file
    // case, where the line before is the malformed one.
    EXPECT_TRUE(scenes::LoadQuestTable(bad / "missing").empty());
    EXPECT_TRUE(AnyLineHas(Log::Errors(), "the table is empty"));
    std::filesystem::remove(bad);
}

// Finds hidden objects too, which the tests rely on for closed boxes and the empty bag. A missing
// name is recorded as a failure and the first root object stands in, because a function returning
// a reference cannot use ASSERT; the scene needs at least one root.
GameObject& Named(Scene& s, const char* name) {
    GameObject* go = s.FindAny(name);
    if (!go) {
        ADD_FAILURE() << "no object " << name;
        go = s.rootObjects().front();
    }
    return *go;
}

// The named object must carry a Button.
Button& ButtonNamed(Scene& s, const char* name) { return *Named(s, name).GetComponent<Button>(); }

// In the cabin, the board's boxes speak the dialogue table's "questsDrawn" and "questClaimed" lines; while one
// is open the elder's greeting stands above it, and comes down again when the box closes after its last line.
TEST(QuestScenes, BoardBoxesSpeakTheTablesLinesAndStackOverTheGreeting) {
    AudioDevice::UseNull();
    SaveStore::Global().ResetForTests();
    // Saved before the load so that the cabin is built with this progress already in place.
    Saves::SaveInt("CabinOneProgress", 10);
    Saves::SaveBool("ElderFound", true);
    Saves::SaveInt("CurrentDay", 3);
    Screen::SetSize(1280, 720);
    Engine engine;
    scenes::RegisterScenes(engine);
    ASSERT_TRUE(engine.LoadSceneNow(scenes::kCabin));
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    };
    frames(2);
    ASSERT_TRUE(UI::Press("ToElderRoomButton"));
    frames(2);
    Scene& s = engine.activeScene();
    GameObject& greeting = Named(s, "ElderRoomDialogue");
    ASSERT_TRUE(greeting.activeInHierarchy());
    // Measured before any box opens; the last check compares against it.
    const float restY = RectTransform::RectOf(greeting).y;

    ASSERT_TRUE(UI::Press("ClaimButton"));
    frames(2);
    GameObject& drawn = Named(s, "NewQuestsBox");
    ASSERT_TRUE(drawn.activeInHierarchy());
    DialogueSystem* d = drawn.GetComponent<DialogueSystem>();
    ASSERT_NE(d, nullptr);
    // Compared with a fresh load of the table, not with fixed text, so rewording the dialogue does
    // not break the test.
    EXPECT_EQ(d->entries, scenes::DialogueTable::Load().Box("questsDrawn").lines);
    EXPECT_EQ(Named(s, "QuestClaimedBox").GetComponent<DialogueSystem>()->entries,
              scenes::DialogueTable::Load().Box("questClaimed").lines);
    EXPECT_FALSE(d->diagText->text.empty()) << "the first line is being typed";
    const Rect box = RectTransform::RectOf(drawn);
    EXPECT_GE(RectTransform::RectOf(greeting).y, box.y + box.height) << "the greeting stands above the open box";

    // Through every line: each NextLine first completes the line, then moves on; past the last the box closes.
    for (std::size_t i = 0; i < 2 * d->entries.size(); ++i) d->NextLine();
    // No frame ran between those calls, so each line was still being typed when its first call
    // came. Three entries would take six calls, the sixth closing the box.
    EXPECT_FALSE(drawn.activeInHierarchy());
    EXPECT_FLOAT_EQ(RectTransform::RectOf(greeting).y, restY) << "the greeting comes back down";
}

TEST(QuestScenes, CabinBoardDrawsClaimsAndBanks) {
    SaveStore::Global().ResetForTests();
    Saves::SaveFloat("Coins", 100.f);
    Engine engine;
    // Filled in by the builder when LoadSceneNow runs it, so it is usable only after the load.
    Scene* scene = nullptr;
    engine.RegisterScene(0, "Cabin", [&](Scene& s) {
        scene = &s;
        GameObject& room = s.CreateObject("Room");  // not a canvas: the board brings its own
        scenes::BuildQuestBoard(s, room);
    });
    engine.LoadSceneNow(0);
    engine.Frame(kFrame);
    Scene& s = *scene;
    EXPECT_NE(Named(s, "QuestBoardCanvas").GetComponent<Canvas>(), nullptr);
    EXPECT_FALSE(Named(s, "RewardBag").activeSelf()) << "an empty bag is hidden";

    ButtonNamed(s, "ClaimButton").onClick.Invoke();
    EXPECT_TRUE(Named(s, "NewQuestsBox").activeSelf());
    // Forty frames are about 0.67 s of game time for the draw to be stored and shown.
    for (int i = 0; i < 40; ++i) engine.Frame(kFrame);
    ASSERT_TRUE(Saves::HasKey("Quest#1"));
    // The save holds a row index into the table, not the quest itself; at() throws if it is out of
    // range.
    const Quest first = scenes::LoadQuestTable().at(static_cast<std::size_t>(Saves::LoadInt("Quest#1")));
    EXPECT_EQ(Named(s, "Quest1Text").GetComponent<Text>()->text, first.requirement);

    // Sets the done flag directly instead of playing a run; the same button now claims, where its
    // first press drew.
    Saves::SaveBool("IsQuest#1Done", true);
    ButtonNamed(s, "ClaimButton").onClick.Invoke();
    EXPECT_TRUE(Named(s, "QuestClaimedBox").activeSelf());
    EXPECT_TRUE(Named(s, "RewardBag").activeSelf());
    const float coins = Saves::LoadFloat("CoinsToCollect");
    const float crystals = Saves::LoadFloat("CrystalsToCollect");
    // The draw may give either reward type, so the sum is checked: a reward of 5 is 5 + 0 or 0 +
    // 5.
    EXPECT_FLOAT_EQ(coins + crystals, first.reward);

    ButtonNamed(s, "RewardBag").onClick.Invoke();
    // Coins add to the 100 saved at the start, while crystals had no balance and equal the bag's
    // content.
    EXPECT_FLOAT_EQ(Saves::LoadFloat("Coins"), 100.f + coins);
    EXPECT_FLOAT_EQ(Saves::LoadFloat("Crystals"), crystals);
    EXPECT_TRUE(Named(s, "RewardPopup").activeSelf());
    EXPECT_FALSE(Named(s, "RewardBag").activeSelf());
}

TEST(QuestScenes, RunPanelMeasuresWhenTheResultsShow) {
    SaveStore::Global().ResetForTests();
    // Slots 1 to 3 get rows 0 to 2, which is why "Quest2Name" is compared with row 1 at the end.
    for (int i = 0; i < 3; ++i) Saves::SaveInt(quest_keys::kIndex[i], i);
    Engine engine;
    Scene* scene = nullptr;
    GameObject* results = nullptr;
    // Captured by reference: changing it and loading scene 0 again makes the same builder produce
    // the other variant.
    bool withPanel = false;
    engine.RegisterScene(0, "Run", [&](Scene& s) {
        scene = &s;
        scenes::run::RunParts parts;
        if (withPanel) {
            GameObject& canvas = scenes::kit::Canvas(s, "Canvas");
            results =
                &scenes::kit::Panel(s, "Results", canvas, {0.5f, 0.5f}, {900.f, 640.f}, Color::white()).gameObject();
            // Starts hidden, as the check on canCurve needs a moment when the results are not yet
            // showing.
            results->SetActive(false);
            parts.resultsPanel = results;
        }
        scenes::run::BuildQuestProgress(s, parts);
    });

    Log::Clear();
    engine.LoadSceneNow(0);
    engine.Frame(kFrame);
    EXPECT_TRUE(AnyLineHas(Log::Warnings(), "no results panel"));

    withPanel = true;
    // Runs the builder again, which points `scene` and `results` at the new objects; lookups must
    // go through them from here on.
    engine.LoadSceneNow(0);
    engine.Frame(kFrame);
    QuestProgressSystem* qp = Named(*scene, "QuestProgress").GetComponent<QuestProgressSystem>();
    ASSERT_NE(qp, nullptr);
    EXPECT_FALSE(qp->canCurve) << "waits for the results screen";
    results->SetActive(true);
    // The system notices the panel while a frame runs, so one must pass between showing it and the
    // check.
    engine.Frame(kFrame);
    EXPECT_TRUE(qp->canCurve);
    EXPECT_EQ(Named(*scene, "Quest2Name").GetComponent<Text>()->text, scenes::LoadQuestTable()[1].requirement);
}

}  // namespace
}  // namespace pl
