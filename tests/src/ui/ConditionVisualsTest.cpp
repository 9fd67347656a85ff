// Condition keys, display records, detail lines and the display order, against
// a small condition catalog and item catalog of the test's own.

#include <string>
#include <vector>

#include "src/stores/effects_db.h"
#include "src/stores/condition_visuals.h"
#include "tests/src/stores/items_test_kit.h"

namespace {

using engine::Value;
using game::ConditionVisuals;

// Checks how conditions sent as small dictionaries turn into keys, display records, sort order and
// detail lines. The fixture writes eight effect definitions, adds the effect catalog to the tree
// and registers short English templates; the tests then call the static functions of
// `ConditionVisuals`, which answer from that catalog. A condition first yields its key, and icon,
// names, colour and debuff flag are looked up from the key. The last test stands apart: it uses no
// fixture and reads the real translation table instead. Both kinds share the one global
// `TranslationServer`.
class ConditionVisualsTest : public items_test::ItemsFixture {
protected:
    // The definitions are on disk before the effect catalog joins the tree, so they are there to
    // be read from its first moment.
    void SetUp() override {
        ItemsFixture::SetUp();
        // The entries differ on purpose in what they leave out: 1 has every field, 2 lacks icon
        // and colour, 3 has only an icon, and 8 carries a colour text that does not parse. Only 1
        // and 2 are debuffs, which the sorting test depends on.
        const char* defs[] = {
            R"({"id": 1, "key": "stunned", "icon": "bolt", "color": "#ffd84a", "debuff": true})",
            R"({"id": 2, "key": "poisoned", "debuff": true})",
            R"({"id": 3, "key": "blessing", "icon": "sun"})",
            R"({"id": 4, "key": "angelus"})",
            R"({"id": 5, "key": "food_hp_regen"})",
            R"({"id": 6, "key": "food_mana_regen"})",
            R"({"id": 7, "key": "kyrie_eleison"})",
            R"({"id": 8, "key": "swift_foot", "color": "not a colour"})",
        };
        // File names run from 0 to 7 while the ids inside run from 1 to 8, so a condition finds
        // its entry by the `id` field: effect 1, "stunned", lives in `0.json`.
        for (int i = 0; i < 8; ++i) write_text("data/effects/" + std::to_string(i) + ".json", defs[i]);
        tree.add_autoload_new<game::EffectsDB>("EffectsDB");
        start_items();
        translate("CONDITION_KYRIE_HITS_LEFT", "Hits left: %d");
        translate("CONDITION_BLESSING_BONUS", "Bonus: +%d");
        // The doubled percent sign prints one literal percent, so a value of 15 gives "Bonus:
        // +15%".
        translate("CONDITION_PERCENT_BONUS", "Bonus: +%d%%");
        translate("CONDITION_FOOD_HP_REGEN_BONUS", "Health regeneration: +%.1f");
        translate("CONDITION_FOOD_MANA_REGEN_BONUS", "Mana regeneration: +%.1f");
        // The only item with a translated name here; the detail test uses a second, unnamed one to
        // see the raw id come through.
        translate("ITEMS_BREAD", "Bread");
    }
    // Time left and the sustained flag are independent: a sustained condition may carry 0 ms and
    // still count as running.
    static Value timed(int id, int ms, bool sustained = false) {
        return {{"effect_id", id}, {"remaining_ms", ms}, {"sustained", sustained}};
    }
    static std::vector<std::string> keys(const std::vector<Value>& conditions) {
        std::vector<std::string> out;
        for (const Value& c : conditions) out.push_back(ConditionVisuals::condition_key(c));
        return out;
    }
};

TEST_F(ConditionVisualsTest, KeysAndVisualsOfKnownUnknownAndMissingConditions) {
    struct Case {
        Value condition;
        std::string key;
        std::string icon;
        std::string name_key;
        bool debuff;
    };
    // Three outcomes: a catalogued id gives its key, a positive id the catalog lacks gives "#"
    // plus the number (999 becomes "#999"), and a zero, negative or absent id or a value that is
    // no dictionary gives an empty key with the plain "circle" icon.
    const Case cases[] = {
        {timed(1, 1000), "stunned", "bolt", "CONDITION_STUNNED_NAME", true},
        {timed(3, 1000), "blessing", "sun", "CONDITION_BLESSING_NAME", false},
        {timed(999, 1000), "#999", "circle-question", "CONDITION_UNKNOWN_NAME", false},
        {timed(0, 1000), "", "circle", "", false},
        {timed(-3, 1000), "", "circle", "", false},
        {Value{{"remaining_ms", 5}}, "", "circle", "", false},
        {Value("stunned"), "", "circle", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition.dump());
        const std::string key = ConditionVisuals::condition_key(c.condition);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(ConditionVisuals::icon_name(key), c.icon);
        EXPECT_EQ(ConditionVisuals::name_key(key), c.name_key);
        EXPECT_EQ(ConditionVisuals::is_debuff(key), c.debuff);
        // The empty key is not "unknown": only the "#" form is, so a malformed condition never
        // gets the unknown name.
        EXPECT_EQ(ConditionVisuals::is_unknown(key), key.starts_with("#"));
        EXPECT_EQ(ConditionVisuals::visuals_for(c.condition), ConditionVisuals::visuals(key));
    }
    EXPECT_EQ(ConditionVisuals::description_key("#999"), "CONDITION_UNKNOWN_DESC");
    // Display records carry colours as "#rrggbbaa" text: eight bits a channel.
    const engine::Color unknown = ConditionVisuals::color("#999");
    // A colour that went through eight-bit text can differ from the float constant by up to one
    // step of 1/255, so exact equality would be too strict.
    EXPECT_NEAR(unknown.r, ConditionVisuals::DEFAULT_COLOR.r, 1.0 / 255);
    EXPECT_NEAR(unknown.b, ConditionVisuals::DEFAULT_COLOR.b, 1.0 / 255);
    // Surrounding white space is not part of a key.
    EXPECT_EQ(ConditionVisuals::visuals(" stunned "), ConditionVisuals::visuals("stunned"));
    EXPECT_EQ(ConditionVisuals::color("\tstunned\n"), engine::Color::from_html("#ffd84a"));
    // A key the catalog lacks has an empty display record and every default.
    EXPECT_TRUE(ConditionVisuals::visuals("frozen").empty());
    // Two different defaults are in play: a key outside the catalog takes the one of
    // `ConditionVisuals`, while a catalogued entry without a usable colour takes the one of
    // `EffectsDB`.
    EXPECT_EQ(ConditionVisuals::color("frozen"), ConditionVisuals::DEFAULT_COLOR);
    EXPECT_EQ(ConditionVisuals::description_key("frozen"), "");
    // A catalog colour that is no colour falls back; one without any takes the catalog's default.
    EXPECT_EQ(ConditionVisuals::color("swift_foot"), engine::Color::from_html(game::EffectsDB::DEFAULT_COLOR));
    EXPECT_EQ(ConditionVisuals::color("angelus"), engine::Color::from_html(game::EffectsDB::DEFAULT_COLOR));
}

TEST_F(ConditionVisualsTest, ActiveNeedsAKeyAndTimeLeftOrSustained) {
    const Value list = Value::array({timed(3, 0, true), timed(3, 0), timed(3, -50), timed(3, 1), timed(0, 500),
                                     timed(999, 700), "noise", 7, timed(4, 200, true)});
    // Four of nine entries survive, in input order: the sustained one at 0 ms, the one with 1 ms
    // left, the unknown id and the sustained "angelus". Dropped are 0 ms and -50 ms without the
    // flag, id 0, the string and the number.
    EXPECT_EQ(keys(ConditionVisuals::active(list)), (std::vector<std::string>{"blessing", "blessing", "#999", "angelus"}));
    EXPECT_TRUE(ConditionVisuals::active(Value::object()).empty());
    // Without the catalog nothing is active.
    tree.get_root()->get_node("EffectsDB")->queue_free();
    // `queue_free` only marks the node; this step of zero length lets the tree remove it without
    // moving the clock.
    tree.step(0.0);
    EXPECT_TRUE(ConditionVisuals::active(list).empty());
    EXPECT_TRUE(ConditionVisuals::visuals("stunned").empty());
    // A "#" key needs no catalog entry, so its record is still available after the catalog has
    // gone.
    EXPECT_EQ(ConditionVisuals::visuals("#5"), ConditionVisuals::unknown_visuals());
}

// The order is decided by debuff before buff, then timed before sustained, then less time left,
// then key. The two "stunned" entries show it: 3000 ms comes before "poisoned" at 9000 ms, while
// the sustained one, though at 0 ms, follows both.
TEST_F(ConditionVisualsTest, DebuffsFirstThenSoonerThenSustainedThenKey) {
    const Value list = Value::array({
        timed(3, 1000),         // 1 s buff
        timed(2, 9000),         // 9 s debuff
        timed(1, 0, true),      // sustained debuff
        timed(1, 3000),         // 3 s debuff
        timed(999, 4000),       // unknown: never a debuff, "#" sorts before letters
        timed(3, 4000),         // "blessing"
        timed(4, 4000),         // "angelus"
        timed(4, 4000),         // a tie: the same key and time
        timed(7, 0, true),      // sustained buff
    });
    const auto sorted = ConditionVisuals::sorted_active(list);
    EXPECT_EQ(keys(sorted), (std::vector<std::string>{"stunned", "poisoned", "stunned", "blessing", "#999", "angelus",
                                                      "angelus", "blessing", "kyrie_eleison"}));
    // The key alone cannot tell the two "stunned" entries apart, so the time left proves that the
    // timed one leads.
    EXPECT_EQ(engine::val::get_int(sorted[0], "remaining_ms"), 3000);
    EXPECT_TRUE(ConditionVisuals::is_sustained(sorted[2]));
}

TEST_F(ConditionVisualsTest, DetailLinesByKey) {
    // `fields` is taken by value, so the id and time are added to a copy; the second of time left
    // is the same for each case.
    auto with = [](int id, Value fields) {
        fields["effect_id"] = id;
        fields["remaining_ms"] = 1000;
        return fields;
    };
    struct Case {
        Value condition;
        std::vector<std::string> lines;
    };
    // The key picks the template and the field it reads: `value` for hits and bonuses, `amount`
    // for food. An absent `value` counts as 0, giving "+0%". A food source adds a line of its own
    // in front, as item name or, without a translation, as raw id. "stunned" and the unknown id
    // give no lines even with a `value`.
    const Case cases[] = {
        {with(7, {{"value", 3}}), {"Hits left: 3"}},
        {with(3, {{"value", 8}}), {"Bonus: +8"}},
        {with(4, {{"value", 15}}), {"Bonus: +15%"}},
        {with(8, Value::object()), {"Bonus: +0%"}},
        {with(5, {{"source_id", "bread"}, {"amount", 2.5}}), {"Bread", "Health regeneration: +2.5"}},
        {with(6, {{"amount", 1}}), {"Mana regeneration: +1.0"}},
        {with(5, {{"source_id", "odd_cake"}, {"amount", 0.5}}), {"odd_cake", "Health regeneration: +0.5"}},
        {with(1, {{"value", 9}}), {}},
        {with(999, {{"value", 9}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition.dump());
        EXPECT_EQ(ConditionVisuals::detail_lines(c.condition), c.lines);
    }
}

TEST(WindowLookTexts, EveryKeyHasPolishAndEnglish) {
    auto& texts = engine::TranslationServer::get();
    // The translation server is one object for the whole process, so texts left by another test
    // could otherwise satisfy the checks below.
    texts.clear();
    ASSERT_GT(texts.load_csv_file(std::filesystem::path(SOURCE_ROOT) / "translations" / "window.csv"), 0);
    const char* keys[] = {"CANCEL_BUTTON", "CONDITION_UNKNOWN_NAME", "CONDITION_UNKNOWN_DESC",
                          "CONDITION_KYRIE_HITS_LEFT", "CONDITION_BLESSING_BONUS", "CONDITION_PERCENT_BONUS",
                          "CONDITION_FOOD_HP_REGEN_BONUS", "CONDITION_FOOD_MANA_REGEN_BONUS"};
    for (const char* locale : {"pl", "en"}) {
        texts.set_locale(locale);
        for (const char* key : keys) {
            EXPECT_TRUE(texts.has_translation(key)) << locale << " " << key;
            // A lookup that hands back the key itself would show raw key text on screen, so a text
            // equal to its key also fails.
            EXPECT_NE(texts.tr(key), key) << locale;
        }
    }
    texts.set_locale("pl");
    // One known Polish word shows that the locale switch picks the Polish column, which the
    // presence checks alone would not prove.
    EXPECT_EQ(texts.tr("CANCEL_BUTTON"), "Anuluj");
    texts.clear();
}

}  // namespace
