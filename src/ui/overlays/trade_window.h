#pragma once
// The trade window: both offers side by side (the own one editable by drops of
// backpack items and a gold field, the partner's read-only), the status of both
// confirmations, Accept and Cancel. It shows only what the server's last
// `trade_update` said; every action is a request. The world and the backpack
// stay usable around its panel.
//
// Beyond the plain rendering it guards the player against confirming what they
// did not see: entries it cannot place (a slot outside the grid, a slot used
// twice) disable Accept and say so; after any change of the partner's offer
// Accept waits ACCEPT_LOCK_MS and the changed cells are highlighted; a cancel
// closes the window only once it was sent, and a cancel the server never
// answers within CANCEL_WAIT_MS brings the window back with a warning (the
// character would otherwise stand frozen with nothing to show why).
//
//   TradeWindow (full screen, pointer passes)
//     Panel / Rows: TitleBar, Hint,
//                   Halves (Mine: Header, Grid, GoldRow (Caption, GoldField), Purse | Rule |
//                           Theirs: Header, Grid, GoldRow (Caption, Gold)),
//                   Rule, Status, Buttons (Accept, Cancel)

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/overlays/overlay_title_drag.h"

namespace engine {
class GridContainer;
class VBoxContainer;
}  // namespace engine

namespace game {

class TradeOfferSlot;

class TradeWindow : public engine::Control {
public:
    static constexpr std::string_view NODE_NAME = "TradeWindow";
    static constexpr int SLOT_COLUMNS = 4;
    static constexpr int SLOTS = 12;
    static constexpr float SLOT_SIZE = 40.0f;
    static constexpr engine::Vector2 MIN_PANEL{520.0f, 380.0f};
    static constexpr std::size_t MAX_NAME_CHARS = 24;
    // Entries of one offer looked at; an offer never needs more than its slots.
    static constexpr std::size_t MAX_ENTRIES = 64;
    static constexpr std::uint64_t ACCEPT_LOCK_MS = 2000;
    static constexpr std::uint64_t CANCEL_WAIT_MS = 5000;
    static constexpr std::string_view FALLBACK_ICON = "assets/images/skills/noneicon.png";

    TradeWindow();

    // --- the server's messages ---
    void apply_opened(const engine::Value& data);
    void apply_update(const engine::Value& data);
    void apply_result(const engine::Value& data);
    void apply_closed(const engine::Value& data);

    // --- the player's actions ---
    void on_offer_slot_drop(int slot_index, std::int64_t iid);
    void on_offer_slot_clicked(int slot_index);
    // Sends the typed gold when it reads and differs from the own offer; false when it does not read.
    bool submit_gold();
    void accept();
    // Cancel, the close button and Escape: `trade_cancel`, and the window closes once it went out.
    void cancel();

    // --- state ---
    std::int64_t partner_id = 0;
    std::string partner_name;
    [[nodiscard]] const engine::Value& mine() const { return _mine; }
    [[nodiscard]] const engine::Value& theirs() const { return _theirs; }
    [[nodiscard]] std::int64_t carried_gold() const { return _carried; }
    [[nodiscard]] bool cancel_pending() const { return _cancel_sent_ms.has_value(); }
    [[nodiscard]] bool has_hidden_entries() const { return _hidden; }

    // --- parts (tests and scripted scenes) ---
    [[nodiscard]] engine::PanelContainer* panel() const { return _panel.get(); }
    [[nodiscard]] TradeOfferSlot* own_slot(int i) const;
    [[nodiscard]] TradeOfferSlot* their_slot(int i) const;
    [[nodiscard]] engine::LineEdit* gold_field() const { return _gold_field.get(); }
    [[nodiscard]] engine::Label* their_gold() const { return _their_gold.get(); }
    [[nodiscard]] engine::Label* purse() const { return _purse.get(); }
    [[nodiscard]] engine::Label* status() const { return _status.get(); }
    [[nodiscard]] engine::Label* their_header() const { return _their_header.get(); }
    [[nodiscard]] engine::Button* accept_button() const { return _accept.get(); }

    // Centres `panel` (shrunk to its minimum, held within `size`) on whole pixels.
    static void centre_panel(engine::Control* panel, engine::Vector2 size);

    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    // trade_window_view.cpp
    void _build();
    void _build_half(engine::Control* parent, bool own);
    void _render();
    void _render_side(const engine::Value& offer, bool own);
    void _render_status();

    void _close();
    void _show_centred();
    void _log(const std::string& line, const std::string& type) const;
    [[nodiscard]] const engine::Value* _entry_at(const engine::Value& offer, int slot) const;
    [[nodiscard]] bool _accept_locked() const;

    engine::Value _mine = engine::Value::object();
    engine::Value _theirs = engine::Value::object();
    std::int64_t _carried = 0;
    bool _hidden = false;
    std::set<int> _changed;  // the partner's cells changed by its last change
    std::uint64_t _changed_ms = 0;
    bool _lock_on = false;
    std::optional<std::uint64_t> _cancel_sent_ms;
    int _centre_frames = 0;
    std::uint64_t _now_ms = 0;  // frame time summed since creation
    bool _connected = false;
    OverlayTitleDrag _drag;

    engine::ObjectRef<engine::PanelContainer> _panel;
    engine::ObjectRef<PanelTitleBar> _title;
    engine::ObjectRef<engine::Label> _hint;
    engine::ObjectRef<engine::Label> _own_header;
    engine::ObjectRef<engine::Label> _their_header;
    engine::ObjectRef<engine::LineEdit> _gold_field;
    engine::ObjectRef<engine::Label> _their_gold;
    engine::ObjectRef<engine::Label> _purse;
    engine::ObjectRef<engine::Label> _status;
    engine::ObjectRef<engine::Button> _accept;
    engine::ObjectRef<engine::Button> _cancel;
    std::array<engine::ObjectRef<TradeOfferSlot>, SLOTS> _own_slots;
    std::array<engine::ObjectRef<TradeOfferSlot>, SLOTS> _their_slots;
};

}  // namespace game
