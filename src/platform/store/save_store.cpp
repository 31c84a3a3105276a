/*
 * Keeps typed values in memory under string keys and moves them to and from one JSON file. Saving
 * and loading a value touch only the map; Open replaces the map with what ReadFile accepts, and
 * Write puts the whole map into a temporary file that is renamed over the save. Both directions
 * share one entry layout: the key in "k" or "kh", the type in "t", the value in "v", "vh" or
 * "bits". Since the next Write replaces the save, ReadFile first tries to keep aside a file it
 * could not fully use. Open has to come before Write.
 */
#include "platform/store/save_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <limits>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/application.h"
#include "platform/core/event_log.h"
#include "platform/core/file_reader.h"
#include "platform/core/log.h"

namespace pl {
namespace {

using nlohmann::json;

// Written by Serialize and required by ReadFile. A file with another number is moved aside whole,
// not converted, so raising this needs a reading path for the old layout.
constexpr int kFormat = 1;

std::string ErrnoText(int err) { return std::strerror(err); }

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF. The JSON writer accepts
// exactly these; anything else goes to the file as hex.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        // 0xC0 and 0xC1 are left out and end in the refusal below: they could only start overlong
        // forms of ASCII.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            // After 0xE0 a second byte below 0xA0 would encode less than U+0800, which two bytes
            // already hold; after 0xED one above 0x9F would give a surrogate.
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            // The same for four bytes: below 0x90 after 0xF0 is under U+10000, and above 0x8F
            // after 0xF4 is past U+10FFFF.
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // Must come before s[i + 1] is read: a text ending in E2 82 has two bytes left where three
        // are needed. The subtraction cannot wrap, as i < n here.
        if (n - i < len) return false;
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        if (b1 < lo || b1 > hi) return false;
        for (std::size_t k = 2; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if (b < 0x80 || b > 0xBF) return false;
        }
        i += len;
    }
    return true;
}

std::string HexEncode(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        // The cast comes first because char may be signed; a negative value would index outside
        // kDigits. Byte 0xC3 gives 12 and 3, so "c3".
        const auto b = static_cast<unsigned char>(ch);
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0xF]);
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Nothing for an odd length or a character that is not a hex digit. Empty input decodes to an
// empty string, which is a valid text and not a failure.
std::optional<std::string> HexDecode(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int h = HexDigit(hex[i]), l = HexDigit(hex[i + 1]);
        if (h < 0 || l < 0) return std::nullopt;
        out.push_back(static_cast<char>((h << 4) | l));
    }
    return out;
}

// Writes `text` into `entry` under `plainField` when it is valid UTF-8, else as hex under `hexField`.
void PutText(json& entry, const char* plainField, const char* hexField, std::string_view text) {
    if (IsValidUtf8(text))
        entry[plainField] = text;
    else
        entry[hexField] = HexEncode(text);
}

// Reads a text written by PutText; nullopt when neither field holds a usable string.
std::optional<std::string> GetText(const json& entry, const char* plainField, const char* hexField) {
    // The plain field decides as soon as it is present: with a wrong type there, the hex field is
    // not tried.
    if (const auto it = entry.find(plainField); it != entry.end()) {
        if (!it->is_string()) return std::nullopt;
        return it->get<std::string>();
    }
    if (const auto it = entry.find(hexField); it != entry.end()) {
        if (!it->is_string()) return std::nullopt;
        return HexDecode(it->get_ref<const std::string&>());
    }
    return std::nullopt;
}

// A key as it may appear in a log line: quoted, escaped, invalid bytes replaced.
std::string Printable(std::string_view key) {
    // The default error handler throws on invalid UTF-8; `replace` lets a key that was stored as
    // hex be logged too.
    return json(std::string(key)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The stamp counts whole seconds, so files kept aside within the same second share it and depend
// on KeptName's number to differ.
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    if (std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm) == 0) return "unknown-time";
    return buf;
}

