/*
 * Keeps the run's counters in memory and writes awards and coins to the texts as they come. Start
 * must have set `scoreBooster` before the first award, since it begins at 0 and would cancel the
 * points. LoadResults only displays and uploads; coins reach the save through SaveResults, so a
 * doubling is banked only if DoubleCoins runs first.
 */
#include "run/score_manager.h"

#include "online/leaderboard_manager.h"
#include "platform/core/engine.h"
#include "platform/core/event_log.h"
#include "platform/core/format.h"
#include "platform/core/singleton.h"
#include "platform/core/time.h"
#include "platform/store/save_store.h"
#include "platform/ui/ui_helpers.h"
#include "run/movement.h"

namespace pl {
namespace {
void Restart(const Ref<ClipPlayer>& p) {
    if (!p) return;
    p->Stop();
    p->Play();
}
}  // namespace

void ScoreManager::Awake() { (void)ClaimSingleton(i, *this); }

void ScoreManager::Start() {
    float s = 1.f;
    if (Saves::HasKey("ScoreBoost"))
        s = Saves::LoadFloat("ScoreBoost");
    else
        Saves::SaveFloat("ScoreBoost", 1.f);
    const float b = Saves::LoadFloat("BoardScoreBoost");
    // The board's boost is a percentage on top of the saved one: s = 1.5 and b = 20 give 1.8.
    scoreBooster = s + s * (b / 100.f);
}

// A missing link in this chain counts as a live rider, so scoring goes on.
bool ScoreManager::RiderDown() const { return mov && mov->def && mov->def->isDead; }

void ScoreManager::Update() {
    if (player) dist = player->position().z / 3.f;
    // The ramp runs on game time whatever the run's state, a death screen included.
    if (mov) mov->playerSpeed += Time::deltaTime() * speedDifficulty;
}

void ScoreManager::GiveScore(float scoreToGive, const std::string& trickName) {
    if (RiderDown()) return;
    const float add = scoreBooster * scoreToGive;
    score += add;
    SetText(scoreToGiveText, "+" + FormatWhole(add));
    SetText(trickNameText, trickName);
    SetText(totScoreText, FormatWhole(score));
    Restart(scoreUi);
    // Only this exact name counts, whatever the points.
    if (trickName == "Underslide") underslides += 1;
}

void ScoreManager::GiveCoins() {
    if (RiderDown()) return;
    coins += 1.f;
    EventLog::Emit("coin", {{"value", 1}});
    Restart(coinUi);
    SetText(coinsText, FormatWhole(coins));
}

void ScoreManager::LoadResults() {
    SetText(finalScore, FormatWhole(score));
    SetText(finalDistance, FormatWhole(dist) + "m");
    SetText(finalCoins, FormatWhole(coins));
    const int metres = RoundToInt(dist);
    const std::string name = Saves::LoadString("Name");
    if (leaderboard) leaderboard->UploadEntry(metres, name);
}

void ScoreManager::DoubleCoins() {
    coins *= 2.f;
    SetText(finalCoins, FormatWhole(coins));
}

void ScoreManager::SaveResults() {
    // With 50 saved and 20 earned, the first call stores 70 and a second leaves it there.
    if (banked_) return;
    banked_ = true;
    Saves::SaveFloat("Coins", Saves::LoadFloat("Coins") + coins);
}

}  // namespace pl
