// The condition and map-object action catalogs.

#include "src/stores/actions.h"
#include "src/stores/effects_db.h"
#include "tests/src/stores/items_test_kit.h"

namespace {

using engine::Value;
using game::Actions;
using game::EffectsDB;
using items_test::ItemsFixture;
namespace fs = std::filesystem;

// Writes small JSON definition files, adds the catalog service that loads them, and checks
// lookups, defaults and logged messages. The files must exist before the service is added, because
// adding it does the loading; later changes on disk are seen only after reload. Lookups of unknown
// ids give neutral values such as 0, an empty string or an empty object.
class EffectsActionsTest : public ItemsFixture {};

TEST_F(EffectsActionsTest, ConditionsByIdAndKeyWithTheirVisuals) {
    write_text("data/effects/a.json", R"({"id": 4, "key": "blessing"})");
    write_text("data/effects/b.json", R"({"id": 7, "key": "poisoned", "icon": "skull", "color": "#7bd44a", "debuff": true})");
    write_text("data/effects/c.json", R"({"id": 8, "key": "poisoned"})");  // read last: the key names 8
    write_text("data/effects/d.json", R"({"key": "no_id"})");
    write_text("data/effects/e.json", R"({"id": 9})");
    write_text("data/effects/f.json", "oops");
    auto* effects = tree.add_autoload_new<EffectsDB>("EffectsDB");
    EXPECT_EQ(effects->count(), 3u);
    // The three warnings are for d without an id, e without a key and f, which is not JSON. Ids 4,
    // 7 and 8 remain, and they count as three although 7 and 8 share a key.
    EXPECT_EQ(warnings_with("content_invalid kind=effects"), 3);
    EXPECT_TRUE(capture.contains(engine::MessageChannel::PRINT, "content_loaded kind=effects count=3"));
    EXPECT_EQ(effects->id_of("poisoned"), 8);
    EXPECT_EQ(effects->id_of("nothing"), 0);
    // Id 7 keeps its own entry even though its key now leads to 8; only the lookup from key to id
    // is overwritten.
    EXPECT_EQ(effects->key_of(7), "poisoned");
    EXPECT_EQ(effects->key_of(70), "");
    EXPECT_FALSE(effects->has_def(9));
    EXPECT_TRUE(effects->visuals(70).empty());

    // This definition has only an id and a key, so the icon, colour and debuff flag are defaults
    // and the text keys are built from the upper-cased key.
    const Value plain = effects->visuals(4);
    EXPECT_EQ(plain["icon"], "circle");
    // Both sides are parsed before comparing, so the test depends on the colour and not on how its
    // text is written.
    EXPECT_EQ(engine::Color::from_html(plain["color"].get<std::string>()), engine::Color::from_html("#c2cbdb"));
    EXPECT_EQ(plain["name_key"], "CONDITION_BLESSING_NAME");
    EXPECT_EQ(plain["description_key"], "CONDITION_BLESSING_DESC");
    EXPECT_EQ(plain["debuff"], false);
    const Value poison = effects->visuals(7);
    EXPECT_EQ(poison["icon"], "skull");
    EXPECT_EQ(poison["debuff"], true);
    EXPECT_EQ(engine::Color::from_html(poison["color"].get<std::string>()), engine::Color::from_html("#7bd44a"));
}

TEST_F(EffectsActionsTest, ActionsWithTheirDefaultsAndDescriptions) {
    // The id 5 in here would be valid, so it is the file name that keeps it out, and without a
    // warning: the two counted below belong to ids 0 and -4.
    write_text("data/actions/next_id.json", R"({"id": 5, "next_id": 9})");
    write_text("data/actions/chop.json",
               R"({"id": 2, "icon": "fa:solid/tree", "required_item": "axe", "shader": "shake", "use_distance": 3})");
    write_text("data/actions/zero.json", R"({"id": 0})");
    write_text("data/actions/negative.json", R"({"id": -4})");
    write_text("data/actions/near.json", R"({"id": 3, "use_distance": 0})");
    write_text("data/actions/nearer.json", R"({"id": 4, "use_distance": -3})");
    translate("ACTION_2", "Chop");
    translate("ACTION_2_DESC", "Chop the tree.");
    translate("ACTION_3", "Climb");
    auto* actions = tree.add_autoload_new<Actions>("Actions");
    EXPECT_EQ(warnings_with("content_invalid kind=actions"), 2);
    EXPECT_FALSE(actions->has_action(5));  // next_id.json is never an action
    EXPECT_TRUE(actions->has_action(2));
    EXPECT_EQ(Actions::action_name(12), "ACTION_12");
    EXPECT_EQ(actions->action_icon(2), "fa:solid/tree");
    EXPECT_EQ(actions->action_required_item(2), "axe");
    EXPECT_EQ(actions->action_shader(2), "shake");
    EXPECT_EQ(actions->action_use_distance(2), 3);
    // Distances of 0 and -3 are both raised to 1, which is also the answer for an unknown action.
    EXPECT_EQ(actions->action_use_distance(3), 1);
    EXPECT_EQ(actions->action_use_distance(4), 1);
    EXPECT_EQ(actions->action_use_distance(99), 1);
    EXPECT_EQ(actions->action_icon(99), "");
    EXPECT_EQ(actions->action_description(2), "Chop the tree.");
    // Without a description text the action's name stands in. It is asked for twice to show that
    // the missing key is reported only once.
    EXPECT_EQ(actions->action_description(3), "Climb");
    EXPECT_EQ(actions->action_description(3), "Climb");
    EXPECT_EQ(warnings_with("action_translation_missing action_id=3 key=ACTION_3_DESC"), 1);
    // Action 4 has neither text, so the bare name key is what comes out.
    EXPECT_EQ(actions->action_description(4), "ACTION_4");

    // With the folder gone, reload must drop the actions it held before and report an error
    // instead of keeping old data.
    fs::remove_all(root / "data" / "actions");
    actions->reload();
    EXPECT_FALSE(actions->has_action(2));
    EXPECT_TRUE(capture.contains(engine::MessageChannel::ERROR, "content_missing kind=actions"));
}

}  // namespace
