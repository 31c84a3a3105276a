#include "platform/services/fake_leaderboard_client.h"

#include <utility>

namespace pl {

void FakeLeaderboardClient::ListEntries(const std::string& publicKey, EntriesHandler onEntries) {
    if (!MayList(publicKey)) return;
    ++listRequests_;
    lists_.push_back(std::move(onEntries));
}

void FakeLeaderboardClient::UploadEntry(const std::string& publicKey, const std::string& name, int score,
                                        UploadHandler onDone) {
    if (!MayUpload(publicKey, name, identified_)) return;
    uploads_.push_back({publicKey, name, score});
    pendingUploads_.push_back(std::move(onDone));
}

bool FakeLeaderboardClient::AnswerList(std::vector<LeaderboardEntry> entries) {
    if (lists_.empty()) return false;
    EntriesHandler handler = std::move(lists_.front());
    lists_.pop_front();  // before the call: the handler may ask again
    if (handler) handler(std::move(entries));
    return true;
}

bool FakeLeaderboardClient::FailList() {
    if (lists_.empty()) return false;
    lists_.pop_front();
    return true;
}

bool FakeLeaderboardClient::AnswerUpload(bool accepted) {
    if (pendingUploads_.empty()) return false;
    UploadHandler handler = std::move(pendingUploads_.front());
    pendingUploads_.pop_front();
    if (handler) handler(accepted);
    return true;
}

std::size_t FakeLeaderboardClient::AnswerAllLists(const std::vector<LeaderboardEntry>& entries) {
    // Only the lists pending now: those that the answers ask for stay pending.
    std::size_t n = lists_.size();
    // The loop counts n down, so the result needs its own copy: with 3 lists pending it returns 3,
    // even if their handlers queue 2 more.
    const std::size_t answered = n;
    while (n-- > 0) AnswerList(entries);
    return answered;
}

}  // namespace pl
