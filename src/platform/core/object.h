#pragma once
// Object: the base of everything that lives in a scene (game objects and components). Each object holds a slot
// in a global table with a generation; Ref<T> keeps (slot, generation) and reads as empty once the object has
// been freed, so "if the instance is set and still exists" is just `if (ref)`.
#include <cassert>
#include <cstdint>
#include <vector>

namespace pl {

class Object;

namespace detail {
struct Slot {
    Object* ptr = nullptr;
    std::uint32_t generation = 1;
};
std::vector<Slot>& Slots();
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the process's life; never reused.
    [[nodiscard]] std::uint64_t GetInstanceID() const { return instanceId_; }

private:
    template <class T>
    friend class Ref;
    std::uint32_t slot_;
    std::uint32_t generation_;
    std::uint64_t instanceId_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Assign(p); }
    Ref(T& p) { Assign(&p); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) { Assign(o.get()); }

    [[nodiscard]] T* get() const {
        if (generation_ == 0) return nullptr;
        const detail::Slot& s = detail::Slots()[slot_];
        if (s.generation != generation_) return nullptr;
        return static_cast<T*>(s.ptr);
    }
    // Reaching through an empty handle is a programmer error: test it first (`if (ref)`).
    T* operator->() const {
        T* p = get();
        assert(p && "Ref: -> on an empty handle (never set, or its object was freed)");
        return p;
    }
    T& operator*() const {
        T* p = get();
        assert(p && "Ref: * on an empty handle (never set, or its object was freed)");
        return *p;
    }
    explicit operator bool() const { return get() != nullptr; }
    [[nodiscard]] bool operator==(const Ref& o) const { return get() == o.get(); }
    [[nodiscard]] bool operator==(const T* p) const { return get() == p; }
    void reset() { generation_ = 0; }

private:
    void Assign(T* p) {
        if (!p) {
            generation_ = 0;
            return;
        }
        const Object* o = p;
        slot_ = o->slot_;
        generation_ = o->generation_;
    }
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace pl
