#include "app/host.h"

#include "app/desktop.h"
#include "app/headless.h"
#include "app/options.h"
#include "scenes/sound_bank.h"

namespace pl::app {

int Main(int argc, char** argv) {
    Options options;
    if (const int code = ParseOptions(argc, argv, options); code >= 0) return code;
    // The clips are made while the window opens and the first scene is built.
    scenes::SoundBank::StartMaking();
    if (options.headless) return RunHeadless(options);
    if (options.renderBenchmark) return RunRenderBenchmark(options);
    if (options.screenshot) return RunScreenshot(options);
    return RunDesktop(options);
}

}  // namespace pl::app
