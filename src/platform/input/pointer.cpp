/*
 * Folds the events queued since the last frame into a single pointer state.
 */
#include "platform/input/pointer.h"

namespace pl {

void Pointer::BeginFrame() {
    down_ = up_ = false;
    for (const PointerEvent& e : queued_) {
        position_ = e.position;
        switch (e.type) {
            case PointerEvent::Type::Down:
                // A tap queued whole within one frame leaves down_ and up_ both true and held_
                // false; a repeated Down while held updates only the position.
                if (!held_) down_ = true;
                held_ = true;
                break;
            case PointerEvent::Type::Up:
                if (held_) up_ = true;
                held_ = false;
                break;
            case PointerEvent::Type::Move:
                break;
        }
    }
    queued_.clear();
}

void Pointer::Reset() {
    down_ = held_ = up_ = false;
    position_ = {0.f, 0.f};
    queued_.clear();
}

}  // namespace pl
