#pragma once
// ValueEvent<T>: the change event of a control (a slider's value, a toggle's state, an input's text). Scene
// data adds listeners that take the new value, or listeners that take nothing (an operation bound without the
// value). Invoke runs a snapshot of the list, so listeners added or removed by a listener count from the next
// Invoke.
#include <functional>
#include <utility>
#include <vector>

namespace pl {

template <class T>
class ValueEvent {
public:
    using Listener = std::function<void(const T&)>;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void AddListener(std::function<void()> listener) {
        listeners_.push_back([l = std::move(listener)](const T&) { l(); });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    [[nodiscard]] std::size_t GetListenerCount() const { return listeners_.size(); }

    void Invoke(const T& value) const {
        if (listeners_.empty()) return;
        const std::vector<Listener> snapshot = listeners_;
        for (const Listener& l : snapshot) l(value);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace pl
