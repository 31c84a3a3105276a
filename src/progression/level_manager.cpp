/*
 * Animates a run's distance into the level bar and saves the result. Start loads the progress and
 * sizes the bar; once `canUpdate` is set, Update moves metres from `finalDistance` to the bar,
 * calling LevelUp on a full bar and Finish when nothing is left. The bar helpers use the slider,
 * or two private fields when none is wired.
 */
#include "progression/level_manager.h"

#include <algorithm>
#include <string>

#include "platform/core/format.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/store/save_store.h"
#include "run/score_manager.h"

namespace pl {

void LevelManager::Start() {
    if (!levelSlider) Log::Error("LevelManager: no level slider; the bar's value is kept without one");
    if (Saves::HasKey("LevelProgress"))
        currLevelProgress = Saves::LoadFloat("LevelProgress");
    else
        Saves::SaveFloat("LevelProgress", 0.f);
    int level = 1;
    if (Saves::HasKey("Level"))
        level = Saves::LoadInt("Level");
    else
        Saves::SaveInt("Level", 1);
    currLevel = level;
    currIndex = level - 1;
    // The maximum goes in before the value: without a slider barMax_ begins at 0, and the saved
    // metres would be clamped to 0.
    SetBarMax(RowDistance(currIndex));
    SetBarValue(currLevelProgress);
    RefreshProgressText();
}

void LevelManager::Update() {
    if (!canUpdate) return;
    // The exact comparison works because -100 is an assigned marker. A run of 0 m replaces it with
    // 0 and goes straight to Finish.
    if (finalDistance == -100.f) {
        float dist = 0.f;
        if (ScoreManager::i)
            dist = ScoreManager::i->dist;
        else
            Log::Error("LevelManager: no score manager in the scene; the run's distance counts as 0");
        finalDistance = dist;
        riseMulti = dist;
    }
    // Written as a negation so that a NaN distance also ends the animation.
    if (!(finalDistance > 0.f)) {
        Finish();
        return;
    }
    if (partImg && !partImg->isPlaying()) partImg->Play();
    RefreshProgressText();
    // For a 500 m run, a frame of 0.02 s moves 10 m.
    const float rise = Time::deltaTime() * riseMulti;
    SetBarValue(BarValue() + rise);
    finalDistance -= rise;
    if (BarValue() >= BarMax()) LevelUp();
}

void LevelManager::Finish() {
    canUpdate = false;
    if (options) options->SetActive(true);
    if (partImg) partImg->Stop();
    Saves::SaveFloat("LevelProgress", BarValue());
    Saves::SaveInt("Level", currLevel);
}

void LevelManager::LevelUp() {
    SetBarValue(0.f);
    const int oldLevel = currLevel;
    currLevel = oldLevel + 1;
    // Rows count from 0, so the old level number is the new row: going from level 2 to 3 selects
    // row 2.
    currIndex = oldLevel;
    if (levelText) levelText->text = std::to_string(currLevel);
    if (levelUpSfx) levelUpSfx->Play();
    SetBarMax(RowDistance(currIndex));
    RefreshProgressText();
    if (RowUnlocks(currIndex) && unlockText) unlockText->SetActive(true);
}

// Both messages share one flag, so only the first problem is logged. With 5 rows, index 7 reads
// row 4 and index -1 reads row 0.
float LevelManager::RowDistance(int index) {
    if (levels.empty()) {
        if (!warnedRows_) Log::Error("LevelManager: the level table is empty; the bar keeps its maximum");
        warnedRows_ = true;
        return BarMax();
    }
    const int last = static_cast<int>(levels.size()) - 1;
    if ((index < 0 || index > last) && !warnedRows_) {
        Log::Warning("LevelManager: level " + std::to_string(index + 1) + " is outside the level table of " +
                     std::to_string(levels.size()) + " rows; the nearest row is used");
        warnedRows_ = true;
    }
    return levels[static_cast<std::size_t>(std::clamp(index, 0, last))].distRequired;
}

// Does not clamp as RowDistance does, so levels past the table do not repeat the last row's unlock
// notice.
bool LevelManager::RowUnlocks(int index) const {
    return index >= 0 && index < static_cast<int>(levels.size()) &&
           levels[static_cast<std::size_t>(index)].canUnlockBoard;
}

float LevelManager::BarValue() const { return levelSlider ? levelSlider->value() : barValue_; }

float LevelManager::BarMax() const { return levelSlider ? levelSlider->maxValue() : barMax_; }

void LevelManager::SetBarValue(float v) {
    if (levelSlider)
        levelSlider->SetValue(v);
    else
        barValue_ = std::max(0.f, std::min(v, barMax_));
}

void LevelManager::SetBarMax(float m) {
    if (levelSlider) {
        levelSlider->SetMaxValue(m);
        return;
    }
    barMax_ = m;
    // Sets the value again so that a smaller maximum clamps it: 80 becomes 50 when the maximum
    // drops to 50.
    SetBarValue(barValue_);
}

void LevelManager::RefreshProgressText() {
    if (progressText) progressText->text = FormatWhole(BarValue()) + "/" + FormatGeneral(BarMax()) + "m";
}

}  // namespace pl
