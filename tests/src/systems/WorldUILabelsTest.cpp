// Stall signs and ground-item labels through the real game scene: players and
// floating items arrive through the stand-in world's socket, the pointer moves and
// clicks through the tree's input path, and what the overlay shows and emits is read.

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/render/Camera2D.h"
#include "engine/input/Input.h"
#include "engine/render/Viewport.h"
#include "src/entities/world_item.h"
#include "src/stores/items_db.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_window.h"
#include "src/ui/overlays/shop_window.h"
#include "src/stores/team_pings.h"
#include "tests/src/systems/world_ui_fixture.h"

namespace {

using engine::Value;
using engine::Vector2;

class WorldUILabelsTest : public testfixture::WorldUIFixture {
protected:
    void SetUp() override {
        WorldUIFixture::SetUp();
        engine::Input::get().attach(*tree);  // the pointer's place follows the events pushed below
        tree->add_autoload_new<game::ItemsDB>("ItemsDB");
        pings = tree->add_autoload_new<game::TeamPings>("TeamPings");
        ui->floating_item_clicked.connect([this](std::int64_t id, engine::Vector2i tile, int z) {
            picked.emplace_back(id, tile, z);
        });
        ui->shop_sign_clicked.connect([this](std::int64_t owner) { signs.push_back(owner); });
    }

    void TearDown() override {
        engine::Input::get().reset();
        WorldUIFixture::TearDown();
    }

    [[nodiscard]] const engine::Camera2D* camera() const {
        return engine::Viewport::of_tree(tree.get())->get_camera_2d();
    }
    static Vector2 centre(int x, int y) { return game::Entity::cell_centre({x, y}); }
    Vector2 screen_of(Vector2 world) const { return ui->world_to_screen(world, camera()); }
    // The pointer rests at a world point; one frame places the label.
    void point_at_screen(Vector2 screen) {
        engine::InputEventMouseMotion motion;
        motion.position = screen;
        tree->push_input(motion);
        step(1.0 / 60.0);
    }
    void point_at(Vector2 world) { point_at_screen(screen_of(world)); }
    // A left button event at the pointer; true when something took it.
    bool click(bool pressed, Vector2 screen) {
        engine::InputEventMouseButton button(engine::MouseButton::LEFT, pressed, screen);
        tree->push_input(button);
        return button.is_handled();
    }
    bool floating(const Value& entries) { return send_update({{"items", entries}}); }
    static Value item(int id, int x, int y, int quantity = 1, int z = 0, bool is_floating = true) {
        return {{"id", id}, {"item_def_id", "health_potion"}, {"position", pos(x, y, z)}, {"quantity", quantity},
                {"is_floating", is_floating}};
    }
    [[nodiscard]] std::int64_t hovered() const {
        const game::WorldItem* item = ui->hovered_floating_item();
        return item ? item->item_id : 0;
    }
    [[nodiscard]] std::string potion() const { return engine::tr("ITEMS_HEALTH_POTION"); }

