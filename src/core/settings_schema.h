#pragma once
// The player's local settings: six sections, 34 keys, their types and
// defaults. Table order is the order of mirroring and applying.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

namespace game {

enum class SettingType { BOOL, INT, REAL, TEXT };

struct SettingEntry {
    std::string_view section;
    std::string_view key;
    SettingType type;
    engine::Value default_value;
};

class SettingsSchema {
public:
    static constexpr std::string_view SECTIONS[] = {"general", "audio", "chat", "graphics", "test", "dev"};

    [[nodiscard]] static const std::vector<SettingEntry>& all();
    [[nodiscard]] static const SettingEntry* find(std::string_view section, std::string_view key);
    // The schema default, or null for a key the schema does not declare.
    [[nodiscard]] static engine::Value default_of(std::string_view section, std::string_view key);
    // "game/<section>/<key>", the name of the value in the project settings.
    [[nodiscard]] static std::string mirror_name(std::string_view section, std::string_view key);
    // Whether a value read from the file can stand for the key's type (any
    // number for numeric keys; readers convert).
    [[nodiscard]] static bool accepts(const SettingEntry& entry, const engine::Value& value);
};

}  // namespace game
