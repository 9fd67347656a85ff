// The party window's member rows: condition chips with their overflow chip, bars that
// survive outside numbers, which rows can be chosen as the support target and how, and
// party updates that change only values rebuilding neither rows nor chips.

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/ui/HFlowContainer.h"
#include "engine/ui/Label.h"
#include "engine/render/Image.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/stores/effects_db.h"
#include "src/ui/hud/party_member_row.h"
#include "src/ui/hud/party_panel.h"
#include "tests/src/stores/items_test_kit.h"

namespace {

using engine::Value;
namespace fs = std::filesystem;

// Feeds member data into single rows, or one small party into a whole panel, and reads the outcome
// back from the nodes they build: chip names, label texts, bar ranges, tints and emitted ids. The
// fixture first puts eight effects and their shown names in place, and the chips and tooltips are
// checked against those. Tests that vary a row's state make a fresh row per case, so no selection,
// hover or chip leaks into the next. The last test keeps one panel alive instead and compares its
// rebuild counters before and after each update.
class PartyRows : public items_test::ItemsFixture {
protected:
    void SetUp() override {
        ItemsFixture::SetUp();
        // The position in this array fixes the id: index i gets id i + 1, so condition(3, ...) is
        // blessing and conditions(7) ends with sneak. Reordering the list would change which chips
        // the tests below have to expect.
        const char* keys[] = {"stunned", "poisoned", "blessing", "haste", "shielded", "sprint", "sneak", "slowed"};
        for (int i = 0; i < 8; ++i)
            write_text("data/effects/" + std::to_string(i) + ".json",
                       Value{{"id", i + 1}, {"key", keys[i]}, {"debuff", i < 2}}.dump());
        // The store joins the tree after its eight files are written, so it finds them whenever it
        // reads the folder.
        tree.add_autoload_new<game::EffectsDB>("EffectsDB");
        start_items();
        translate("PARTY_CONDITIONS_MORE", "More:");
        for (std::string key : keys) {
            // Each key gives two spellings: poisoned becomes CONDITION_POISONED_NAME for the
            // lookup and Poisoned for the shown text. The casts to unsigned char are needed
            // because toupper is undefined for a negative char.
            std::string upper = key, shown = key;
            for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            shown[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[0])));
            translate("CONDITION_" + upper + "_NAME", shown);
        }
    }
    static Value condition(int id, int ms, bool sustained = false) {
        return {{"effect_id", id}, {"remaining_ms", ms}, {"sustained", sustained}};
    }
    // Times grow with the id, i seconds for effect i, so a tooltip line tells which effect it
    // belongs to. Zero gives an empty array, not a null, and a count above eight would use ids
    // that have no effect file.
    static Value conditions(int count) {
        Value list = Value::array();
        for (int i = 1; i <= count; ++i) list.push_back(condition(i, 1000 * i));
        return list;
    }
    // Lists the children in tree order, so comparing the result checks the order of the chips and
    // also that no extra child is there.
    static std::vector<std::string> chip_names(const game::PartyMemberRow& row) {
        std::vector<std::string> names;
        for (int i = 0; i < row.conditions()->get_child_count(); ++i) names.push_back(row.conditions()->get_child(i)->get_name());
        return names;
    }
    static std::string bar_text(const game::PartyMemberRow& row, const char* bar) {
        return row.get_node_as<engine::Label>(std::string("Info/") + bar + "/Value")->get_text();
    }
};

