/*
 * Drives a session by script with a fixed time step. Each frame applies the events that are due
 * and, unless paused, runs the engine and then the services. The loop ends at the frame count, on
 * a quit request, on a script error or on a scripted crash, and FinishSession follows in all four
 * cases. Unreadable input, a failed start and a script error give exit code 2.
 */
#include "app/headless.h"

#include <cstdlib>
#include <iostream>

#include "app/input_script.h"
#include "app/report.h"
#include "app/session.h"
#include "platform/audio/audio_device.h"
#include "platform/core/application.h"
#include "platform/core/event_log.h"
#include "platform/input/pointer.h"
#include "platform/services/services.h"

namespace pl::app {

int RunHeadless(const Options& options) {
    std::vector<ScriptEvent> events;
    if (!LoadInputOption(options.input, events)) return 2;
    InstallQuitSignals();
    AudioDevice::UseNull();
    Screen::SetSize(options.screenWidth, options.screenHeight);
    Session session(options);
    if (!session.Start(options.scene)) return 2;
    InputScript script(std::move(events), options.input ? options.input->string() : "input");
    SessionEnd end;
    if (options.reportEvery > 0 && options.report) end.trace = nlohmann::json::array();
    std::string scriptError;
    int ran = 0;
    // The breaks leave before the increment, so ran counts completed frames: an error on frame 4
    // reports 4 frames, 0 to 3.
    for (; ran < options.frames; ++ran) {
        if (SignalledToQuit() || Application::quitRequested()) break;
        EventLog::SetFrame(ran);
        const InputScript::Step step = script.Apply(ran);
        if (!step.error.empty()) {
            scriptError = step.error;
            break;
        }
        if (step.crash) {
            end.crashed = true;
            break;
        }
        // Paused as a minimised window: the frame passes without the game.
        if (!script.paused()) {
            session.engine().Frame(static_cast<float>(options.dt));
            Services::Pump();
        }
        // Sampled after the frame, paused or not. With reportEvery at 10, frames 0, 10 and 20 are
        // recorded.
        if (end.trace.is_array() && ran % options.reportEvery == 0) end.trace.push_back(TraceEntry(ran));
    }
    if (!end.crashed) script.WarnUnfinished();
    end.frames = ran;
    const int code = FinishSession(session, options, end);
    if (!scriptError.empty()) {
        std::cerr << "--input: " << scriptError << "\n";
        return 2;
    }
    if (end.crashed) {
        // As a power loss would: no destructor, no static clean-up writes anything more.
        std::cout.flush();
        // std::_Exit does not flush the streams, so buffered output could be lost without these
        // calls.
        std::cerr.flush();
        std::_Exit(code);
    }
    return code;
}

}  // namespace pl::app
