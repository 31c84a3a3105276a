// The run's quest pieces: a quest board that loads the day's three quests into its generator when the run
// starts (it shows nothing), and the quest progress panel on the results screen, which measures the run when a
// death first shows the results.
#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/ui/text.h"
#include "progression/quest_progress_system.h"
#include "progression/quests_system.h"
#include "run/better_rng.h"
#include "run/defeat_manager.h"
#include "run/tricks_manager.h"
#include "scenes/kit.h"
#include "scenes/quest_table.h"
#include "scenes/run/run_parts.h"

namespace pl::scenes::run {
namespace {

const Color kCream{1.f, 0.96f, 0.88f, 1.f};
const Color kBarBack{0.16f, 0.2f, 0.3f, 1.f};
const Color kBarFill{0.98f, 0.72f, 0.2f, 1.f};
const Color kDone{0.45f, 0.95f, 0.5f, 1.f};
const Color kStrip{0.05f, 0.08f, 0.16f, 0.75f};

struct ProgressRow {
    Text* name = nullptr;
    Text* done = nullptr;
    Text* progress = nullptr;
    Slider* bar = nullptr;
};

// One slot of the panel: the quest's name above a bar, the measure right of the bar, and the done label over
// the bar's place (off until the slot is complete). `barMax` is the bar's starting maximum.
ProgressRow Row(Scene& s, GameObject& panel, int n, float y, float barMax) {
    const std::string id = std::to_string(n);
    Image& strip = kit::Panel(s, "QuestProgressRow" + id, panel, {0.5f, y}, {600.f, 70.f}, kStrip);
    strip.sprite = "rounded";
    GameObject& row = strip.gameObject();
    ProgressRow r;
    r.name = &kit::Label(s, "Quest" + id + "Name", row,
                         {.anchor = {0.f, 0.75f},
                          .size = {560.f, 30.f},
                          .text = "",
                          .fontSize = 22.f,
                          .color = kCream,
                          .offset = {16.f, 0.f}});
    r.name->alignment = TextAnchor::MiddleLeft;
    r.name->richText = true;
    r.bar =
        &kit::Bar(s, "Quest" + id + "ProgressBar", row, {0.f, 0.28f}, {420.f, 18.f}, kBarBack, kBarFill, {16.f, 0.f});
    r.bar->SetRange(0.f, barMax);
    r.bar->SetValue(0.f);
    r.progress = &kit::Label(s, "Quest" + id + "Progress", row,
                             {.anchor = {1.f, 0.28f},
                              .size = {140.f, 30.f},
                              .text = "0",
                              .fontSize = 22.f,
                              .color = kCream,
                              .offset = {-16.f, 0.f}});
    r.progress->alignment = TextAnchor::MiddleRight;
    r.done = &kit::Label(s, "Quest" + id + "Done", row,
                         {.anchor = {1.f, 0.28f},
                          .size = {140.f, 30.f},
                          .text = "Done!",
                          .fontSize = 24.f,
                          .color = kDone,
                          .offset = {-16.f, 0.f}});
    r.done->alignment = TextAnchor::MiddleRight;
    r.done->bold = true;
    r.done->SetEnabled(false);
    return r;
}

}  // namespace

void BuildQuestProgress(Scene& s, RunParts& parts) {
    const std::vector<Quest> table = LoadQuestTable();

    // The run's board: active from the scene's start, so its generator holds the day's rows before any death
    // shows the results. Its three texts are never drawn (it only strikes through the done ones).
    GameObject& boardObj = s.CreateObject("RunQuestBoard");
    BetterRNG& rng = boardObj.AddComponent<BetterRNG>();
    QuestsSystem& board = boardObj.AddComponent<QuestsSystem>();
    board.BetterRNG = &rng;
    board.quests = table;
    board.isCabin = false;
    GameObject& texts = s.CreateObject("RunQuestBoardTexts", &boardObj);
    texts.SetActive(false);
    board.quest1Text = &s.CreateObject("Quest1Text", &texts).AddComponent<Text>();
    board.quest2Text = &s.CreateObject("Quest2Text", &texts).AddComponent<Text>();
    board.quest3Text = &s.CreateObject("Quest3Text", &texts).AddComponent<Text>();

    if (!parts.resultsPanel) {
        Log::Warning("Run scene: no results panel; the quest progress panel is left out");
        return;
    }

    // A bar starts with room for the largest target, so that a quest achieved by far still fills to its
    // target and takes the completed look.
    float barMax = 1.f;
    for (const Quest& q : table) barMax = std::max(barMax, q.ammount);

    Image& panelImg = kit::Panel(s, "QuestProgress", *parts.resultsPanel, {0.5f, 0.f}, {640.f, 320.f},
                                 Color{0.08f, 0.12f, 0.22f, 0.85f}, {0.f, 170.f});
    panelImg.sprite = "rounded";
    GameObject& panel = panelImg.gameObject();
    kit::Label(
        s, "QuestProgressTitle", panel,
        {.anchor = {0.5f, 0.9f}, .size = {600.f, 40.f}, .text = "Daily quests", .fontSize = 28.f, .color = kCream})
        .bold = true;
    const ProgressRow r1 = Row(s, panel, 1, 0.665f, barMax);
    const ProgressRow r2 = Row(s, panel, 2, 0.415f, barMax);
    const ProgressRow r3 = Row(s, panel, 3, 0.165f, barMax);

    QuestProgressSystem& qp = panel.AddComponent<QuestProgressSystem>();
    qp.BetterRNG = &rng;
    qp.questSystem = &board;
    qp.tricksManager = parts.tricks;
    qp.defeatManager = parts.defeat;
    qp.quest1Name = r1.name;
    qp.quest2Name = r2.name;
    qp.quest3Name = r3.name;
    qp.quest1Done = r1.done;
    qp.quest2Done = r2.done;
    qp.quest3Done = r3.done;
    qp.quest1Progress = r1.progress;
    qp.quest2Progress = r2.progress;
    qp.quest3Progress = r3.progress;
    qp.quest1ProgressBar = r1.bar;
    qp.quest2ProgressBar = r2.bar;
    qp.quest3ProgressBar = r3.bar;
    // The clock is the scene's DayNightCycleManager::Instance, looked up when the panel starts.
}

}  // namespace pl::scenes::run