// Candidate names for a kept-aside file: <prefix><stamp>, then <prefix><stamp>-2, -3, ...
std::filesystem::path KeptName(const std::filesystem::path& folder, const std::string& stamp, int attempt) {
    std::string name = std::string(SaveStore::kKeptPrefix) + stamp;
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return folder / name;
}

// Ends the search when this many names with one stamp are taken; the caller then gets "no free
// name".
constexpr int kMaxKeptAttempts = 1000;

// Renames `file` to a free kept-aside name without ever replacing an existing file. Returns the new path, or
// nullopt (with `why` set) when it could not be moved.
std::optional<std::filesystem::path> RenameAside(const std::filesystem::path& file, std::string& why) {
    const std::string stamp = UtcStamp();
    for (int attempt = 1; attempt <= kMaxKeptAttempts; ++attempt) {
        const std::filesystem::path to = KeptName(file.parent_path(), stamp, attempt);
        // RENAME_NOREPLACE makes the check for a free name and the rename one step, so no file can
        // appear in between and be overwritten.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return to;
        const int err = errno;
        if (err == EEXIST) continue;
        if (err == EINVAL || err == ENOSYS) {
            // The file system cannot refuse to replace; check first (single writer: this process).
            std::error_code ec;
            // symlink_status does not follow links, so a dangling link counts as a taken name. A
            // failed lookup does not give not_found either, and moves on to the next name.
            if (std::filesystem::symlink_status(to, ec).type() != std::filesystem::file_type::not_found) continue;
            if (std::rename(file.c_str(), to.c_str()) == 0) return to;
            why = ErrnoText(errno);
            return std::nullopt;
        }
        why = ErrnoText(err);
        return std::nullopt;
    }
    why = "no free name";
    return std::nullopt;
}

// write may take only part of the data: if it takes 4 of 10 bytes, the loop goes on with the other
// 6. After false, errno is still that of the failed write, and callers must read it before any
// other call.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes `data` into a new kept-aside file (never replacing one). Returns its path, or nullopt with `why`.
std::optional<std::filesystem::path> CopyAside(const std::filesystem::path& folder, std::string_view data,
                                               std::string& why) {
    const std::string stamp = UtcStamp();
    for (int attempt = 1; attempt <= kMaxKeptAttempts; ++attempt) {
        const std::filesystem::path to = KeptName(folder, stamp, attempt);
        // O_CREAT with O_EXCL creates the file or fails with EEXIST, so an existing kept file is
        // neither opened nor truncated.
        const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            why = ErrnoText(errno);
            return std::nullopt;
        }
        const bool ok = WriteAll(fd, data);
        // Saved before close and unlink, which may change errno; it has a meaning only when `ok`
        // is false.
        const int writeErr = errno;
        ::close(fd);
        if (!ok) {
            ::unlink(to.c_str());
            why = ErrnoText(writeErr);
            return std::nullopt;
        }
        return to;
    }
    why = "no free name";
    return std::nullopt;
}

// The save file is refused above this size (and kept aside like any unreadable file).
constexpr std::size_t kSaveFileCap = std::size_t{64} << 20;

// The JSON reader refuses a whole document for one number that no double can hold (-1e400, or 400 digits). So
// that such a number costs only its own entry, each one outside a string is replaced by null (an unusable
// value, which the entry check skips and names) before the text is parsed. Returns how many were replaced.
std::size_t NullOverflowingNumbers(std::string& text) {
    std::string out;
    // `copied` is the end of the part of `text` already moved to `out`. Until the first
    // replacement `out` stays empty, and with none `text` is left as it was.
    std::size_t replaced = 0, copied = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string. Digits inside
            // strings are not looked at.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) continue;
        // Takes the longest run of characters a number can contain. strchr also matches the
        // terminating zero of its list, hence the separate test for '\0'.
        std::size_t end = i;
        while (end < text.size() && std::strchr("+-.0123456789eE", text[end]) != nullptr && text[end] != '\0') ++end;
        const std::string token = text.substr(i, end - i);
        char* parsedEnd = nullptr;
        const double d = std::strtod(token.c_str(), &parsedEnd);
        // Only a token that strtod reads to its end and finds infinite is replaced; a malformed
        // one is left for the parser to refuse. In [1,-1e400] the token covers positions 3 to 8:
        // "[1," and "null" go to `out`, `copied` becomes 9, and the final append adds "]".
        if (parsedEnd == token.c_str() + token.size() && std::isinf(d)) {
            out.append(text, copied, i - copied);
            out += "null";
            copied = end;
            ++replaced;
        }
        // The loop's ++i then lands on the first character after the token.
        i = end - 1;
    }
    if (replaced > 0) {
        out.append(text, copied, std::string::npos);
        text = std::move(out);
    }
    return replaced;
}

