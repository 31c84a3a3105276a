/*
 * Takes the process from parsed options to a loaded scene and back to an exit code. The Session
 * constructor sets paths, saved values and the seed before services and the engine exist, Start
 * loads the scene, and FinishSession closes down. Quit, Abandon and the destructor share one flag,
 * so the application is told of the quit at most once. The signal handler only stores a number,
 * which host loops poll.
 */
#include "app/session.h"

#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "app/report.h"
#include "platform/core/application.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/press/scene_press.h"
#include "platform/services/ads_desktop_service.h"
#include "platform/services/services.h"
#include "platform/services/services_config.h"
#include "platform/store/save_store.h"
#include "scenes/scenes.h"

namespace pl::app {
namespace {
// volatile sig_atomic_t, because the handler may write it between any two instructions of the code
// that reads it.
volatile std::sig_atomic_t signalled = 0;
void OnSignal(int sig) { signalled = sig; }
}  // namespace

bool SignalledToQuit() { return signalled != 0; }
int QuitSignal() { return signalled; }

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
    // What a report needs is recorded from the first log line on; the frame index is the host's.
    EventLog::Clear();
    EventLog::SetRecording(options.report.has_value());
    // The final 1 overwrites a value already in the environment, so the option wins over it. It is
    // set before Services::Start below.
    if (options.servicesFile) ::setenv(ServicesConfig::kEnvironmentVariable, options.servicesFile->c_str(), 1);
    Application::SetOffline(options.offline);
    if (options.adResult) {
        using R = Options::AdResult;
        using E = DesktopAdsService::ScriptedEnd;
        DesktopAdsService::scriptedEnd = *options.adResult == R::Completed ? E::Completed
                                         : *options.adResult == R::Skipped ? E::Skipped
                                                                           : E::Failed;
    }
    // The paths come before the store, which opens in whatever persistentDataPath() returns at
    // that moment.
    if (options.dataDir) Application::SetPersistentDataPath(*options.dataDir);
    if (options.tables) Application::SetDataPath(*options.tables);
    SaveStore& store = SaveStore::Global();
    store.Open(Application::persistentDataPath());
    store.InstallObserver();
    // Presets are saved after Open so that they replace values read from disk. They go in list
    // order: if a key is given twice, the later entry is saved last.
    for (const PresetSave& p : options.saves) {
        switch (p.type) {
            case PresetSave::Type::Bool:
                store.SaveBool(p.key, p.b);
                break;
            case PresetSave::Type::Int:
                store.SaveInt(p.key, p.i);
                break;
            case PresetSave::Type::Float:
                store.SaveFloat(p.key, p.f);
                break;
            case PresetSave::Type::Text:
                store.SaveString(p.key, p.text);
                break;
        }
    }
    // Without a seed option, each start draws a new one from the random device. A given seed is
    // used as it is.
    Random::InitState(options.seed.value_or(std::random_device{}()));
    Services::Start();
    engine_ = std::make_unique<Engine>();
    ScenePress::Install();
    scenes::RegisterScenes(*engine_);
}

// The body runs before engine_ is released, so a quit raised here still finds the engine alive.
// After Quit or Abandon it does nothing.
Session::~Session() { Quit(); }

bool Session::Start(int buildIndex) {
    if (!engine_->HasScene(buildIndex)) {
        std::cerr << "no scene with build index " << buildIndex << " (0 to " << engine_->sceneCount() - 1 << ")\n";
        return false;
    }
    return engine_->LoadSceneNow(buildIndex);
}

bool Session::Quit() {
    // Only the first call carries the store's result; later calls, and calls after Abandon, return
    // true.
    if (quit_) return true;
    // Set before the notification, so a call to Quit made while it is being delivered returns at
    // once.
    quit_ = true;
    Application::NotifyQuit();
    return SaveStore::Global().lastWriteOk();
}

int FinishSession(Session& session, const Options& options, const SessionEnd& end) {
    int code = 0;
    if (end.crashed) {
        session.Abandon();
    } else {
        if (!session.Quit()) {
            std::cerr << "Powderline: the saved data could not be written at quit: "
                      << SaveStore::Global().lastWriteError() << "\n";
            code = 1;
        }
        Services::Shutdown();
    }
    // Read once, so the report's "interrupted" and the exit code agree even if a signal arrives
    // while the report is being written.
    const int sig = QuitSignal();
    if (options.report) {
        ReportInput in;
        in.frames = end.frames;
        in.scene = session.engine().activeScene().buildIndex();
        in.crashed = end.crashed;
        in.interrupted = sig != 0;
        in.trace = end.trace;
        if (!WriteReport(*options.report, in)) code = 1;
    }
    // A failed write outranks the signal and --strict, since the caller would otherwise take
    // missing output for an ordinary ending.
    if (code != 0) return code;
    if (sig != 0) {
        std::cerr << "Powderline: cut short by " << (sig == SIGINT ? "SIGINT" : "SIGTERM") << " after " << end.frames
                  << " frames\n";
        // The shell's convention for death by signal: SIGINT (2) gives 130, SIGTERM (15) gives
        // 143.
        return 128 + sig;
    }
    if (options.strict && !Log::Errors().empty()) {
        std::cerr << "--strict: " << Log::Errors().size()
                  << " error(s) were logged; the first: " << Log::Errors().front() << "\n";
        return 3;
    }
    return 0;
}

}  // namespace pl::app
