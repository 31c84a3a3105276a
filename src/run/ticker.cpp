/*
 * Sums frame times until they reach the tick length: at 0.2, frames of 0.15 s tick every second
 * frame.
 */
#include "run/ticker.h"

#include "platform/core/application.h"
#include "platform/core/time.h"

namespace pl {

void Ticker::Update() {
    Application::targetFrameRate = 120;
    tickerTimer += Time::deltaTime();
    if (tickerTimer >= tickTime) {
        tickerTimer = 0.f;
        TickEvent();
    }
}

void Ticker::TickEvent() {
    if (OnTickAction.HasHandlers()) OnTickAction.Raise();
}

}  // namespace pl
