#pragma once
// ElderInGameScript: the elder on the track. When it starts it finds the rider (the object tagged "Player")
// and the rider's first child. Each frame until the rider stands still it turns its right axis (local x)
// towards the first child and, while the rider is at most `minDist` away (straight-line distance between the
// rider's and the elder's positions), runs one braking step:
//  1. the EventTab on the first child of GameManager::i's object fires (every braking frame);
//  2. the run's manager and the rider's DefeatManager are disabled (the time scale keeps its value);
//  3. the rider's `playerSpeed` drops by 20, and by 20 more if still above 0 (it may end the frame between -20
//     and 0); at 0 or below it is set to 0, the Movement is disabled, the elder stops doing anything per frame
//     and WaitForCt starts: 2 s of scaled time later the EventTab on GameManager::i's own object fires;
//  4. Movement::speed = 9999, and "ElderFound" = true is saved (every braking frame).
// A rider who leaves the reach before standing still rides on with the speed it has left; the elder keeps
// turning and measuring.
#include "platform/core/component.h"
#include "platform/core/transform_ref.h"

namespace pl {

class ElderInGameScript : public Component {
public:
    // Overwritten when the elder starts.
    TransformRef player;
    TransformRef player2;
    // World units.
    float minDist = 10.f;

    void Start() override;
    void Update() override;
    [[nodiscard]] unsigned passes() const override { return kUpdate; }

    // Fires the run manager's own EventTab 2 s of scaled time after the standstill.
    Routine WaitForCt();

    // False once the rider has been stopped.
    [[nodiscard]] bool running() const { return run; }

private:
    void Brake();

    bool run = true;
};

}  // namespace pl
