#pragma once
// The HTTPS front of the services: cpp-httplib over OpenSSL (TLS 1.2 at least), handing every request to a
// ServicesApi. Bodies above 4 KiB are refused by the transport before they are read whole; error statuses that
// the transport makes itself get the same JSON error body as the API's.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "services_api.h"

namespace pl::server {

struct ServerOptions {
    std::string address = "127.0.0.1";
    int port = 0;                          // 0: a free port chosen by the system
    std::filesystem::path certFile;        // PEM: the leaf certificate, then its chain
    std::filesystem::path keyFile;         // PEM: the leaf's private key
    int threads = 0;                       // request threads; 0: one per core, at least 8
    std::size_t keepAliveMaxCount = 1000;  // requests per connection before it is closed
    std::chrono::seconds keepAliveTimeout{5};
    std::chrono::seconds readTimeout{5};
};

class HttpsServer {
public:
    // Loads the certificate and key; throws std::runtime_error when they cannot be used.
    HttpsServer(ServicesApi& api, ServerOptions options);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    // Binds the address; returns the port. Throws std::runtime_error when it cannot.
    int Bind();
    // Serves until Stop(); call after Bind().
    void Run();
    // From any thread; Run() returns once the requests under way are answered.
    void Stop();
    [[nodiscard]] bool running() const;
    [[nodiscard]] int port() const { return port_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace pl::server
