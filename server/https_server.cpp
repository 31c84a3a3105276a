/*
 * Puts a ServicesApi behind a cpp-httplib TLS server. The constructor loads the certificate and
 * registers one handler for the paths of five methods; the handler copies the request into an
 * ApiRequest and writes the ApiResponse back as JSON. The order of use is construct, Bind(), then
 * Run(), which holds its thread until Stop() is called or listening fails. Handlers run on pool
 * threads and share the ServicesApi by reference, so it must outlive the server.
 */
#include "https_server.h"

#include <httplib.h>
#include <openssl/ssl.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "validation.h"

namespace pl::server {

struct HttpsServer::Impl {
    ServicesApi& api;
    ServerOptions options;
    bool certificateLoaded = false;
    std::unique_ptr<httplib::SSLServer> server;

    Impl(ServicesApi& a, ServerOptions o) : api(a), options(std::move(o)) {}

    // The SSLServer constructor calls this with its new context; the result is also kept in the
    // member so that the HttpsServer constructor can test it afterwards.
    bool SetUp(SSL_CTX& ctx) {
        SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
        // The key is checked against the leaf certificate, so a pair that does not match fails at
        // start and not at the first handshake.
        certificateLoaded = SSL_CTX_use_certificate_chain_file(&ctx, options.certFile.c_str()) == 1 &&
                            SSL_CTX_use_PrivateKey_file(&ctx, options.keyFile.c_str(), SSL_FILETYPE_PEM) == 1 &&
                            SSL_CTX_check_private_key(&ctx) == 1;
        return certificateLoaded;
    }

    void Serve(const httplib::Request& req, httplib::Response& res) {
        ApiRequest r;
        r.method = req.method;
        r.path = req.path;
        r.query.insert(req.params.begin(), req.params.end());
        r.body = req.body;
        r.authorization = req.get_header_value("Authorization");
        r.address = req.remote_addr;
        const ApiResponse a = api.Handle(r);
        res.status = a.status;
        if (a.retryAfter) res.set_header("Retry-After", std::to_string(*a.retryAfter));
        res.set_header("Cache-Control", "no-store");
        // Text that is not valid UTF-8 gets replacement characters here; the default handling
        // would throw.
        res.set_content(a.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
        spdlog::debug("{} {} -> {}", req.method, req.path, a.status);
    }
};

HttpsServer::HttpsServer(ServicesApi& api, ServerOptions options)
    : impl_(std::make_unique<Impl>(api, std::move(options))) {
    // The callbacks refer to the Impl on the heap, whose address does not change.
    Impl& m = *impl_;
    m.server = std::make_unique<httplib::SSLServer>([&m](SSL_CTX& ctx) { return m.SetUp(ctx); });
    if (!m.certificateLoaded || !m.server->is_valid())
        throw std::runtime_error("the certificate " + m.options.certFile.string() + " or its key " +
                                 m.options.keyFile.string() + " cannot be used");
    // hardware_concurrency() may return 0 when the count is unknown, and the floor covers that: 4
    // cores give 8 threads, 16 give 16.
    const int threads =
        m.options.threads > 0 ? m.options.threads : static_cast<int>(std::max(8u, std::thread::hardware_concurrency()));
    m.server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    m.server->set_tcp_nodelay(true);
    m.server->set_payload_max_length(validation::kMaxBodyBytes);
    m.server->set_keep_alive_max_count(m.options.keepAliveMaxCount);
    m.server->set_keep_alive_timeout(m.options.keepAliveTimeout.count());
    m.server->set_read_timeout(m.options.readTimeout.count(), 0);
    const auto serve = [&m](const httplib::Request& req, httplib::Response& res) { m.Serve(req, res); };
    for (const char* pattern : {".*"}) {
        m.server->Get(pattern, serve);
        m.server->Post(pattern, serve);
        m.server->Put(pattern, serve);
        m.server->Delete(pattern, serve);
        m.server->Patch(pattern, serve);
    }
    // Also called for error statuses that came from the API; their body is already set and must
    // stay as it is.
    m.server->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        const char* why = res.status == 413 ? "the body is larger than 4096 bytes" : "the request was refused";
        res.set_content(nlohmann::json{{"error", why}}.dump(), "application/json");
    });
    // Reached when Serve() throws. The client gets a fixed text and none of the exception's own.
    m.server->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(R"({"error":"the service could not answer"})", "application/json");
    });
}

// Stop() does not wait for the thread inside Run(), so the owner must join that thread before
// destroying the server.
HttpsServer::~HttpsServer() { Stop(); }

int HttpsServer::Bind() {
    Impl& m = *impl_;
    if (m.options.port == 0) {
        port_ = m.server->bind_to_any_port(m.options.address);
        if (port_ <= 0) throw std::runtime_error("cannot listen on " + m.options.address);
    } else {
        if (!m.server->bind_to_port(m.options.address, m.options.port))
            throw std::runtime_error("cannot listen on " + m.options.address + " port " +
                                     std::to_string(m.options.port));
        // With a fixed port the requested number is the result; with port 0 it is the one the
        // system chose.
        port_ = m.options.port;
    }
    return port_;
}

void HttpsServer::Run() { impl_->server->listen_after_bind(); }

void HttpsServer::Stop() {
    if (impl_ && impl_->server) impl_->server->stop();
}

bool HttpsServer::running() const { return impl_->server->is_running(); }

}  // namespace pl::server
