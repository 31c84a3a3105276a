// The save file's reader on arbitrary bytes: it never crashes, and what it keeps survives its own write: the
// store read back from its serialised text is the same store.
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz_target.h"
#include "platform/core/log.h"
#include "platform/store/save_store.h"

namespace {

void WriteFile(const std::filesystem::path& file, const char* data, std::size_t size) {
    // A new file each time: rewriting one in place makes the file system flush it.
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::ofstream out(file, std::ios::binary);
    out.write(data, static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    pl::Log::SetConsole(false);
    pl::Log::Clear();
    const fs::path& folder = pl::fuzz::ScratchFolder("save");
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) fs::remove_all(e.path(), ec);
    const fs::path file = folder / pl::SaveStore::kFileName;
    WriteFile(file, reinterpret_cast<const char*>(data), size);

    pl::SaveStore first;
    first.Open(folder);
    const std::string text = first.Serialize();
    WriteFile(file, text.data(), text.size());
    pl::SaveStore second;
    second.Open(folder);
    if (second.Serialize() != text || second.Count() != first.Count()) std::abort();
    return 0;
}
