#pragma once
// What every start of the game does before the first scene, and the orderly end: the data folder, the save
// store read whole and its observer installed, preset saved values, the seed, the scenes registered.
#include <memory>
#include <nlohmann/json.hpp>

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
    // Tells the application it is quitting (the save store writes); runs once. False when the store's
    // write at quit failed (the reason is the store's lastWriteError).
    bool Quit();
    // Ends without an orderly quit (a scripted crash): nothing more is written, now or at destruction.
    void Abandon() { quit_ = true; }

private:
    std::unique_ptr<Engine> engine_;
    bool quit_ = false;
};

// Set by SIGINT/SIGTERM; host loops end their frame and quit in order. A blocked call is not restarted after
// the signal, and a second signal ends the process at once.
[[nodiscard]] bool SignalledToQuit();
// The signal that asked to quit (SIGINT or SIGTERM), 0 when none came.
[[nodiscard]] int QuitSignal();
void InstallQuitSignals();

// How a host's loop ended, for FinishSession.
struct SessionEnd {
    int frames = 0;
    bool crashed = false;  // a scripted crash: no orderly quit, the process ends right after the report
    nlohmann::json trace;  // the --report-every trace, or null
};

// The one end of every host: the orderly quit (unless crashed; the store writes), the services dropped, the
// report written when asked for. Returns the exit code: 1 when the report or the store's write at quit
// failed (the reason on stderr), else 128 + the signal after SIGINT/SIGTERM (the report says "interrupted"),
// else 3 under --strict when an error was logged, else 0.
[[nodiscard]] int FinishSession(Session& session, const Options& options, const SessionEnd& end);

}  // namespace pl::app
