// The headless runner's input-script reader on arbitrary bytes: it never crashes; a script it accepts is in
// frame order and an error it gives names the file.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<pl::app::ScriptEvent> events;
    std::string error;
    if (pl::app::ParseInputScript(text, "fuzz.json", events, error)) {
        for (std::size_t i = 1; i < events.size(); ++i)
            if (events[i].frame < events[i - 1].frame) std::abort();
    } else if (error.find("fuzz.json") == std::string::npos) {
        std::abort();
    }
    return 0;
}
