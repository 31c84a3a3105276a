// The services server under sustained load on loopback: many simulated players upload their runs and list the
// board over keep-alive HTTPS connections, each player within its own rate limits (one upload per 5 s, listings
// well under 60 a minute); limits per address are off, since every player comes from 127.0.0.1. Sends are paced
// open-loop at the target rate. Reports the throughput, the p50/p99 latency of uploads and listings, and the
// entries lost (accepted uploads missing from the store; must be 0).
//
//   powderline_bench --benchmark_filter=Services   (arguments: target uploads per second, seconds)
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <httplib.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "server/local_services.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

std::unique_ptr<httplib::SSLClient> Connect(const pl::server::LocalServices& s) {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", s.port());
    c->set_ca_cert_path(s.state().caCert.c_str());
    c->enable_server_certificate_verification(true);
    c->set_keep_alive(true);
    c->set_tcp_nodelay(true);
    c->set_read_timeout(5, 0);
    return c;
}

void BM_ServicesSustainedUploadsAndListings(benchmark::State& state) {
    spdlog::set_level(spdlog::level::warn);
    const int targetPerSecond = static_cast<int>(state.range(0));
    const int seconds = static_cast<int>(state.range(1));
    constexpr int kConnections = 12;
    constexpr int kListEvery = 10;  // one listing per ten uploads
    // Enough players that each uploads at most once per 5 s at the target rate.
    const int players = targetPerSecond * 6;

    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = fs::temp_directory_path() / ("powderline-services-bench-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        pl::server::LocalServices::Options options;
        options.api.limits = pl::server::Limits{}.WithoutAddressLimits();
        options.threads = kConnections + 4;
        auto services = std::make_unique<pl::server::LocalServices>(folder, options);
        const std::string entries = "/v1/boards/" + services->boardKey() + "/entries";

        // Every player identifies once, spread over the connections.
        std::vector<std::string> tokens(static_cast<std::size_t>(players));
        {
            std::vector<std::thread> ts;
            for (int c = 0; c < kConnections; ++c)
                ts.emplace_back([&, c] {
                    auto client = Connect(*services);
                    for (int p = c; p < players; p += kConnections) {
                        char id[40];
                        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", p);
                        auto r = client->Post("/v1/identify", std::string(R"({"deviceId":")") + id + "\"}",
                                              "application/json");
                        if (r && r->status == 200) tokens[static_cast<std::size_t>(p)] = json::parse(r->body)["token"];
                    }
                });
            for (auto& t : ts) t.join();
        }
        state.ResumeTiming();

        // Each connection sends its share at an even pace; player p uploads at the p-th slot of its connection, so
        // one player's uploads are `players` uploads (≥ 5 s) apart.
        std::vector<std::vector<double>> uploadMs(kConnections), listMs(kConnections);
        std::atomic<long long> accepted{0}, failed{0};
        const auto start = Clock::now();
        const auto end = start + std::chrono::seconds(seconds);
        const double interval = static_cast<double>(kConnections) / targetPerSecond;  // seconds between sends
        std::vector<std::thread> ts;
        for (int c = 0; c < kConnections; ++c)
            ts.emplace_back([&, c] {
                auto client = Connect(*services);
                const int mine = (players - c + kConnections - 1) / kConnections;
                for (long long k = 0;; ++k) {
                    const auto due = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                                 interval * static_cast<double>(k) + interval * c / kConnections));
                    if (due >= end) break;
                    std::this_thread::sleep_until(due);
                    const int player = c + static_cast<int>(k % mine) * kConnections;
                    const httplib::Headers auth = {
                        {"Authorization", "Bearer " + tokens[static_cast<std::size_t>(player)]}};
                    const json body = {{"name", "Player " + std::to_string(player)},
                                       {"score", static_cast<int>((k * 7919 + player) % 1000000)}};
                    const auto t0 = Clock::now();
                    auto r = client->Post(entries.c_str(), auth, body.dump(), "application/json");
                    const auto t1 = Clock::now();
                    uploadMs[c].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                    if (r && r->status == 201)
                        ++accepted;
                    else
                        ++failed;
                    if (k % kListEvery == 0) {
                        const auto l0 = Clock::now();
                        auto l = client->Get((entries + "?limit=100").c_str(), auth);
                        const auto l1 = Clock::now();
                        listMs[c].push_back(std::chrono::duration<double, std::milli>(l1 - l0).count());
                        if (!l || l->status != 200) ++failed;
                    }
                }
            });
        for (auto& t : ts) t.join();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

        state.PauseTiming();
        std::vector<double> up, list;
        for (auto& v : uploadMs) up.insert(up.end(), v.begin(), v.end());
        for (auto& v : listMs) list.insert(list.end(), v.begin(), v.end());
        const long long stored = services->store().UploadCount(services->boardKey());
        state.counters["players"] = players;
        state.counters["uploads_per_s"] = static_cast<double>(accepted.load()) / elapsed;
        state.counters["listings_per_s"] = static_cast<double>(list.size()) / elapsed;
        state.counters["upload_p50_ms"] = Percentile(up, 0.50);
        state.counters["upload_p99_ms"] = Percentile(up, 0.99);
        state.counters["list_p50_ms"] = Percentile(list, 0.50);
        state.counters["list_p99_ms"] = Percentile(list, 0.99);
        state.counters["failed"] = static_cast<double>(failed.load());
        state.counters["lost"] = static_cast<double>(accepted.load() - stored);
        services.reset();
        fs::remove_all(folder);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ServicesSustainedUploadsAndListings)
    ->Args({1000, 8})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
