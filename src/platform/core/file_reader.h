#pragma once
// The one way the game reads a whole file: the save file, the settings files of the services, the data tables,
// input scripts, kept ids, fonts.
//
// Only a regular file is read. The path is looked at (stat, following symbolic links) before it is opened, so
// a directory, FIFO, socket or device is refused without opening it; the open itself is non-blocking and the
// opened file is checked again (fstat), so a FIFO swapped in between is refused too and never blocks. A file
// larger than the caller's cap is refused before its bytes are read. Nothing throws; every refusal carries a
// reason fit for a log line ("it is a directory", "it is larger than 16777216 bytes", ...). Interrupted reads
// are resumed; the call never waits on anything but the disk.
#include <cstddef>
#include <filesystem>
#include <string>

namespace pl {

enum class FileReadStatus {
    Read,        // `text` holds the whole file
    Missing,     // no such file (a path component is missing)
    NotRegular,  // a directory, FIFO, socket or device
    TooLarge,    // larger than the cap
    Unreadable,  // it cannot be looked at, opened or read (permissions, I/O error, symbolic link loop, ...)
};

struct FileRead {
    FileReadStatus status = FileReadStatus::Missing;
    std::string text;  // the file's bytes when Read, else empty
    std::string why;   // when not Read: "it does not exist", "it is a directory", "it cannot be read: ..."

    [[nodiscard]] bool ok() const { return status == FileReadStatus::Read; }
    [[nodiscard]] bool missing() const { return status == FileReadStatus::Missing; }
};

// Settings files, tables and scripts: 16 MiB.
inline constexpr std::size_t kDefaultFileCap = std::size_t{16} << 20;

[[nodiscard]] FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes = kDefaultFileCap);

}  // namespace pl
