#include "app/session.h"

#include <signal.h>

#include <csignal>
#include <iostream>

#include "platform/core/application.h"
#include "platform/core/random.h"
#include "platform/press/scene_press.h"
#include "platform/store/save_store.h"
#include "scenes/scenes.h"

namespace pl::app {
namespace {
volatile std::sig_atomic_t signalled = 0;
void OnSignal(int sig) { signalled = sig; }
} // namespace

bool SignalledToQuit() { return signalled != 0; }

void InstallQuitSignals() {
    // No SA_RESTART: a call blocked when the signal comes (an open or write that waits on a peer) returns
    // EINTR instead of waiting again, so the loop gets to see the flag. SA_RESETHAND: the first signal asks for
    // the orderly end; a second one, if that end itself is stuck, ends the process at once.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

Session::Session(const Options& options) {
    if (options.dataDir) Application::SetPersistentDataPath(*options.dataDir);
    if (options.tables) Application::SetDataPath(*options.tables);
    SaveStore& store = SaveStore::Global();
    store.Open(Application::persistentDataPath());
    store.InstallObserver();
    for (const PresetSave& p : options.saves) {
        switch (p.type) {
            case PresetSave::Type::Bool: store.SaveBool(p.key, p.b); break;
            case PresetSave::Type::Int: store.SaveInt(p.key, p.i); break;
            case PresetSave::Type::Float: store.SaveFloat(p.key, p.f); break;
            case PresetSave::Type::Text: store.SaveString(p.key, p.text); break;
        }
    }
    Random::InitState(options.seed.value_or(std::random_device{}()));
    engine_ = std::make_unique<Engine>();
    ScenePress::Install();
    scenes::RegisterScenes(*engine_);
}

Session::~Session() { Quit(); }

bool Session::Start(int buildIndex) {
    if (!engine_->HasScene(buildIndex)) {
        std::cerr << "no scene with build index " << buildIndex << " (0 to " << engine_->sceneCount() - 1 << ")\n";
        return false;
    }
    return engine_->LoadSceneNow(buildIndex);
}

void Session::Quit() {
    if (quit_) return;
    quit_ = true;
    Application::NotifyQuit();
}

} // namespace pl::app