// The value as a T, or nothing when it does not fit or is not an integer; 3.0 is refused, being a
// floating-point number in JSON. The parser keeps non-negative integers as unsigned and negative
// ones as signed, so each has its own range check. For std::int32_t, 2147483647 passes and
// 2147483648 does not; for std::uint32_t, -1 fails the lower bound.
template <class T>
std::optional<T> IntegerIn(const json& v) {
    if (!v.is_number_integer()) return std::nullopt;
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
        return static_cast<T>(u);
    }
    const auto i = v.get<std::int64_t>();
    if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        i > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(i);
}

}  // namespace

// Created on the first call and not opened by it; until Open it holds values in memory, but Write
// fails.
SaveStore& SaveStore::Global() {
    static SaveStore store;
    return store;
}

// Null for an absent key and also for a key holding another type, without conversion: after
// SaveInt("a", 7), LoadFloat("a") gives 0.0f. The pointer refers into the map, so it is good only
// until that entry is overwritten or removed.
template <class T>
const T* SaveStore::Find(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    return std::get_if<T>(&it->second);
}

// A new value replaces the old one together with its type. A key already present is found through
// the view, and a std::string is built only for a new one.
void SaveStore::Put(std::string_view key, Value value) {
    if (const auto it = values_.find(key); it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
}

// in_place_type names the stored alternative outright, so it cannot depend on how an argument
// would convert. For text it is also what allows the explicit std::string constructor from a
// string_view.
void SaveStore::SaveBool(std::string_view key, bool value) { Put(key, Value(std::in_place_type<bool>, value)); }
void SaveStore::SaveInt(std::string_view key, std::int32_t value) {
    Put(key, Value(std::in_place_type<std::int32_t>, value));
}
void SaveStore::SaveFloat(std::string_view key, float value) { Put(key, Value(std::in_place_type<float>, value)); }
void SaveStore::SaveString(std::string_view key, std::string_view value) {
    Put(key, Value(std::in_place_type<std::string>, value));
}

bool SaveStore::LoadBool(std::string_view key) const {
    const bool* v = Find<bool>(key);
    return v ? *v : false;
}
std::int32_t SaveStore::LoadInt(std::string_view key) const {
    const std::int32_t* v = Find<std::int32_t>(key);
    return v ? *v : 0;
}
float SaveStore::LoadFloat(std::string_view key) const {
    const float* v = Find<float>(key);
    return v ? *v : 0.0f;
}
std::string SaveStore::LoadString(std::string_view key) const {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string();
}

// True whatever the type, so a key can exist while the Load call for a different type still gives
// its default.
bool SaveStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// Clears memory only; the file keeps the old values until the next Write.
void SaveStore::DeleteAll() { values_.clear(); }

// The visitor gets references into the map and must not call DeleteAll, which would destroy the
// element being visited.
void SaveStore::ForEach(const std::function<void(const std::string&, const Value&)>& visit) const {
    for (const auto& [key, value] : values_) visit(key, value);
}

std::filesystem::path SaveStore::FilePath() const {
    if (!open_) return {};
    return folder_ / kFileName;
}

// The whole file as text, with one object per value: the int 7 under "a" becomes "k": "a", "t":
// "int", "v": 7. Type names and fields must match those ReadFile tests, or the entries are skipped
// on the next start.
std::string SaveStore::Serialize() const {
    json list = json::array();
    for (const auto& [key, value] : values_) {
        json entry = json::object();
        PutText(entry, "k", "kh", key);
        std::visit(
            [&entry](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>) {
                    entry["t"] = "bool";
                    entry["v"] = v;
                } else if constexpr (std::is_same_v<T, std::int32_t>) {
                    entry["t"] = "int";
                    entry["v"] = v;
                } else if constexpr (std::is_same_v<T, float>) {
                    // JSON has no NaN or infinity, so those are stored as their bit pattern in
                    // "bits"; positive infinity is 2139095040.
                    entry["t"] = "float";
                    // A float widened to double is exact, and the writer prints doubles so that they read back
                    // exactly; narrowing that double gives the same float bits.
                    if (std::isfinite(v))
                        entry["v"] = static_cast<double>(v);
                    else
                        entry["bits"] = std::bit_cast<std::uint32_t>(v);
                } else {
                    entry["t"] = "text";
                    PutText(entry, "v", "vh", v);
                }
            },
            value);
        list.push_back(std::move(entry));
    }
    json root = {{"format", kFormat}, {"values", std::move(list)}};
    return root.dump(1) + "\n";
}

