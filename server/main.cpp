// powderline-services: the game's online services (anonymous sign-in, remote configuration, the best-distance
// leaderboard) over HTTPS, and the operator's commands on its store.
#include <signal.h>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "https_server.h"
#include "server_state.h"
#include "services_api.h"
#include "sqlite_store.h"
#include "validation.h"

namespace {

namespace fs = std::filesystem;
using namespace pl::server;
using nlohmann::json;

// Both serving and the operator's commands open the store here, so even a first "config set" on an
// empty folder makes the keys, certificates and board.
std::unique_ptr<SqliteStore> OpenStore(const StateFolder& state) {
    PrepareFiles(state);
    // Must be asked before the store is opened, since opening may create the file. PrepareStore()
    // uses the answer to set the first Version on a new store only.
    const bool fresh = !fs::exists(state.database);
    auto store = std::make_unique<SqliteStore>(state.database);
    PrepareStore(*store, fresh, BuildVersion());
    return store;
}

std::string BaseUrl(const std::string& address, int port) {
    std::string host = address;
    if (host == "0.0.0.0") host = "127.0.0.1";
    if (host == "::") host = "::1";
    // A colon marks an IPv6 address, which a URL needs in brackets to tell it from the port.
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return "https://" + host + ":" + std::to_string(port);
}

// The game's services settings file for this server, written whole through a rename.
void WriteClientSettings(const fs::path& file, const std::string& baseUrl, const std::string& boardKey,
                         const fs::path& caFile) {
    // The path is made absolute because a relative one would depend on the working directory of
    // whoever reads the settings.
    const json settings = {{"baseUrl", baseUrl}, {"publicKey", boardKey}, {"caFile", fs::absolute(caFile).string()}};
    // The temporary file lies in the same folder, so the rename swaps it in at once and a reader
    // finds the old settings or the new, not a part.
    const fs::path temp = file.string() + ".new";
    {
        // The stream lives in its own block so that it is closed, and its buffer written out,
        // before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << settings.dump(2) << "\n";
        if (!out) throw std::runtime_error("cannot write " + temp.string());
    }
    fs::rename(temp, file);
}

int Serve(const StateFolder& state, ServerOptions options, const fs::path& clientSettings) {
    // Signals end the server in order: a thread waits for them while the others keep them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // New threads inherit this mask, so it must be set before the waiter and the request threads
    // start. A thread without it could take the signal's default action and end the process at
    // once.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::unique_ptr<SqliteStore> store = OpenStore(state);
    const std::vector<std::string> boards = store->Boards();
    ServicesApi api(*store, ReadIdKey(state), ApiSettings{}, SystemClock());
    // Each path falls back by itself. Giving only one of --cert and --key pairs it with a
    // generated file, and the HttpsServer constructor throws when the two do not match.
    if (options.certFile.empty()) options.certFile = state.serverCert;
    if (options.keyFile.empty()) options.keyFile = state.serverKey;
    HttpsServer server(api, options);
    const int port = server.Bind();
    const std::string baseUrl = BaseUrl(options.address, port);
    // Comes after Bind() because a port of 0 is known only then, and because a failed bind should
    // leave the old settings in place.
    if (!clientSettings.empty()) WriteClientSettings(clientSettings, baseUrl, boards.front(), state.caCert);
    spdlog::info("serving {} (version {})", baseUrl, BuildVersion());

    // sigwait() takes the pending signal in an ordinary thread, so logging and Stop() run as
    // normal code and not inside a signal handler, where few calls are allowed.
    std::thread waiter([&] {
        int got = 0;
        sigwait(&signals, &got);
        if (got != 0) spdlog::info("stopping");
        server.Stop();
    });
    server.Run();
    // Run() also returns when listening fails; wake the waiter so that it ends.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // The waiter refers to the server and the signal set on this stack, so it must end before they
    // go.
    waiter.join();
    return 0;
}

}  // namespace

