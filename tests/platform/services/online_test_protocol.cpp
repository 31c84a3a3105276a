/*
 * Plays the online services for client tests by installing one handler on an HttpsTestServer. The
 * handler answers sign-in and config requests from a State that the test thread changes through
 * the setters and reads back through the recorded lists. State has its own mutex, because the
 * server calls its handler without holding the server's lock.
 */
#include "platform/services/online_test_protocol.h"

#include <mutex>
#include <nlohmann/json.hpp>

namespace pl::test {

struct OnlineTestProtocol::State {
    mutable std::mutex mutex;
    Reply signIn{200, std::string(R"({"token":")") + kToken + R"(","playerId":")" + kPublicId + R"("})"};
    Reply config{200, R"({"values":{"Version":"1.0.0"}})"};
    std::vector<std::string> environments, playerIds;
};

OnlineTestProtocol::OnlineTestProtocol(HttpsTestServer& server) : server_(server), state_(std::make_shared<State>()) {
    // The lambda holds a share of the state and not this object, because Dispatch() may still be
    // running its copy of the handler after SetHandler() has replaced it.
    server_.SetHandler([state = state_](const httplib::Request& req, httplib::Response& res) {
        using nlohmann::json;
        const auto send = [&](const Reply& r) {
            res.status = r.status;
            res.set_content(r.body, "application/json");
        };
        std::lock_guard lock(state->mutex);
        if (req.method == "POST" && req.path == "/v1/auth/anonymous") {
            const json body = json::parse(req.body, nullptr, false);
            if (!body.is_object() || !body.contains("playerId") || !body["playerId"].is_string())
                return send({400, R"({"error":"no playerId"})"});
            // Recorded after the check, so a refused sign-in leaves playerIds() unchanged.
            state->playerIds.push_back(body["playerId"].get<std::string>());
            return send(state->signIn);
        }
        if (req.method == "GET" && req.path == "/v1/config") {
            // This kToken is the one of OnlineTestProtocol; the leaderboard token of
            // HttpsTestServer gets a 401 here.
            if (req.get_header_value("Authorization") != std::string("Bearer ") + kToken)
                return send({401, R"({"error":"no session"})"});
            state->environments.push_back(req.get_param_value("environment"));
            return send(state->config);
        }
        send({404, R"({"error":"no such resource"})"});
    });
}

// An empty handler makes Dispatch() fall back to the server's own Protocol(). The server must
// outlive this object, which holds a plain reference to it.
OnlineTestProtocol::~OnlineTestProtocol() { server_.SetHandler(nullptr); }

void OnlineTestProtocol::SetSignIn(Reply reply) {
    std::lock_guard lock(state_->mutex);
    state_->signIn = std::move(reply);
}

void OnlineTestProtocol::SetConfig(Reply reply) {
    std::lock_guard lock(state_->mutex);
    state_->config = std::move(reply);
}

std::vector<std::string> OnlineTestProtocol::environments() const {
    std::lock_guard lock(state_->mutex);
    return state_->environments;
}

std::vector<std::string> OnlineTestProtocol::playerIds() const {
    std::lock_guard lock(state_->mutex);
    return state_->playerIds;
}

}  // namespace pl::test
