#pragma once
// The combining window: the player chooses from the backpack one base item and
// four identical copies of it and asks the server to fuse the five into the base
// at a better quality. The window only gathers the five backpack places and
// keeps the choice sensible; nothing moves while choosing, and the server alone
// judges and performs the combination. One instance lives in the HUD for the
// whole game scene, hidden; the job skill opens it. It is not modal: outside its
// panel the pointer reaches the backpack and the world.
//
//   CombineItemsWindow (full screen, pointer passes)
//     Panel (420 x 340, solid frame)
//       TitleBar
//       Content: Help, BaseRow (Slot0, Plus4, BetterQuality), CopiesRow (Slot1..Slot4), Status, CombineButton
//     each SlotN: Icon, Plus (slots 1 to 4)

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Control.h"

namespace engine {
class Button;
class InputEvent;
class Label;
class Panel;
class TextureRect;
}  // namespace engine

namespace game {

class CombineItemSlot;
class PanelTitleBar;

class CombineItemsWindow : public engine::Control {
public:
    using Value = engine::Value;

    static constexpr std::string_view NODE_NAME = "CombineItemsWindow";
    static constexpr int SLOT_COUNT = 5;
    static constexpr int BASE = 0;
    static constexpr engine::Vector2 PANEL_SIZE{420.0f, 340.0f};
    static constexpr float BASE_SLOT_SIZE = 72.0f;
    static constexpr float COPY_SLOT_SIZE = 56.0f;
    static constexpr float ICON_INSET = 7.0f;
    static constexpr float PLUS_SIZE = 40.0f;
    static constexpr const char* SLOT_PICTURE = "assets/images/sloty/slotbg.png";
    static constexpr const char* BASE_ROW_TEXT = "  + 4  \u2192  ";
    static constexpr engine::Color EMPTY_TINT{0.28f, 0.3f, 0.3f, 0.55f};
    // A reason or grade from the server is shown at most this long (bytes, cut on a character).
    static constexpr std::size_t MAX_SHOWN_CODE = 64;

    // One chosen item: where it lies in the backpack and the backpack's record of it.
    struct CombineSelection {
        Value loc;
        Value item;
    };

    CombineItemsWindow();
    ~CombineItemsWindow() override;

    // Shows the window in front, centred after two frames; the earlier choice is kept.
    void open();
    // Hides it; nothing is sent, the choice stays.
    void close_window();
    // Puts a backpack item into a place by the combining rules (a drop, a "+").
    void select_item(int index, const Value& loc, const Value& item);
    // The "+" of a copy place: the first matching backpack item not chosen yet.
    void fill_from_backpack(int index);
    // The combine button: sends the five places, base first.
    void request_combine();

    // The server's answer and the backpack's change (also while hidden).
    void apply_result(const Value& data);
    void apply_inventory_change();

    // The rules: a base takes socket upgrades, is no container, a single piece with
    // nothing inserted; a copy has the base's definition, quality and sockets, is a
    // single piece and has nothing inserted.
    [[nodiscard]] static bool is_acceptable_base(const Value& item);
    [[nodiscard]] static bool matches_base(const Value& base, const Value& copy);

    [[nodiscard]] const std::optional<CombineSelection>& selection(int index) const;
    [[nodiscard]] bool is_complete() const;
    [[nodiscard]] bool is_busy() const { return _busy; }
    [[nodiscard]] std::int64_t generation() const { return _generation; }
    [[nodiscard]] std::string status_text() const;
    [[nodiscard]] engine::Control* panel() const;
    [[nodiscard]] PanelTitleBar* title_bar() const;
    [[nodiscard]] CombineItemSlot* slot(int index) const;
    [[nodiscard]] engine::Button* plus_button(int index) const;
    [[nodiscard]] engine::TextureRect* slot_icon(int index) const;
    [[nodiscard]] engine::Button* combine_button() const;

    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;
    void _unhandled_input(engine::InputEvent& event) override;

private:
    void _build();
    CombineItemSlot* _build_slot(engine::Control* row, int index, float size);
    void _apply_texts();
    void _connect_services();
    void _refresh();
    void _refresh_slot(int index);
    // The status line by its key and the one value it shows, kept to redraw on a language change.
    void _set_status(const char* key, std::optional<std::string> value = std::nullopt);
    void _show_status();
    [[nodiscard]] bool _is_chosen(const Value& loc, const Value& item) const;
    void _on_title_input(engine::InputEvent* event);
    void _place_centred();
    void _clamp_panel();

    std::array<std::optional<CombineSelection>, SLOT_COUNT> _selection;
    bool _busy = false;
    std::int64_t _generation = 0;
    // The generation whose centred appearance is under way, and the frames it still waits.
    std::int64_t _appearing_generation = -1;
    int _appear_frames = 0;
    bool _dragging = false;
    engine::Vector2 _drag_offset;
    bool _services_connected = false;
    const char* _status_key = "COMBINE_ITEMS_DROP_BASE";
    std::optional<std::string> _status_value;
    bool _status_value_is_reason = false;  // the value is the server's reason code, shown as its translated line

    engine::ObjectRef<engine::Panel> _panel;
    engine::ObjectRef<PanelTitleBar> _title;
    engine::ObjectRef<engine::Label> _help;
    engine::ObjectRef<engine::Label> _better;
    engine::ObjectRef<engine::Label> _status;
    engine::ObjectRef<engine::Button> _combine;
    std::array<engine::ObjectRef<CombineItemSlot>, SLOT_COUNT> _slots;
    std::array<engine::ObjectRef<engine::TextureRect>, SLOT_COUNT> _icons;
    std::array<engine::ObjectRef<engine::Button>, SLOT_COUNT> _plus;
};

}  // namespace game
