#pragma once
// What the interface shows of the status conditions the server reports
// (records with effect_id, remaining_ms, sustained, value, source_id and
// amount): each condition's key and display record from the condition catalog
// ("EffectsDB"), its extra detail lines, which conditions are active and the
// order they are listed in. Stateless.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Value.h"

namespace game {

class ConditionVisuals {
public:
    using Value = engine::Value;

    static constexpr engine::Color DEFAULT_COLOR{0.76f, 0.8f, 0.86f};
    static constexpr std::string_view UNKNOWN_KEY_PREFIX = "#";
    static constexpr std::string_view DEFAULT_ICON = "circle";
    // icon, color, name_key, description_key and debuff of an id the catalog lacks.
    [[nodiscard]] static Value unknown_visuals();

    [[nodiscard]] static std::string condition_key(const Value& condition);
    // The catalog's record of a condition (icon, color, texts, debuff): `unknown_visuals()` for a
    // "#id" key, empty for a key the catalog does not know.
    [[nodiscard]] static Value visuals(std::string_view condition_id);
    [[nodiscard]] static Value visuals_for(const Value& condition);
    [[nodiscard]] static std::string icon_name(std::string_view condition_id);
    [[nodiscard]] static engine::Color color(std::string_view condition_id);
    [[nodiscard]] static std::string name_key(std::string_view condition_id);
    [[nodiscard]] static std::string description_key(std::string_view condition_id);
    [[nodiscard]] static bool is_debuff(std::string_view condition_id);
    [[nodiscard]] static bool is_unknown(std::string_view condition_id);
    [[nodiscard]] static bool is_sustained(const Value& condition);
    // Translated lines shown after the name and description.
    [[nodiscard]] static std::vector<std::string> detail_lines(const Value& condition);
    // The records of `conditions` with a key and time left (or sustained), in list order.
    [[nodiscard]] static std::vector<Value> active(const Value& conditions);
    // Debuffs first, sooner to expire first (sustained last), then by key.
    [[nodiscard]] static std::vector<Value> sorted_active(const Value& conditions);
};

}  // namespace game
