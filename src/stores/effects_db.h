#pragma once
// The condition catalog: how each status condition (a buff or debuff the
// server names by its integer effect id) looks: its icon glyph, colour,
// translated name and description, and whether it is harmful. Read from the
// packaged folder data/effects, one JSON file per condition, when it starts.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Value.h"

namespace game {

class EffectsDB : public engine::Node {
public:
    using Value = engine::Value;

    static constexpr std::string_view DEFAULT_ICON = "circle";
    static constexpr std::string_view DEFAULT_COLOR = "#c2cbdb";

    EffectsDB();

    [[nodiscard]] static EffectsDB* get();

    void load();
    [[nodiscard]] std::filesystem::path defs_dir() const;
    [[nodiscard]] const Value& get_def(std::int64_t id) const;  // empty dictionary when unknown
    [[nodiscard]] bool has_def(std::int64_t id) const { return _defs.contains(id); }
    [[nodiscard]] std::size_t count() const { return _defs.size(); }
    [[nodiscard]] std::string key_of(std::int64_t id) const;
    [[nodiscard]] std::int64_t id_of(std::string_view key) const;
    // The `ConditionVisual`: icon, color (a colour as "rrggbbaa"), name_key,
    // description_key and debuff; an empty dictionary for an unknown id.
    [[nodiscard]] Value visuals(std::int64_t id) const;

    void _ready() override;

private:
    std::map<std::int64_t, Value> _defs;
    std::map<std::string, std::int64_t, std::less<>> _ids;
};

}  // namespace game
