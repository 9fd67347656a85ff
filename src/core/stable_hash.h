#pragma once
// A text hash that is the same on every build and every run (FNV-1a, 32 bits, over the
// UTF-8 bytes): for choices that must not change between sessions, such as a colour picked
// by an id. The standard library's hash gives no such promise.

#include <cstdint>
#include <string_view>

namespace game {

[[nodiscard]] constexpr std::uint32_t stable_hash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace game
