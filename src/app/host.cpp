#include "app/host.h"

#include <iostream>

#include "app/headless.h"
#include "app/options.h"

namespace pl::app {

int Main(int argc, char** argv) {
    Options options;
    if (const int code = ParseOptions(argc, argv, options); code >= 0) return code;
    if (!options.headless) {
        // The window comes with the desktop renderer; until then play a short headless demo.
        std::cout << "Powderline: no window yet, running a short headless demo.\n";
        options.headless = true;
        if (options.frames == 0) options.frames = 600;
    }
    return RunHeadless(options);
}

} // namespace pl::app
