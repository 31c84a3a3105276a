#pragma once
// A leaderboard client for tests: it records what is asked and answers only when the test says so.
// It applies the same refusals as the real client (malformed board key, empty name, name longer than 127
// characters, upload before identification: an error logged, nothing recorded, no answer), so game code behaves
// against it as against the service. Identified from the start unless SetIdentified(false).
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "platform/services/leaderboard_client.h"

namespace pl {

class FakeLeaderboardClient final : public LeaderboardClient {
public:
    struct Upload {
        std::string publicKey;
        std::string name;
        int score = 0;
    };

    // A well-formed key that the fake reports as its setting.
    static constexpr const char* kDefaultKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

    FakeLeaderboardClient() = default;

    void ListEntries(const std::string& publicKey, EntriesHandler onEntries) override;
    void UploadEntry(const std::string& publicKey, const std::string& name, int score, UploadHandler onDone) override;
    [[nodiscard]] const std::string& boardKey() const override { return boardKey_; }

    void SetBoardKey(std::string key) { boardKey_ = std::move(key); }
    void SetIdentified(bool identified) { identified_ = identified; }

    // Every upload that passed the refusals, in call order (answered or not).
    [[nodiscard]] const std::vector<Upload>& uploads() const { return uploads_; }
    // Every list request that passed the refusals, answered or not.
    [[nodiscard]] std::size_t listRequests() const { return listRequests_; }
    [[nodiscard]] std::size_t pendingLists() const { return lists_.size(); }
    [[nodiscard]] std::size_t pendingUploads() const { return pendingUploads_.size(); }

    // Answer the oldest pending request (false when none is pending). A failed list is dropped unanswered, as the
    // real client does.
    bool AnswerList(std::vector<LeaderboardEntry> entries);
    bool FailList();
    bool AnswerUpload(bool accepted);
    // Answers every pending list with the same entries; returns how many were answered.
    std::size_t AnswerAllLists(const std::vector<LeaderboardEntry>& entries);

private:
    std::string boardKey_ = kDefaultKey;
    bool identified_ = true;
    std::vector<Upload> uploads_;
    std::size_t listRequests_ = 0;
    std::deque<EntriesHandler> lists_;
    std::deque<UploadHandler> pendingUploads_;
};

}  // namespace pl
