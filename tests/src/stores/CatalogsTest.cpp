// Skill and profession catalogs: replaced whole by the server's messages, every
// field read with its default and bound, icons with the packaged fallback.
#include "engine/render/AtlasTexture.h"
#include "engine/render/Texture.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/skill_catalog.h"
#include "tests/src/stores/stores_test_kit.h"

namespace {

using engine::Value;
using game::ProfessionCatalog;
using game::SkillCatalog;

// Feeds small JSON catalogs to a skill catalog and a profession catalog and checks what their
// lookups give back. gtest builds a new fixture for each test, so both catalogs start empty and
// nothing applied in one test reaches the next. A test first applies a catalog, then reads
// definitions, icons, names or recipes from it; texts are registered through translate before the
// names that need them are read. Applying a second catalog discards the first, so several tests
// apply twice and look for leftovers.
class CatalogsTest : public stores_test::StoresTest {
protected:
    SkillCatalog skills;
    ProfessionCatalog professions;
};

TEST_F(CatalogsTest, SkillWithOnlyAnIdTakesEveryDefaultAndTheFallbackIcon) {
    // Only the id is given, so each value checked on this definition is a default; the name key
    // and the icon key both fall back to the id itself.
    skills.apply_catalog(Value::parse(R"([{"id": "whirl"}])"));
    const game::SkillDef& s = skills.get_skill("whirl");
    EXPECT_EQ(s.target_type, "none");
    EXPECT_EQ(s.effect_hit_count, 1);
    EXPECT_EQ(s.display_name_key, "whirl");
    EXPECT_EQ(s.icon_key, "whirl");
    EXPECT_EQ(SkillCatalog::icon_path("whirl"), SkillCatalog::FALLBACK_ICON);
    ASSERT_NE(s.icon, nullptr);
    // Both keys end at the fallback picture, and the comparison shows they share one icon object.
    EXPECT_EQ(skills.get_icon("whirl"), skills.icon_for("noneicon"));
    EXPECT_EQ(SkillCatalog::icon_path("cleave"), "assets/images/skills/cleave.png");
}

TEST_F(CatalogsTest, IconKeysThatCannotNameAPackagedFileFallBackWithOneWarning) {
    // Slashes, a space and bare dots are all refused in a key. Each key is asked for twice, so
    // eight calls must leave four warnings: the second refusal of the same key is silent.
    for (const char* key : {"../../etc/passwd", "a/b", "x y", ".."}) {
        EXPECT_EQ(SkillCatalog::icon_path(key), SkillCatalog::FALLBACK_ICON) << key;
        EXPECT_EQ(SkillCatalog::icon_path(key), SkillCatalog::FALLBACK_ICON) << key;
    }
    EXPECT_EQ(warnings_with("asset_name_rejected"), 4);
}

TEST_F(CatalogsTest, BoundsRecipesAndTileOffsets) {
    // One skill carries all the out-of-range numbers and malformed list entries; a bad entry is
    // dropped or corrected on its own and does not cost the skill its place in the catalog.
    skills.apply_catalog(Value::parse(R"([{"id": "forge", "cast_time_ms": -200, "effect_hit_count": 0,
        "is_job": true, "max_level": -3, "effect_radius": -1,
        "field_tile_offsets": [{"x": 1, "y": 0}, {"x": 0.5, "y": 1}, {"x": 2}, "3,4", {"x": 1.0, "y": -2.0}],
        "recipes": [{"id": "bar", "output": {"item_id": "iron_bar", "count": 0},
                     "ingredients": [{"item_id": "ore", "count": 3}, 7, {"item_id": "coal"}]},
                    "junk", {"id": "odd", "output": 5}]}])"));
    const game::SkillDef& s = skills.get_skill("forge");
    // Numbers below their lower bound are raised to it: -200 ms becomes 0, while a hit count of 0
    // becomes 1.
    EXPECT_EQ(s.cast_time_ms, 0);
    EXPECT_EQ(s.effect_hit_count, 1);
    EXPECT_EQ(s.max_level, 0);
    EXPECT_EQ(s.effect_radius, 0);
    // Two of the five offsets survive. An x of 0.5 is not a whole cell, {"x": 2} has no y and
    // "3,4" is not an object; 1.0 and -2.0 are whole numbers written as floats, so they are kept.
    ASSERT_EQ(s.field_tile_offsets.size(), 2u);
    EXPECT_EQ(s.field_tile_offsets[0], (engine::Vector2i{1, 0}));
    EXPECT_EQ(s.field_tile_offsets[1], (engine::Vector2i{1, -2}));
    const auto& recipes = skills.recipes("forge");
    // "junk" is dropped because it is not an object, but "odd" stays although its output is the
    // number 5: it gets an empty item id and a count of 1.
    ASSERT_EQ(recipes.size(), 2u);
    EXPECT_EQ(recipes[0].output.item_id, "iron_bar");
    EXPECT_EQ(recipes[0].output.count, 1);
    // The bare 7 is dropped, which moves coal to index 1; coal names no count and so needs 1.
    ASSERT_EQ(recipes[0].ingredients.size(), 2u);
    EXPECT_EQ(recipes[0].ingredients[1].count, 1);
    EXPECT_EQ(recipes[1].output.item_id, "");
    EXPECT_EQ(recipes[1].output.count, 1);
    EXPECT_TRUE(skills.recipes("nothing").empty());
    EXPECT_TRUE(SkillCatalog::_parse_tile_offsets(Value("not a list")).empty());
}

