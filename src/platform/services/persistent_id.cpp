/*
 * Keeps a random identifier stable between runs by storing it as one line in a file. Loading
 * accepts the stored text only when it has the exact form the generator writes; otherwise a fresh
 * id is generated and stored through the whole-file replace. A failed store is only logged, so the
 * caller gets a usable id either way.
 */
#include "platform/services/persistent_id.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/core/file_reader.h"
#include "platform/core/log.h"

namespace pl {
namespace {

namespace fs = std::filesystem;

// Checks the 8-4-4-4-12 layout in lower case only; the version and variant digits are not
// examined.
bool IsUuid(const std::string& s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// A random (version 4) UUID in lower case.
std::string NewUuid() {
    std::random_device rd;
    std::array<unsigned char, 16> b{};
    for (std::size_t i = 0; i < b.size(); i += 4) {
        const std::uint32_t r = rd();
        for (std::size_t k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(r >> (8 * k));
    }
    // Sets the version and variant bits and leaves the other 122 random: 0xFF in b[6] becomes
    // 0x4F, and 0xFF in b[8] becomes 0xBF.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[b[i] >> 4];
        out += hex[b[i] & 0x0F];
    }
    return out;
}

// An id file kept by an older version may be open to others: it is closed to them.
void KeepPrivate(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(file.c_str(), 0600);
}

}  // namespace

// Writing to a neighbour and renaming it means a reader of `file` finds the old text or the new
// one, not a half-written mix.
bool ReplaceFileWhole(const fs::path& file, const std::string& text) {
    std::error_code ec;
    // An error here is not examined: without the folder the write below fails, and rename sets ec
    // anew.
    fs::create_directories(file.parent_path(), ec);
    const fs::path temp = file.string() + ".tmp";
    bool written = false;
    // Made 0600 before anything is written into it: the ids are the player's secrets.
    if (const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    {
        // Truncating an existing file keeps its mode, so the 0600 set above still holds for the
        // text written here.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing before the test flushes the buffer, so a write error that shows up only then,
        // such as a full disk, still counts as a failure.
        out.close();
        written = static_cast<bool>(out);
    }
    if (written) {
        fs::rename(temp, file, ec);
        written = !ec;
    }
    if (!written) fs::remove(temp, ec);
    return written;
}

std::string LoadOrCreatePersistentId(const fs::path& folder, std::string_view fileName, std::string_view logName,
                                     std::string_view idName) {
    const fs::path file = folder / fileName;
    const std::string head = std::string(logName) + ": ";
    // A missing file passes both branches below without a warning, since that is the normal first
    // run; other read failures are logged before the id is replaced.
    FileRead read = ReadRegularFile(file, 4096);
    if (read.ok()) {
        std::string& text = read.text;
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        // The trailing newline written below has been trimmed by now, otherwise the text would be
        // 37 characters long and fail the check.
        if (IsUuid(text)) {
            KeepPrivate(file);
            return text;
        }
        Log::Warning(head + file.string() + " holds no " + std::string(idName) + "; making a new one");
    } else if (!read.missing()) {
        Log::Warning(head + "cannot read the " + std::string(idName) + " from " + file.string() + ": " + read.why +
                     "; making a new one");
    }
    const std::string id = NewUuid();
    if (!ReplaceFileWhole(file, id + "\n"))
        Log::Warning(head + "the " + std::string(idName) + " could not be kept in " + file.string() +
                     "; this session uses a new one");
    // When storing failed, the next call finds no valid file and makes a different id.
    return id;
}

}  // namespace pl
