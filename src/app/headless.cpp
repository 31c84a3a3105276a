#include "app/headless.h"

#include "app/report.h"
#include "app/session.h"
#include "platform/core/application.h"

namespace pl::app {

int RunHeadless(const Options& options) {
    Session session(options);
    if (!session.Start(options.scene)) return 2;
    InstallQuitSignals();
    int ran = 0;
    for (; ran < options.frames; ++ran) {
        if (SignalledToQuit() || Application::quitRequested()) break;
        session.engine().Frame(static_cast<float>(options.dt));
    }
    session.Quit();
    if (options.report) {
        const ReportInput in{ran, session.engine().activeScene().buildIndex()};
        if (!WriteReport(*options.report, in)) return 1;
    }
    return 0;
}

} // namespace pl::app
