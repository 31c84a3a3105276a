#pragma once
// The entry point every fuzz target defines (libFuzzer's, also called by the seeded mutation driver), and the
// scratch folder a target that needs files works in.
#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace pl::fuzz {

// A fresh folder under the system's temporary folder, named by the target and the process, removed at exit.
[[nodiscard]] const std::filesystem::path& ScratchFolder(const char* target);

}  // namespace pl::fuzz
