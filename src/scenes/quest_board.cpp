// The cabin's quest board: three quest rows (requirement, reward icon, reward amount), the check-and-claim
// button, the two dialogue boxes of a new day and of a claim, and the reward bag with its sparkle and the
// popup that shows what was collected. The board fills its parent's rect (laid out for about 380 x 400
// reference pixels or more).
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/event.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/canvas.h"
#include "progression/dialogue_system.h"
#include "progression/quest_reward_script.h"
#include "progression/quests_system.h"
#include "run/better_rng.h"
#include "scenes/dialogue_box.h"
#include "scenes/dialogue_table.h"
#include "scenes/kit.h"
#include "scenes/quest_table.h"
#include "scenes/rooms.h"
#include "scenes/sound_bank.h"

namespace pl::scenes {
namespace {

const Color kWood{0.42f, 0.26f, 0.14f, 0.96f};
const Color kWoodDark{0.28f, 0.17f, 0.09f, 0.92f};
const Color kCream{1.f, 0.94f, 0.82f, 1.f};
const Color kGold{1.f, 0.8f, 0.25f, 1.f};
const Color kIcon{1.f, 0.88f, 0.5f, 1.f};
const Color kCrystalBlue{0.45f, 0.85f, 1.f, 1.f};
const Color kButton{0.7f, 0.3f, 0.06f, 1.f};
const Color kLeather{0.55f, 0.33f, 0.16f, 1.f};
const Color kBox{0.14f, 0.1f, 0.08f, 0.96f};

// Picture names of the reward icons: a round coin and a cut (rounded-square) crystal.
const std::string kCoinSprite = "circle";
const std::string kCrystalSprite = "rounded";

// A panel spanning its parent's width less `inset` on each side, `height` tall, centred at the fraction `y` of
// the parent's height.
Image& Band(Scene& s, const std::string& name, GameObject& parent, float y, float height, float inset,
            const Color& color) {
    Image& img = kit::Panel(s, name, parent, {0.5f, y}, {0.f, height}, color);
    RectTransform& rt = *img.gameObject().GetComponent<RectTransform>();
    rt.anchorMin = {0.f, y};
    rt.anchorMax = {1.f, y};
    rt.sizeDelta = {-2.f * inset, height};
    img.sprite = "rounded";
    return img;
}

struct Row {
    Text* text = nullptr;
    Text* reward = nullptr;
    Image* rewardImg = nullptr;
};

// Requirement on the left (wraps to two lines), reward icon and amount on the right.
Row QuestRow(Scene& s, GameObject& board, int n, float y, const std::string& placeholder) {
    const std::string id = std::to_string(n);
    GameObject& row = Band(s, "QuestRow" + id, board, y, 72.f, 14.f, kWoodDark).gameObject();
    Row r;
    r.text = &kit::Label(
        s, "Quest" + id + "Text", row,
        {.anchor = {0.f, 0.5f}, .size = {0.f, 66.f}, .text = placeholder, .fontSize = 21.f, .color = kCream});
    RectTransform& tr = *r.text->gameObject().GetComponent<RectTransform>();
    tr.anchorMin = {0.f, 0.5f};
    tr.anchorMax = {1.f, 0.5f};
    tr.pivot = {0.f, 0.5f};
    tr.anchoredPosition = {14.f, 0.f};
    tr.sizeDelta = {-134.f, 66.f};
    r.text->alignment = TextAnchor::MiddleLeft;
    r.text->richText = true;
    r.rewardImg = &kit::Panel(s, "Quest" + id + "RewardImg", row, {1.f, 0.5f}, {30.f, 30.f}, kIcon, {-80.f, 0.f});
    r.rewardImg->sprite = kCoinSprite;
    r.rewardImg->raycastTarget = false;
    r.reward = &kit::Label(s, "Quest" + id + "Reward", row,
                           {.anchor = {1.f, 0.5f},
                            .size = {66.f, 50.f},
                            .text = "",
                            .fontSize = 24.f,
                            .color = kGold,
                            .offset = {-12.f, 0.f}});
    r.reward->alignment = TextAnchor::MiddleRight;
    r.reward->bold = true;
    return r;
}

// A dialogue box with the lines of the table's box `box`, hidden until the board shows it. When its last line
// is done it hides itself and keeps its first line shown whole for the next time the board shows it (a box
// types only the first time its object is active).
GameObject& QuestDialogue(Scene& s, GameObject& parent, const std::string& name, const std::string& box) {
    DialogueSystem& d = BuildDialogueBox(s, parent, name, DialogueTable::Load().Box(box));
    const Ref<DialogueSystem> self(&d);
    d.OnFinish.AddListener([self] {
        if (!self) return;
        self->gameObject().SetActive(false);
        self->index = 0;
        if (self->diagText && !self->entries.empty()) self->diagText->text = self->entries.front();
    });
    d.gameObject().SetActive(false);
    return d.gameObject();
}

// The reward bag in the board's bottom-right corner (pressed to collect), its notice badge, its sparkle, and the
// popup of what was collected over the board. The bag's component sits on its own object under `ui`, so the
// scene has its bag whether or not the board is shown.
void BuildRewardBag(Scene& s, GameObject& ui, GameObject& board) {
    GameObject& holder = s.CreateObject("QuestRewards", &ui);
    QuestRewardScript& rewards = holder.AddComponent<QuestRewardScript>();
    AudioSource& chime = holder.AddComponent<AudioSource>();
    chime.SetClip(SoundBank::Get("Purchase"));

    // A leather pouch with a gold tie and a "Collect" tag.
    Image& bagImg = kit::Panel(s, "RewardBag", board, {1.f, 0.f}, {96.f, 84.f}, kLeather, {-12.f, 10.f});
    bagImg.sprite = "rounded";
    GameObject& bag = bagImg.gameObject();
    Button& bagButton = bag.AddComponent<Button>();
    kit::Panel(s, "RewardBagNeck", bag, {0.5f, 1.f}, {50.f, 20.f}, kLeather, {0.f, 6.f}).raycastTarget = false;
    kit::Panel(s, "RewardBagTie", bag, {0.5f, 0.86f}, {62.f, 10.f}, kGold).raycastTarget = false;
    kit::Label(s, "RewardBagLabel", bag,
               {.anchor = {0.5f, 0.36f}, .size = {92.f, 30.f}, .text = "Collect", .fontSize = 20.f, .color = kCream})
        .raycastTarget = false;
    GameObject& sparkle = kit::UiObject(s, "RewardBagSparkle", bag, {0.5f, 0.6f}, {96.f, 84.f});
    ParticleEffect& fx = sparkle.AddComponent<ParticleEffect>();
    fx.onCanvas = true;
    fx.looping = true;
    fx.playOnAwake = true;
    fx.emissionRate = 14.f;
    fx.maxParticles = 40;
    fx.startLifetime = 0.8f;
    fx.startSpeed = 120.f;
    fx.startSize = 8.f;
    fx.spreadAngle = 50.f;
    fx.startColor = kGold;
    fx.gravity = {0.f, -160.f, 0.f};

    // The notice badge at the bag's top-right corner.
    Image& badge =
        kit::Panel(s, "RewardBagIcon", board, {1.f, 0.f}, {30.f, 30.f}, Color{0.9f, 0.15f, 0.12f, 1.f}, {-2.f, 88.f});
    badge.sprite = "circle";
    badge.raycastTarget = false;
    kit::Label(s, "RewardBagIconMark", badge.gameObject(),
               {.anchor = {0.5f, 0.5f}, .size = {30.f, 30.f}, .text = "!", .fontSize = 22.f})
        .raycastTarget = false;

    GameObject& popup = Band(s, "RewardPopup", ui, 0.5f, 270.f, 6.f, kBox).gameObject();
    kit::Label(
        s, "RewardPopupTitle", popup,
        {.anchor = {0.5f, 0.85f}, .size = {340.f, 50.f}, .text = "You collected", .fontSize = 30.f, .color = kCream});
    kit::Panel(s, "RewardPopupCoinIcon", popup, {0.5f, 0.62f}, {36.f, 36.f}, kGold, {-70.f, 0.f}).sprite = kCoinSprite;
    Text& coinsText = kit::Label(s, "RewardPopupCoins", popup,
                                 {.anchor = {0.5f, 0.62f},
                                  .size = {120.f, 46.f},
                                  .text = "0",
                                  .fontSize = 30.f,
                                  .color = kGold,
                                  .offset = {20.f, 0.f}});
    kit::Panel(s, "RewardPopupCrystalIcon", popup, {0.5f, 0.43f}, {36.f, 36.f}, kCrystalBlue, {-70.f, 0.f}).sprite =
        kCrystalSprite;
    Text& crystalsText = kit::Label(s, "RewardPopupCrystals", popup,
                                    {.anchor = {0.5f, 0.43f},
                                     .size = {120.f, 46.f},
                                     .text = "0",
                                     .fontSize = 30.f,
                                     .color = kCrystalBlue,
                                     .offset = {20.f, 0.f}});
    Button& close = kit::TextButton(s, "RewardPopupOkButton", popup, {0.5f, 0.15f}, {140.f, 50.f}, "OK", kButton);
    close.gameObject().GetComponent<Image>()->sprite = "button";
    Ref<GameObject> popupRef(&popup);
    close.onClick.AddListener([popupRef] {
        if (popupRef) popupRef->SetActive(false);
    });
    popup.SetActive(false);

    rewards.bag = &bag;
    rewards.icon = &badge.gameObject();
    rewards.canvas = &popup;
    rewards.coins = &coinsText;
    rewards.crystals = &crystalsText;

    Ref<QuestRewardScript> bagRef(&rewards);
    Ref<AudioSource> chimeRef(&chime);
    bagButton.onClick.AddListener([bagRef, chimeRef] {
        if (bagRef) bagRef->CollectRewards();
        if (chimeRef) chimeRef->Play();
    });
}

}  // namespace

void BuildQuestBoard(Scene& s, GameObject& parent, GameObject* dialogueParent) {
    // The board is UI: it fills the parent's rect under the parent's canvas; a parent under no canvas gets a
    // canvas of its own with a centred frame for the board.
    GameObject* ui = &parent;
    if (!RectTransform::CanvasOf(parent)) {
        GameObject& canvas = s.CreateObject("QuestBoardCanvas", &parent);
        canvas.AddComponent<pl::Canvas>().sortingOrder = 5;
        ui = &kit::UiObject(s, "QuestBoardFrame", canvas, {0.5f, 0.5f}, {520.f, 440.f});
    }

    Image& boardImg = kit::Panel(s, "QuestBoard", *ui, {0.5f, 0.5f}, {0.f, 0.f}, kWood);
    boardImg.gameObject().GetComponent<RectTransform>()->Stretch();
    boardImg.sprite = "rounded";
    GameObject& board = boardImg.gameObject();
    Text& title = kit::Label(
        s, "QuestBoardTitle", board,
        {.anchor = {0.5f, 0.93f}, .size = {340.f, 44.f}, .text = "Daily quests", .fontSize = 32.f, .color = kCream});
    title.bold = true;
    title.raycastTarget = false;

    const Row r1 = QuestRow(s, board, 1, 0.75f, "Tap \"Check quests\" for today's quests");
    const Row r2 = QuestRow(s, board, 2, 0.555f, "?");
    const Row r3 = QuestRow(s, board, 3, 0.36f, "?");
    Button& check =
        kit::TextButton(s, "ClaimButton", board, {0.f, 0.f}, {240.f, 56.f}, "Check quests", kButton, {14.f, 24.f});
    check.gameObject().GetComponent<Image>()->sprite = "button";

    BetterRNG& rng = board.AddComponent<BetterRNG>();
    QuestsSystem& qs = board.AddComponent<QuestsSystem>();
    qs.BetterRNG = &rng;
    qs.quests = LoadQuestTable();
    qs.quest1Text = r1.text;
    qs.quest2Text = r2.text;
    qs.quest3Text = r3.text;
    qs.quest1Reward = r1.reward;
    qs.quest2Reward = r2.reward;
    qs.quest3Reward = r3.reward;
    qs.quest1RewardImg = r1.rewardImg;
    qs.quest2RewardImg = r2.rewardImg;
    qs.quest3RewardImg = r3.rewardImg;
    qs.coin = kCoinSprite;
    qs.crystal = kCrystalSprite;
    qs.isCabin = true;
    Ref<QuestsSystem> qsRef(&qs);
    check.onClick.AddListener(Bind(qsRef, &QuestsSystem::CheckDayQuests));

    BuildRewardBag(s, *ui, board);
    // The elder's lines for a new day's draw and for a claim; created last so that they draw over the board.
    GameObject& boxes = dialogueParent ? *dialogueParent : *ui;
    qs.diagBox1 = &QuestDialogue(s, boxes, "NewQuestsBox", "questsDrawn");
    qs.diagBox2 = &QuestDialogue(s, boxes, "QuestClaimedBox", "questClaimed");
}

}  // namespace pl::scenes
