#pragma once
// The NPC window's service frame: the side rail through which the player moves between
// the pages, the trade page rebuilt around the scene's controls, the quiet close button,
// the rail kept in step with the pages the NPC offers, and the keyboard moves within the
// rail. Made once by the window and living as long as it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"

namespace engine {
class BoxContainer;
class Button;
class Control;
class HBoxContainer;
class InputEvent;
class Label;
class Node;
class Panel;
class VBoxContainer;
}  // namespace engine

namespace game {

class NPCDialog;

class NpcServiceLayout {
public:
    static constexpr float NAVIGATION_WIDTH = 112.0f;
    static constexpr float CONTENT_GAP = 10.0f;
    static constexpr float CONTENT_LEFT_ALONE = 12.0f;

    explicit NpcServiceLayout(NPCDialog& dialog) : _dialog(dialog) {}

    void build();
    void sync_navigation();
    // Up and Down on a rail button, Left and Right on a bank operation: true when consumed.
    [[nodiscard]] bool handle_navigation_key(const engine::InputEvent& event, engine::Control* focus);
    void update_trade_counts(int offers, int carried, int capacity, int visible_carried);
    void update_sale_total(std::int64_t total);
    // The selected journey's price line under the selection, hidden without a selection.
    void update_journey_summary(bool valid, const std::string& cost);

    // The bank page's operation buttons, which Left and Right move among (none until it has them).
    std::vector<engine::ObjectRef<engine::Button>> bank_operations;
    engine::ObjectRef<engine::Panel> navigation_backdrop;
    engine::ObjectRef<engine::VBoxContainer> navigation;
    std::vector<engine::ObjectRef<engine::Button>> service_buttons;
    engine::ObjectRef<engine::Label> buy_count, sell_count, buy_empty, sell_empty, sell_total;
    engine::ObjectRef<engine::Button> sell_filter;
    engine::ObjectRef<engine::Label> travel_cost;

    // Page building: a caption, a row and a column with gaps, a control moved in and shown,
    // and the page's old children (those not moved out) freed.
    [[nodiscard]] static engine::Label* _caption(engine::Control* parent, const std::string& text);
    [[nodiscard]] static engine::HBoxContainer* _row(engine::Control* parent, int gap = 12);
    [[nodiscard]] static engine::VBoxContainer* _column(engine::Control* parent, int gap = 12);
    static void _move(engine::Control* control, engine::Control* parent);
    static void _discard_old(const std::vector<engine::Node*>& noted, engine::Control* page);

private:
    void _build_rail();
    void _build_trade();
    void _build_travel();
    void _style_close();
    void _select_service(int index);

    NPCDialog& _dialog;
};

}  // namespace game
