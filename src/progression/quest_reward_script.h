#pragma once
// QuestRewardScript: the reward bag that claimed quests fill, one per scene (Instance). It keeps the uncollected
// rewards in the saved "CoinsToCollect" and "CrystalsToCollect" (the claims of QuestsSystem save them) and banks
// them into the saved "Coins" and "Crystals" when collected.
//
// Lifetime: the first bag of a scene registers itself in Awake; a second one, while the first is alive, removes
// its own component. Instance reads empty once its bag is freed with its scene.
#include "platform/core/component.h"

namespace pl {

class Text;

class QuestRewardScript : public Component {
public:
    static inline Ref<QuestRewardScript> Instance;

    // The bag's uncollected coins and crystals.
    float coinsToReward = 0.f;
    float crystalsToReward = 0.f;
    // Shows the bag: hidden at start when the bag is empty and after collecting; a claim shows it.
    Ref<GameObject> bag;
    // Hidden together with `bag`; nothing here shows it.
    Ref<GameObject> icon;
    // The popup shown after collecting, with the collected amounts in `coins` and `crystals`.
    Ref<GameObject> canvas;
    Ref<Text> coins;
    Ref<Text> crystals;

    void Awake() override;
    // Loads the saved bag; an empty bag hides `bag` and `icon`.
    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

    // Adds the bag to the saved "Coins" and "Crystals", saves the bag as empty, shows the collected amounts in
    // the popup and shows it, hides `bag` and `icon`, and empties the bag in memory.
    void CollectRewards();
};

}  // namespace pl