// A row has six places. Six effects fill them with chips; a seventh turns the last place into the
// overflow chip, which then stands for effects 6 and 7, hence 7 - 5 = +2.
TEST_F(PartyRows, FiveChipsAndACountOfTheRestWhenMoreThanSixAreActive) {
    struct Case {
        int active;
        std::vector<std::string> chips;
    };
    const Case cases[] = {
        {0, {}},
        {6, {"Condition_Stunned", "Condition_Poisoned", "Condition_Blessing", "Condition_Haste", "Condition_Shielded",
             "Condition_Sprint"}},
        {7, {"Condition_Stunned", "Condition_Poisoned", "Condition_Blessing", "Condition_Haste", "Condition_Shielded",
             "ConditionOverflow"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        game::PartyMemberRow row(5);
        row.update({{"player_id", 5}, {"active_conditions", conditions(c.active)}}, 0, 1);
        EXPECT_EQ(chip_names(row), c.chips);
        EXPECT_EQ(row.conditions()->is_visible(), c.active > 0);
        if (c.active == 7) {
            auto* more = row.conditions()->get_node_as<engine::Control>("ConditionOverflow");
            EXPECT_EQ(more->get_node_as<engine::Label>("Count")->get_text(), "+2");
            EXPECT_EQ(more->get_tooltip_text(), "More:\n\nSprint \u2014 6.0 s\n\nSneak \u2014 7.0 s");
        }
    }
}

// The chip rounds its time up while the tooltip shows tenths: 300 ms reads 1 and 0.3 s, 1001 ms
// reads 2 and 1.0 s. Rounding up keeps an effect that is still running from showing 0.
TEST_F(PartyRows, AChipShowsWholeStartedSecondsAndNoneWhenSustained) {
    game::PartyMemberRow row(5);
    row.update({{"active_conditions", Value::array({condition(3, 300), condition(4, 1001), condition(5, 0, true)})}}, 0, 1);
    struct Case {
        const char* chip;
        bool time_shown;
        const char* seconds;
        const char* tooltip_start;
    };
    const Case cases[] = {{"Condition_Blessing", true, "1", "Blessing \u2014 0.3 s"},
                          {"Condition_Haste", true, "2", "Haste \u2014 1.0 s"},
                          {"Condition_Shielded", false, "", "Shielded"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chip);
        auto* chip = row.conditions()->get_node_as<engine::Control>(c.chip);
        ASSERT_NE(chip, nullptr);
        auto* time = chip->get_node_as<engine::Label>("Time");
        EXPECT_EQ(time->is_visible(), c.time_shown);
        if (c.time_shown) {
            EXPECT_EQ(time->get_text(), c.seconds);
        }
        // rfind limited to position 0 is a starts-with test, so text that follows the name and
        // time does not matter here.
        EXPECT_EQ(chip->get_tooltip_text().rfind(c.tooltip_start, 0), 0u) << chip->get_tooltip_text();
    }
}

TEST_F(PartyRows, BarsShowTheRawNumbersAndSurviveNumbersThatAreNot) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Value hp, max_hp;
        std::string text;
        double bar_value, bar_max;
    };
    // Label and bar follow different rules. The label keeps finite numbers as given, even 250 /
    // 200 or -5 / 100, while the bar clamps its value between 0 and the maximum and turns a
    // maximum of 0 into 1, so its range is not empty. NaN and infinity count as 0 in both. 1e300
    // is cut to 9.2e18, which still fits a signed 64-bit integer, whose top is about 9.22e18.
    const Case cases[] = {
        {250, 200, "250 / 200", 200, 200}, {0, 0, "0 / 0", 0, 1},      {-5, 100, "-5 / 100", 0, 100},
        {nan, 100, "0 / 100", 0, 100},     {inf, inf, "0 / 0", 0, 1}, {1e300, 10, "9200000000000000000 / 10", 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        game::PartyMemberRow row(5);
        row.update({{"hp", c.hp}, {"max_hp", c.max_hp}}, 0, 1);
        EXPECT_EQ(bar_text(row, "HP"), c.text);
        auto* bar = row.get_node_as<engine::ProgressBar>("Info/HP/Bar");
        EXPECT_DOUBLE_EQ(bar->get_value(), c.bar_value);
        EXPECT_DOUBLE_EQ(bar->get_max(), c.bar_max);
    }
}

TEST_F(PartyRows, OnlyAnOnlineOtherMemberIsChosenAndOnlyByAPressOfItsOwn) {
    struct Case {
        const char* label;
        std::int64_t id;
        bool online;
        bool selectable;
    };
    // Self is online but has the own id 1 that update is given below, away is another member but
    // offline, and only other meets both conditions.
    const Case cases[] = {{"self", 1, true, false}, {"away", 5, false, false}, {"other", 5, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        game::PartyMemberRow row(c.id);
        std::vector<std::int64_t> asked;
        [[maybe_unused]] auto link = row.activated.connect([&](std::int64_t id) { asked.push_back(id); });
        row.update({{"player_id", c.id}, {"online", c.online}}, 1, 1);
        // The target is the row's own id in each case, so a row that stays unmarked does so
        // because it is not selectable, not because someone else is the target.
        row.set_support_target(c.id);
        EXPECT_EQ(row.selectable(), c.selectable);
        EXPECT_EQ(row.selected(), c.selectable) << "the mark follows the target only on a selectable row";
        engine::InputEventMouseButton right(engine::MouseButton::RIGHT, true);
        engine::InputEventMouseButton left(engine::MouseButton::LEFT, true);
        // An echo is the key repeat of a held key; if it counted, holding Enter would choose the
        // member again and again. It and the right press must add nothing, while the left press
        // and Space add the id once each, which makes two entries.
        engine::InputEventKey repeat(engine::Key::ENTER, true);
        repeat.echo = true;
        engine::InputEventKey space(engine::Key::SPACE, true);
        for (engine::InputEvent* event : std::initializer_list<engine::InputEvent*>{&right, &repeat, &left, &space})
            row._gui_input(*event);
        const std::vector<std::int64_t> expected = c.selectable ? std::vector<std::int64_t>{c.id, c.id} : std::vector<std::int64_t>{};
        EXPECT_EQ(asked, expected);
        // Only being offline dims the row: the own row cannot be chosen either, yet it keeps full
        // alpha.
        EXPECT_EQ(row.get_modulate().a, c.online ? 1.0f : 0.45f);
    }
}

TEST_F(PartyRows, TheAvatarFrameIsTintedByTheSelectionState) {
    // The pictures are on disk before a row is built, because the frame and background nodes are
    // looked up straight after construction, with no update in between.
    const fs::path folder = root / "assets/images/ui/party_panel_refined";
    fs::create_directories(folder);
    for (const char* name : {"avatar_background.png", "avatar_frame.png"})
        ASSERT_TRUE(engine::Image(64, 64).save_png((folder / name).string()));
    struct Case {
        const char* label;
        bool target, hovered;
        engine::Color tint;
    };
    const engine::Color blue = game::PartyPanel::SUPPORT_BLUE;
    // The blue is moved 24 % of the way to white: a channel of 0.5 would become 0.5 + 0.5 * 0.24 =
    // 0.62, and a channel already at 1 stays there.
    const engine::Color mixed{blue.r + (1.0f - blue.r) * 0.24f, blue.g + (1.0f - blue.g) * 0.24f,
                              blue.b + (1.0f - blue.b) * 0.24f, 1.0f};
    const Case cases[] = {{"selected", true, false, mixed},
                          {"highlighted", false, true, {1.2f, 1.15f, 1.05f, 1.0f}},
                          {"plain", false, false, {1.0f, 1.0f, 1.0f, 1.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        game::PartyMemberRow row(5);
        auto* frame = row.get_node_as<engine::TextureRect>("Avatar/FrameTexture");
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(row.get_node_as<engine::TextureRect>("Avatar/Background"), nullptr);
        row.update({{"player_id", 5}, {"online", true}}, 1, 1);
        // Hover is driven by the signal alone, so the row needs no layout or mouse position. The
        // target 0 set next matches no row here and leaves it unmarked.
        if (c.hovered) row.mouse_entered.emit();
        row.set_support_target(c.target ? 5 : 0);
        const engine::Color got = frame->get_self_modulate();
        EXPECT_NEAR(got.r, c.tint.r, 1e-4);
        EXPECT_NEAR(got.g, c.tint.g, 1e-4);
        EXPECT_NEAR(got.b, c.tint.b, 1e-4);
    }
}

TEST_F(PartyRows, AValueOnlyUpdateRebuildsNoRowAndNoChip) {
    auto* panel = tree.get_root()->add_new<game::PartyPanel>();
    // Only hp, level and the time of the one effect vary between calls, so a rebuild can be put
    // down to the value that changed.
    const auto party = [](int hp, int level, int remaining_ms) {
        return Value{{"id", 3},
                     {"name", "Wolves"},
                     {"leader_id", 1},
                     {"members", Value::array({{{"player_id", 1}, {"name", "Ann"}, {"level", 4}},
                                               {{"player_id", 5}, {"name", "Lyra"}, {"level", level}, {"hp", hp},
                                                {"max_hp", 90}, {"active_conditions",
                                                                 Value::array({condition(3, remaining_ms)})}}})}};
    };
    panel->set_party(party(90, 3, 5000));
    // The baseline is read after the first set_party, which has to build everything; the checks
    // below look only at the difference from it.
    const std::size_t rows = panel->rows_rebuilt();
    auto* lyra = dynamic_cast<game::PartyMemberRow*>(panel->members()->get_child(1));
    ASSERT_NE(lyra, nullptr);
    const std::size_t chips = lyra->chips_rebuilt();
    panel->set_party(party(40, 3, 2000));
    EXPECT_EQ(panel->rows_rebuilt(), rows);
    EXPECT_EQ(panel->members()->get_child(1), lyra) << "the same row, rewritten";
    EXPECT_EQ(lyra->chips_rebuilt(), chips);
    EXPECT_EQ(bar_text(*lyra, "HP"), "40 / 90");
    // 2000 ms reads as 2, so the label of the existing chip was rewritten although the chip
    // counter stood still.
    EXPECT_EQ(lyra->conditions()->get_node_as<engine::Label>("Condition_Blessing/Time")->get_text(), "2");
    // The party has two members, yet the counter rises by one: it counts rebuilds of the roster,
    // not rows. The old row may be gone after this call, so lyra is not read again.
    panel->set_party(party(40, 4, 2000));
    EXPECT_EQ(panel->rows_rebuilt(), rows + 1) << "a level change rebuilds the roster";
}

}  // namespace