TEST_F(CatalogsTest, EachCatalogReplacesTheLastAndKeepsTheServerOrder) {
    int updates = 0;
    // Counts signals per applied catalog, not per entry: two calls to apply_catalog below must
    // give exactly 2, whatever they contain.
    skills.catalog_updated.connect([&] { ++updates; });
    skills.apply_catalog(Value::parse(R"([{"id": "b", "gated_action_ids": [7]}, {"id": ""}, 5, {"name": "x"},
        {"id": "a", "gated_action_ids": [7, 8], "target_type": "entity"}, {"id": "b", "gated_action_ids": [9]}])"));
    // Of six entries, the empty id, the 5 and the entry without an id are skipped. The second "b"
    // overwrites the first, which leaves b and a.
    ASSERT_EQ(skills.skills().size(), 2u);
    EXPECT_EQ(skills.skills()[0].id, "b");  // replaced where it first stood
    EXPECT_EQ(skills.job_gating_action(9), "b");
    // Action 7 was listed by the first "b" and by "a". The later "b" lists only 9, so 7 must now
    // lead to "a"; a stale index would still answer "b".
    EXPECT_EQ(skills.job_gating_action(7), "a");
    EXPECT_EQ(skills.job_gating_action(1), "");
    EXPECT_EQ(skills.target_type("a"), "entity");
    EXPECT_EQ(skills.target_type("zzz"), "none");
    // A numeric id is accepted and stored as its text, so 12 is found under "12".
    skills.apply_catalog(Value::parse(R"([{"id": 12}])"));
    EXPECT_FALSE(skills.has("a"));
    EXPECT_TRUE(skills.has("12"));
    // An id that is not in the catalog has no icon at all, unlike a known skill without a picture,
    // which gets the fallback.
    EXPECT_EQ(skills.get_icon("a"), nullptr);
    EXPECT_EQ(updates, 2);
}

TEST_F(CatalogsTest, NamesAndDescriptionsFollowTheirKeys) {
    translate("SKILL_CLEAVE_NAME", "Cleave");
    translate("SKILL_CLEAVE_DESC", "Swing wide");
    translate("SKILL_BASH_DESC", "Bash it");
    translate("OWN_DESC", "Own text");
    // Four skills reach their texts in four ways: a translated name key, an untranslated one, a
    // key that does not end in _NAME, and an explicit description key.
    skills.apply_catalog(Value::parse(R"([
        {"id": "cleave", "display_name_key": "SKILL_CLEAVE_NAME"},
        {"id": "slash", "display_name_key": "SKILL_SLASH_NAME"},
        {"id": "bash", "display_name_key": "Bash!"},
        {"id": "own", "description_key": "OWN_DESC"}])"));
    EXPECT_EQ(skills.display_name("cleave"), "Cleave");
    EXPECT_EQ(skills.display_name("absent"), "absent");
    // No description key was sent, so it is derived from the name key: SKILL_CLEAVE_NAME gives
    // SKILL_CLEAVE_DESC.
    EXPECT_EQ(skills.description("cleave"), "Swing wide");
    EXPECT_EQ(skills.description("slash"), "");  // its _DESC key has no text
    // "Bash!" has no _NAME ending to swap, so the key is built from the upper-cased id instead:
    // bash gives SKILL_BASH_DESC.
    EXPECT_EQ(skills.description("bash"), "Bash it");
    EXPECT_EQ(skills.description("own"), "Own text");
}

