#pragma once
// Type-safe signals. Emission is synchronous and in connection order; listeners
// may connect or disconnect (even destroy the signal's owner) while it runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/CallQueue.h"
#include "engine/core/Object.h"

namespace engine {

using ConnectionId = std::uint64_t;

enum ConnectFlags : unsigned {
    CONNECT_DEFAULT = 0,
    CONNECT_ONE_SHOT = 1u << 0,  // disconnected before its first call
    CONNECT_DEFERRED = 1u << 1,  // called from the end-of-frame queue
};

template <class... Args>
class Signal {
public:
    using Callback = std::function<void(Args...)>;

    // The listener list is made on the first connection: most signals never get one.
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    ConnectionId connect(Callback callback, unsigned flags = CONNECT_DEFAULT) {
        return add({}, false, std::move(callback), flags);
    }
    // Tied to the receiver's lifetime: never called once the receiver is freed.
    ConnectionId connect(const Object* receiver, Callback callback, unsigned flags = CONNECT_DEFAULT) {
        return add(receiver ? receiver->liveness() : std::weak_ptr<Object*>{}, receiver != nullptr,
                   std::move(callback), flags);
    }
    // Convenience for member functions: sig.connect(this, &Me::_on_thing).
    template <class R, class... M>
    ConnectionId connect(R* receiver, void (R::*method)(M...), unsigned flags = CONNECT_DEFAULT) {
        return connect(static_cast<const Object*>(receiver),
                       [receiver, method](Args... args) { (receiver->*method)(args...); }, flags);
    }

    bool disconnect(ConnectionId id) {
        if (!_state) return false;
        for (auto& slot : _state->slots) {
            if (slot.id == id && slot.active) {
                slot.active = false;
                _state->dirty = true;
                compact();
                return true;
            }
        }
        return false;
    }
    // Drops every connection tied to `receiver`.
    void disconnect_receiver(const Object* receiver) {
        if (!receiver || !_state) return;
        for (auto& slot : _state->slots) {
            if (slot.tied && slot.active) {
                auto locked = slot.receiver.lock();
                if (locked && *locked == receiver) {
                    slot.active = false;
                    _state->dirty = true;
                }
            }
        }
        compact();
    }
    void disconnect_all() {
        if (!_state) return;
        for (auto& slot : _state->slots) slot.active = false;
        _state->dirty = true;
        compact();
    }
    [[nodiscard]] bool is_connected(ConnectionId id) const {
        if (!_state) return false;
        for (const auto& slot : _state->slots)
            if (slot.id == id && slot.active && slot.receiver_alive()) return true;
        return false;
    }
    [[nodiscard]] std::size_t listener_count() const {
        std::size_t n = 0;
        if (!_state) return 0;
        for (const auto& slot : _state->slots)
            if (slot.active && slot.receiver_alive()) ++n;
        return n;
    }

    void emit(Args... args) const {
        if (!_state || _state->slots.empty()) return;
        // Keep the state alive even if a listener destroys the signal's owner.
        std::shared_ptr<State> state = _state;
        DispatchGuard guard;
        ++state->emitting;
        const std::size_t count = state->slots.size();  // listeners added now wait for the next emission
        for (std::size_t i = 0; i < count; ++i) {
            Slot& slot = state->slots[i];
            if (!slot.active) continue;
            if (!slot.receiver_alive()) {
                slot.active = false;
                state->dirty = true;
                continue;
            }
            if (slot.flags & CONNECT_ONE_SHOT) {
                slot.active = false;
                state->dirty = true;
            }
            if (slot.flags & CONNECT_DEFERRED) {
                auto callback = slot.callback;
                auto receiver = slot.receiver;
                bool tied = slot.tied;
                CallQueue::main().push([callback, receiver, tied, args...]() {
                    if (tied) {
                        auto locked = receiver.lock();
                        if (!locked || !*locked) return;
                    }
                    callback(args...);
                });
            } else {
                // Copy: the callback may disconnect itself and reshuffle the list.
                auto callback = slot.callback;
                callback(args...);
            }
        }
        --state->emitting;
        if (state->emitting == 0 && state->dirty) compact_state(*state);
    }
    void operator()(Args... args) const { emit(args...); }

private:
    struct Slot {
        ConnectionId id = 0;
        std::weak_ptr<Object*> receiver;
        bool tied = false;
        bool active = true;
        unsigned flags = 0;
        Callback callback;
        [[nodiscard]] bool receiver_alive() const {
            if (!tied) return true;
            auto locked = receiver.lock();
            return locked && *locked;
        }
    };
    struct State {
        std::vector<Slot> slots;
        ConnectionId next_id = 1;
        int emitting = 0;
        bool dirty = false;
    };

    ConnectionId add(std::weak_ptr<Object*> receiver, bool tied, Callback callback, unsigned flags) {
        if (!_state) _state = std::make_shared<State>();
        Slot slot;
        slot.id = _state->next_id++;
        slot.receiver = std::move(receiver);
        slot.tied = tied;
        slot.flags = flags;
        slot.callback = std::move(callback);
        _state->slots.push_back(std::move(slot));
        return _state->slots.back().id;
    }
    void compact() {
        if (_state->emitting == 0) compact_state(*_state);
    }
    static void compact_state(State& state) {
        std::erase_if(state.slots, [](const Slot& s) { return !s.active; });
        state.dirty = false;
    }

    std::shared_ptr<State> _state;
};

}  // namespace engine