    game::TeamPings* pings = nullptr;
    std::vector<std::tuple<std::int64_t, engine::Vector2i, int>> picked;
    std::vector<std::int64_t> signs;
};

TEST_F(WorldUILabelsTest, TheNearestTopItemWithinSixteenUnitsIsLabelledAndTheLaterWinsATie) {
    // Two potions a tile apart on the row left of the character; 53 lies under a crate.
    ASSERT_TRUE(floating(Value::array({item(51, 6, 12), item(52, 7, 12), item(53, 6, 14), item(54, 6, 16, 1, 1),
                                       item(55, 8, 14, 1, 0, false)})));
    // Floating loot scatters and bobs; held still on their cell centres the distances below are exact.
    for (const auto& [id, x, y] : {std::tuple{51, 6, 12}, {52, 7, 12}, {53, 6, 14}, {54, 6, 16}, {55, 8, 14}}) {
        game::WorldItem* still = reg->world_items.at(id).get();
        still->set_process(false);
        still->set_global_position(centre(x, y));
    }
    game::TileStack* piles = game::TileStack::get();
    piles->put(900001, {{game::Tile{6, 14, 0}, game::TileStack::UNKNOWN_TOP + 1}}, {},
               game::TileStack::object_thing(9, {6, 14}, 0));
    const Vector2 between = (centre(6, 12) + centre(7, 12)) * 0.5f;
    const struct {
        const char* what;
        Vector2 pointer;
        std::int64_t labelled;
    } cases[] = {
        {"nearer the first", between + Vector2{-3, 0}, 51},
        {"nearer the second", between + Vector2{3, 0}, 52},
        {"just out of range", centre(6, 12) + Vector2{0, 16.5f}, 0},
        {"under a map object", centre(6, 14), 0},
        {"on another floor", centre(6, 16), 0},
        {"not floating", centre(8, 14), 0},
    };
    for (const auto& c : cases) {
        point_at(c.pointer);
        EXPECT_EQ(hovered(), c.labelled) << c.what;
        const engine::Label* label = ui->floating_item_label();
        EXPECT_EQ(label && label->is_visible(), c.labelled != 0) << c.what;
    }

    // A tie (the items bob, so any two may stand equally far): the later registered wins.
    point_at(between);
    const Vector2 pointer = ui->screen_to_world(engine::Input::get().get_mouse_position(), camera());
    reg->world_items[51]->set_global_position(pointer - Vector2{6, 0});
    reg->world_items[52]->set_global_position(pointer + Vector2{6, 0});
    point_at(between);
    EXPECT_EQ(hovered(), 52);
    reg->world_items[51]->set_global_position(centre(6, 12));
    reg->world_items[52]->set_global_position(centre(7, 12));

    // The label's top edge lies 28 above the item's screen point, centred on it.
    point_at(centre(6, 12));
    const engine::Label* label = ui->floating_item_label();
    ASSERT_NE(label, nullptr);
    const engine::Rect2 drawn = label->get_screen_rect();
    const Vector2 item_screen = screen_of(centre(6, 12));
    EXPECT_NEAR(drawn.center().x, item_screen.x, 0.51f);
    EXPECT_EQ(label->get_position().y, item_screen.y - 28.0f);
    EXPECT_EQ(label->get_text(), potion());
}

TEST_F(WorldUILabelsTest, TheLabelStaysWhileThePointerRestsOnItAndAStackNamesItsCount) {
    ASSERT_TRUE(floating(Value::array({item(61, 6, 12, 5)})));
    point_at(centre(6, 12));
    ASSERT_EQ(hovered(), 61);
    const engine::Label* label = ui->floating_item_label();
    EXPECT_EQ(label->get_text(), engine::TextFormat::format(engine::tr("ITEM_LABEL_STACK"), Value::array({potion(), 5})));
    EXPECT_NE(label->get_text().find('5'), std::string::npos);

    // A corner of the label, farther than 16 units from the item: still labelled there.
    const Vector2 corner = label->get_screen_rect().position + Vector2{1, 1};
    const Vector2 d = ui->screen_to_world(corner, camera()) - centre(6, 12);
    ASSERT_GT(std::hypot(d.x, d.y), game::WorldUI::FLOATING_ITEM_HOVER_RADIUS);
    point_at_screen(corner);
    EXPECT_EQ(hovered(), 61);
    // Off the label at the same distance: gone.
    point_at_screen(corner - Vector2{0, 3});
    EXPECT_EQ(hovered(), 0);
}

TEST_F(WorldUILabelsTest, AReleaseOverALabelPicksTheItemUpUnlessADragOrAPingGestureRuns) {
    ASSERT_TRUE(floating(Value::array({item(71, 7, 13)})));
    point_at(centre(7, 13));
    ASSERT_EQ(hovered(), 71);
    const Vector2 at = screen_of(centre(7, 13));

    bool dragging = true;
    ui->is_dragging = [&dragging] { return dragging; };
    EXPECT_FALSE(click(false, at));
    pings->gesture_active = true;
    dragging = false;
    EXPECT_FALSE(click(false, at));
    EXPECT_TRUE(picked.empty());

    pings->gesture_active = false;
    EXPECT_TRUE(click(false, at)) << "taken, so the root does not also walk there";
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], std::make_tuple(std::int64_t{71}, engine::Vector2i{7, 13}, 0));
    // A release with nothing labelled passes on.
    point_at(centre(2, 2));
    EXPECT_FALSE(click(false, screen_of(centre(2, 2))));
}

