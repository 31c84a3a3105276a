#pragma once
// Gradient: a colour with alpha over a time in [0, 1], from colour keys and alpha keys placed at times in
// [0, 1]. Evaluate holds t in [0, 1]; before the first key it gives the first key's value, after the last the
// last's. In Blend mode values between two keys are blended linearly; in Fixed mode a value holds from just
// after the previous key up to and including its own key's time (so t exactly at a key gives that key).
// Without colour keys the colour is white; without alpha keys the alpha is 1.
#include <vector>

#include "platform/render/color.h"

namespace pl {

class Gradient {
public:
    enum class Mode { Blend, Fixed };
    struct ColorKey {
        Color color;  // alpha ignored
        float time;
    };
    struct AlphaKey {
        float alpha;
        float time;
    };

    Gradient() = default;
    Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys, Mode mode = Mode::Blend) {
        SetKeys(std::move(colorKeys), std::move(alphaKeys));
        this->mode = mode;
    }
    // Two colour keys at 0 and 1 and their alphas.
    [[nodiscard]] static Gradient TwoColors(const Color& from, const Color& to);

    Mode mode = Mode::Blend;

    // Key times are held in [0, 1] and the keys sorted by time (equal times keep their given order).
    void SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
    [[nodiscard]] const std::vector<ColorKey>& colorKeys() const { return colorKeys_; }
    [[nodiscard]] const std::vector<AlphaKey>& alphaKeys() const { return alphaKeys_; }

    [[nodiscard]] Color Evaluate(float t) const;

private:
    std::vector<ColorKey> colorKeys_;
    std::vector<AlphaKey> alphaKeys_;
};

}  // namespace pl
