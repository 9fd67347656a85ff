// Item stat rows: which rows show, their order and how their values read, as
// tooltip rows, styled runs and plain texts; and the tooltip's merged fields.

#include "src/stores/equipment_manager.h"
#include "tests/src/stores/items_test_kit.h"

namespace {

using engine::Value;
using game::ItemStatRows;
using items_test::ItemsFixture;

class ItemStatRowsTest : public ItemsFixture {
protected:
    // Texts and definitions are all in place before start_items() runs at the end.
    void SetUp() override {
        ItemsFixture::SetUp();
        for (const auto& [key, text] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"ITEM_TOOLTIP_ATTACK", "Attack"},       {"ITEM_TOOLTIP_DEFENSE", "Defense"},
                 {"ITEM_TOOLTIP_TWO_HANDED", "Two-handed"}, {"ITEM_TOOLTIP_CRIT_CHANCE", "Crit"},
                 {"ITEM_TOOLTIP_COOLDOWN_REDUCTION", "Cooldown"}, {"ITEM_TOOLTIP_MOVEMENT_SPEED", "Speed"},
                 {"ITEM_TOOLTIP_MAX_HP", "Max HP"},       {"ITEM_TOOLTIP_SOCKETS", "Sockets"},
                 {"ITEM_TOOLTIP_SOCKETED", "Socketed"},   {"ITEM_TOOLTIP_HP_REGEN", "HP regen"},
                 {"ITEM_TOOLTIP_DOUBLE_HIT_CHANCE", "Double"}, {"ITEM_TOOLTIP_VALUE", "Value"},
                 {"ITEM_TOOLTIP_WEIGHT", "Weight"},       {"ITEMS_RUBY", "Ruby"}, {"ITEMS_PEARL", "Pearl"}})
            translate(key, text);
        write_def({{"id", "ruby"}, {"type", "socket_attack"}, {"rarity", "rare"}, {"attack", 3},
                   {"double_hit_chance", 1.5}});
        write_def({{"id", "pearl"}, {"type", "socket_defense"}, {"max_hp", 10}});
        // This upgrade has no stats and no translated name, so it covers the empty bonus text and
        // the name that falls back to the id.
        write_def({{"id", "plain"}, {"type", "socket_defense"}});
        // The count of 1 gives no stat row; it is there for the layering test, where the store's
        // count has to win over it.
        write_def({{"id", "sword"}, {"type", "weapon"}, {"attack", 7}, {"hands", 2}, {"count", 1}});
        start_items();
    }
    // Keeps just the text of each tooltip row. Glyph and colour are checked separately, on rows
    // taken directly from tooltip_rows.
    std::vector<std::string> texts(const Value& fields) const {
        std::vector<std::string> out;
        for (const game::TooltipStatRow& row : items->stat_rows().tooltip_rows(fields)) out.push_back(row.text);
        return out;
    }
};

