#pragma once
// The elder's figure: a low-poly old man in a long cloak with a white beard, a felt hat and a wooden staff,
// about 2.3 units tall, standing on its object's origin and facing its local +x (the elder on the track turns
// its right axis towards the rider). The staff is its own child "Staff"; a looping idle clip ("ElderIdle":
// a slow breath and a sway of the staff) plays on the figure's ClipPlayer.
#include <string>

#include "platform/core/scene.h"

namespace pl::scenes {

// Builds the figure under `parent` (or at the scene root) and returns its root. `seated` folds the legs
// forward onto a seat 0.5 units high (the figure's origin stays on the floor).
GameObject& ElderFigure(Scene& s, const std::string& name, GameObject* parent, bool seated);

}  // namespace pl::scenes