void SaveStore::Open() { Open(Application::persistentDataPath()); }

// Drops what is in memory first, so values not yet written are lost on a second Open. open_ has to
// be set before ReadFile, since FilePath is empty until then. A folder that cannot be created is
// logged but leaves the store open; WriteFile tries to create it again.
void SaveStore::Open(const std::filesystem::path& folder) {
    values_.clear();
    folder_ = folder;
    open_ = true;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) Log::Error("Save store: cannot create the folder " + folder_.string() + ": " + ec.message());
    ReadFile();
}

void SaveStore::ReadFile() {
    const std::filesystem::path file = FilePath();
    FileRead read = ReadRegularFile(file, kSaveFileCap);
    if (read.missing()) {
        Log::Info("Save store: no file at " + file.string() + "; starting empty");
        return;
    }
    const std::string& text = read.text;
    // From here `why` is also the verdict: any text in it, from the read or from the checks below,
    // refuses the whole file.
    std::string why = read.why;

    json root;
    if (read.ok()) {
        try {
            // The numbers are replaced in a copy, so that `text` stays byte for byte as read for
            // CopyAside.
            std::string parsed = text;
            NullOverflowingNumbers(parsed);
            root = json::parse(parsed);
            // The checks run from the outside in; once they pass, root["values"] below is known to
            // exist and to be a list.
            if (!root.is_object())
                why = "not a JSON object";
            else if (const auto f = root.find("format");
                     f == root.end() || !f->is_number_integer() || f->get<std::int64_t>() != kFormat)
                why = "unknown format (expected \"format\": 1)";
            else if (const auto v = root.find("values"); v == root.end() || !v->is_array())
                why = "no \"values\" list";
        } catch (const json::exception& e) {
            why = std::string("not valid JSON: ") + e.what();
        }
    }
    if (!why.empty()) {
        std::string moveWhy;
        // Moved, not copied: nothing in the file is used, and after the move the save name stays
        // free until the next Write.
        if (const auto kept = RenameAside(file, moveWhy))
            Log::Warning("Save file " + file.string() + " could not be read (" + why + "); kept it as " +
                         kept->filename().string() + " and started empty");
        else
            Log::Error("Save file " + file.string() + " could not be read (" + why + ") and could not be kept aside (" +
                       moveWhy + "); started empty");
        return;
    }

    std::size_t skipped = 0;
    const json& list = root["values"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        std::string bad;
        std::optional<std::string> key;
        std::optional<Value> value;
        // The first failed test sets `bad` and ends the chain. The key is read before the type and
        // value tests so that the warning can name it.
        if (!entry.is_object()) {
            bad = "not an object";
        } else if (key = GetText(entry, "k", "kh"); !key) {
            bad = "no readable key";
        } else if (HasKey(*key)) {
            // The first accepted entry wins. HasKey sees only accepted entries, so one skipped for
            // a bad value does not block a later entry with the same key.
            bad = "repeats an earlier key";
        } else if (const auto t = entry.find("t"); t == entry.end() || !t->is_string()) {
            bad = "no type";
        } else {
            const std::string& type = t->get_ref<const std::string&>();
            const auto v = entry.find("v");
            // Each type fills `value` only when its field has the right kind and range; the check
            // after the chain turns an empty one into a single common message.
            if (type == "bool") {
                if (v != entry.end() && v->is_boolean()) value.emplace(std::in_place_type<bool>, v->get<bool>());
            } else if (type == "int") {
                if (v != entry.end())
                    if (const auto n = IntegerIn<std::int32_t>(*v)) value.emplace(std::in_place_type<std::int32_t>, *n);
            } else if (type == "float") {
                // "bits" comes first: when it is present, "v" is not looked at, even if "bits" is
                // unusable.
                if (const auto b = entry.find("bits"); b != entry.end()) {
                    if (const auto n = IntegerIn<std::uint32_t>(*b))
                        value.emplace(std::in_place_type<float>, std::bit_cast<float>(*n));
                } else if (v != entry.end() && v->is_number()) {
                    const double d = v->get<double>();
                    // Checked before narrowing, as converting a double outside the range of float
                    // is undefined. 1e39 is a finite double but above FLT_MAX, about 3.4e38, so
                    // its entry is skipped.
                    if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(FLT_MAX))
                        value.emplace(std::in_place_type<float>, static_cast<float>(d));
                }
            } else if (type == "text") {
                if (auto s = GetText(entry, "v", "vh")) value.emplace(std::in_place_type<std::string>, std::move(*s));
            } else {
                bad = "unknown type \"" + type + "\"";
            }
            if (bad.empty() && !value) bad = "missing or unusable " + type + " value";
        }
        if (!bad.empty()) {
            ++skipped;
            Log::Warning("Save file " + file.string() + ": skipped entry " + std::to_string(i) +
                         (key ? " (key " + Printable(*key) + ")" : std::string()) + ": " + bad);
            continue;
        }
        values_.emplace(std::move(*key), std::move(*value));
    }

    // Copied this time, because the save file is still in use for its good entries. The skipped
    // ones are not in the map, so the next Write leaves them out and the copy is where they
    // remain.
    if (skipped > 0) {
        std::string copyWhy;
        if (const auto kept = CopyAside(folder_, text, copyWhy))
            Log::Warning("Save file " + file.string() + ": " + std::to_string(skipped) +
                         " bad entries skipped; the file as read is kept as " + kept->filename().string());
        else
            Log::Error("Save file " + file.string() + ": " + std::to_string(skipped) +
                       " bad entries skipped and the file could not be kept aside (" + copyWhy + ")");
    }
    Log::Info("Save store: read " + std::to_string(values_.size()) + " values from " + file.string());
}

