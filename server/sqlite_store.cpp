/*
 * Keeps sessions, configuration, boards and uploads in one SQLite file, through statements
 * prepared once when the store opens. The calls that read or write data hold mutex_ from start to
 * end, because they share one connection and its statements; each binds, steps and then resets
 * what it used. An upload is written to the full history and, if it beats the device's earlier
 * score, to the best table that listings read. A second connection on its own thread moves the
 * write-ahead log into the database file, so commits do not have to.
 */
#include "sqlite_store.h"

#include <sqlite3.h>

#include <chrono>
#include <string_view>

namespace pl::server {
namespace {

// Runs at every opening, so each statement must do nothing when its object exists; for the same
// reason a column changed here does not reach an existing file. The score is repeated in best so
// that the best_rank index can hold a board's rows in listing order.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS sessions (
    token_hash TEXT PRIMARY KEY,
    kind       TEXT NOT NULL,
    subject    TEXT NOT NULL,
    expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions(expires_at);
CREATE TABLE IF NOT EXISTS config (
    environment TEXT NOT NULL,
    key         TEXT NOT NULL,
    value       TEXT NOT NULL,
    PRIMARY KEY (environment, key)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS boards (
    id  INTEGER PRIMARY KEY,
    key TEXT NOT NULL UNIQUE
);
CREATE TABLE IF NOT EXISTS uploads (
    id         INTEGER PRIMARY KEY,
    board_id   INTEGER NOT NULL REFERENCES boards(id),
    device     TEXT NOT NULL,
    name       TEXT NOT NULL,
    score      INTEGER NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS best (
    board_id  INTEGER NOT NULL REFERENCES boards(id),
    device    TEXT NOT NULL,
    upload_id INTEGER NOT NULL REFERENCES uploads(id),
    score     INTEGER NOT NULL,
    PRIMARY KEY (board_id, device)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS best_rank ON best(board_id, score DESC, upload_id);
)sql";

// One prepared statement, reset after each use.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("preparing a statement: ") + sqlite3_errmsg(db));
    }
    // Must run before the connection is closed: sqlite3_close refuses while a statement is still
    // unfinalized.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the parameters 1, 2, ... in order and resets the statement for a new run.
    template <class... Args>
    Statement& Bind(const Args&... args) {
        // A statement in the middle of a run refuses new bindings, so the reset comes first.
        // Bindings outlive a reset, hence the clearing: a parameter not given this time is NULL,
        // not the last run's value.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        [[maybe_unused]] int i = 0;
        (BindOne(++i, args), ...);
        return *this;
    }
    // True while a row is there; throws on an error.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // The message is copied before the reset, since later calls on the connection may replace
        // it. The reset ends the failed run, leaving the statement ready for the next Bind.
        const std::string why = sqlite3_errmsg(db_);
        sqlite3_reset(stmt_);
        throw StoreError(why);
    }
    void Run() {
        while (Step()) {
        }
        sqlite3_reset(stmt_);
    }
    [[nodiscard]] std::string Text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        // A NULL column reads as an empty string. The text is copied because SQLite's pointer is
        // good only until the next step or reset.
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    [[nodiscard]] long long Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    // Needed after stepping by hand, once the columns are read: a SELECT left open keeps its read
    // snapshot, and the log cannot be fully checkpointed past it.
    void Done() { sqlite3_reset(stmt_); }

private:
    void BindOne(int i, const std::string& v) {
        Check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    void BindOne(int i, long long v) { Check(sqlite3_bind_int64(stmt_, i, v)); }
    void BindOne(int i, int v) { Check(sqlite3_bind_int64(stmt_, i, v)); }
    void Check(int rc) {
        if (rc != SQLITE_OK) throw StoreError(std::string("binding a parameter: ") + sqlite3_errmsg(db_));
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw StoreError(why);
    }
}

// BEGIN IMMEDIATE … COMMIT, rolled back when left by an exception.
class Transaction {
public:
    // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
    // halfway through. If this throws, the destructor does not run and there is nothing to roll
    // back.
    explicit Transaction(sqlite3* db) : db_(db) { Exec(db_, "BEGIN IMMEDIATE"); }
    ~Transaction() {
        // Calls SQLite directly because Exec throws, which a destructor must not do. A failed
        // COMMIT also leads here, as done_ is set only after it succeeds.
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        Exec(db_, "COMMIT");
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

}  // namespace

// Preparing checks table and column names, so the schema must exist before this is built.
// dropExpired and findSession split time the same way: a session with expires_at 100 is gone for
// both at second 100.
struct SqliteStore::Statements {
    explicit Statements(sqlite3* db)
        : addSession(db, "INSERT OR REPLACE INTO sessions(token_hash, kind, subject, expires_at) VALUES(?, ?, ?, ?)"),
          dropExpired(db, "DELETE FROM sessions WHERE expires_at <= ?"),
          findSession(db, "SELECT kind, subject FROM sessions WHERE token_hash = ? AND expires_at > ?"),
          config(db, "SELECT key, value FROM config WHERE environment = ? ORDER BY key"),
          setConfig(db,
                    "INSERT INTO config(environment, key, value) VALUES(?, ?, ?) "
                    "ON CONFLICT(environment, key) DO UPDATE SET value = excluded.value"),
          unsetConfig(db, "DELETE FROM config WHERE environment = ? AND key = ?"),
          hasConfig(db, "SELECT 1 FROM config WHERE environment = ? AND key = ?"),
          addBoard(db, "INSERT OR IGNORE INTO boards(key) VALUES(?)"),
          boardId(db, "SELECT id FROM boards WHERE key = ?"),
          boards(db, "SELECT key FROM boards ORDER BY id"),
          addUpload(db, "INSERT INTO uploads(board_id, device, name, score, created_at) VALUES(?, ?, ?, ?, ?)"),
          keepBest(db,
                   "INSERT INTO best(board_id, device, upload_id, score) VALUES(?, ?, ?, ?) "
                   "ON CONFLICT(board_id, device) DO UPDATE SET upload_id = excluded.upload_id, "
                   "score = excluded.score WHERE excluded.score > best.score"),
          top(db,
              "SELECT u.name, b.score FROM best b JOIN uploads u ON u.id = b.upload_id "
              "WHERE b.board_id = ? ORDER BY b.score DESC, b.upload_id ASC LIMIT ?"),
          uploadCount(db, "SELECT COUNT(*) FROM uploads WHERE board_id = ?") {}