TEST_F(WorldUILabelsTest, AStallSignFollowsItsStallAndAPressReportsTheOwner) {
    const std::string long_name(60, 'w');
    ASSERT_TRUE(players(Value::array({{{"id", 21}, {"name", "Bo"}, {"position", pos(8, 12)},
                                       {"shop", {{"open", true}, {"name", "Herbs\n<b>Cheap</b>"}}}}})));
    game::RemotePlayer* bo = other(21);
    ASSERT_NE(bo, nullptr);
    // The sign stands where the HUD docks the minimap in this small view: it is closed here.
    if (auto* minimap = dynamic_cast<game::HudWindow*>(scene->minimap())) minimap->set_open(false, true);
    step(1.0 / 60.0);
    engine::Label* sign = record(bo)->shop_sign.get();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->get_text(), "Herbs<b>Cheap</b>") << "plain text, shown as it stands";
    const engine::Control* display = record(bo)->instance.get();
    EXPECT_EQ(sign->get_position().y, display->get_position().y - 72.0f);
    EXPECT_NEAR(sign->get_screen_rect().center().x, display->get_position().x, 0.51f);

    const Vector2 on_sign = sign->get_screen_rect().center();
    pings->gesture_active = true;
    EXPECT_FALSE(click(true, on_sign));
    pings->gesture_active = false;
    EXPECT_FALSE(click(true, on_sign + Vector2{0, 200})) << "a press elsewhere passes on";
    EXPECT_TRUE(signs.empty());
    EXPECT_TRUE(click(true, on_sign));
    EXPECT_EQ(signs, std::vector<std::int64_t>{21});

    // Closed: the sign goes; reopened: a new sign with the new name, cut to 48 characters.
    ASSERT_TRUE(players(Value::array({{{"id", 21}, {"shop", {{"open", false}, {"name", ""}}}}})));
    step(1.0 / 60.0);
    EXPECT_EQ(record(bo)->shop_sign.get(), nullptr);
    ASSERT_TRUE(players(Value::array({{{"id", 21}, {"shop", {{"open", true}, {"name", long_name}}}}})));
    step(1.0 / 60.0);
    ASSERT_NE(record(bo)->shop_sign.get(), nullptr);
    const std::string shown = record(bo)->shop_sign->get_text();
    const auto characters = std::count_if(shown.begin(), shown.end(), [](char c) { return (c & 0xC0) != 0x80; });
    EXPECT_LE(characters, 48);
    EXPECT_EQ(shown.substr(0, 40), long_name.substr(0, 40));
}

}  // namespace

namespace {

class WorldLabelsRootTest : public WorldUILabelsTest {
protected:
    // The newest message of that name the server read, once it arrived.
    std::optional<Value> sent(const std::string& name) {
        std::optional<Value> found;
        pump_until([&] {
            for (const auto& [type, body] : servers[0]->received())
                if (type == name) found = body;
            return found.has_value();
        }, 200);
        return found;
    }
};

TEST_F(WorldLabelsRootTest, ASignAsksTheServerForThatStallAndALabelBesideTheCharacterPicksUp) {
    ASSERT_TRUE(players(Value::array({{{"id", 21}, {"name", "Bo"}, {"position", pos(8, 12)},
                                       {"shop", {{"open", true}, {"name", "Herbs"}}}}})));
    ASSERT_TRUE(floating(Value::array({item(81, SPAWN_X + 1, SPAWN_Y)})));
    // The sign stands where the HUD docks the minimap in this small view: it is closed here.
    if (auto* minimap = dynamic_cast<game::HudWindow*>(scene->minimap())) minimap->set_open(false, true);
    step(1.0 / 60.0);
    ASSERT_TRUE(click(true, record(other(21))->shop_sign->get_screen_rect().center()));
    const std::optional<Value> browse = sent("shop_browse");
    ASSERT_TRUE(browse.has_value());
    EXPECT_EQ(engine::val::get_int(*browse, "owner_id"), 21);
    // The stall window takes the answer and shows that stall's wares.
    ASSERT_TRUE(servers[0]->send({{"shop_view", Value{{"owner_id", 21}, {"name", "Herbs"},
                                                       {"slots", Value::array({{{"slot", 0}, {"item_id", "torch"}, {"price", 4}}})}}}}));
    auto* window = dynamic_cast<game::ShopWindow*>(scene->get_node("UI/HUD/ShopWindow"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(pump_until([&] { return window->is_visible(); }, 300));
    EXPECT_EQ(window->current_tab(), "shop");
    EXPECT_EQ(window->buy_buttons().size(), 1u);
    window->close_window();

    point_at(centre(SPAWN_X + 1, SPAWN_Y));
    ASSERT_EQ(hovered(), 81);
    ASSERT_TRUE(click(false, screen_of(centre(SPAWN_X + 1, SPAWN_Y))));
    const std::optional<Value> pickup = sent("pickup_item");
    ASSERT_TRUE(pickup.has_value());
    EXPECT_EQ(engine::val::get_int(*pickup, "item_id"), 81);
}

}  // namespace
