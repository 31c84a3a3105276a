#pragma once
// What every start of the game does before the first scene, and the orderly end: the data folder, the save
// store read whole and its observer installed, preset saved values, the seed, the scenes registered.
#include <memory>

#include "app/options.h"
#include "platform/core/engine.h"

namespace pl::app {

class Session {
public:
    explicit Session(const Options& options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Loads the first scene; false (with a message on stderr) for an unknown build index.
    [[nodiscard]] bool Start(int buildIndex);
    [[nodiscard]] Engine& engine() { return *engine_; }
    // Tells the application it is quitting (the save store writes); runs once.
    void Quit();

private:
    std::unique_ptr<Engine> engine_;
    bool quit_ = false;
};

// Set by SIGINT/SIGTERM; host loops end their frame and quit in order. A blocked call is not restarted after
// the signal, and a second signal ends the process at once.
[[nodiscard]] bool SignalledToQuit();
void InstallQuitSignals();

} // namespace pl::app
