#pragma once
// The Store in one SQLite file: WAL journal, synchronous=NORMAL, foreign keys on, a busy timeout (so that an
// operator command and the running server share the file), every statement prepared with bound parameters.
// One connection, used under a lock. The WAL is checkpointed by a thread of its own (passive, twice a second, on
// its own connection) rather than by the commit that fills it, so that no request waits for the disk.
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "store.h"

struct sqlite3;

namespace pl::server {

class SqliteStore final : public Store {
public:
    // Opens or creates the database and its tables. Throws StoreError when it cannot.
    explicit SqliteStore(const std::filesystem::path& file);
    ~SqliteStore() override;

    void AddSession(const std::string& tokenHash, const Session& session, long long expiresAt, long long now) override;
    [[nodiscard]] std::optional<Session> FindSession(const std::string& tokenHash, long long now) override;
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> Config(const std::string& environment) override;
    void SetConfig(const std::string& environment, const std::string& key, const std::string& jsonValue) override;
    bool UnsetConfig(const std::string& environment, const std::string& key) override;
    [[nodiscard]] bool HasConfig(const std::string& environment, const std::string& key) override;
    void AddBoard(const std::string& key) override;
    [[nodiscard]] bool HasBoard(const std::string& key) override;
    [[nodiscard]] std::vector<std::string> Boards() override;
    void AddUpload(const std::string& boardKey, const std::string& device, const std::string& name, int score,
                   long long at) override;
    [[nodiscard]] std::vector<RankedEntry> Top(const std::string& boardKey, int limit) override;
    [[nodiscard]] long long UploadCount(const std::string& boardKey) override;

    // The pragma values in force, for tests: journal_mode, synchronous, foreign_keys, busy_timeout.
    [[nodiscard]] std::string Pragma(const std::string& name);

private:
    struct Statements;
    void Checkpoints(sqlite3* db);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopping_ = false;
    std::thread checkpointer_;
};

}  // namespace pl::server
