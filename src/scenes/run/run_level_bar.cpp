/*
 * Hangs the board models on the rider and builds the level panel that sits beside the run's
 * results. BuildLevelBar dresses the rider first, then makes the panel as a child of the results,
 * so the two are shown and hidden together. The widgets are handed to a LevelManager on the panel
 * through plain pointers. An entrance clip slides the panel in and, at its end, calls StartUpdate
 * on that manager. The rider and the results panel must already be in RunParts; if either is
 * missing, a warning is logged and its part is skipped.
 */
#include "scenes/run/run_level_bar.h"

#include <string>

#include "platform/anim/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/store/save_store.h"
#include "progression/equip_boards_manager.h"
#include "progression/level_manager.h"
#include "scenes/economy_models.h"
#include "scenes/economy_tables.h"
#include "scenes/kit.h"
#include "scenes/sound_bank.h"

namespace pl::scenes::run {
namespace {

const Color kCard{0.07f, 0.11f, 0.21f, 0.92f};
const Color kCaption{0.62f, 0.74f, 0.92f, 1.f};
const Color kGold{1.f, 0.80f, 0.18f, 1.f};
const Color kTrack{0.16f, 0.22f, 0.36f, 1.f};
const Color kFill{0.35f, 0.80f, 1.f, 1.f};

constexpr float kPanelWidth = 300.f;
constexpr float kPanelHeight = 330.f;
// The panel's gap to the results card, and how far it slides in from.
constexpr float kGap = 16.f;
constexpr float kSlide = 70.f;
constexpr float kEntranceSeconds = 0.45f;
// The pause after the entrance before the bar starts filling.
constexpr float kFillDelay = 0.2f;

// y is measured from the parent's top edge, so lower captions take more negative values. The label
// ignores raycasts, so it takes no presses meant for what lies under it.
Text& Caption(Scene& s, const std::string& name, GameObject& parent, float y, const std::string& text, float font,
              const Color& color) {
    Text& t = kit::Label(s, name, parent,
                         {.anchor = {0.5f, 1.f},
                          .size = {kPanelWidth - 20.f, font + 12.f},
                          .text = text,
                          .fontSize = font,
                          .color = color,
                          .offset = {0.f, y}});
    t.raycastTarget = false;
    return t;
}

void DressRiderBoard(Scene& s, RunParts& parts) {
    GameObject* board = parts.rider ? parts.rider->FindChild("Board") : nullptr;
    if (!board) {
        Log::Warning("Run: the rider has no \"Board\" child; the equipped board is not shown");
        return;
    }
    // Only the renderer is switched off: the board object stays active because the manager and the
    // models hang from it.
    if (MeshRenderer* plain = board->GetComponent<MeshRenderer>()) plain->SetEnabled(false);
    EquipBoardsManager& equip = board->AddComponent<EquipBoardsManager>();
    const std::vector<BoardRow> table = LoadBoardTable();
    // Models are added in table order, so boards[i] is always the model of row i. Skipping a row
    // here would shift every later index.
    for (std::size_t i = 0; i < table.size(); ++i) {
        GameObject& model = kit::MeshObject(s, "EquippedBoard" + std::to_string(i),
                                            BoardModelMesh(table[i].deck, table[i].stripe), Vector3(0.f), board);
        // Each model starts hidden and nothing in this function shows one; the choice is left to
        // the EquipBoardsManager.
        model.SetActive(false);
        equip.boards.emplace_back(&model);
    }
}

ParticleEffect& Sparkles(GameObject& go) {
    ParticleEffect& fx = go.AddComponent<ParticleEffect>();
    fx.onCanvas = true;
    fx.playOnAwake = false;
    fx.looping = true;
    fx.emissionRate = 70.f;
    fx.maxParticles = 160;
    fx.startLifetime = 0.6f;
    fx.startSpeed = 170.f;
    fx.startSize = 9.f;
    fx.spreadAngle = 55.f;
    fx.gravity = {0.f, -420.f, 0.f};
    fx.startColor = kGold;
    return fx;
}

}  // namespace

void BuildLevelBar(Scene& s, RunParts& parts) {
    DressRiderBoard(s, parts);
    if (!parts.resultsPanel) {
        Log::Warning("Run: no results panel; the level bar is not built");
        return;
    }
    GameObject& results = *parts.resultsPanel;

    GameObject& panel = kit::UiObject(s, "LevelPanel", results, {0.f, 1.f}, {kPanelWidth, kPanelHeight}, {-kGap, 0.f});
    RectTransform& rect = *panel.GetComponent<RectTransform>();
    // The pivot makes anchoredPosition place the panel's top right corner. At x -16 the panel
    // spans -316 to -16 from the left edge of the results, so it stays outside them.
    rect.pivot = {1.f, 1.f};
    Image& back = panel.AddComponent<Image>();
    back.color = kCard;
    back.sprite = "panel";

    LevelManager& level = panel.AddComponent<LevelManager>();
    level.levels = LoadLevelTable();

    Caption(s, "LevelTitle", panel, -30.f, "LEVEL", 30.f, kCaption).bold = true;
    // The largest square inside a circle 92 wide is about 65 wide, so the number's 64 square just
    // fits. Resize the two together.
    Image& badge = kit::Panel(s, "LevelBadge", panel, {0.5f, 1.f}, {92.f, 92.f}, kGold, {0.f, -100.f});
    badge.sprite = "circle";
    badge.raycastTarget = false;
    // Until the first level-up the badge shows the saved level (1 before any is saved).
    const int saved = Saves::HasKey("Level") ? Saves::LoadInt("Level") : 1;
    // The number's rect is the square inside the circle: all of it lies on the gold.
    Text& number = kit::Label(s, "LevelText", badge.gameObject(),
                              {.anchor = {0.5f, 0.5f},
                               .size = {64.f, 64.f},
                               .text = std::to_string(saved),
                               .fontSize = 46.f,
                               .color = kCard});
    number.bold = true;
    number.raycastTarget = false;

    Slider& bar =
        kit::Bar(s, "LevelSlider", panel, {0.5f, 1.f}, {kPanelWidth - 40.f, 26.f}, kTrack, kFill, {0.f, -200.f});
    bar.SetRange(0.f, 1.f);
    GameObject& sparkAt = kit::UiObject(s, "LevelParticles", bar.gameObject(), {0.5f, 0.5f}, {10.f, 10.f});
    Text& progress = Caption(s, "LevelProgressText", panel, -236.f, "0/0m", 28.f, Color::white());

    GameObject& unlock =
        kit::UiObject(s, "UnlockNotice", panel, {0.5f, 1.f}, {kPanelWidth - 20.f, 64.f}, {0.f, -285.f});
    Caption(s, "UnlockNoticeText", unlock, 0.f, "New board unlocked!\nVisit the shop", 22.f, kGold).bold = true;
    unlock.SetActive(false);

    AudioSource& sfx = panel.AddComponent<AudioSource>();
    sfx.SetClip(SoundBank::Get("LevelUp"));

    // These pointers must be set before the entrance clip reaches its event, since StartUpdate
    // runs on this manager.
    level.levelSlider = &bar;
    level.levelText = &number;
    level.progressText = &progress;
    level.unlockText = &unlock;
    level.partImg = &Sparkles(sparkAt);
    level.levelUpSfx = &sfx;
    if (GameObject* cont = results.FindChild("ContinueButton")) {
        level.options = cont;
        // Continue is hidden while the bar has yet to fill. This function doesn't show it again,
        // it only hands it over as options.
        cont->SetActive(false);
    } else {
        Log::Warning("Run: the results panel has no \"ContinueButton\"; the level bar shows no options");
    }

    // The entrance: the panel slides into its place beside the card and fades in, then the bar starts filling.
    AnimationClip in("LevelPanelIn", kEntranceSeconds + kFillDelay);
    Ref<RectTransform> rectRef(&rect);
    // x runs from -16 + 70 = 54 to -16, so the panel starts over the results' left edge and moves
    // out to the left.
    in.AddSetterCurve(
        Ref<Object>(&rect),
        [rectRef](float x) {
            if (rectRef) rectRef->anchoredPosition.x = x;
        },
        {{0.f, -kGap + kSlide}, {kEntranceSeconds, -kGap}}, Interpolation::Smooth);
    Ref<Image> backRef(&back);
    // Only the backing fades, from 0 to the card colour's own alpha of 0.92; the text, badge and
    // bar are not touched by this curve.
    in.AddSetterCurve(Ref<Object>(&back),
                      [backRef](float a) {
                          if (backRef) backRef->color.a = a;
                      },
                      {{0.f, 0.f}, {kEntranceSeconds, kCard.a}});
    Ref<LevelManager> lm(&level);
    // The event falls at 0.45 + 0.2 = 0.65 s, exactly the clip's length, so a change to one must
    // be made to the other.
    in.AddEvent(kEntranceSeconds + kFillDelay, Bind(lm, &LevelManager::StartUpdate));
    ClipPlayer& player = panel.AddComponent<ClipPlayer>();
    player.AddClip(std::move(in));
    player.playAutomatically = true;
}

}  // namespace pl::scenes::run