    Statement addSession, dropExpired, findSession, config, setConfig, unsetConfig, hasConfig, addBoard, boardId,
        boards, addUpload, keepBest, top, uploadCount;
    long long sessionsSinceSweep = 0;
};

SqliteStore::SqliteStore(const std::filesystem::path& file) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails; it holds the message and
        // still has to be closed.
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("opening " + file.string() + ": " + why);
    }
    try {
        sqlite3_busy_timeout(db_, 5000);
        sqlite3_extended_result_codes(db_, 1);
        Exec(db_, "PRAGMA journal_mode=WAL");
        Exec(db_, "PRAGMA synchronous=NORMAL");
        Exec(db_, "PRAGMA foreign_keys=ON");
        // Turns off checkpoints on this connection's commits; the thread started below does them
        // instead. Without that thread the log would keep growing.
        Exec(db_, "PRAGMA wal_autocheckpoint=0");
        Exec(db_, kSchema);
        statements_ = std::make_unique<Statements>(db_);
        sqlite3* checkpointDb = nullptr;
        if (sqlite3_open_v2(file.c_str(), &checkpointDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            sqlite3_close(checkpointDb);
            throw StoreError("opening " + file.string() + " for checkpoints");
        }
        sqlite3_busy_timeout(checkpointDb, 5000);
        checkpointer_ = std::thread([this, checkpointDb] { Checkpoints(checkpointDb); });
    } catch (...) {
        // A constructor that throws gets no destructor call, so the cleanup is repeated here,
        // statements before connection.
        statements_.reset();
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

// Owns db and closes it at the end. The lock is dropped during the checkpoint so that the
// destructor can set stopping_ meanwhile; the loop then sees it without needing the notification.
// A passive checkpoint does not wait for readers or writers, and what it leaves is taken up in a
// later round, at most about 500 ms after this one.
void SqliteStore::Checkpoints(sqlite3* db) {
    std::unique_lock lock(checkpointMutex_);
    while (!stopping_) {
        checkpointWake_.wait_for(lock, std::chrono::milliseconds(500));
        lock.unlock();
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
    sqlite3_close(db);
}

SqliteStore::~SqliteStore() {
    if (checkpointer_.joinable()) {
        {
            std::lock_guard lock(checkpointMutex_);
            // Set under the mutex so that the thread cannot test the flag, miss the notification
            // and then sleep out its wait.
            stopping_ = true;
        }
        checkpointWake_.notify_all();
        checkpointer_.join();
    }
    statements_.reset();
    if (db_) sqlite3_close(db_);
}

std::string SqliteStore::Pragma(const std::string& name) {
    std::lock_guard lock(mutex_);
    // Only the four names below are ever put into the statement's text.
    if (name != "journal_mode" && name != "synchronous" && name != "foreign_keys" && name != "busy_timeout")
        throw StoreError("not a pragma the store reports: " + name);
    Statement s(db_, ("PRAGMA " + name).c_str());
    s.Bind();
    std::string value = s.Step() ? s.Text(0) : std::string();
    s.Done();
    return value;
}

void SqliteStore::AddSession(const std::string& tokenHash, const Session& session, long long expiresAt, long long now) {
    std::lock_guard lock(mutex_);
    Statements& s = *statements_;
    // Expired rows are already invisible to FindSession, so the sweep only bounds the table's
    // size. Calls 1 to 255 just insert; call 256 deletes the expired rows, restarts the count and
    // inserts.
    if (++s.sessionsSinceSweep >= 256) {
        s.sessionsSinceSweep = 0;
        s.dropExpired.Bind(now).Run();
    }
    s.addSession.Bind(tokenHash, session.kind, session.subject, expiresAt).Run();
}

std::optional<Session> SqliteStore::FindSession(const std::string& tokenHash, long long now) {
    std::lock_guard lock(mutex_);
    Statement& q = statements_->findSession;
    q.Bind(tokenHash, now);
    std::optional<Session> found;
    if (q.Step()) found = Session{q.Text(0), q.Text(1)};
    q.Done();
    return found;
}

std::vector<std::pair<std::string, std::string>> SqliteStore::Config(const std::string& environment) {
    std::lock_guard lock(mutex_);
    Statement& q = statements_->config;
    q.Bind(environment);
    std::vector<std::pair<std::string, std::string>> out;
    while (q.Step()) out.emplace_back(q.Text(0), q.Text(1));
    q.Done();
    return out;
}

void SqliteStore::SetConfig(const std::string& environment, const std::string& key, const std::string& jsonValue) {
    std::lock_guard lock(mutex_);
    statements_->setConfig.Bind(environment, key, jsonValue).Run();
}

bool SqliteStore::UnsetConfig(const std::string& environment, const std::string& key) {
    std::lock_guard lock(mutex_);
    statements_->unsetConfig.Bind(environment, key).Run();
    // Counts the rows of the connection's latest change, so it must be read under the same lock as
    // the DELETE.
    return sqlite3_changes(db_) > 0;
}

bool SqliteStore::HasConfig(const std::string& environment, const std::string& key) {
    std::lock_guard lock(mutex_);
    Statement& q = statements_->hasConfig;
    q.Bind(environment, key);
    const bool found = q.Step();
    q.Done();
    return found;
}

void SqliteStore::AddBoard(const std::string& key) {
    std::lock_guard lock(mutex_);
    statements_->addBoard.Bind(key).Run();
}

bool SqliteStore::HasBoard(const std::string& key) {
    std::lock_guard lock(mutex_);
    Statement& q = statements_->boardId;
    q.Bind(key);
    const bool found = q.Step();
    q.Done();
    return found;
}

std::vector<std::string> SqliteStore::Boards() {
    std::lock_guard lock(mutex_);
    Statement& q = statements_->boards;
    q.Bind();
    std::vector<std::string> out;
    while (q.Step()) out.push_back(q.Text(0));
    q.Done();
    return out;
}

void SqliteStore::AddUpload(const std::string& boardKey, const std::string& device, const std::string& name, int score,
                            long long at) {
    std::lock_guard lock(mutex_);
    Statements& s = *statements_;
    // Declared after the lock, so a rollback also happens while the lock is held. The transaction
    // keeps the history row and the best row together: either both changes are kept or neither.
    Transaction tx(db_);
    s.boardId.Bind(boardKey);
    if (!s.boardId.Step()) {
        s.boardId.Done();
        throw StoreError("no such board");
    }
    const long long board = s.boardId.Int(0);
    s.boardId.Done();
    s.addUpload.Bind(board, device, name, score, at).Run();
    const long long upload = sqlite3_last_insert_rowid(db_);
    // An equal score does not replace the row, so the earlier upload keeps its place. After 50 as
    // upload 3, another 50 as upload 9 changes nothing; 70 as upload 10 sets the row to 10 and 70.
    s.keepBest.Bind(board, device, upload, score).Run();
    tx.Commit();
}

std::vector<RankedEntry> SqliteStore::Top(const std::string& boardKey, int limit) {
    std::lock_guard lock(mutex_);
    Statements& s = *statements_;
    s.boardId.Bind(boardKey);
    if (!s.boardId.Step()) {
        s.boardId.Done();
        return {};
    }
    const long long board = s.boardId.Int(0);
    s.boardId.Done();
    s.top.Bind(board, limit);
    std::vector<RankedEntry> out;
    // The rank is the position in the list, so ties get different ranks: scores 90, 70, 70 become
    // 1, 2, 3, with the earlier upload of the two first.
    while (s.top.Step())
        out.push_back({static_cast<int>(out.size()) + 1, s.top.Text(0), static_cast<int>(s.top.Int(1))});
    s.top.Done();
    return out;
}

long long SqliteStore::UploadCount(const std::string& boardKey) {
    std::lock_guard lock(mutex_);
    Statements& s = *statements_;
    s.boardId.Bind(boardKey);
    if (!s.boardId.Step()) {
        s.boardId.Done();
        return 0;
    }
    const long long board = s.boardId.Int(0);
    s.boardId.Done();
    // Counts the whole history, including uploads that did not improve a device's best.
    s.uploadCount.Bind(board);
    const long long n = s.uploadCount.Step() ? s.uploadCount.Int(0) : 0;
    s.uploadCount.Done();
    return n;
}

}  // namespace pl::server
