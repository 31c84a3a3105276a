/*
 * Keeps colour and alpha keys as two separate sorted lists and samples both at the same time
 * value. SetKeys establishes the sorted order and the finite times that the binary search in
 * UpperKey depends on, and Evaluate joins the two samples into one colour.
 */
#include "platform/render/gradient.h"

#include <algorithm>
#include <cmath>

namespace pl {
namespace {

// NaN and both infinities become 0. A NaN key time would break the ordering that the sort and the
// search need.
float Time01(float t) { return std::isfinite(t) ? std::clamp(t, 0.f, 1.f) : 0.f; }

// Index of the first key whose time is >= t (keys sorted), or size.
template <class Key>
std::size_t UpperKey(const std::vector<Key>& keys, float t) {
    return static_cast<std::size_t>(
        std::lower_bound(keys.begin(), keys.end(), t, [](const Key& k, float v) { return k.time < v; }) - keys.begin());
}

// With keys at 0.2 and 0.6, t = 0.3 finds i = 1: Blend mixes with weight 0.25 and Fixed returns
// the key at 0.6. Times up to 0.2 return the first key, and times above 0.6 give i = 2, the last
// key.
template <class Key, class Value, class Get, class Mix>
Value Sample(const std::vector<Key>& keys, float t, Gradient::Mode mode, Value fallback, Get get, Mix mix) {
    if (keys.empty()) return fallback;
    const std::size_t i = UpperKey(keys, t);
    if (i == 0) return get(keys.front());
    if (i == keys.size()) return get(keys.back());
    const Key& b = keys[i];
    if (mode == Gradient::Mode::Fixed || b.time == t) return get(b);
    // Here a.time < t < b.time. Two keys sharing a time therefore make a hard step: the first is
    // returned exactly at that time, and blending onwards starts from the second.
    const Key& a = keys[i - 1];
    const float span = b.time - a.time;
    return mix(get(a), get(b), span > 0.f ? (t - a.time) / span : 1.f);
}

}  // namespace

Gradient Gradient::TwoColors(const Color& from, const Color& to) {
    return Gradient({{from, 0.f}, {to, 1.f}}, {{from.a, 0.f}, {to.a, 1.f}});
}

void Gradient::SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
    for (auto& k : colorKeys) k.time = Time01(k.time);
    for (auto& k : alphaKeys) k.time = Time01(k.time);
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float t) const {
    t = Time01(t);
    Color c = Sample(
        colorKeys_, t, mode, Color::white(), [](const ColorKey& k) { return k.color; },
        [](const Color& a, const Color& b, float f) { return Color::Lerp(a, b, f); });
    // Replaces whatever alpha the colour keys brought along.
    c.a = Sample(
        alphaKeys_, t, mode, 1.f, [](const AlphaKey& k) { return k.alpha; },
        [](float a, float b, float f) { return a + (b - a) * f; });
    return c;
}

}  // namespace pl
