#pragma once
// EnterLobbyScript: the intro tap. The first press while enabled raises onIntroOver once.
#include "platform/core/component.h"
#include "platform/core/event.h"

namespace pl {

class EnterLobbyScript : public Component {
public:
    EventList onIntroOver;
    EventList animDone;
    bool isDone = false;

    void Update() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate; }

    void OnWantEnterLobby() { onIntroOver.Invoke(); }
    void OnAnimDone() { animDone.Invoke(); }
};

}  // namespace pl
