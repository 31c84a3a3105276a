/*
 * Loads the optional input script, starts a session, steps the engine frame by frame with a
 * constant dt, then quits in order and may write a report. A bad script or scene returns 2, a
 * report that cannot be written 1, anything else 0.
 */
#include "app/headless.h"

#include <iostream>

#include "app/input_script.h"
#include "app/report.h"
#include "app/session.h"
#include "platform/audio/audio_device.h"
#include "platform/core/application.h"
#include "platform/input/pointer.h"
#include "platform/services/services.h"

namespace pl::app {

int RunHeadless(const Options& options) {
    std::vector<ScriptEvent> events;
    if (options.input) {
        std::string error;
        if (!LoadInputScript(*options.input, events, error)) {
            std::cerr << "--input: " << error << "\n";
            return 2;
        }
    }
    InstallQuitSignals();
    AudioDevice::UseNull();
    Screen::SetSize(options.screenWidth, options.screenHeight);
    Session session(options);
    if (!session.Start(options.scene)) return 2;
    InputScript script(std::move(events));
    int ran = 0;
    for (; ran < options.frames; ++ran) {
        if (SignalledToQuit() || Application::quitRequested()) break;
        // Events go in before the frame they name, so frame 0 already sees those marked 0.
        script.Apply(ran);
        session.engine().Frame(static_cast<float>(options.dt));
        Services::Pump();
    }
    session.Quit();
    Services::Shutdown();
    // ran counts finished frames: a quit noticed before the fourth of 10 reports 3.
    if (options.report) {
        const ReportInput in{ran, session.engine().activeScene().buildIndex()};
        if (!WriteReport(*options.report, in)) return 1;
    }
    return 0;
}

} // namespace pl::app
