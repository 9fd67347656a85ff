#pragma once
// A skill icon that can be dragged onto the skill bar (the character window's
// skills tab and skill tree set `skill_id` and `drag_enabled`), and the rich
// skill tooltip that it, the bar's slots and the profession slot all show: a
// header with the icon, name and kind, the chips of mana, cooldown, cast time,
// range, key and level, the description, and the per-level list ("✓" up to the
// current level, "◆" for the next, "·" beyond). The record lives in the node
// meta "retro_tooltip" (name, type, description, mana_cost, cooldown,
// cast_time_ms, range, hotkey, current_level, max_level, levels, stat).

#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Value.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/TextureRect.h"

namespace game {

class SkillSlot : public engine::TextureRect {
public:
    static constexpr const char* META_KEY = "retro_tooltip";
    static constexpr float MIN_WIDTH = 340.0f;
    static constexpr float DESCRIPTION_WIDTH = 316.0f;
    // Level lists past this are server noise: the list stops there.
    static constexpr std::int64_t MAX_LEVEL_ROWS = 50;
    static constexpr engine::Color NAME_COLOR{0.96f, 0.72f, 0.22f};
    static constexpr engine::Color PASSIVE_COLOR{0.3f, 0.8f, 0.82f};
    static constexpr engine::Color ACTIVE_COLOR{0.92f, 0.54f, 0.22f};
    static constexpr engine::Color DESCRIPTION_COLOR{0.86f, 0.85f, 0.8f};
    static constexpr engine::Color HEADING_COLOR{0.68f, 0.62f, 0.48f};
    static constexpr engine::Color DONE_COLOR{0.34f, 0.86f, 0.42f};
    static constexpr engine::Color NEXT_COLOR{0.96f, 0.73f, 0.2f};
    static constexpr engine::Color LATER_COLOR{0.38f, 0.4f, 0.4f};
    static constexpr engine::Color LEVEL_COLOR{0.72f, 0.7f, 0.64f};
    static constexpr engine::Color EFFECT_COLOR{0.88f, 0.87f, 0.82f};

    explicit SkillSlot(std::string name = "SkillSlot");

    std::string skill_id;
    bool drag_enabled = true;

    // `SkillDragPayload` (type "skill", skill_id, texture, name, description), or {} when it cannot be dragged.
    [[nodiscard]] engine::Value drag_payload() const;
    [[nodiscard]] engine::Value _get_drag_data(engine::Vector2 at) override;
    [[nodiscard]] std::unique_ptr<engine::Control> _make_custom_tooltip(const std::string& text) override;

    // The rich tooltip of a record with this icon; null without a record.
    [[nodiscard]] static std::unique_ptr<engine::Control> make_tooltip(const engine::Value& record,
                                                                       const engine::TextureRef& icon);
};

}  // namespace game
