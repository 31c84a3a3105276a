/*
 * Turns the object a little each frame, scaled by frame time: a Speed of 90 at dt 0.02 gives 1.8
 * degrees.
 */
#include "daycycle/self_rotation.h"

#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace pl {

void SelfRotation::Update() { transform().Rotate({0.f, Speed * Time::deltaTime(), 0.f}); }

}  // namespace pl
