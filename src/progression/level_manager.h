#pragma once
// LevelManager: the level panel of a run's results screen. When it starts it shows the saved progress ("Level",
// default 1; "LevelProgress", metres, default 0) as a bar and as the text "<progress>/<maximum>m". StartUpdate
// (bound by scene data, after the run has ended) credits the run's distance (ScoreManager::i->dist, read once on
// the first filling frame) to the bar at a rise of that distance per second, so any run fills in about one
// second: at most one level-up per frame, the excess of a frame that passes the maximum is lost, the bar's
// maximum is the current level's row of `levels`. One frame after the distance is used up, `options` is shown
// and "LevelProgress" (the bar's clamped value) and "Level" are saved. A later StartUpdate only repeats that
// end step: the distance is credited once per panel.
//
// Levels past the last row use the last row (logged once); a missing slider keeps the bar's value internally.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progression/levels.h"

namespace pl {

class LevelManager : public Component {
public:
    // The level table; row i belongs to level i + 1.
    std::vector<Levels> levels;
    // Metres: the saved progress read at the start.
    float currLevelProgress = 0.f;
    // The current level, from 1.
    int currLevel = 0;
    // Always currLevel - 1: the row of the current level.
    int currIndex = 0;
    // The animation runs on each frame while this is true.
    bool canUpdate = false;
    // The bar: value = metres within the current level, maximum = the current row's distRequired, minimum from
    // scene data.
    Ref<Slider> levelSlider;
    // The level number, written at each level-up (its text before that is scene data).
    Ref<Text> levelText;
    Ref<Text> progressText;
    // Shown when a level whose row has canUnlockBoard is reached; nothing hides it again.
    Ref<GameObject> unlockText;
    // Metres still to credit; -100 until the run's distance has been taken.
    float finalDistance = -100.f;
    // Metres per second of the bar's rise; replaced by the run's distance when that is taken.
    float riseMulti = 2.f;
    // Plays while the bar fills.
    Ref<ParticleEffect> partImg;
    // The panel's further controls, shown when the animation ends.
    Ref<GameObject> options;
    // Played once at each level-up.
    Ref<AudioSource> levelUpSfx;

    void Start() override;
    void Update() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate; }

    // Starts the animation on the next frame.
    void StartUpdate() { canUpdate = true; }

private:
    void Finish();
    void LevelUp();
    // distRequired of row `index` (the last row past the end); the bar's current maximum without a table.
    [[nodiscard]] float RowDistance(int index);
    [[nodiscard]] bool RowUnlocks(int index) const;
    [[nodiscard]] float BarValue() const;
    [[nodiscard]] float BarMax() const;
    void SetBarValue(float v);
    void SetBarMax(float m);
    void RefreshProgressText();

    // The bar's state when no slider is wired (range [0, barMax_]).
    float barValue_ = 0.f;
    float barMax_ = 0.f;
    bool warnedRows_ = false;
};

}  // namespace pl
