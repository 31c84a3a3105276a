#pragma once
// ScoreManager: the run's score keeper (ScoreManager::i). Turns the rider's z into the distance (one metre
// per three units), raises the rider's speed by `speedDifficulty` per second of game time, counts coins,
// awards, underslides and birds, fills in the results and uploads the distance at every death, doubles the
// run's coins on request and banks them into the saved "Coins".
//  - While the rider is dead (its movement's defeat manager says so) nothing counts: no award, no coin; the
//    rider's body is held, so the distance stands still too. A revive counts on from there. The speed ramp
//    is no counter: it goes on with game time, dead or alive.
//  - A run banks its coins once: whichever closer calls SaveResults first (the results' Continue, the end of
//    the elder's talk) banks, later calls change nothing.
#include <string>

#include "platform/anim/clip_player.h"
#include "platform/core/transform_ref.h"
#include "platform/ui/text.h"

namespace pl {

class Movement;
class LeaderboardManager;

class ScoreManager : public Component {
public:
    static inline Ref<ScoreManager> i;

    float dist = 0.f;
    Ref<Movement> mov;
    float coins = 0.f;
    Ref<Text> coinsText;
    float score = 0.f;
    Ref<Text> finalScore;
    Ref<Text> finalDistance;
    Ref<Text> finalCoins;
    float scoreBooster = 0.f;
    Ref<LeaderboardManager> leaderboard;
    int underslides = 0;
    int birdsCatched = 0;
    Ref<ClipPlayer> coinUi;
    Ref<ClipPlayer> scoreUi;
    Ref<Text> trickNameText;
    Ref<Text> scoreToGiveText;
    Ref<Text> totScoreText;
    TransformRef player;
    float speedDifficulty = 0.8f;

    void Awake() override;
    void Start() override;
    void Update() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate; }

    void GiveScore(float scoreToGive, const std::string& trickName);
    void GiveCoins();
    void LoadResults();
    void DoubleCoins();
    void SaveResults();
    // Whether SaveResults has banked this run's coins.
    [[nodiscard]] bool banked() const { return banked_; }

private:
    [[nodiscard]] bool RiderDown() const;

    bool banked_ = false;
};

}  // namespace pl
