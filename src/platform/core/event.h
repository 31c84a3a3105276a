#pragma once
// Two kinds of events.
//  - EventList: a list of listeners that scene data fills (a button's OnClick, a death's OnDie). Invoke runs a
//    snapshot of the list, so listeners added or removed by a listener take effect from the next Invoke.
//  - Event<Args...>: a static multicast event with subscriptions (Ticker::OnTickAction). Subscribing or
//    unsubscribing replaces the handler list as a whole; a raise works on the list as it stood when it began.
//    A Subscription unsubscribes itself when it is destroyed or reset.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace pl {

class EventList {
public:
    using Listener = std::function<void()>;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    [[nodiscard]] std::size_t GetListenerCount() const { return listeners_.size(); }

    void Invoke() const {
        if (listeners_.empty()) return;
        const std::vector<Listener> snapshot = listeners_;
        for (const Listener& l : snapshot) l();
    }

private:
    std::vector<Listener> listeners_;
};

// A listener that calls `op` on `target` while the target exists and does nothing once it is gone: the usual
// binding of scene data, `buy.onClick.AddListener(Bind(shop, &ShopManager::BuyBoard))`.
template <class T, class R, class U>
requires std::is_base_of_v<U, T>
[[nodiscard]] EventList::Listener Bind(const Ref<T>& target, R (U::*op)()) {
    return [target, op] {
        if (T* t = target.get()) (t->*op)();
    };
}

template <class... Args>
class Event;

// Owns one handler's place in an Event; moving transfers it, destroying it unsubscribes.
class Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& o) noexcept : remove_(std::move(o.remove_)) { o.remove_ = nullptr; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            remove_ = std::move(o.remove_);
            o.remove_ = nullptr;
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset() {
        if (remove_) {
            auto r = std::move(remove_);
            remove_ = nullptr;
            --live_;
            r();
        }
    }
    [[nodiscard]] bool Active() const { return static_cast<bool>(remove_); }
    // Subscriptions of every Event alive in the process (to see leaks across scene changes).
    [[nodiscard]] static std::int64_t LiveCount() { return live_; }

private:
    template <class... A>
    friend class Event;
    explicit Subscription(std::function<void()> remove) : remove_(std::move(remove)) { ++live_; }
    std::function<void()> remove_;
    static inline std::int64_t live_ = 0;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Handlers run in the order they were added.
    [[nodiscard]] Subscription Subscribe(Handler h) {
        const std::uint64_t id = ++state_->nextId;
        auto next = std::make_shared<List>(*state_->list);
        next->push_back({id, std::move(h)});
        state_->list = std::move(next);
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) {
                auto next = std::make_shared<List>();
                for (const auto& e : *s->list)
                    if (e.id != id) next->push_back(e);
                s->list = std::move(next);
            }
        });
    }

    [[nodiscard]] bool HasHandlers() const { return !state_->list->empty(); }
    [[nodiscard]] std::size_t HandlerCount() const { return state_->list->size(); }

    void Raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = state_->list;
        for (const auto& e : *snapshot) e.handler(args...);
    }

private:
    struct Entry {
        std::uint64_t id;
        Handler handler;
    };
    using List = std::vector<Entry>;
    struct State {
        std::shared_ptr<const List> list = std::make_shared<List>();
        std::uint64_t nextId = 0;
    };
    std::shared_ptr<State> state_;
};

}  // namespace pl
