#pragma once
// LobbyManager: the lobby's first-start gift ("Coins" 100, "Crystals" 2 when missing), its balance texts and
// the two-step play button.
#include "platform/ui/text.h"

namespace pl {

class LobbyManager : public Component {
public:
    Ref<GameObject> lobbyCam;
    int clickCount = 0;
    Ref<GameObject> button;
    Ref<GameObject> button2;
    Ref<Text> coinsText;
    Ref<Text> crystalsText;
    float coins = 0.f;
    float crystals = 0.f;

    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }
    void OnClickPlay();
};

}  // namespace pl
