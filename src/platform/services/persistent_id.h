#pragma once
// A random identifier kept in a small file of the data folder across plays, and the whole-file replace it is
// written with.
#include <filesystem>
#include <string>
#include <string_view>

namespace pl {

// The lower-case UUID kept in `folder`/`fileName`; a new random (version 4) one, kept there when possible, on the
// first call or when the file does not hold one. Both cases log a warning headed by `logName` that calls the id
// `idName` ("Leaderboard", "device id"). Never throws for a missing or unwritable folder. The file
// is mode 0600 (a kept one open to others is closed to them).
[[nodiscard]] std::string LoadOrCreatePersistentId(const std::filesystem::path& folder, std::string_view fileName,
                                                   std::string_view logName, std::string_view idName);

// Replaces `file` whole with `text` (through `file`.tmp, mode 0600, and a rename, making the folder when needed).
// False when it could not; the temporary file is then removed.
bool ReplaceFileWhole(const std::filesystem::path& file, const std::string& text);

}  // namespace pl
