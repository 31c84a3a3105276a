#pragma once
// Curve: a float over time from keys (time, value, in and out tangents as slopes in value per time).
// Evaluate holds t within the first and the last key's time, so the curve is flat beyond its ends; an empty
// curve gives 0 and a one-key curve that key's value. Between two keys:
//   Linear: straight line between the values (tangents ignored);
//   Smooth: cubic Hermite from the left key's out tangent to the right key's in tangent (zero tangents ease in
//           and out, as EaseInOut makes).
#include <vector>

namespace pl {

class Curve {
public:
    enum class Interpolation { Linear, Smooth };
    struct Key {
        float time = 0.f;
        float value = 0.f;
        float inTangent = 0.f;
        float outTangent = 0.f;
    };

    Curve() = default;
    explicit Curve(std::vector<Key> keys, Interpolation mode = Interpolation::Smooth);

    // Straight line from (t0, v0) to (t1, v1), tangents set to its slope (same result in either mode).
    [[nodiscard]] static Curve Linear(float t0, float v0, float t1, float v1);
    // S-curve from (t0, v0) to (t1, v1) with flat ends (smoothstep for 0..1).
    [[nodiscard]] static Curve EaseInOut(float t0, float v0, float t1, float v1);
    [[nodiscard]] static Curve Constant(float t0, float t1, float value);

    Interpolation interpolation = Interpolation::Smooth;

    // Keeps the keys sorted by time; a key at the time of an existing one replaces it. Returns its index.
    std::size_t AddKey(const Key& key);
    std::size_t AddKey(float time, float value) { return AddKey(Key{time, value, 0.f, 0.f}); }
    // Sets every key's tangents to the slope between its neighbours (one-sided at the ends): a smooth curve
    // through the keys.
    void SmoothTangents();
    [[nodiscard]] const std::vector<Key>& keys() const { return keys_; }
    [[nodiscard]] std::size_t length() const { return keys_.size(); }

    [[nodiscard]] float Evaluate(float t) const;

private:
    std::vector<Key> keys_;
};

}  // namespace pl