TEST_F(ItemStatRowsTest, RowsShowInTheirOrderWithTheirValueForms) {
    // Crit and cooldown keep one decimal even for whole numbers, so 2.0 reads "+2.0%". Defense is
    // a plain number without a sign.
    EXPECT_EQ(texts({{"defense", 1}, {"crit_chance", 2.0}, {"cooldown_reduction", 5.0}, {"weight", 1.0}}),
              (std::vector<std::string>{"Defense: 1", "Crit: +2.0%", "Cooldown: +5.0%"}));
    // A negative crit chance keeps its row and its minus sign, while negative attack and negative
    // regeneration give no row at all.
    EXPECT_EQ(texts({{"crit_chance", -1.5}, {"attack", -3}, {"hp_regen_bonus", -2.0}}),
              (std::vector<std::string>{"Crit: -1.5%"}));
    // Movement speed drops a zero fraction, unlike crit: 10.0 reads "+10", and 2.5 stays "+2.5".
    EXPECT_EQ(texts({{"movement_speed", 10.0}}), (std::vector<std::string>{"Speed: +10"}));
    EXPECT_EQ(texts({{"movement_speed", 2.5}}), (std::vector<std::string>{"Speed: +2.5"}));
    // One hand is the ordinary case and gets no row; two hands give a label without a value.
    EXPECT_EQ(texts({{"hands", 1}}), std::vector<std::string>{});
    EXPECT_EQ(texts({{"hands", 2}}), (std::vector<std::string>{"Two-handed"}));
    EXPECT_EQ(texts({{"max_hp", 20}}), (std::vector<std::string>{"Max HP: +20"}));
    EXPECT_EQ(texts({{"double_hit_chance", 4.0}}), (std::vector<std::string>{"Double: +4%"}));
    // The duration is shown in whole seconds, rounded to the nearest: 2500 ms reads 3 s, and 2400
    // ms below reads 2 s.
    EXPECT_EQ(texts({{"hp_regen_bonus", 1.5}, {"regen_duration_ms", 2500}}),
              (std::vector<std::string>{"HP regen: +1.5/s (3 s)"}));
    EXPECT_EQ(texts({{"hp_regen_bonus", 2.0}, {"regen_duration_ms", 2400}}),
              (std::vector<std::string>{"HP regen: +2/s (2 s)"}));
    // Rows read the keys they know; value and weight belong to the footer.
    EXPECT_EQ(texts({{"value", 30}, {"weight", 2.5}, {"lore", "x"}}), std::vector<std::string>{});
    const auto rows = items->stat_rows().tooltip_rows({{"attack", 5}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].glyph, "\u25C6");
    EXPECT_EQ(rows[0].color, engine::Color(0.92f, 0.3f, 0.22f));
}

TEST_F(ItemStatRowsTest, SocketsAndTheirUpgrades) {
    // Inside an upgrade's text a stat has no colon after its name, and the parts are joined by
    // commas. An upgrade without stats gives an empty text, not an error.
    EXPECT_EQ(items->socket_upgrade_bonus_text("ruby"), "Attack +3, Double +1.5%");
    EXPECT_EQ(items->socket_upgrade_bonus_text("pearl"), "Max HP +10");
    EXPECT_EQ(items->socket_upgrade_bonus_text("plain"), "");
    const Value fields = {{"sockets", 3}, {"socketed", {"ruby", "pearl", "plain"}}};
    const auto rows = items->stat_rows().tooltip_rows(fields);
    // One row counts the sockets and each of the three upgrades adds its own, in the order they
    // were socketed.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].text, "Sockets: 3 / 3");
    EXPECT_EQ(rows[1].text, "Ruby \u2014 Attack +3, Double +1.5%");
    EXPECT_EQ(rows[1].color, engine::Color(0.96f, 0.42f, 0.24f));
    EXPECT_EQ(rows[2].text, "Pearl \u2014 Max HP +10");
    EXPECT_EQ(rows[2].color, engine::Color(0.34f, 0.82f, 0.72f));
    // Without a bonus the dash is left out too, so the row is the bare name, here the id.
    EXPECT_EQ(rows[3].text, "plain");
    // Capacity 0 with an upgrade still shows the sockets row.
    EXPECT_EQ(texts({{"socketed", {"pearl"}}}), (std::vector<std::string>{"Sockets: 1 / 0", "Pearl \u2014 Max HP +10"}));

    const Value runs = items->item_stat_run_rows({{"sockets", 2}, {"socketed", {"ruby", "plain"}}});
    // The run form puts all upgrades into a single row after the sockets row, so two upgrades
    // still give two rows, where the tooltip form would give three.
    ASSERT_EQ(runs.size(), 2u);
    // Each run has one style: the sign stays with the number, while the percent sign is a
    // secondary run of its own. Upgrades are parted by "; ". The grade is the item's rarity,
    // "rare" for ruby, and "common" for plain, which sets none.
    EXPECT_EQ(runs[1], Value::parse(R"J([
        {"kind": "secondary", "text": "Socketed"}, {"kind": "secondary", "text": ": "},
        {"kind": "item", "text": "Ruby", "grade": "rare"},
        {"kind": "secondary", "text": " ("},
        {"kind": "secondary", "text": "Attack"}, {"kind": "secondary", "text": " "}, {"kind": "value", "text": "+3"},
        {"kind": "secondary", "text": ", "},
        {"kind": "secondary", "text": "Double"}, {"kind": "secondary", "text": " "}, {"kind": "value", "text": "+1.5"},
        {"kind": "secondary", "text": "%"},
        {"kind": "secondary", "text": ")"},
        {"kind": "secondary", "text": "; "},
        {"kind": "item", "text": "plain", "grade": "common"}])J"));
}

