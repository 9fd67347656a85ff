#pragma once
// The body of the character page: a summary strip (name, profession, level), the six
// attributes with their drafted points and minus/plus buttons, the detailed statistics
// now and after saving in two columns, and a footer with the save status and the
// Cancel and Save buttons. It holds no game state: it draws what `render` is given and
// reports presses as signals; the window decides. The controls are built once, after
// that a render only rewrites texts, colours, styles and enabled flags.
//   CharacterStatsView
//     Summary: Icon, Identity, Level
//     AllocationAndPreview
//       Attributes: Title, Points, Rows (Strength … Luck), Hint
//       DetailedStats: Title, Header, AttackPower … ActionPoints (three groups, a rule between)
//     Actions: StatusIcon, Status, DiscardBtn, CancelBtn, SaveBtn

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/ui/StyleBox.h"
#include "engine/ui/VBoxContainer.h"

namespace engine {
class Button;
class Label;
class PanelContainer;
}  // namespace engine

namespace game {

struct NoticeFonts;

class CharacterStatsView : public engine::VBoxContainer {
public:
    using Value = engine::Value;

    static constexpr engine::Color TEXT{0.84f, 0.84f, 0.81f};
    static constexpr engine::Color MUTED{0.682f, 0.631f, 0.53f};
    static constexpr engine::Color GOLD{0.94f, 0.8f, 0.51f};
    static constexpr engine::Color GAIN{0.53f, 0.88f, 0.6f};
    static constexpr float VALUE_WIDTH = 84.0f;
    static constexpr const char* CHANGE_MARKER = "›";

    struct AttributeInfo {
        std::string_view key;
        std::string_view icon;
        std::string_view colour_key;
        std::array<std::string_view, 5> effects;  // detail keys, "" past the last
    };
    static const std::array<AttributeInfo, 6> ATTRIBUTES;

    struct DetailInfo {
        int group;
        std::string_view key;
        std::string_view name_key;
        std::string_view icon;
        std::string_view colour_key;
    };
    static const std::array<DetailInfo, 17> DETAIL_GROUPS;

    CharacterStatsView();
    ~CharacterStatsView() override;

    // `offer_discard`: the status offers to give up the point whose confirmation never came.
    void render(const Value& data, const Value& base, const Value& allocations, const Value& current,
                const Value& pending, std::int64_t remaining, bool locked, const std::string& status_text,
                bool offer_discard = false);

    [[nodiscard]] engine::Button* plus_button(std::string_view key) const;
    [[nodiscard]] engine::Button* minus_button(std::string_view key) const;
    [[nodiscard]] engine::Button* save_button() const { return _save; }
    [[nodiscard]] engine::Button* cancel_button() const { return _cancel; }
    [[nodiscard]] engine::Button* discard_button() const { return _discard; }
    [[nodiscard]] engine::Label* status_label() const { return _status; }
    // The two values and the marker of a detail row ("" marker when unchanged).
    struct DetailTexts {
        std::string current, pending, marker;
        engine::Color pending_colour;
    };
    [[nodiscard]] DetailTexts detail_texts(std::string_view key) const;

    engine::Signal<const std::string&, int> allocation_changed;
    engine::Signal<> save_requested;
    engine::Signal<> cancel_requested;
    engine::Signal<> discard_requested;

    void _enter_tree() override;

private:
    struct AttributeRow {
        engine::PanelContainer* panel = nullptr;
        engine::Label* icon = nullptr;
        engine::Label* name = nullptr;
        engine::Label* value = nullptr;
        engine::Label* drafted = nullptr;
        engine::Button* minus = nullptr;
        engine::Button* plus = nullptr;
    };
    struct DetailRow {
        engine::Control* line = nullptr;
        engine::Label* icon = nullptr;
        engine::Label* name = nullptr;
        engine::Label* current = nullptr;
        engine::Label* marker = nullptr;
        engine::Label* pending = nullptr;
    };

    void _build();
    engine::Label* _label(engine::Node* parent, const std::string& name, const engine::Color& colour);
    engine::Label* _icon(engine::Node* parent, std::string_view glyph, const engine::Color& colour);
    engine::Button* _button(engine::Node* parent, const std::string& name, const std::string& text);
    void _render_last();

    std::shared_ptr<const NoticeFonts> _fonts;  // the notice service's set: one copy of the font files
    engine::StyleBoxRef _drafted_style;
    engine::StyleBoxRef _plain_style;
    bool _built = false;
    bool _rendered = false;
    struct Args {
        Value data, base, allocations, current, pending;
        std::int64_t remaining = 0;
        bool locked = false;
        std::string status;
        bool offer_discard = false;
    } _last;
    engine::Label* _identity = nullptr;
    engine::Label* _level = nullptr;
    engine::Label* _attributes_title = nullptr;
    engine::Label* _points = nullptr;
    engine::Label* _hint = nullptr;
    engine::Label* _detail_title = nullptr;
    engine::Label* _current_header = nullptr;
    engine::Label* _after_header = nullptr;
    engine::Label* _status_icon = nullptr;
    engine::Label* _status = nullptr;
    engine::Button* _discard = nullptr;
    engine::Button* _cancel = nullptr;
    engine::Button* _save = nullptr;
    std::array<AttributeRow, 6> _attribute_rows{};
    std::array<DetailRow, 17> _detail_rows{};
};

}  // namespace game
