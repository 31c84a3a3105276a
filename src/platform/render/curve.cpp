/*
 * Stores keys sorted by time and interpolates between the two around a given time. The constructor
 * and the factories pass every key through AddKey, which keeps times in order and replaces equal
 * ones; the binary search in Evaluate depends on that.
 */
#include "platform/render/curve.h"

#include <algorithm>
#include <cmath>

namespace pl {

Curve::Curve(std::vector<Key> keys, Interpolation mode) : interpolation(mode) {
    for (const Key& k : keys) AddKey(k);
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // With both tangents equal to the chord's slope, the cubic becomes a straight line. Equal
    // times get slope 0, and the second key then replaces the first.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}}, Interpolation::Smooth);
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
    // Flat tangents give 3u² - 2u³ of the way: a quarter of the time covers about 0.156 of the
    // change.
    return Curve({{t0, v0, 0.f, 0.f}, {t1, v1, 0.f, 0.f}}, Interpolation::Smooth);
}

Curve Curve::Constant(float t0, float t1, float value) {
    return Curve({{t0, value, 0.f, 0.f}, {t1, value, 0.f, 0.f}}, Interpolation::Smooth);
}

std::size_t Curve::AddKey(const Key& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time, [](const Key& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) {
        *it = key;
    } else {
        it = keys_.insert(it, key);
    }
    return static_cast<std::size_t>(it - keys_.begin());
}

void Curve::SmoothTangents() {
    const std::size_t n = keys_.size();
    if (n < 2) return;
    auto slope = [&](std::size_t a, std::size_t b) {
        const float dt = keys_[b].time - keys_[a].time;
        return dt != 0.f ? (keys_[b].value - keys_[a].value) / dt : 0.f;
    };
    std::vector<float> s(n);
    // Inner keys take the slope between their neighbours, end keys that of their only segment: (0,
    // 0), (1, 2), (4, 4) give 2, 1 and 2/3.
    for (std::size_t i = 0; i < n; ++i) s[i] = slope(i == 0 ? 0 : i - 1, i + 1 < n ? i + 1 : n - 1);
    for (std::size_t i = 0; i < n; ++i) keys_[i].inTangent = keys_[i].outTangent = s[i];
}

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return 0.f;
    if (!std::isfinite(t)) t = keys_.front().time;
    // These two returns hold the end values outside the range. They also ensure that the search
    // below finds a key with another before it, and that dt is above 0.
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    const auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& b = *it;
    const Key& a = *(it - 1);
    const float dt = b.time - a.time;
    const float u = (t - a.time) / dt;
    if (interpolation == Interpolation::Linear) return a.value + (b.value - a.value) * u;
    const float u2 = u * u, u3 = u2 * u;
    const float h00 = 2.f * u3 - 3.f * u2 + 1.f, h10 = u3 - 2.f * u2 + u;
    const float h01 = -2.f * u3 + 3.f * u2, h11 = u3 - u2;
    // Tangents are slopes per unit of time while u runs from 0 to 1, hence the factor dt.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace pl
