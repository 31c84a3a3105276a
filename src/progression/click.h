#pragma once
// Click: one cell of the shop's board list. When the cell starts, the image on its own object takes
// `disColor` unless board `id` is owned (its ownership key holds true); nothing recolours it later in the
// scene. A press on the cell selects board `id` in `shop`; a release does nothing.
#include "platform/render/color.h"
#include "progression/shop_manager.h"

namespace pl {

class Click : public Component {
public:
    // The board's index in the shop's table.
    int id = 0;
    Ref<ShopManager> shop;
    // The cell's colour while its board is not owned.
    Color disColor{0.35f, 0.37f, 0.42f, 1.f};

    void Start() override;
    void OnPointerDown() override;
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