TEST_F(ItemStatRowsTest, RunRowsAndPlainTextsAddValueAndWeight) {
    EXPECT_EQ(items->item_stat_rows(items->get_def("sword")), (std::vector<std::string>{"Attack: 7", "Two-handed"}));
    // Here value and weight do become rows, although tooltip_rows leaves them out for the same
    // fields.
    EXPECT_EQ(items->item_stat_rows({{"value", 30}, {"weight", 2.5}}),
              (std::vector<std::string>{"Value: 30", "Weight: 2.5"}));
    EXPECT_EQ(items->item_stat_rows({{"weight", 3.0}}), (std::vector<std::string>{"Weight: 3"}));
    // The caller names crit first, yet the two-handed row comes first: the order belongs to the
    // rows, not to the fields passed in.
    const Value runs = items->item_stat_run_rows({{"crit_chance", 2.0}, {"hands", 2}});
    EXPECT_EQ(runs[0], Value::parse(R"J([{"kind": "secondary", "text": "Two-handed"}])J"));
    EXPECT_EQ(runs[1], Value::parse(R"J([{"kind": "secondary", "text": "Crit"}, {"kind": "secondary", "text": ": "},
        {"kind": "value", "text": "+2.0"}, {"kind": "secondary", "text": "%"}])J"));
    EXPECT_EQ(ItemStatRows::format_weight(2.5), "2.5");
    // A stat without a look of its own gets a default icon and colour, so callers need not check
    // the name first.
    EXPECT_EQ(ItemStatRows::stat_visual("unknown_stat").icon, "\u25C6");
    EXPECT_EQ(ItemStatRows::stat_visual("unknown_stat").color, engine::Color(0.78f, 0.72f, 0.58f));
}

TEST_F(ItemStatRowsTest, TooltipFieldsLayerTheDefinitionTheAnswerTheCallerAndTheStores) {
    // The equipment store is added in this test alone; the others build their rows without one.
    auto* store = tree.add_autoload_new<game::EquipmentManager>("EquipmentManager");
    // The snapshot nests tab, then slot, then item: instance 41 lies in tab 0, slot 4, with a
    // count of 5.
    store->apply_inventory_snapshot({{"inv", {{"0", {{"4", {{"iid", 41}, {"def", "sword"}, {"count", 5}}}}}}}});
    // The answer differs from the definition in attack, 9 against 7, to show which layer wins. The
    // empty string stands for an unfilled socket and must not reach the merged fields.
    items->cache_item_info({{"iid", 41}, {"def", "sword"}, {"count", 1}, {"attack", 9}, {"socketed", {"ruby", ""}}});
    // Instance id 0 names no item, so its answer is not kept; otherwise items without an id would
    // all share it.
    items->cache_item_info({{"iid", 0}, {"attack", 99}});
    EXPECT_TRUE(items->cached_item_info(0).empty());
    const Value fields = items->tooltip_fields(41, "sword", {{"count", 1}, {"hands", 1}});
    EXPECT_EQ(fields["attack"], 9);                       // the answer over the definition
    EXPECT_EQ(fields["hands"], 1);                        // the caller over both
    EXPECT_EQ(fields["count"], 5);                        // the store over everything
    EXPECT_EQ(fields["socketed"], Value::array({"ruby"}));
    // No layer sets a quality, so the merge fills in the default grade.
    EXPECT_EQ(fields["quality"], "common");
    // An id of 0 and an id not seen before both give an empty state, not an error.
    EXPECT_TRUE(items->run_state_of(0).empty());
    EXPECT_TRUE(items->run_state_of(999).empty());
}

}  // namespace
