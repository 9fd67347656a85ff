#pragma once
// One member of the party window: a rail that marks the support target, an avatar glyph
// (dimmed with "user-slash" while the member is away), the name with the leader's crown
// and the level, health and mana bars with "value / maximum", and up to
// MAX_CONDITION_CHIPS condition chips (the last one counting the rest when there are
// more). Built once per member; every party update rewrites it in place, and its chips
// are rebuilt only when the conditions shown change. An online member other than oneself
// is selectable: a left press, Enter or Space asks for it as the support target.
//   MemberRow: SupportSelection, Avatar/AvatarIcon,
//     Info: Header (Name, LeaderIcon, Level), HP (Bar, Value), Mana (Bar, Value), Conditions

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/ui/HBoxContainer.h"

namespace engine {
class TextureRect;
class ColorRect;
class HFlowContainer;
class Label;
class ProgressBar;
}  // namespace engine

namespace game {

struct NoticeFonts;

class PartyMemberRow : public engine::HBoxContainer {
public:
    using Value = engine::Value;
    static constexpr float MEMBER_ROW_HEIGHT = 76.0f;
    static constexpr float BAR_HEIGHT = 20.0f;
    static constexpr std::size_t MAX_CONDITION_CHIPS = 6;
    // Conditions read from one member record; the rest are not looked at.
    static constexpr std::size_t MAX_CONDITIONS_READ = 64;

    explicit PartyMemberRow(std::int64_t player_id);

    // The member's record as the last party update had it.
    void update(const Value& member, std::int64_t leader_id, std::int64_t own_id);
    void set_support_target(std::int64_t target_id);

    [[nodiscard]] std::int64_t player_id() const { return _player_id; }
    [[nodiscard]] bool online() const { return _online; }
    [[nodiscard]] bool selectable() const { return _selectable; }
    [[nodiscard]] bool selected() const { return _selected; }
    [[nodiscard]] std::size_t chips_rebuilt() const { return _chips_rebuilt; }
    [[nodiscard]] engine::HFlowContainer* conditions() const { return _conditions; }

    // "%d / %d" of two outside numbers: not finite reads 0, beyond the integers saturates.
    [[nodiscard]] static std::int64_t whole(const Value& number);
    // A condition's seconds left as its chip shows them: a started second counts, at least 1.
    [[nodiscard]] static std::int64_t chip_seconds(std::int64_t remaining_ms);

    engine::Signal<std::int64_t> activated;

    void _gui_input(engine::InputEvent& event) override;

private:
    void _fill_bar(const char* name, const Value& value, const Value& maximum);
    void _sync_chips(const Value& conditions);
    void _apply_presentation();

    std::int64_t _player_id;
    bool _online = true;
    bool _selectable = false;
    bool _selected = false;
    bool _hovered = false;
    bool _focused = false;
    std::int64_t _support_target = 0;
    std::string _chip_signature;
    std::size_t _chips_rebuilt = 0;
    std::shared_ptr<const NoticeFonts> _fonts;
    engine::ColorRect* _rail = nullptr;
    engine::Label* _avatar = nullptr;
    engine::TextureRect* _avatar_frame = nullptr;  // tinted by the selection state
    engine::Label* _name = nullptr;
    engine::Label* _crown = nullptr;
    engine::Label* _level = nullptr;
    engine::HFlowContainer* _conditions = nullptr;
};

}  // namespace game
