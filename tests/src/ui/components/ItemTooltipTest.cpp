// Item tooltips read from their control tree (rows, their text and order),
// the charge label on a manual clock, the tooltip look's preparation, slot
// decorations, and a capture of three tooltips drawn by the headless renderer.

#include <cstdlib>

#include "engine/core/CallQueue.h"
#include "engine/io/ResourcePackSet.h"
#include "engine/render/Viewport.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/DefaultTheme.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/stores/equipment_manager.h"
#include "src/ui/components/item_charge_label.h"
#include "src/core/tooltip_style.h"
#include "tests/src/stores/items_test_kit.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using engine::Control;
using engine::Label;
using engine::Value;
using items_test::ItemsFixture;
namespace fs = std::filesystem;

// Fixture over ItemsFixture that asks ItemsDB for tooltips and reads them back through fixed node
// paths such as Sections/Header/Heading/Name. Those paths are part of what the tests hold still:
// renaming a node in the tooltip fails them even if the picture stays the same.
class ItemTooltipTest : public ItemsFixture {
protected:
    ItemTooltipTest() : files(SOURCE_ROOT), library(files) {}
    void SetUp() override {
        ItemsFixture::SetUp();
        // The packaged items and texts: the tooltips show what players see.
        engine::Paths::set_data_root(SOURCE_ROOT);
        // The tests compare whole English strings, so the locale is pinned here and does not
        // depend on the machine.
        auto& translations = engine::TranslationServer::get();
        translations.load_folder(fs::path(SOURCE_ROOT) / "translations");
        translations.set_locale("en");
        // Wide enough for the capture: three panels start at x = 10, 355 and 700, and the last one
        // at the minimum width of 320 ends at 1020.
        engine::Viewport::of_tree(&tree)->set_size({1040, 330});
        engine::Gui::of_tree(&tree)->set_default_theme(
            engine::make_default_theme(library.font(engine::FontLibrary::DEFAULT_FONT), 14));
        start_items();
        store = tree.add_autoload_new<game::EquipmentManager>("EquipmentManager");
    }
    // The caller owns the result and may keep it outside the tree or move it into a parent. An iid
    // of 0 is used for items the store does not hold, so what they show comes from the definition
    // and the fields given here.
    std::unique_ptr<Control> tooltip(std::int64_t iid, const char* def, const Value& fields = Value::object(),
                                     const char* context = "") {
        return items->build_tooltip(iid, def, context, fields);
    }
    // A missing label gives a marker text, so a wrong path fails the comparison with a readable
    // message and no null is dereferenced.
    static std::string text(const Control& root, const char* path) {
        const auto* label = root.get_node_as<Label>(path);
        return label ? label->get_text() : "<none>";
    }
    // The stat rows as "glyph text", top to bottom.
    static std::vector<std::string> rows(const Control& root) {
        std::vector<std::string> out;
        const engine::Node* list = root.get_node("Sections/Stats");
        // An item without stats has no Stats node at all, which reads as an empty list.
        if (!list) return out;
        for (const auto& row : list->children())
            out.push_back(text(static_cast<const Control&>(*row), "Glyph") + " " +
                          text(static_cast<const Control&>(*row), "Text"));
        return out;
    }
    // Names of the direct children in display order. Sections must exist; comparing the whole list
    // also catches an unexpected extra section or separator.
    static std::vector<std::string> sections(const Control& root) {
        std::vector<std::string> names;
        for (const auto& child : root.get_node("Sections")->children()) names.push_back(child->get_name());
        return names;
    }

    // Must stay declared before library: members are initialised in declaration order, and library
    // is constructed from files.
    engine::ResourcePackSet files;
    engine::FontLibrary library;
    game::EquipmentManager* store = nullptr;
};

