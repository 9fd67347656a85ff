#pragma once
// The live characters of a registry with their ids, in the registry's order, for a walk that reads
// every one of them each frame. Following a reference takes a lock (an atomic step that no later
// read may pass), so a walk reading each character right after its reference waits on every read
// from memory in turn. Listed first, with the next entry and each character's first-read field
// asked for ahead, the characters are then read with no lock between them and their reads overlap.

#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "src/entities/entity_registries.h"

namespace game {

// `first_read(entity)`: the address of the field the walk reads first.
template <class T, class FirstRead>
[[nodiscard]] std::vector<std::pair<std::int64_t, T*>> live_entries(const EntityRegistries::Registry<T>& registry,
                                                                    FirstRead first_read) {
    std::vector<std::pair<std::int64_t, T*>> live;
    live.reserve(registry.size());
    for (auto it = registry.begin(); it != registry.end();) {
        const auto next = std::next(it);
        if (next != registry.end()) __builtin_prefetch(&*next);
        if (T* entity = it->second.get()) {
            __builtin_prefetch(first_read(*entity));
            live.emplace_back(it->first, entity);
        }
        it = next;
    }
    return live;
}

}  // namespace game
