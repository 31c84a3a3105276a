#pragma once
// The whole services server in this process, on a loopback port chosen by the system, over a state folder
// prepared as on a first start: for tests and benchmarks of clients against the real thing. Stops and joins its
// thread when destroyed.
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "https_server.h"
#include "server_state.h"
#include "services_api.h"
#include "sqlite_store.h"

namespace pl::server {

class LocalServices {
public:
    struct Options {
        ApiSettings api;
        Clock clock = SystemClock();
        int threads = 0;
    };

    LocalServices(const std::filesystem::path& stateFolder, Options options);
    ~LocalServices();
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    [[nodiscard]] std::string baseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] const StateFolder& state() const { return state_; }
    [[nodiscard]] const std::string& boardKey() const { return boardKey_; }
    [[nodiscard]] SqliteStore& store() { return *store_; }

private:
    StateFolder state_;
    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<ServicesApi> api_;
    std::unique_ptr<HttpsServer> server_;
    std::thread thread_;
    std::string boardKey_;
    int port_ = 0;
};

}  // namespace pl::server
