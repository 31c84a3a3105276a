/*
 * Decides from token buckets whether a request may pass, with no timer: each bucket earns its
 * tokens when it is next touched. Take() works in two passes under one lock, first refilling and
 * measuring the buckets, then charging them only if none is short.
 */
#include "rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace pl::server {

// A rate of 10 per 60 s earns a token every 6 s, so 9 s add 1.5, up to the cap of 10. Time that
// runs backwards adds nothing.
void RateLimiter::Refill(Bucket& b, const Rule& rule, TimePoint now) const {
    const double elapsed = std::chrono::duration<double>(now - b.last).count();
    if (elapsed > 0) {
        for (std::size_t i = 0; i < rule.size(); ++i) {
            const double perToken = static_cast<double>(rule[i].per.count()) / rule[i].count;
            b.tokens[i] = std::min<double>(rule[i].count, b.tokens[i] + elapsed / perToken);
        }
    }
    if (now > b.last) b.last = now;
}

RateLimiter::Decision RateLimiter::Take(const std::vector<Charge>& charges) {
    // Read before the lock, so a thread that waited may bring a time older than the bucket's;
    // Refill() copes with that.
    const TimePoint now = clock_();
    std::lock_guard lock(mutex_);
    std::vector<Bucket*> touched;
    double wait = 0;
    for (const Charge& c : charges) {
        if (!c.rule || c.rule->empty()) {
            touched.push_back(nullptr);
            continue;
        }
        auto [it, added] = buckets_.try_emplace(c.key);
        Bucket& b = it->second;
        if (added) {
            b.last = now;
            for (const Rate& r : *c.rule) b.tokens.push_back(r.count);
            for (const Rate& r : *c.rule) b.idleAfter = std::max(b.idleAfter, r.per);
        }
        Refill(b, *c.rule, now);
        for (std::size_t i = 0; i < c.rule->size(); ++i) {
            if (b.tokens[i] >= 1.0) continue;
            const double perToken = static_cast<double>((*c.rule)[i].per.count()) / (*c.rule)[i].count;
            wait = std::max(wait, (1.0 - b.tokens[i]) * perToken);
        }
        // The pointer outlasts later insertions, since unordered_map does not move its elements.
        touched.push_back(&b);
    }
    Decision decision;
    if (wait > 0) {
        decision.allowed = false;
        // Rounds up, so 4.5 s becomes 5; the small subtraction stops rounding noise just above 6
        // from giving 7.
        decision.retryAfter =
            std::chrono::seconds(std::max<long long>(1, static_cast<long long>(std::ceil(wait - 1e-9))));
    } else {
        for (Bucket* b : touched)
            if (b)
                for (double& t : b->tokens) t -= 1.0;
    }
    // Comes last because a sweep may erase buckets that the pointers above refer to.
    if (++takesSinceSweep_ >= 4096) Sweep(now);
    return decision;
}

// The caller must hold the mutex. An erased bucket would be full by now, so a new one made later
// for its key behaves the same.
void RateLimiter::Sweep(TimePoint now) {
    takesSinceSweep_ = 0;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        if (now - it->second.last >= it->second.idleAfter) {
            it = buckets_.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t RateLimiter::trackedKeys() const {
    std::lock_guard lock(mutex_);
    return buckets_.size();
}

}  // namespace pl::server
