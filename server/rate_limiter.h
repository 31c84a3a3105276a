#pragma once
// Rate limits by key (a session token's hash, a client address), as token buckets: a rate "n per d" holds up to
// n requests and refills one every d / n. A request passes only when every bucket it is charged to has room; then
// each of them is charged, atomically, so a refusal by one bucket charges none.
//
// Thread-safe. Buckets of keys idle long enough to be full again are forgotten, so memory follows the number of
// recently active keys. Time comes from the injected clock only.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "clock.h"

namespace pl::server {

struct Rate {
    int count = 0;  // requests allowed in a burst, and per `per`
    std::chrono::seconds per{0};
};
// Every rate of a rule must have room; an empty rule never refuses.
using Rule = std::vector<Rate>;

class RateLimiter {
public:
    struct Charge {
        std::string key;  // the bucket's name; distinct rules must use distinct keys
        const Rule* rule = nullptr;
    };
    struct Decision {
        bool allowed = true;
        std::chrono::seconds retryAfter{0};  // when refused: the wait until every charged bucket has room (≥ 1 s)
    };

    explicit RateLimiter(Clock clock) : clock_(std::move(clock)) {}

    [[nodiscard]] Decision Take(const std::vector<Charge>& charges);
    [[nodiscard]] std::size_t trackedKeys() const;

private:
    struct Bucket {
        std::vector<double> tokens;  // one per rate of the rule
        TimePoint last;
        std::chrono::seconds idleAfter{0};  // the longest rate's period: full again after that long idle
    };
    void Refill(Bucket& b, const Rule& rule, TimePoint now) const;
    void Sweep(TimePoint now);

    Clock clock_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::size_t takesSinceSweep_ = 0;
};

}  // namespace pl::server
