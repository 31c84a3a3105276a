// The shop and cabin scenes as a player uses them, and the level bar on a run's results screen.
#include <gtest/gtest.h>

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/input/pointer.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "platform/ui/ui.h"
#include "run/score_manager.h"
#include "scenes/economy_tables.h"
#include "scenes/kit.h"
#include "scenes/run/run_level_bar.h"
#include "scenes/scene_index.h"
#include "scenes/scenes.h"

namespace pl {
namespace {

// Loads the game's own shop and cabin scenes on prepared saves, presses their buttons by object
// name, and reads the result from the saves, the texts and which objects are active. Game does the
// common work: it clears the global state, writes a test's saves, loads the scene and advances
// frames. The last test builds a small run scene of its own, with just the parts the level bar
// needs, and follows the bar from the opening of the results to the Continue button.
struct Game {
    Engine engine;
    explicit Game(int scene, const std::function<void()>& saves) {
        AudioDevice::UseNull();
        SaveStore::Global().ResetForTests();
        Screen::SetSize(1280, 720);
        Pointer::Reset();
        // Must come after the reset, which would wipe these values, and before the scene is
        // loaded, so that its components start with them.
        saves();
        scenes::RegisterScenes(engine);
        engine.LoadSceneNow(scene);
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 60.f);
    }
    [[nodiscard]] GameObject* Find(const std::string& name) { return engine.activeScene().FindAny(name); }
    // A missing object or Text gives a placeholder with its name, so a comparison fails with a
    // readable message instead of following a null pointer.
    [[nodiscard]] std::string TextOf(const std::string& name) {
        GameObject* go = Find(name);
        Text* t = go ? go->GetComponent<Text>() : nullptr;
        return t ? t->text : "<missing " + name + ">";
    }
    // The frame runs whether or not the press worked, so a caller sees the button's effect at
    // once. The result tells only whether UI::Press succeeded.
    bool Press(const std::string& name) {
        const bool ok = UI::Press(name);
        Frames(1);
        return ok;
    }
};

TEST(EconomyScenes, ShopFirstVisitBuysAndEquipsTheFirstBoardThenGoesBack) {
    const std::vector<scenes::BoardRow> boards = scenes::LoadBoardTable();
    // The test goes on to read boards[1], so a shorter table must stop it here.
    ASSERT_GE(boards.size(), 2u);
    Game g(scenes::kShop, [] { Saves::SaveFloat("Coins", 100000.f); });
    ASSERT_NE(g.Find("BannerAnchor"), nullptr);
    EXPECT_EQ(g.TextOf("BoardNameText"), boards[0].item.name);
    EXPECT_TRUE(g.Find("BoardModel0")->activeSelf());

    ASSERT_TRUE(g.Press("BuyButton"));
    // Ownership is saved under the board's own name, while the equipped board is saved as an index
    // into the table.
    EXPECT_TRUE(Saves::LoadBool(boards[0].item.name));
    ASSERT_TRUE(g.Press("EquipButton"));
    EXPECT_EQ(Saves::LoadInt("EquippedBoardId"), 0);
    EXPECT_FALSE(g.Find("EquipButton")->activeSelf());

    ASSERT_TRUE(g.Press("BoardCell1"));
    EXPECT_EQ(g.TextOf("BoardNameText"), boards[1].item.name);
    EXPECT_TRUE(g.Find("BoardModel1")->activeSelf());
    EXPECT_FALSE(g.Find("BoardModel0")->activeSelf());
    // The table decides whether the second board is locked. With levelRequired 3 the text must
    // read "Unlocks at Lv. 3" and the buy button must be hidden; a board open from level 1 skips
    // both checks.
    if (boards[1].item.levelRequired > 1) {
        EXPECT_EQ(g.TextOf("LevelRequiredText"), "Unlocks at Lv. " + std::to_string(boards[1].item.levelRequired));
        EXPECT_FALSE(g.Find("BuyButton")->activeSelf());
    }

    ASSERT_TRUE(g.Press("BackButton"));
    // Gives the scene change 40 frames, about 0.67 s, to finish before the active scene is read.
    g.Frames(40);
    EXPECT_EQ(g.engine.activeScene().buildIndex(), scenes::kLobby);
}

TEST(EconomyScenes, CabinIsFurnishedOneItemAtATime) {
    Game g(scenes::kCabin, [] { Saves::SaveFloat("Coins", 100000.f); });
    EXPECT_TRUE(g.Find("Room1Camera")->activeSelf());
    EXPECT_FALSE(g.Find("ElderRoomCamera")->activeSelf());
    EXPECT_FALSE(g.Find("QuestBoardBadge")->activeSelf()) << "the elder has not been met";
    EXPECT_FALSE(g.Find("Furnishing0")->activeSelf());
    // Purchase i + 1 must show Furnishing i, so the first press shows Furnishing0 and the tenth
    // Furnishing9. The coins saved at the start have to cover all ten.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(g.Press("BuyButton")) << "purchase " << i + 1;
        EXPECT_TRUE(g.Find("Furnishing" + std::to_string(i))->activeSelf());
    }
    EXPECT_EQ(Saves::LoadInt("CabinOneProgress"), 10);
    EXPECT_EQ(g.TextOf("ItemNameText"), "Completed!");
    EXPECT_FALSE(g.Find("BuyButton")->activeSelf());
    EXPECT_FALSE(g.Find("NextItemCaption")->activeInHierarchy()) << "nothing is next for a complete cabin";
    // The saved boost equals the value in the last row (index 9) exactly: each row holds the boost
    // that applies after its purchase, not an amount to add.
    EXPECT_EQ(Saves::LoadFloat("ScoreBoost"), scenes::LoadCabinItemTable()[9].boostValueAfterPurchase);