TEST_F(CatalogsTest, ProfessionsAreStoredByTrimmedIdAndReplacedWhole) {
    translate("PROFESSION_NOVICE", "Novice");
    translate("PROF_KNIGHT", "Knight");
    // The 3 is not an object and the blank id is empty once trimmed, so only knight is stored.
    professions.apply_catalog(Value::parse(R"([{"id": " knight ", "display_name_key": "PROF_KNIGHT"}, 3, {"id": "  "}])"));
    EXPECT_TRUE(professions.has("knight"));
    EXPECT_EQ(professions.professions().size(), 1u);
    EXPECT_EQ(professions.display_name("knight"), "Knight");
    // Novice is not in the catalog; its name still comes from the key PROFESSION_ plus the
    // upper-cased id.
    EXPECT_EQ(professions.display_name("novice"), "Novice");
    // A payload that is not a list still counts as a replacement and leaves the catalog empty.
    professions.apply_catalog(Value("broken"));
    EXPECT_TRUE(professions.professions().empty());
    EXPECT_TRUE(professions.get_profession("knight").empty());
}

TEST_F(CatalogsTest, ProfessionSkillsAcrossProfessionsAndTheirHotbarEntry) {
    translate("SK_GUARD", "Guard");
    // Walks past a branch that is a number, nodes and branches that are strings, a junk node and
    // an empty skill id. What remains is guard, found under two professions, and blink, so the
    // merged table has two keys.
    professions.apply_catalog(Value::parse(R"([
        {"id": "knight", "branches": [
            {"id": "shield", "nodes": [{"skill_id": " guard ", "display_name_key": "SK_GUARD", "cooldown_ms": 1500,
                                         "effect_hit_count": 0, "max_rank": 0, "cast_time_ms": -5,
                                         "field_tile_offsets": [{"x": 0, "y": 1}]},
                                        "junk", {"skill_id": ""}]},
            7, {"id": "sword", "nodes": "none"}]},
        {"id": "mage", "branches": [{"id": 4, "nodes": [{"skill_id": "blink"}, {"skill_id": "guard", "tier": 2}]}]},
        {"id": "cleric", "branches": "none"}])"));
    const Value& all = professions.all_skills();
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(all["guard"]["profession_id"], "mage");  // the last node walked wins
    EXPECT_EQ(all["blink"]["branch_id"], "4");
    // The id asked for is trimmed too, just like the stored ones.
    EXPECT_TRUE(professions.has_skill(" blink "));
    EXPECT_FALSE(professions.has_skill(""));

    // Applied again with guard under knight alone, because in the first catalog the mage's node,
    // which has no cooldown or name key, would supply the entry.
    professions.apply_catalog(Value::parse(R"([{"id": "knight", "branches": [{"id": "shield", "nodes": [
        {"skill_id": "guard", "display_name_key": "SK_GUARD", "cooldown_ms": 1500, "effect_hit_count": 0,
         "max_rank": 0, "cast_time_ms": -5, "icon_key": "cleave"}]}]}])"));
    const auto entry = professions.hotbar_entry("guard");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, "Guard");
    // The hotbar entry holds seconds: 1500 ms / 1000 = 1.5.
    EXPECT_DOUBLE_EQ(entry->cooldown, 1.5);
    EXPECT_EQ(entry->type, "profession_skill");
    EXPECT_EQ(entry->effect_hit_count, 1);
    // A rank limit of 0 is raised to 1, whereas the skill catalog lets max_level go down to 0.
    EXPECT_EQ(entry->max_rank, 1);
    EXPECT_EQ(entry->cast_time_ms, 0);
    EXPECT_NE(entry->icon, nullptr);
    EXPECT_NE(entry->icon, professions.icon_for("noneicon"));
    // Drawn from the interface's shared page, as the skills' icons are (a hotbar in one draw).
    const auto* on_page = dynamic_cast<const engine::AtlasTexture*>(entry->icon.get());
    // The cast gives null if the icon is any other kind of texture, so the test must stop here
    // before reading its source.
    ASSERT_NE(on_page, nullptr);
    EXPECT_TRUE(on_page->get_source() && on_page->get_source()->keeps_pixels_on_gpu());
    EXPECT_FALSE(professions.hotbar_entry("blink").has_value());  // gone with the old catalog
}

}  // namespace