TEST_F(ItemTooltipTest, AWeaponShowsItsHeaderRowsAndFooter) {
    const auto panel = tooltip(0, "war_axe");
    ASSERT_TRUE(panel);
    EXPECT_GE(panel->get_custom_minimum_size().x, 320.0f);
    EXPECT_EQ(panel->get_texture_filter(), engine::TextureFilter::NEAREST);
    // With no context text and no charge, neither a Context nor a Charge section appears, and each
    // separator comes just before the section it introduces.
    EXPECT_EQ(sections(*panel), (std::vector<std::string>{"Header", "StatsSeparator", "Stats", "FooterSeparator",
                                                          "Footer"}));
    EXPECT_EQ(text(*panel, "Sections/Header/Heading/Name"), "War axe");
    EXPECT_EQ(text(*panel, "Sections/Header/Heading/TypeLine"), "Two-handed axe");
    EXPECT_EQ(text(*panel, "Sections/Header/Heading/GradeLine"), "Quality: Uncommon \u00B7 Rarity: Rare");
    // The line names both grades but takes its colour from the quality (uncommon), not from the
    // rarity (rare).
    EXPECT_EQ(panel->get_node_as<Label>("Sections/Header/Heading/GradeLine")->get_theme_color("font_color"),
              game::ItemsDB::item_grade_color("uncommon"));
    const auto* icon = panel->get_node_as<engine::TextureRect>("Sections/Header/IconFrame/IconCenter/Icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->get_texture(), items->get_icon("war_axe"));
    EXPECT_EQ(rows(*panel), (std::vector<std::string>{"\u25C6 Attack: 14", "\u270B Two-handed",
                                                      "\u25C7 Sockets: 0 / 3", "\u2726 Critical damage: +12.5%",
                                                      "\u279C Movement speed: -5"}));
    EXPECT_EQ(text(*panel, "Sections/Footer/Value"), "\u25CF  Value: 340");
    EXPECT_EQ(text(*panel, "Sections/Footer/Weight"), "\u25B0  Weight: 7");
    EXPECT_EQ(items->build_tooltip(0, ""), nullptr);
}

TEST_F(ItemTooltipTest, ASocketedItemListsItsUpgradesAndTheStoresCount) {
    // A snapshot is nested by container, tab and slot: this puts item 77 in tab 0, slot 2 of
    // "inv". The count of 5 and the rare quality are given only here, so seeing them in the
    // tooltip proves it looked the item up by its iid.
    store->apply_inventory_snapshot({{"inv", {{"0", {{"2", {{"iid", 77}, {"def", "iron_sword"}, {"count", 5},
                                                            {"quality", "rare"}}}}}}}});
    // The count of 1 passed here disagrees with the 5 in the store on purpose; the store's count
    // has to win. Three socketed entries give only two upgrade rows and a filled count of 2.
    const auto panel = tooltip(77, "iron_sword", {{"sockets", 2}, {"socketed", {"ruby_shard", "", "sapphire_shard"}},
                                                  {"count", 1}});
    EXPECT_EQ(rows(*panel), (std::vector<std::string>{
                                "\u25C6 Attack: 7", "\u2922 Attack range: 1", "\u25C7 Sockets: 2 / 2",
                                "\u25C6 Ruby shard \u2014 Attack +3, Double hit chance +1.5%",
                                "\u25C6 Sapphire shard \u2014 Defence +2, Max HP +10",
                                "\u2725 Critical chance: +2.0%", "\u00BB Attack speed: +0.05"}));
    // Child 3 is the first upgrade row, after attack, attack range and the socket count.
    const auto* ruby = static_cast<const Control*>(panel->get_node("Sections/Stats")->get_child(3));
    EXPECT_EQ(ruby->get_node_as<Label>("Glyph")->get_theme_color("font_color"), engine::Color(0.96f, 0.42f, 0.24f));
    EXPECT_EQ(text(*panel, "Sections/Header/Heading/GradeLine"), "Quality: Rare \u00B7 Rarity: Uncommon");
    EXPECT_EQ(text(*panel, "Sections/Context"), "\u25C6  \u00D75");
    // A context text from the caller takes the place of the count: the store still holds five, yet
    // only the price is shown.
    EXPECT_EQ(text(*tooltip(77, "iron_sword", Value::object(), "Price: 40"), "Sections/Context"), "Price: 40");
}

TEST_F(ItemTooltipTest, AChargingTorchCountsItsChargeDown) {
    const Value lit = {{"iid", 9}, {"def", "torch"}, {"remaining_ms", 61000}, {"active", true}};
    // A delta is a flat list of slot changes, each with its tab, slot and item, unlike the nested
    // snapshot.
    store->apply_inventory_delta({{"inv", Value::array({{{"tab", 0}, {"slot", 0}, {"item", lit}}})}});
    // The tooltip has to be in the tree, because tree.step() is what drives the charge label. The
    // tree owns it from here on and the raw pointer only borrows it.
    auto* panel = static_cast<Control*>(tree.get_root()->add_child(tooltip(9, "torch")));
    EXPECT_EQ(sections(*panel), (std::vector<std::string>{"Header", "ChargeSeparator", "Charge", "FooterSeparator",
                                                          "Footer"}));
    EXPECT_EQ(panel->get_node_as<engine::TextureRect>("Sections/Header/IconFrame/IconCenter/Icon")->get_texture(),
              items->get_icon("torch", "lit"));
    auto* charge = panel->get_node_as<game::ItemChargeLabel>("Sections/Charge");
    ASSERT_TRUE(charge);
    EXPECT_EQ(charge->get_text(), "Remaining: 1:01");
    EXPECT_TRUE(charge->is_processing());
    // Clock time and frame time move separately. The clock loses two seconds of charge at once,
    // but the label has only seen 0.1 s of frames and keeps its old text. The next step brings
    // that to 0.3 s, past the quarter second, and 61 - 2 = 59 s is shown, in the form used below a
    // minute.
    engine::Clock::advance_seconds(2.0);
    tree.step(0.1);
    EXPECT_EQ(charge->get_text(), "Remaining: 1:01");  // refreshed every quarter second
    tree.step(0.2);
    EXPECT_EQ(charge->get_text(), "Remaining: 59 s");
    // Now 62 s have passed against a charge of 61 s, so the label shows its final text and stops
    // processing.
    engine::Clock::advance_seconds(60.0);
    tree.step(0.3);
    EXPECT_EQ(charge->get_text(), "Spent");
    EXPECT_FALSE(charge->is_processing());

    // Without a remaining time the torch counts as full, and there is nothing to count down.
    const auto fresh = tooltip(0, "torch");
    const auto* full = fresh->get_node_as<game::ItemChargeLabel>("Sections/Charge");
    EXPECT_EQ(full->get_text(), "Fully charged");
    EXPECT_FALSE(full->is_processing());
    // An unlit torch shows what is left, here 30000 ms as 30 s, and takes the "out" icon. The
    // state comes from the fields, as iid 0 is not in the store.
    const auto unlit = tooltip(0, "torch", {{"remaining_ms", 30000}, {"active", false}});
    EXPECT_EQ(text(*unlit, "Sections/Charge"), "Remaining: 30 s");
    EXPECT_EQ(unlit->get_node_as<engine::TextureRect>("Sections/Header/IconFrame/IconCenter/Icon")->get_texture(),
              items->get_icon("torch", "out"));
}

TEST_F(ItemTooltipTest, AnUnknownKindShowsItsRawIdWithCommonGradesAndNoRows) {
    const auto panel = tooltip(0, "mystery_box");
    EXPECT_EQ(text(*panel, "Sections/Header/Heading/Name"), "mystery_box");
    EXPECT_EQ(text(*panel, "Sections/Header/Heading/TypeLine"), "");
    EXPECT_EQ(text(*panel, "Sections/Header/Heading/GradeLine"), "Quality: Common \u00B7 Rarity: Common");
    // The separators go away with the sections they introduce, so none is left hanging under the
    // header.
    EXPECT_EQ(sections(*panel), std::vector<std::string>{"Header"});
}

TEST_F(ItemTooltipTest, ACustomTooltipReplacesThePopupsOwnPanel) {
    auto* popup = tree.get_root()->add_new<engine::PanelContainer>("Popup");
    popup->set_theme_type_variation("TooltipPanel");
    // Checked before the tooltip is added, so the override seen afterwards can only come from
    // adding it.
    EXPECT_FALSE(popup->has_theme_stylebox_override("panel"));
    popup->add_child(tooltip(0, "silver_ring"));
    EXPECT_TRUE(popup->has_theme_stylebox_override("panel"));
    // The popup's replacement style has no minimum size, so it puts no second margin around the
    // tooltip's own panel.
    EXPECT_EQ(popup->get_theme_stylebox("panel")->get_minimum_size(), engine::Vector2());
    // The same tooltip in a container without the TooltipPanel variation must leave that
    // container's style alone.
    auto* plain = tree.get_root()->add_new<engine::PanelContainer>("Plain");
    plain->add_child(tooltip(0, "silver_ring"));
    EXPECT_FALSE(plain->has_theme_stylebox_override("panel"));

    const engine::StyleBoxRef panel = game::TooltipStyle::panel_style();
    EXPECT_EQ(panel->get_margin(engine::SIDE_LEFT), 12.0f);
    EXPECT_EQ(panel->get_margin(engine::SIDE_TOP), 10.0f);
    EXPECT_EQ(game::TooltipStyle::icon_style()->get_margin(engine::SIDE_LEFT), 4.0f);
    EXPECT_EQ(game::TooltipStyle::separator()->get_margin(engine::SIDE_TOP), 1.0f);
}

TEST_F(ItemTooltipTest, SlotDecorationsAreFoundByNameAndReused) {
    auto* slot = tree.get_root()->add_new<engine::Panel>("Slot");
    slot->set_size({40, 40});
    slot->add_new<engine::TextureRect>("ItemIcon");
    const Value item = {{"def", "iron_sword"}, {"quality", "epic"}};
    items->apply_item_slot_visuals(slot, item);
    // The second call must find the nodes of the first by name. Adding them again would leave five
    // children instead of three.
    items->apply_item_slot_visuals(slot, item);
    ASSERT_EQ(slot->get_child_count(), 3);
    // Child order is drawing order: the glow at 0 lies behind the icon at 1, and the frame at 2
    // lies over it.
    EXPECT_EQ(slot->get_child(0)->get_name(), "ItemQualityGlow");
    EXPECT_EQ(slot->get_child(2)->get_name(), "ItemRarityFrame");
    auto* glow = static_cast<engine::TextureRect*>(slot->get_child(0));
    // The glow follows the item's own quality (epic), while the frame's border below follows the
    // rarity of iron_sword (uncommon).
    EXPECT_EQ(glow->get_texture(), items->grade_glow("epic"));
    // The glow must not take mouse events meant for the slot.
    EXPECT_EQ(glow->get_mouse_filter(), Control::MouseFilter::IGNORE);
    const auto frame_style =
        std::dynamic_pointer_cast<engine::StyleBoxFlat>(static_cast<Control*>(slot->get_child(2))->get_theme_stylebox("panel"));
    ASSERT_TRUE(frame_style);
    EXPECT_EQ(frame_style->get_border_color(), game::ItemsDB::item_grade_color("uncommon").with_alpha(0.7f));
    // An empty item hides the decorations but keeps the nodes for the next item.
    items->apply_item_slot_visuals(slot, Value::object());
    EXPECT_FALSE(static_cast<Control*>(slot->get_child(0))->is_visible());
    EXPECT_FALSE(static_cast<Control*>(slot->get_child(2))->is_visible());
    // Nothing to compare: the call only has to return when there is no slot.
    items->apply_item_slot_visuals(nullptr, item);
}

// Three tooltips drawn side by side; the picture is written for review
// (ITEM_TOOLTIP_CAPTURE names the file, else the test temp folder).
TEST_F(ItemTooltipTest, CaptureOfThreeTooltips) {
    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    // Without a usable GL context the test is skipped, not failed.
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    engine::Viewport::of_tree(&tree)->set_clear_color({0.18f, 0.2f, 0.17f, 1});
    store->apply_inventory_delta(
        {{"inv", Value::array({{{"tab", 0}, {"slot", 0},
                                {"item", {{"iid", 5}, {"def", "torch"}, {"remaining_ms", 45000}, {"active", true}}}}})}});
    std::vector<std::unique_ptr<Control>> panels;
    panels.push_back(tooltip(0, "war_axe"));
    panels.push_back(tooltip(0, "dawn_blade", {{"sockets", 3}, {"socketed", {"ruby_shard", "sapphire_shard"}}}));
    panels.push_back(tooltip(5, "torch", Value::object(), "Price: 12"));
    float x = 10;
    std::vector<Control*> shown;
    for (auto& owned : panels) {
        auto* panel = static_cast<Control*>(tree.get_root()->add_child(std::move(owned)));
        panel->set_position({x, 10});
        shown.push_back(panel);
        // Leaves a gap of 25 between panels that are 320 wide.
        x += 345;
    }
    // Deferred calls have to run before the minimum sizes are read, or the panels could be sized
    // from an unfinished layout.
    engine::CallQueue::main().drain();
    for (Control* panel : shown) panel->set_size(panel->get_combined_minimum_size());
    // A step of zero seconds processes the new sizes before drawing without moving frame time on.
    tree.step(0.0);
    gl.renderer->draw_frame(tree);
    const engine::Image frame = gl.renderer->capture_frame();
    const char* out = std::getenv("ITEM_TOOLTIP_CAPTURE");
    const fs::path path = out ? fs::path(out) : fs::path(::testing::TempDir()) / "item_tooltips.png";
    ASSERT_TRUE(frame.save_png(path.string())) << path;
    std::printf("tooltip capture: %s\n", path.string().c_str());

    // Each panel is at least as wide as asked, and its name is drawn in the heading colour.
    for (Control* panel : shown) {
        const engine::Rect2 r = panel->get_global_rect();
        EXPECT_GE(r.size.x, 320.0f);
        int name_pixels = 0;
        // Searches the top 40 pixel rows and skips the first 60 columns, where the icon sits, so
        // its colours are not counted as text.
        for (int py = static_cast<int>(r.position.y); py < static_cast<int>(r.position.y) + 40; ++py)
            for (int px = static_cast<int>(r.position.x) + 60; px < static_cast<int>(r.position.x + r.size.x); ++px) {
                const engine::Color c = frame.get_pixel(px, py);
                // Adds 1 for a pixel near the heading colour. (0.96, 0.72, 0.30) counts; the
                // background fails on red alone, 0.18 being 0.78 away. The tolerance and the low
                // threshold of 20 leave room for blended glyph edges and short names.
                name_pixels += std::abs(c.r - 0.96f) < 0.08f && std::abs(c.g - 0.72f) < 0.08f && c.b < 0.35f;
            }
        EXPECT_GT(name_pixels, 20) << panel->get_name();
    }
}

}  // namespace
