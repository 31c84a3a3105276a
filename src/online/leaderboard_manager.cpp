#include "online/leaderboard_manager.h"

#include <algorithm>

#include "platform/core/event_log.h"
#include "platform/core/format.h"
#include "platform/services/services.h"
#include "platform/ui/font_metrics.h"
#include "platform/ui/rich_text.h"

namespace pl {

namespace {
// Stands for the name while the row's template is filled (names never hold control characters).
constexpr char kNameMark = '\x1f';
}  // namespace

std::vector<LeaderboardManager::Upload>& LeaderboardManager::UploadLog() {
    static std::vector<Upload> log;
    return log;
}

void LeaderboardManager::Start() { LoadEntries(); }

void LeaderboardManager::LoadEntries() {
    LeaderboardClient& client = Services::Leaderboard();
    Ref<LeaderboardManager> self(this);
    client.ListEntries(client.boardKey(), [self](std::vector<LeaderboardEntry> entries) {
        if (self) self->ShowEntries(entries);
    });
}

void LeaderboardManager::UploadEntry(int score, const std::string& name) {
    UploadLog().push_back({name, score});
    LeaderboardClient& client = Services::Leaderboard();
    Ref<LeaderboardManager> self(this);
    const std::uint64_t refusals = LeaderboardClient::refusals();
    client.UploadEntry(client.boardKey(), name, score, [self, name, score](bool ok) {
        EventLog::Emit("upload", {{"name", name}, {"score", score}, {"outcome", ok ? "accepted" : "failed"}});
        if (ok && self) self->LoadEntries();
    });
    if (LeaderboardClient::refusals() != refusals)
        EventLog::Emit("upload", {{"name", name}, {"score", score}, {"outcome", "refused"}});
}

void LeaderboardManager::ShowEntries(const std::vector<LeaderboardEntry>& entries) {
    EventLog::Emit("list", {{"entries", entries.size()}});
    for (const Ref<Text>& row : _entryTextObjects)
        if (row) row->text.clear();
    const std::size_t n = std::min(_entryTextObjects.size(), entries.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!_entryTextObjects[i]) continue;
        const LeaderboardEntry& e = entries[i];
        // The name as written: markup in it is drawn, not applied. The row's text holds no control character
        // besides the marker, which splits it into the rank before the name and the score after it.
        const std::string name = RichText::Literal(LeaderboardClient::ShownName(e.name));
        const std::string row =
            Compose("{0}. {1} - {2}", {std::to_string(e.rank), std::string(1, kNameMark), std::to_string(e.score)});
        const std::size_t at = row.find(kNameMark);
        const std::string head = row.substr(0, at), tail = at == std::string::npos ? "" : row.substr(at + 1);
        Text& text = *_entryTextObjects[i];
        text.text = at == std::string::npos ? row : head + name + tail;
        // A long name is cut with an ellipsis; rank and score always show.
        text.overflow = TextOverflow::Ellipsis;
        text.keepStart = DecodeUtf8(RichText::Strip(head)).size();
        text.keepEnd = DecodeUtf8(RichText::Strip(tail)).size();
    }
}

}  // namespace pl
