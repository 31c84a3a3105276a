/*
 * Runs the services as a real server with its own state folder and talks to it over HTTPS on the
 * loopback address. Two tests start LocalServices inside the test process and check the files it
 * creates, its certificate and how the transport reports errors. The last one starts the built
 * executable as a child process, learns its port and certificate authority from the settings file
 * it writes, and stops it with a signal. Time is real here, so waits have deadlines.
 */
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/local_services.h"
#include "server_fixture.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// Keeps only the nine permission bits. A file that cannot be read by stat gives 0, which matches
// none of the expected modes, so a missing key fails the check.
unsigned Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// Verification stays on even with an empty path; only the authority is then left unset. The
// two-second timeouts keep a silent server from hanging the test.
std::unique_ptr<httplib::SSLClient> Client(int port, const fs::path& ca) {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
    if (!ca.empty()) c->set_ca_cert_path(ca.c_str());
    c->enable_server_certificate_verification(true);
    c->set_connection_timeout(2, 0);
    c->set_read_timeout(2, 0);
    return c;
}

TEST(ServicesServer, FirstStartMakesPrivateKeysACertificateABoardAndTheVersion) {
    test::TempFolder folder("services-first-start");
    const fs::path stateDir = folder.path() / "state";
    {
        // The block ends the first server before a second one opens the same folder.
        server::LocalServices services(stateDir, {});
        const server::StateFolder& s = services.state();
        EXPECT_EQ(Mode(s.privateFolder), 0700u);
        for (const fs::path& key : {s.caKey, s.serverKey, s.idKeyFile}) EXPECT_EQ(Mode(key), 0600u) << key;
        EXPECT_EQ(services.boardKey().size(), 64u);
        const auto config = services.store().Config("production");
        ASSERT_EQ(config.size(), 1u);
        EXPECT_EQ(config[0].first, "Version");
        // Values are stored as JSON text, so the version is compared with its quotes.
        EXPECT_EQ(config[0].second, json(server::BuildVersion()).dump());
        // An operator's change stays across restarts; the board and the keys are kept.
        services.store().SetConfig("production", "Version", R"("2.0.0")");
    }
    ::chmod((stateDir / "private").c_str(), 0755);
    // This start finds existing state. It must repair the folder's mode, yet leave the operator's
    // version alone and not add a second board.
    server::LocalServices again(stateDir, {});
    EXPECT_EQ(Mode(again.state().privateFolder), 0700u) << "a private folder opened to others is closed again";
    EXPECT_EQ(again.store().Config("production")[0].second, R"("2.0.0")");
    EXPECT_EQ(again.store().Boards().size(), 1u);
}

TEST(ServicesServer, SpeaksHttpsOnlyToClientsThatTrustItsAuthority) {
    test::TempFolder folder("services-https");
    server::LocalServices services(folder.path(), {});
    const fs::path ca = services.state().caCert;

    auto trusted = Client(services.port(), ca);
    auto health = trusted->Get("/v1/health");
    // The result is false when no answer arrived, for example after a failed handshake, so it is
    // asserted before the status is read.
    ASSERT_TRUE(health) << httplib::to_string(health.error());
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(json::parse(health->body), json::parse(R"({"status":"ok"})"));
    // localhost is in the certificate too.
    httplib::SSLClient byName("localhost", services.port());
    byName.set_ca_cert_path(ca.c_str());
    byName.enable_server_certificate_verification(true);
    auto named = byName.Get("/v1/health");
    ASSERT_TRUE(named) << httplib::to_string(named.error());

    auto untrusting = Client(services.port(), {});
    // Names an authority file that does not exist, so the client has nothing to check the server's
    // certificate against and must get no answer.
    untrusting->set_ca_cert_path("/nonexistent-ca.pem");
    EXPECT_FALSE(untrusting->Get("/v1/health")) << "a client without the authority must refuse the server";

    // The transport refuses a body above 4 KiB with the API's JSON error.
    auto big = trusted->Post("/v1/identify", std::string(5000, ' '), "application/json");
    // A refused body still has to arrive as an HTTP answer and not as a dropped connection.
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    // Parsing without exceptions turns a body that is not JSON into a value that contains nothing,
    // so the check fails instead of throwing.
    EXPECT_TRUE(json::parse(big->body, nullptr, false).contains("error")) << big->body;

    // A rate limit answers 429 with Retry-After.
    std::string retryAfter;
    int last = 0;
    // Six identifications a minute are allowed for one device, so the seventh is the one refused.
    // Only its status and header are left after the loop.
    for (int i = 0; i < 7; ++i) {
        auto r =
            trusted->Post("/v1/identify", R"({"deviceId":"0f0e0d0c-0b0a-4909-8807-060504030201"})", "application/json");
        ASSERT_TRUE(r);
        last = r->status;
        retryAfter = r->get_header_value("Retry-After");
    }
    EXPECT_EQ(last, 429);
    EXPECT_EQ(retryAfter, "10");
}

