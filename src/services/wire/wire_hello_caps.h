#pragma once
// How large a message set a server may describe. The hello is read whole
// before anything is built from it, and each cap it passes makes it
// unreadable with a text naming that cap.

#include <cstddef>
#include <string>

#include "engine/core/Value.h"

namespace game::wire {

struct HelloCaps {
    static constexpr std::size_t RECORD_TYPES = 4096;
    static constexpr std::size_t MESSAGES_EACH_WAY = 1024;
    static constexpr std::size_t UNIONS = 4096;
    static constexpr std::size_t UNION_MEMBERS = 256;
    static constexpr std::size_t DICTIONARIES = 64;
    static constexpr std::size_t DICTIONARY_ENTRIES = 65536;
    static constexpr std::size_t NAME_BYTES = 128;
    static constexpr std::size_t TEXT_BYTES = 4 * 1024 * 1024;
};

// The first cap a decoded hello passes, as its failure text; empty when it keeps them all.
[[nodiscard]] std::string hello_cap_error(const engine::Value& hello);

}  // namespace game::wire