// Clears the last error first, so that a success does not keep an old reason. The event is sent
// for failures as well, including a store that is not open.
bool SaveStore::Write() {
    lastWriteError_.clear();
    lastWriteOk_ = WriteFile();
    EventLog::Emit("save", {{"ok", lastWriteOk_}});
    return lastWriteOk_;
}

// Writes the temporary file, flushes it, then renames it over the save, so the save name refers to
// the complete old file or the complete new one. The flush must come before the rename: otherwise
// a power cut could leave the new name on data that never reached the disk.
bool SaveStore::WriteFile() {
    if (!open_) {
        lastWriteError_ = "not opened; nothing written";
        Log::Error("Save store: not opened; nothing written");
        return false;
    }
    const std::filesystem::path file = FilePath();
    // In the same folder as the save, because rename cannot move a file between file systems.
    const std::filesystem::path temp = folder_ / kTempFileName;
    const auto fail = [this, &file](const std::string& what) {
        lastWriteError_ = "could not write " + file.string() + ": " + what;
        Log::Error("Save store: " + lastWriteError_);
        return false;
    };
    std::string text;
    try {
        text = Serialize();
    } catch (const std::exception& e) {  // not expected: every text is encoded so that the writer accepts it
        return fail(std::string("cannot encode the values: ") + e.what());
    }

    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);  // the folder may have gone since Open

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return fail("cannot create " + temp.filename().string() + ": " + ErrnoText(errno));
    // Takes the finished message and hands it back: the argument, errno text included, is built
    // before close and unlink run and can change errno.
    const auto discard = [&temp, fd](const std::string& what) {
        ::close(fd);
        ::unlink(temp.c_str());
        return what;
    };
    if (!WriteAll(fd, text)) return fail(discard("cannot write the temporary file: " + ErrnoText(errno)));
    if (::fsync(fd) != 0) return fail(discard("cannot flush the temporary file: " + ErrnoText(errno)));
    // A late write error can show up here. The descriptor must not be closed a second time, so
    // this path does not use `discard`.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return fail("cannot close the temporary file: " + ErrnoText(err));
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return fail("cannot replace the file: " + ErrnoText(err));
    }
    // The rename is a change to the folder, which needs its own flush to survive a power cut. The
    // new file is already in place here, so a failure from now on means its durability is not
    // confirmed, not that the old save is still there.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return fail("written, but cannot open the folder to flush it: " + ErrnoText(errno));
    const bool synced = ::fsync(dir) == 0;
    const int err = errno;
    ::close(dir);
    if (!synced) return fail("written, but cannot flush the folder: " + ErrnoText(err));
    return true;
}

