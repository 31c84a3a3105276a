#pragma once
// The services server's storage, behind one interface so that a deployment can put the same endpoints over
// another database (a replicated SQL server) by implementing it. Every operation is atomic and thread-safe;
// failures throw StoreError (the request answers 500 and nothing is half-stored).
//
// Times are whole seconds since 1970. Secrets never reach the store in the clear: sessions are kept under the
// hash of their token, devices and players under keyed hashes of their ids.
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pl::server {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Session {
    std::string kind;     // "device" (leaderboard) or "player" (sign-in and configuration)
    std::string subject;  // the keyed hash of the device's or player's id
};

struct RankedEntry {
    int rank = 0;
    std::string name;
    int score = 0;
};

class Store {
public:
    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    virtual ~Store() = default;

    // --- sessions ---------------------------------------------------------------------------------------
    // Keeps a session until `expiresAt`; sessions already expired at `now` may be dropped on the way.
    virtual void AddSession(const std::string& tokenHash, const Session& session, long long expiresAt,
                            long long now) = 0;
    // The session kept under `tokenHash` that has not expired at `now`.
    [[nodiscard]] virtual std::optional<Session> FindSession(const std::string& tokenHash, long long now) = 0;

    // --- remote configuration -------------------------------------------------------------------------
    // Members of the environment's configuration: key and JSON value text, by key.
    [[nodiscard]] virtual std::vector<std::pair<std::string, std::string>> Config(const std::string& environment) = 0;
    virtual void SetConfig(const std::string& environment, const std::string& key, const std::string& jsonValue) = 0;
    // False when there was no such key.
    virtual bool UnsetConfig(const std::string& environment, const std::string& key) = 0;
    [[nodiscard]] virtual bool HasConfig(const std::string& environment, const std::string& key) = 0;

    // --- boards -----------------------------------------------------------------------------------------
    virtual void AddBoard(const std::string& key) = 0;
    [[nodiscard]] virtual bool HasBoard(const std::string& key) = 0;
    [[nodiscard]] virtual std::vector<std::string> Boards() = 0;
    // Keeps the upload (every one, for audit) and makes it the device's entry on the board when its score is
    // higher than the device's best so far (ties keep the earlier entry). The board must exist.
    virtual void AddUpload(const std::string& boardKey, const std::string& device, const std::string& name, int score,
                           long long at) = 0;
    // The board's best entry per device, highest score first, ties to the earlier entry; ranks 1, 2, 3, ...
    [[nodiscard]] virtual std::vector<RankedEntry> Top(const std::string& boardKey, int limit) = 0;
    // Every upload kept for the board.
    [[nodiscard]] virtual long long UploadCount(const std::string& boardKey) = 0;
};

}  // namespace pl::server