    ASSERT_TRUE(g.Press("ToElderRoomButton"));
    EXPECT_FALSE(g.Find("Room1Camera")->activeSelf());
    EXPECT_TRUE(g.Find("ElderRoomCamera")->activeSelf());
    EXPECT_TRUE(g.Find("ElderRoomUI")->activeSelf());
    EXPECT_EQ(g.TextOf("ElderRoomCoinsText"), g.TextOf("Room1CoinsText"));
    ASSERT_TRUE(g.Press("ElderRoomBackButton"));
    EXPECT_TRUE(g.Find("Room1Camera")->activeSelf());

    ASSERT_TRUE(g.Press("BackButton"));
    g.Frames(40);
    EXPECT_EQ(g.engine.activeScene().buildIndex(), scenes::kLobby);
}

TEST(EconomyScenes, CabinShowsTheQuestBoardBadgeOnceTheElderWasMet) {
    Game g(scenes::kCabin, [] { Saves::SaveBool("ElderFound", true); });
    // Checked in the hierarchy, because the badge's own flag would also be true under an inactive
    // parent.
    EXPECT_TRUE(g.Find("QuestBoardBadge")->activeInHierarchy());
    ASSERT_TRUE(g.Press("QuestBoardBadge"));
    EXPECT_TRUE(g.Find("ElderRoomCamera")->activeSelf());
    EXPECT_NE(g.Find("QuestBoard"), nullptr);
}

TEST(EconomyScenes, RunResultsFillTheLevelBarBeforeOfferingContinue) {
    AudioDevice::UseNull();
    SaveStore::Global().ResetForTests();
    Saves::SaveInt("EquippedBoardId", 2);
    Engine engine;
    GameObject* results = nullptr;
    GameObject* board = nullptr;
    ScoreManager* score = nullptr;
    engine.RegisterScene(0, "Run", [&](Scene& s) {
        scenes::run::RunParts parts;
        GameObject& rider = s.CreateObject("Rider");
        // The plain board is a child of the rider. Once the level bar's parts are built, the
        // equipped board's model shows in its place: this object stays, but its renderer must be
        // off.
        board = &scenes::kit::MeshObject(s, "Board", MeshBuilder::Box({2.3f, 0.1f, 0.55f}), Vector3(0.f), &rider);
        parts.rider = &rider;
        score = &s.CreateObject("ScoreManager").AddComponent<ScoreManager>();
        GameObject& canvas = scenes::kit::Canvas(s, "ResultsCanvas");
        results =
            &scenes::kit::Panel(s, "ResultsPanel", canvas, {0.5f, 0.5f}, {600.f, 640.f}, Color::black()).gameObject();
        scenes::kit::TextButton(s, "ContinueButton", *results, {0.5f, 0.f}, {260.f, 64.f}, "Continue", Color::white());
        // The panel stays closed until the run's distance is set further down; opening it is what
        // starts the filling.
        results->SetActive(false);
        parts.resultsPanel = results;
        scenes::run::BuildLevelBar(s, parts);
    });
    engine.LoadSceneNow(0);
    engine.Frame(1.f / 60.f);
    EXPECT_TRUE(engine.activeScene().FindAny("EquippedBoard2")->activeSelf());
    EXPECT_FALSE(engine.activeScene().FindAny("EquippedBoard0")->activeSelf());
    EXPECT_FALSE(board->GetComponent<MeshRenderer>()->enabled());

    const float first = scenes::LoadLevelTable().at(0).distRequired;
    // If the first level needs 250, the distance is 350: enough for level 2, with 100 left over.
    score->dist = first + 100.f;
    results->SetActive(true);
    GameObject* cont = engine.activeScene().FindAny("ContinueButton");
    engine.Frame(1.f / 60.f);
    EXPECT_FALSE(cont->activeSelf()) << "the level is saved first";
    // Waits at most 150 frames, or 2.5 s, so a bar that never finishes fails the next check
    // instead of hanging the test.
    for (int i = 0; i < 150 && !cont->activeSelf(); ++i) engine.Frame(1.f / 60.f);
    EXPECT_TRUE(cont->activeSelf());
    EXPECT_EQ(Saves::LoadInt("Level"), 2);
    // Of the 100 left over, less than 20 may go missing when the bar passes the first maximum. The
    // upper bound leaves half a unit for rounding.
    EXPECT_GT(Saves::LoadFloat("LevelProgress"), 80.f);
    EXPECT_LT(Saves::LoadFloat("LevelProgress"), 100.5f) << "what passed the first maximum is partly lost";
    EXPECT_EQ(engine.activeScene().FindAny("LevelText")->GetComponent<Text>()->text, "2");
}

}  // namespace
}  // namespace pl