// Declares the commands, parses, then runs the chosen one. The exit code is 0 when done, 1 for an
// exception or for unsetting a key that is absent, and 2 for a --json value that does not parse; a
// bad command line ends with CLI11's own code.
int main(int argc, char** argv) {
    CLI::App app{"powderline-services: sign-in, remote configuration and the leaderboard of Powderline, over HTTPS"};
    // Together with the same call on config and board, this makes CLI11 refuse an incomplete
    // command, so one branch of the chain below applies.
    app.require_subcommand(1);
    fs::path stateDir = StateFolder::DefaultFolder();
    std::string logLevel = "info";
    app.add_option("--state-dir", stateDir, "The server's folder (store, certificates, keys)");
    app.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}));

    ServerOptions serve;
    fs::path clientSettings;
    CLI::App* serveCmd = app.add_subcommand("serve", "Serve the services until SIGINT or SIGTERM");
    serveCmd->add_option("--address", serve.address, "Address to listen on")->capture_default_str();
    serveCmd->add_option("--port", serve.port, "Port to listen on; 0 picks a free one")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    serveCmd->add_option("--cert", serve.certFile, "PEM certificate chain to present (default: the generated one)");
    serveCmd->add_option("--key", serve.keyFile, "PEM private key of --cert");
    serveCmd->add_option("--threads", serve.threads, "Request threads (0: one per core)")->check(CLI::Range(0, 1024));
    serveCmd->add_option("--client-settings", clientSettings,
                         "Once listening, write the game's services settings file naming this server here");

    CLI::App* initCmd = app.add_subcommand("init", "Make the folder, certificates, keys and store, then exit");

    CLI::App* configCmd = app.add_subcommand("config", "Read and change the remote configuration");
    configCmd->require_subcommand(1);
    std::string environment, key, value;
    bool asJson = false;
    // A CLI11 validator accepts by returning an empty text; other text is the error shown to the
    // operator.
    const auto envCheck = CLI::Validator(
        [](std::string& s) { return validation::IsEnvironment(s) ? std::string() : "not [a-z0-9-]{1,32}"; },
        "ENVIRONMENT");
    CLI::App* setCmd = configCmd->add_subcommand("set", "Set a key of an environment (a text, or --json)");
    setCmd->add_option("environment", environment)->required()->check(envCheck);
    setCmd->add_option("key", key)->required();
    setCmd->add_option("value", value)->required();
    setCmd->add_flag("--json", asJson, "The value is JSON (a number, truth value, object, ...) rather than a text");
    CLI::App* unsetCmd = configCmd->add_subcommand("unset", "Remove a key of an environment");
    unsetCmd->add_option("environment", environment)->required()->check(envCheck);
    unsetCmd->add_option("key", key)->required();
    CLI::App* listCmd = configCmd->add_subcommand("list", "Print an environment's configuration as JSON");
    listCmd->add_option("environment", environment)->required()->check(envCheck);

    CLI::App* boardCmd = app.add_subcommand("board", "The leaderboard");
    boardCmd->require_subcommand(1);
    CLI::App* boardKeyCmd = boardCmd->add_subcommand("key", "Print the board's public key");
    CLI::App* boardTopCmd = boardCmd->add_subcommand("top", "Print the board's top entries as JSON");
    int top = 10;
    boardTopCmd->add_option("--limit", top)->check(CLI::Range(1, 100));

    // Returns from main() after printing help or a parse error, so the code below sees only
    // options that passed their checks.
    CLI11_PARSE(app, argc, argv);

    // Logs go to standard error, which leaves standard output to the commands' results, so that
    // the JSON or the key can be piped.
    auto logger = spdlog::stderr_color_mt("powderline-services");
    spdlog::set_default_logger(logger);
    spdlog::set_level(spdlog::level::from_str(logLevel));

    try {
        const StateFolder state(stateDir);
        // Serve() opens the store itself, after it has blocked the signals, so it has to branch
        // off before the store is opened here.
        if (serveCmd->parsed()) return Serve(state, serve, clientSettings);
        std::unique_ptr<SqliteStore> store = OpenStore(state);
        // OpenStore() has already done the work of init; only the folder is left to print.
        if (initCmd->parsed()) {
            std::cout << state.folder.string() << "\n";
        } else if (setCmd->parsed()) {
            // The store keeps values as JSON text. Without --json the value 5 is kept as "5" with
            // its quotes, a text; with --json it is kept as the number 5.
            std::string text = json(value).dump();
            if (asJson) {
                const json parsed = json::parse(value, nullptr, /*allow_exceptions=*/false);
                if (parsed.is_discarded()) {
                    std::cerr << "config set: the value is not JSON\n";
                    return 2;
                }
                // Dumping the parsed value keeps one compact form: { "a" : 1 } is stored as
                // {"a":1}.
                text = parsed.dump();
            }
            store->SetConfig(environment, key, text);
            spdlog::info("set {} of {}", key, environment);
        } else if (unsetCmd->parsed()) {
            if (!store->UnsetConfig(environment, key)) {
                std::cerr << "config unset: " << environment << " has no key " << key << "\n";
                return 1;
            }
        } else if (listCmd->parsed()) {
            json values = json::object();
            // Stored texts are parsed again so that objects and numbers nest in the output and do
            // not appear as quoted strings.
            for (const auto& [k, v] : store->Config(environment)) values[k] = json::parse(v, nullptr, false);
            std::cout << values.dump(2) << "\n";
        } else if (boardKeyCmd->parsed()) {
            std::cout << store->Boards().front() << "\n";
        } else if (boardTopCmd->parsed()) {
            json entries = json::array();
            for (const RankedEntry& e : store->Top(store->Boards().front(), top))
                entries.push_back({{"rank", e.rank}, {"name", e.name}, {"score", e.score}});
            // A name that is not valid UTF-8 is printed with replacement characters; the default
            // would throw and lose the whole list.
            std::cout << entries.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
        }
        return 0;
    } catch (const std::exception& ex) {
        // With --log-level off this prints nothing, and the exit code alone tells of the failure.
        spdlog::error("{}", ex.what());
        return 1;
    }
}
