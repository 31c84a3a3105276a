/*
 * Lets tests send requests to the services API in process, by handing them straight to its
 * handler. ApiWorld wires folder, store, clock and API together, and its session helpers go
 * through the same Call as the tests do, returning a token to pass to later calls. The API's clock
 * stands still until a test advances it.
 */
#pragma once
// A services API over a fresh SQLite store in a temporary folder, driven by a manual clock.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "server/services_api.h"
#include "server/sqlite_store.h"

namespace pl::test {

class ManualClock {
public:
    // The returned function reads the time afresh on each call, so a later Advance shows at once.
    // It captures this, so the ManualClock must outlive it and stay in place.
    [[nodiscard]] server::Clock AsClock() {
        return [this] { return server::TimePoint(std::chrono::seconds(now_.load())); };
    }
    void Advance(std::chrono::seconds s) { now_ += s.count(); }

private:
    std::atomic<long long> now_{1'800'000'000};
};

// A unique empty folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    explicit TempFolder(const std::string& label) {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("powderline-" + label + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // The counter separates folders within a process and the id separates processes, but ids
        // get reused, so leftovers of an earlier run are cleared first.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class ApiWorld {
public:
    static constexpr const char* kBoard = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    static constexpr const char* kIdKey = "test-id-key-0123456789abcdef0123456789";

    explicit ApiWorld(server::Limits limits = server::Limits::None())
        : folder("services-api"), store(std::make_unique<server::SqliteStore>(folder.path() / "services.db")) {
        store->AddBoard(kBoard);
        server::ApiSettings settings;
        settings.limits = std::move(limits);
        api = std::make_unique<server::ServicesApi>(*store, kIdKey, settings, clock.AsClock());
    }

    server::ApiResponse Call(const std::string& method, const std::string& path, const std::string& body = {},
                             const std::string& token = {}, std::multimap<std::string, std::string> query = {},
                             const std::string& address = "10.0.0.1") {
        server::ApiRequest r;
        r.method = method;
        r.path = path;
        r.body = body;
        r.query = std::move(query);
        if (!token.empty()) r.authorization = "Bearer " + token;
        r.address = address;
        return api->Handle(r);
    }
    // A device session for the n-th simulated device.
    std::string Device(int n, const std::string& address = "10.0.0.1") {
        // The number is zero-padded to twelve digits, so 7 ends in 000000000007 and the same n
        // gives the same device. The 36 characters and terminator fit the buffer.
        char id[40];
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
        const server::ApiResponse a =
            Call("POST", "/v1/identify", std::string(R"({"deviceId":")") + id + "\"}", {}, {}, address);
        // A refused request yields an empty token, which Call sends as no authorization at all.
        return a.status == 200 ? a.body["token"].get<std::string>() : std::string();
    }
    // The uuid is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
    std::string Player(const std::string& uuid) {
        const server::ApiResponse a = Call("POST", "/v1/auth/anonymous", R"({"playerId":")" + uuid + "\"}");
        return a.status == 200 ? a.body["token"].get<std::string>() : std::string();
    }
    [[nodiscard]] static std::string Entries(const std::string& key = kBoard) {
        return "/v1/boards/" + key + "/entries";
    }

    // Declaration order matters: members are destroyed in reverse, so the API goes before the
    // store and clock it uses, and the store before its folder is deleted.
    TempFolder folder;
    ManualClock clock;
    std::unique_ptr<server::SqliteStore> store;
    std::unique_ptr<server::ServicesApi> api;
};

}  // namespace pl::test
