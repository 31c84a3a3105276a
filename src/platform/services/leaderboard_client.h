#pragma once
// The online leaderboard client as the game sees it: list a board's entries, upload a (name, score) pair.
//
// Contract shared by every implementation:
//  - Calls and answers happen on the main thread. A handler is called at most once, and never from inside the
//    call that passed it: answers are delivered later (the real client delivers them inside Services::Pump()).
//    A handler may run after the object that asked is gone; capture a Ref<T>, not `this`.
//  - ListEntries answers with the board's entries in the service's order; a request that fails is logged and
//    gives no answer at all.
//  - UploadEntry answers true when the service accepted the entry, false when the request failed or the service
//    rejected it. It refuses, without contacting the service and without answering, logging an error of its own
//    for each: an empty name (an absent name is passed as empty), a name longer than kMaxNameLength characters,
//    and an upload made before the device has been identified with the service.
//  - Name length counts characters as a player sees them: Unicode code points of the UTF-8 text (so 127 "é" are
//    allowed although they take 254 bytes). A byte that is not part of valid UTF-8 counts as one character; the
//    real client sends it as U+FFFD.
//  - The board is addressed by its public key: 64 lower-case hexadecimal digits. A call with any other key is
//    refused with an error and not answered. The key is a setting (boardKey()); it never appears in the log.
//  - Destroying a client drops its pending requests; their handlers are never called. A handler must not destroy
//    the client that calls it (Services keeps the current client alive for the whole pump).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/leaderboard_entry.h"

namespace pl {

class LeaderboardClient {
public:
    using EntriesHandler = std::function<void(std::vector<LeaderboardEntry>)>;
    using UploadHandler = std::function<void(bool accepted)>;

    static constexpr std::size_t kMaxNameLength = 127;  // characters (code points)
    static constexpr std::size_t kBoardKeyLength = 64;

    LeaderboardClient() = default;
    LeaderboardClient(const LeaderboardClient&) = delete;
    LeaderboardClient& operator=(const LeaderboardClient&) = delete;
    virtual ~LeaderboardClient() = default;

    virtual void ListEntries(const std::string& publicKey, EntriesHandler onEntries) = 0;
    virtual void UploadEntry(const std::string& publicKey, const std::string& name, int score,
                             UploadHandler onDone) = 0;

    // The board key from the settings (empty when the service is not configured).
    [[nodiscard]] virtual const std::string& boardKey() const = 0;

    // Advances requests and delivers the answers that arrived; Services::Pump() calls it once per frame.
    virtual void Pump() {}

    // A name from the service as a row may show it: without control, line-separator, bidirectional-control and
    // zero-width characters, bytes that are not UTF-8 as U+FFFD, cut after kMaxNameLength characters. Markup is
    // left to the caller (RichText::Literal).
    [[nodiscard]] static std::string ShownName(std::string_view name);
    // Whether a typed name may hold `c`: not one of the characters ShownName drops (U+180E with them), nor '<' or
    // '>'; the service refuses a name with any of those. The name field's character filter.
    [[nodiscard]] static bool IsNameCharacter(char32_t c);
    // Characters of a UTF-8 text, counted as described above.
    [[nodiscard]] static std::size_t NameLength(std::string_view name);
    [[nodiscard]] static bool IsBoardKey(std::string_view key);
    // Uploads refused so far by any client without contacting a service (a caller compares the count before
    // and after its call to learn that its upload was refused, since a refusal gives no answer).
    [[nodiscard]] static std::uint64_t refusals() { return refusals_; }

protected:
    // The checks every upload passes before it may reach the service. Logs the refusal and returns false.
    [[nodiscard]] static bool MayUpload(std::string_view publicKey, std::string_view name, bool identified);
    // Counts a refusal that MayUpload did not log (a client without a service refuses every upload quietly).
    static void NoteRefusal() { ++refusals_; }
    // The check every list request passes. Logs the refusal and returns false.
    [[nodiscard]] static bool MayList(std::string_view publicKey);

private:
    static inline std::uint64_t refusals_ = 0;
};

}  // namespace pl
