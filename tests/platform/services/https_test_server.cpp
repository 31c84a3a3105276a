/*
 * Runs a real TLS server on a background thread so that client tests can exercise their whole
 * network path. A connection first passes ChooseCertificate(), which presents the leaf selected at
 * that moment; the request then goes to Dispatch(), which records it and hands it to the installed
 * handler or, without one, to Protocol(). Test threads and server threads share the handler, the
 * entries text, the request log and the release counter under mutex_, while the leaf is atomic. A
 * handler parked in Hold() is let go by Release() or by the destructor.
 */
#include "platform/services/https_test_server.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace pl::test {

HttpsTestServer::HttpsTestServer(const TestPki& pki)
    : pki_(pki), server_([this](SSL_CTX& ctx) {
          // Session cache, TLS 1.3 tickets and older session tickets are separate ways to resume,
          // so each is turned off. A resumed handshake sends no certificate, and a change made by
          // Present() would go unnoticed by the client.
          SSL_CTX_set_session_cache_mode(&ctx, SSL_SESS_CACHE_OFF);
          SSL_CTX_set_num_tickets(&ctx, 0);
          SSL_CTX_set_options(&ctx, SSL_OP_NO_TICKET);
          SSL_CTX_set_cert_cb(&ctx, &HttpsTestServer::ChooseCertificate, this);
          return true;
      }) {
    // The rows differ in shape: one has a null field, one has escapes in its name and no date, one
    // has a negative score. In a raw literal the backslashes reach the client as JSON escapes.
    entriesJson_ = R"({"entries":[{"rank":1,"name":"Kestrel","score":1234,"date":"2024-01-02T03:04:05Z","extra":null},)"
                   R"({"rank":2,"name":"Ptarmigan \"P\" \u00fc","score":987,"uploader":"d-2"},)"
                   R"({"rank":3,"name":"Snow","score":-5}]})";
    server_.set_keep_alive_max_count(1);
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Dispatch(req, res); });
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) { Dispatch(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0 || !server_.is_valid()) throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only ends a server that is already running.
    while (!server_.is_running()) std::this_thread::yield();
}

HttpsTestServer::~HttpsTestServer() {
    {
        // A handler waiting in Hold() would keep the server thread from finishing and join() from
        // returning, so the flag is set and the waiters woken before stop().
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
}

int HttpsTestServer::ChooseCertificate(SSL* ssl, void* self) {
    auto& s = *static_cast<HttpsTestServer*>(self);
    const TestPki::Leaf leaf = s.leaf_.load();
    // Returning 0 makes OpenSSL abort the handshake. The SSL object takes its own references, so
    // pki_ keeps ownership of both.
    return SSL_use_certificate(ssl, s.pki_.certificate(leaf)) == 1 && SSL_use_PrivateKey(ssl, s.pki_.key(leaf)) == 1
               ? 1
               : 0;
}

void HttpsTestServer::SetHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void HttpsTestServer::SetEntriesJson(std::string json) {
    std::lock_guard lock(mutex_);
    entriesJson_ = std::move(json);
}

std::vector<HttpsTestServer::Seen> HttpsTestServer::requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

std::size_t HttpsTestServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return seen_.size();
}

void HttpsTestServer::Hold() {
    std::unique_lock lock(mutex_);
    // Waiting for a change of the counter means that an earlier Release() does not count: entering
    // at 3, the call waits for 4. One Release() wakes all the handlers waiting at that moment.
    const unsigned at = releases_;
    released_.wait(lock, [&] { return stopping_ || releases_ != at; });
}

void HttpsTestServer::Release() {
    {
        std::lock_guard lock(mutex_);
        ++releases_;
    }
    released_.notify_all();
}

void HttpsTestServer::Dispatch(const httplib::Request& req, httplib::Response& res) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        seen_.push_back(
            {req.method, req.path, req.get_param_value("limit"), req.get_header_value("Authorization"), req.body});
        // The handler runs from a copy, outside the lock, because Hold() and the GET branch of
        // Protocol() lock mutex_ themselves and would deadlock. The request is already recorded,
        // so a test can see it while its handler is held.
        handler = handler_;
    }
    if (handler)
        handler(req, res);
    else
        Protocol(req, res);
}

void HttpsTestServer::Protocol(const httplib::Request& req, httplib::Response& res) {
    using nlohmann::json;
    const auto reply = [&](int status, const json& body) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    };
    // Parsing without exceptions turns an empty or malformed body into a discarded value, for
    // which is_object() is false. A GET without a body therefore passes here, and a bad POST ends
    // in a 400.
    const json body = json::parse(req.body, nullptr, false);
    if (req.method == "POST" && req.path == "/v1/identify") {
        if (!body.is_object() || !body.contains("deviceId") || !body["deviceId"].is_string())
            return reply(400, {{"error", "no deviceId"}});
        return reply(200, {{"token", kToken}});
    }
    // The suffix "/entries" has 8 characters, and the size test keeps the subtraction from
    // wrapping. The part that names the board is not checked.
    const bool board = req.path.rfind("/v1/boards/", 0) == 0 && req.path.size() > 8 &&
                       req.path.compare(req.path.size() - 8, 8, "/entries") == 0;
    if (!board) return reply(404, {{"error", "no such resource"}});
    if (req.get_header_value("Authorization") != std::string("Bearer ") + kToken)
        return reply(401, {{"error", "no session"}});
    if (req.method == "GET") {
        std::lock_guard lock(mutex_);
        res.status = 200;
        res.set_content(entriesJson_, "application/json");
        return;
    }
    // An integer is judged by its JSON form: 5 and -5 pass, 5.0 is refused.
    const bool valid = body.is_object() && body.contains("name") && body["name"].is_string() &&
                       body.contains("score") && body["score"].is_number_integer();
    if (!valid) return reply(400, {{"ok", false}});
    reply(201, {{"ok", true}});
}

}  // namespace pl::test
