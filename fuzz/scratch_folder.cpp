/*
 * Gives the process one scratch folder under the system's temporary directory, made empty on the
 * first call and removed at normal exit. Later calls return that same folder, whatever name they
 * pass.
 */
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "fuzz_target.h"

namespace pl::fuzz {
namespace {

std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
}

}  // namespace

const std::filesystem::path& ScratchFolder(const char* target) {
    std::filesystem::path& folder = Folder();
    if (folder.empty()) {
        folder = std::filesystem::temp_directory_path() /
                 ("powderline-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
        std::error_code ec;
        // Process ids recur, so an earlier run may have left files under this name.
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        std::atexit(RemoveFolder);
    }
    return folder;
}

}  // namespace pl::fuzz
