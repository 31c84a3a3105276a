#pragma once
// The typed key-value save store and its file.
//
// Values (truth value, 32-bit integer, 32-bit float, text) live in memory under keys matched exactly, letter
// case included. Save, load, has-key and delete-all touch memory only; the file is rewritten whole by Write(),
// which the observer calls when the application is paused, loses focus or quits. A key read under another type
// than it was saved with reads as that type's default, like a missing key.
//
// File: "Save_0.data" in the store's folder (the application's persistent data folder by default), JSON:
//   {"format":1,"values":[{"k":"Coins","t":"float","v":100.0}, ...]}
//   - "t" is "bool", "int", "float" or "text".
//   - A key or text that is valid UTF-8 is kept as a JSON string ("k", "v"); any other byte sequence is kept as
//     lowercase hex ("kh", "vh"), so every byte survives.
//   - A finite float is kept as a JSON number with enough digits to read back bit-exactly (-0.0 included);
//     NaN and the infinities are kept as their IEEE-754 bits ("bits", an unsigned integer).
// Reading:
//   - No file: the store starts empty, the folder is created, and the next Write creates the file.
//   - A file that cannot be read or parsed, or whose layout is not the one above (not an object, other format
//     number, "values" not a list): it is renamed to "Save_0.data.corrupt-<UTC time>" (with "-2", "-3", ...
//     when that name is taken; an earlier kept file is never replaced), a warning names the file and the reason,
//     and the store starts empty.
//   - A readable file with some bad entries (no key, unknown type, value of the wrong JSON type or out of range,
//     a key repeated): those entries are skipped, one warning each, the good ones are kept, and a copy of the
//     file as read is kept aside under the same naming so that the skipped bytes survive the next write.
//
// All calls come from the main thread; nothing is locked.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/event.h"

namespace pl {

class SaveStore {
public:
    // One stored value; the alternative held is the type it was saved under.
    using Value = std::variant<bool, std::int32_t, float, std::string>;

    static constexpr std::string_view kFileName = "Save_0.data";
    // The temporary file a write goes through; a leftover from an interrupted write is replaced by the next one.
    static constexpr std::string_view kTempFileName = "Save_0.data.tmp";
    static constexpr std::string_view kKeptPrefix = "Save_0.data.corrupt-";

    SaveStore() = default;
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // The store that the game's Saves:: calls use; it lives for the whole process.
    [[nodiscard]] static SaveStore& Global();

    // Memory only. A save replaces any earlier value under the key, whatever its type.
    void SaveBool(std::string_view key, bool value);
    void SaveInt(std::string_view key, std::int32_t value);
    void SaveFloat(std::string_view key, float value);
    void SaveString(std::string_view key, std::string_view value);

    // Missing key, or a key stored under another type: false / 0 / 0.0f / "".
    [[nodiscard]] bool LoadBool(std::string_view key) const;
    [[nodiscard]] std::int32_t LoadInt(std::string_view key) const;
    [[nodiscard]] float LoadFloat(std::string_view key) const;
    [[nodiscard]] std::string LoadString(std::string_view key) const;

    [[nodiscard]] bool HasKey(std::string_view key) const;
    // Empties memory; the file keeps its contents until the next Write, which stores the empty store.
    void DeleteAll();
    [[nodiscard]] std::size_t Count() const { return values_.size(); }
    // Calls `visit(key, value)` for every stored value in byte order of the keys. `visit` must not change the
    // store.
    void ForEach(const std::function<void(const std::string&, const Value&)>& visit) const;

    // Binds the store to `folder` and replaces memory with the file's contents (see the file notes above).
    // Never fails: every problem is logged and ends in a usable (possibly empty) store.
    void Open(const std::filesystem::path& folder);
    // Open(Application::persistentDataPath()).
    void Open();
    [[nodiscard]] bool IsOpen() const { return open_; }
    // The file the store reads and writes; empty until Open.
    [[nodiscard]] std::filesystem::path FilePath() const;

    // Rewrites the whole file atomically: a temporary file in the same folder is written and flushed to disk,
    // renamed over the file, and the folder is flushed. Returns true when the new contents are in place and
    // flushed. On false an error is logged and the file holds either its old contents whole or, when only the
    // final folder flush failed, the new contents whole; no temporary file is left behind after a failed
    // write. Before Open it writes nothing and returns false.
    bool Write();
    // The outcome of the last Write (true before any) and, after a failed one, its reason.
    [[nodiscard]] bool lastWriteOk() const { return lastWriteOk_; }
    [[nodiscard]] const std::string& lastWriteError() const { return lastWriteError_; }

    // Subscribes to Application::OnPause (writes when paused), OnFocus (writes when focus is lost) and OnQuit
    // (writes). The subscriptions last as long as the store (for Global(): the process). Calling it again does
    // nothing.
    void InstallObserver();
    [[nodiscard]] bool IsObserving() const { return observing_; }

    // The file's text for the current memory (what Write stores).
    [[nodiscard]] std::string Serialize() const;

    // Forgets values, folder and observer subscriptions: a fresh store, for test isolation.
    void ResetForTests();

private:
    using Map = std::map<std::string, Value, std::less<>>;

    template <class T>
    [[nodiscard]] const T* Find(std::string_view key) const;
    void Put(std::string_view key, Value value);
    void ReadFile();
    bool WriteFile();

    Map values_;
    std::filesystem::path folder_;
    bool open_ = false;
    bool observing_ = false;
    bool lastWriteOk_ = true;
    std::string lastWriteError_;
    Subscription pauseSub_, focusSub_, quitSub_;
};

// The calls the game makes, on SaveStore::Global().
namespace Saves {

void SaveBool(std::string_view key, bool value);
void SaveInt(std::string_view key, std::int32_t value);
void SaveFloat(std::string_view key, float value);
void SaveString(std::string_view key, std::string_view value);
[[nodiscard]] bool LoadBool(std::string_view key);
[[nodiscard]] std::int32_t LoadInt(std::string_view key);
[[nodiscard]] float LoadFloat(std::string_view key);
[[nodiscard]] std::string LoadString(std::string_view key);
[[nodiscard]] bool HasKey(std::string_view key);
void DeleteAll();

}  // namespace Saves

}  // namespace pl