// The flag makes repeated calls harmless; without it a second call would subscribe again. The
// callbacks hold `this`, so the store must stay at its address while subscribed.
void SaveStore::InstallObserver() {
    if (observing_) return;
    observing_ = true;
    // Writes on entering the pause, not on resuming; the focus handler likewise acts only on loss.
    pauseSub_ = Application::OnPause().Subscribe([this](bool paused) {
        if (paused) Write();
    });
    focusSub_ = Application::OnFocus().Subscribe([this](bool focused) {
        if (!focused) Write();
    });
    quitSub_ = Application::OnQuit().Subscribe([this] { Write(); });
}

// Ends the subscriptions first, so that no application event writes the store while it is being
// emptied. The file on disk is not touched, and Write fails until the next Open.
void SaveStore::ResetForTests() {
    pauseSub_.Reset();
    focusSub_.Reset();
    quitSub_.Reset();
    observing_ = false;
    values_.clear();
    folder_.clear();
    open_ = false;
}

namespace Saves {

// These functions all forward to the Global store, so they share its values and its rules: a Save
// call changes memory, and the file follows at the next Write.
void SaveBool(std::string_view key, bool value) { SaveStore::Global().SaveBool(key, value); }
void SaveInt(std::string_view key, std::int32_t value) { SaveStore::Global().SaveInt(key, value); }
void SaveFloat(std::string_view key, float value) { SaveStore::Global().SaveFloat(key, value); }
void SaveString(std::string_view key, std::string_view value) { SaveStore::Global().SaveString(key, value); }
bool LoadBool(std::string_view key) { return SaveStore::Global().LoadBool(key); }
std::int32_t LoadInt(std::string_view key) { return SaveStore::Global().LoadInt(key); }
float LoadFloat(std::string_view key) { return SaveStore::Global().LoadFloat(key); }
std::string LoadString(std::string_view key) { return SaveStore::Global().LoadString(key); }
bool HasKey(std::string_view key) { return SaveStore::Global().HasKey(key); }
void DeleteAll() { SaveStore::Global().DeleteAll(); }

}  // namespace Saves

}  // namespace pl
