#pragma once
// A loopback HTTPS server for the leaderboard client's tests: httplib's SSLServer on 127.0.0.1 at a free port,
// presenting one of TestPki's server certificates (switchable between connections). Every connection carries
// one request and TLS sessions are never resumed, so each request makes a full handshake with the certificate
// presented at that moment.
//
// By default it speaks the services protocol (Protocol()): identify answers the token kToken, list answers the
// entries set by SetEntriesJson, an upload with a text name and an integer score answers 201 {"ok":true}; board
// requests without "Authorization: Bearer <kToken>" get 401. SetHandler replaces it for every request.
#include <httplib.h>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/test_pki.h"

namespace pl::test {

class HttpsTestServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    struct Seen {
        std::string method, path, limit, authorization, body;
    };

    static constexpr const char* kToken = "session-token-1";

    explicit HttpsTestServer(const TestPki& pki);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    [[nodiscard]] std::string baseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }
    [[nodiscard]] int port() const { return port_; }

    void Present(TestPki::Leaf leaf) { leaf_ = leaf; }
    void SetHandler(Handler handler);
    void SetEntriesJson(std::string json);
    void Protocol(const httplib::Request& req, httplib::Response& res);

    // Requests that reached a handler, in arrival order.
    [[nodiscard]] std::vector<Seen> requests() const;
    [[nodiscard]] std::size_t requestCount() const;

    // Holds the calling handler until the next Release() (or the server stops): for answers that come too late.
    void Hold();
    void Release();

private:
    static int ChooseCertificate(SSL* ssl, void* self);
    void Dispatch(const httplib::Request& req, httplib::Response& res);

    const TestPki& pki_;
    std::atomic<TestPki::Leaf> leaf_{TestPki::Leaf::Good};
    httplib::SSLServer server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable released_;
    unsigned releases_ = 0;
    bool stopping_ = false;
    Handler handler_;
    std::string entriesJson_;
    std::vector<Seen> seen_;
};

}  // namespace pl::test