// The executable as scripts/play runs it: operator commands, then a server on a free port that writes the
// game's settings file once it listens, answers its health check and ends in order on SIGTERM.
TEST(ServicesServer, TheExecutableTakesOperatorCommandsAndServesUntilSigterm) {
    test::TempFolder folder("services-binary");
    const std::string bin = POWDERLINE_SERVICES_BINARY;
    const std::string state = (folder.path() / "state").string();
    // Runs one command through the shell and returns its status with what it printed. The file is
    // overwritten each time, and a status of 0 means a normal exit with code 0.
    const auto run = [&](const std::string& args) {
        const std::string out = (folder.path() / "out.txt").string();
        const int rc =
            std::system((bin + " --log-level off --state-dir '" + state + "' " + args + " > '" + out + "'").c_str());
        std::ifstream in(out);
        return std::make_pair(rc, std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    };
    EXPECT_EQ(run("config set production Version 1.0.0").first, 0);
    // With --json the value is parsed, so 17 is listed as a number below; without it 1.0.0 is kept
    // as text. The same flag makes {oops fail.
    EXPECT_EQ(run("config set production Build 17 --json").first, 0);
    const auto listed = run("config list production");
    EXPECT_EQ(json::parse(listed.second, nullptr, false), json::parse(R"({"Build":17,"Version":"1.0.0"})"));
    EXPECT_NE(run("config set Production Version 1").first, 0) << "an environment name is checked";
    EXPECT_NE(run("config set production Build {oops --json").first, 0);
    const std::string key = run("board key").second;
    // The 64 characters of the key and the newline after it.
    EXPECT_EQ(key.size(), 65u);

    const fs::path settings = folder.path() / "services.json";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child becomes the server and returns from execl only on failure. _exit then ends it
    // without running the test program's exit handlers a second time. Port 0 lets the system
    // choose a free port.
    if (pid == 0) {
        ::execl(bin.c_str(), bin.c_str(), "--log-level", "off", "--state-dir", state.c_str(), "serve", "--port", "0",
                "--client-settings", settings.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The settings file appears once the server listens, so waiting for it replaces a fixed sleep;
    // after 10 seconds the test gives up.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!fs::exists(settings) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(settings));
    std::ifstream in(settings);
    const json s = json::parse(in, nullptr, false);
    // The command's output ends with a newline and the file's key does not.
    EXPECT_EQ(s.value("publicKey", "") + "\n", key);
    const std::string base = s.value("baseUrl", "");
    // Asserted because the port is cut out right after this prefix.
    ASSERT_EQ(base.rfind("https://127.0.0.1:", 0), 0u) << base;
    const int port = std::stoi(base.substr(std::string("https://127.0.0.1:").size()));
    auto client = Client(port, s.value("caFile", ""));
    auto health = client->Get("/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    ::kill(pid, SIGTERM);
    int status = 0;
    // Blocks until the child has ended and collects its status. Death by the signal itself would
    // make WIFEXITED false, so the server has to catch SIGTERM and exit with 0.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace pl
