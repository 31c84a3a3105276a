#pragma once
// Image: a rectangle of its colour, showing the picture named by `sprite` (a procedural sprite the renderer
// knows by name; empty: a plain rectangle). A Filled image shows the share `fillAmount` of its rect, filled
// from the left (bars).
#include <string>

#include "platform/ui/graphic.h"

namespace pl {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };

    std::string sprite;
    Type type = Type::Simple;

    [[nodiscard]] float fillAmount() const { return fillAmount_; }
    // Held in [0, 1]; a non-finite value leaves it unchanged.
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.f;
};

}  // namespace pl
