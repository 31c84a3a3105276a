/*
 * Tints the cell once from the save, and passes later presses on to the shop.
 */
#include "progression/click.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/store/save_store.h"
#include "platform/ui/image.h"

namespace pl {

void Click::Start() {
    // The shop is tested first because the last test reads its table; with 8 boards, ids 0 to 7
    // pass.
    if (!shop || id < 0 || static_cast<std::size_t>(id) >= shop->items.size()) {
        Log::Error("Click: cell '" + gameObject().name + "' names no board of its shop (id " + std::to_string(id) +
                   ")");
        return;
    }
    // The board's name is its ownership key.
    if (Saves::LoadBool(shop->items[static_cast<std::size_t>(id)].name)) return;
    if (Image* image = gameObject().GetComponent<Image>()) image->color = disColor;
}

void Click::OnPointerDown() {
    if (shop) shop->SelectBoardItem(id);
}

}  // namespace pl
