#pragma once
// The crafting window: the client's view of a crafting session the server holds
// for one job skill. It sends requests (open, choose a recipe, craft, close;
// ingredients go in by an ordinary inventory move) and renders the server's
// snapshots; nothing changes here first. One instance lives in the HUD, hidden;
// outside its panel the pointer reaches the backpack and the world.
//
//   CraftingWindow (full screen, pointer passes)
//     Panel: TitleBar, Columns (Recipes: heading, buttons | Ingredients: heading, rows, Hint, CraftButton)
//     each row: CraftingSlotHandler (ItemIcon), Name, Count

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Control.h"
#include "src/ui/overlays/safe_area_title_drag.h"

namespace engine {
class Button;
class InputEvent;
class Label;
class Panel;
class VBoxContainer;
}  // namespace engine

namespace game {

class CraftingSlotHandler;
class PanelTitleBar;

class CraftingWindow : public engine::Control {
public:
    using Value = engine::Value;

    static constexpr std::string_view NODE_NAME = "CraftingWindow";
    static constexpr double HOVER_FETCH_DELAY = 0.15;
    static constexpr engine::Color READY_COLOUR{0.4f, 0.9f, 0.4f};
    static constexpr engine::Color MISSING_COLOUR{0.85f, 0.62f, 0.42f};
    static constexpr const char* EMPTY_SLOT_PICTURE = "assets/images/sloty/slotbg.png";
    static constexpr const char* FILLED_SLOT_PICTURE = "assets/images/skills/slotbg.png";
    // Lists from the server are held to these lengths.
    static constexpr std::size_t MAX_RECIPES = 200;
    static constexpr std::size_t MAX_SLOTS = 32;

    CraftingWindow();
    ~CraftingWindow() override;

    // Sends `craft_open`; the window shows with the answering snapshot.
    void open(const std::string& job_id);
    void apply_update(const Value& data);
    void apply_result(const Value& data);
    void apply_closed();
    void press_recipe(const std::string& recipe_id);
    void press_craft();
    void close_by_player();

    [[nodiscard]] bool is_open() const { return _open; }
    [[nodiscard]] const std::string& job_id() const { return _job_id; }
    [[nodiscard]] const std::string& recipe_id() const { return _recipe_id; }
    [[nodiscard]] Value slot_item(int index) const;
    [[nodiscard]] std::string slot_item_id(int index) const;
    [[nodiscard]] int row_count() const { return static_cast<int>(_rows.size()); }
    [[nodiscard]] CraftingSlotHandler* row_slot(int index) const;
    [[nodiscard]] engine::Label* row_count_label(int index) const;
    [[nodiscard]] std::vector<std::string> recipe_ids() const { return _recipe_ids; }
    [[nodiscard]] engine::Button* recipe_button(int index) const;
    [[nodiscard]] engine::Button* craft_button() const;
    [[nodiscard]] engine::Label* hint_label() const;
    [[nodiscard]] engine::Control* panel() const;
    [[nodiscard]] std::unique_ptr<engine::Control> make_item_drag_preview(engine::Control* source,
                                                                          const Value& item_data) const;
    void on_slot_hover(CraftingSlotHandler* slot, bool entered);

    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;
    void _unhandled_input(engine::InputEvent& event) override;

private:
    struct Row {
        engine::ObjectRef<engine::Control> box;
        engine::ObjectRef<CraftingSlotHandler> slot;
        engine::ObjectRef<engine::Label> name;
        engine::ObjectRef<engine::Label> count;
    };

    void _build();
    void _apply_texts();
    void _rebuild_recipes();
    void _reselect();
    void _render();
    void _render_row(std::size_t index);
    void _fit_panel();
    void _log_reason(const std::string& reason);
    void _hide_window();

    std::string _job_id;
    std::string _recipe_id;
    Value _slots = Value::array();
    bool _ready_flag = false;
    bool _open = false;
    bool _busy = false;  // a craft was sent and no answer came yet
    int _appear_frames = 0;
    SafeAreaTitleDrag _drag;
    double _hover_left = -1.0;
    bool _services_connected = false;

    std::vector<std::string> _recipe_ids;
    std::vector<engine::ObjectRef<engine::Button>> _recipe_buttons;
    std::vector<Row> _rows;
    engine::ObjectRef<CraftingSlotHandler> _hover;
    engine::ObjectRef<engine::Panel> _panel;
    engine::ObjectRef<engine::Control> _content;
    engine::ObjectRef<PanelTitleBar> _title;
    engine::ObjectRef<engine::Label> _recipes_heading;
    engine::ObjectRef<engine::Label> _ingredients_heading;
    engine::ObjectRef<engine::VBoxContainer> _recipe_list;
    engine::ObjectRef<engine::VBoxContainer> _row_list;
    engine::ObjectRef<engine::Label> _hint;
    engine::ObjectRef<engine::Button> _craft;
};

}  // namespace game
