#pragma once
// SceneLoader: the one way scenes change, by build index, replacing the current scene: at once, or after 0.5 s
// of scaled game time (the index is read when the wait is over).
#include "platform/core/component.h"

namespace pl {

class SceneLoader : public Component {
public:
    int index = 0;

    [[nodiscard]] unsigned passes() const override { return 0; }
    // Loads `index` after 0.5 s of scaled time; every call starts its own wait.
    void StartLoadingScene();
    void ChangeIndex(int newIndex) { index = newIndex; }
    // Loads `index2` at once; `index` stays.
    void StartLoadingScene2(int index2);

private:
    Routine StartLoad();
};

}  // namespace pl
