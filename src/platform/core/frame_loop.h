#pragma once
// One frame, in order (Engine::Frame):
//  1. Pointer state for this frame (went down / held / went up / position); a press is routed to the UI and
//     scene objects through Engine::OnPointerPressed.
//  2. Time: real dt capped at Time::maximumDeltaTime (1/3 s); deltaTime = capped dt * timeScale; frameCount+1.
//  3. Start of every component enabled since the last frame, in the order they were enabled.
//  4. Physics: the scaled time is accumulated; per fixedDeltaTime step: FixedUpdate of enabled components,
//     then each scene extension's FixedStep (the physics world: sync, step, contact and trigger dispatch).
//  5. Update of enabled, started components, in creation order.
//  6. Timed routines whose wait is over resume; delayed destroys fall due; scene extensions Advance (tweens,
//     animators).
//  7. LateUpdate of enabled, started components, in creation order.
//  8. Deferred destruction; then a pending scene load replaces the active scene.
// Drawing, and the save store's writes on pause, focus loss and quit, belong to the host around Frame.
#include "platform/core/engine.h"
