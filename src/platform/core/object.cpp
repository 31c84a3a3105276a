/*
 * Hands each object a table slot at construction and takes it back at destruction, reusing the
 * last freed slot first.
 */
#include "platform/core/object.h"

namespace pl {
namespace detail {
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots;
    return slots;
}
namespace {
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> f;
    return f;
}
std::uint64_t nextInstanceId = 1;
}  // namespace
}  // namespace detail

Object::Object() : instanceId_(detail::nextInstanceId++) {
    auto& slots = detail::Slots();
    auto& free = detail::FreeSlots();
    if (!free.empty()) {
        slot_ = free.back();
        free.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[slot_].ptr = this;
    generation_ = slots[slot_].generation;
}

Object::~Object() {
    auto& s = detail::Slots()[slot_];
    s.ptr = nullptr;
    // A Ref that stored generation 1 reads as empty once this makes it 2, even after a new object
    // has taken the slot.
    ++s.generation;
    if (s.generation == 0) s.generation = 1;  // 0 means "empty" in a Ref
    detail::FreeSlots().push_back(slot_);
}

}  // namespace pl
