#pragma once
// The online services' side of the protocol for loopback tests, installed as an HttpsTestServer's handler:
//  - POST /v1/auth/anonymous with a text "playerId": the sign-in reply (default 200 {"token": kToken,
//    "playerId": kPublicId});
//    without one: 400.
//  - GET /v1/config with "Authorization: Bearer <kToken>": the config reply (default 200
//    {"values": {"Version": "1.0.0"}}), the "environment" parameter recorded; without the bearer: 401.
//  - Anything else: 404.
// The replies can be changed between requests; the state is shared with the server thread under a lock and
// outlives this object, so a request still in flight when it goes stays safe.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/https_test_server.h"

namespace pl::test {

class OnlineTestProtocol {
public:
    struct Reply {
        int status = 200;
        std::string body;
    };

    static constexpr const char* kToken = "online-session-7";
    static constexpr const char* kPublicId = "p-4f2a9c";

    explicit OnlineTestProtocol(HttpsTestServer& server);
    ~OnlineTestProtocol();
    OnlineTestProtocol(const OnlineTestProtocol&) = delete;
    OnlineTestProtocol& operator=(const OnlineTestProtocol&) = delete;

    void SetSignIn(Reply reply);
    void SetConfig(Reply reply);
    // A 200 config reply whose "values" member is the given JSON text.
    void SetValues(const std::string& valuesJson) { SetConfig({200, R"({"values":)" + valuesJson + "}"}); }

    // The "environment" of every config request that carried the bearer, in arrival order.
    [[nodiscard]] std::vector<std::string> environments() const;
    // The "playerId" of every sign-in request, in arrival order.
    [[nodiscard]] std::vector<std::string> playerIds() const;

private:
    struct State;
    HttpsTestServer& server_;
    std::shared_ptr<State> state_;
};

}  // namespace pl::test
