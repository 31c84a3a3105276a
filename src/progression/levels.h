#pragma once
// Levels: one row of the level table. Row i (counted from 0) belongs to level i + 1.
namespace pl {

struct Levels {
    // Metres that fill the level bar while the player is at this level: the bar's maximum at this level.
    float distRequired = 0.f;
    // Reaching this level shows the unlock notice (a board of the shop becomes buyable).
    bool canUnlockBoard = false;
};

}  // namespace pl
