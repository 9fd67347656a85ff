// The committed sample item content must be what the generator makes today, and
// it must cover what the catalogs and the tooltip can show.

#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "engine/i18n/Csv.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "src/stores/actions.h"
#include "src/stores/effects_db.h"
#include "tests/src/stores/items_test_kit.h"
#include "tools/content/items/item_content.h"

namespace {

namespace fs = std::filesystem;
using engine::Value;
const fs::path ROOT = SOURCE_ROOT;

// Any file type other than PNG must match byte for byte. PNG files get a second chance by pixels
// when their bytes differ.
bool same_content(const std::string& path, const std::vector<std::uint8_t>& fresh,
                  const std::vector<std::uint8_t>& committed) {
    if (fresh == committed) return true;
    if (!path.ends_with(".png")) return false;
    // Pictures compare by their pixels, so another encoder build does not count as a change.
    const auto a = engine::Image::load_from_memory(fresh);
    // Both sides must decode before they are compared, so a picture that cannot be read counts as
    // changed. Converting both to RGBA8 keeps a different stored channel layout from counting as a
    // difference.
    const auto b = engine::Image::load_from_memory(committed);
    return a && b && a->converted(engine::Image::Format::RGBA8) == b->converted(engine::Image::Format::RGBA8);
}

TEST(ItemContent, CommittedFilesAreCurrent) {
    const auto files = content::items::generate_item_content();
    // A missing file ends the test at once, because the next check dereferences its bytes. An
    // outdated file is only recorded, so one run lists all of them up to the first missing one.
    for (const auto& [path, bytes] : files) {
        const auto committed = engine::Files::read_bytes(ROOT / path);
        ASSERT_TRUE(committed) << path << " is missing; run content_items";
        EXPECT_TRUE(same_content(path, bytes, *committed)) << path << " is out of date; run content_items";
    }
    // This is the opposite direction: a file on disk that the generator no longer makes is
    // reported as stale. Without it, a renamed item would leave its old files behind unnoticed.
    for (const std::string& folder : content::items::item_content_folders()) {
        for (const auto& entry : fs::recursive_directory_iterator(ROOT / folder)) {
            if (!entry.is_regular_file()) continue;
            // generic_string writes '/' on every platform, so the lookup among the generated paths
            // does not depend on the host's separator.
            const std::string relative = fs::relative(entry.path(), ROOT).generic_string();
            EXPECT_TRUE(files.contains(relative)) << relative << " is stale; run content_items";
        }
    }
}

// Every sample monster kind has its name key ("MONSTER_" and the kind in upper case) in
// both languages.
TEST(ItemContent, SampleMonstersAreNamedInBothLanguages) {
    const auto csv = engine::Files::read_text(ROOT / "translations/stores.csv");
    ASSERT_TRUE(csv);
    // Rows are looked up by their first column. If a key appears twice, the later row replaces the
    // earlier one.
    std::map<std::string, std::vector<std::string>> rows;
    for (auto& row : engine::Csv::parse(*csv))
        if (!row.empty()) rows[row[0]] = row;
    int kinds = 0;
    for (const auto& entry : fs::directory_iterator(ROOT / "animations/monsters")) {
        if (entry.path().extension() != ".json") continue;
        ++kinds;
        std::string key = "MONSTER_" + entry.path().stem().string();
        // The character goes through unsigned char because toupper is undefined for negative
        // values other than EOF, which a plain char can hold. A file named cave_rat.json, for
        // example, would look for MONSTER_CAVE_RAT.
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const auto it = rows.find(key);
        ASSERT_NE(it, rows.end()) << key;
        // The size is asserted before columns 1 and 2 are read, since a short row would be indexed
        // past its end.
        ASSERT_EQ(it->second.size(), 3u) << key;
        EXPECT_FALSE(it->second[1].empty() || it->second[2].empty()) << key;
    }
    // The exact count keeps the loop from passing on an empty or partly filled folder. Adding or
    // removing a monster kind means changing this number too.
    EXPECT_EQ(kinds, 6);
}

class PackagedItems : public items_test::ItemsFixture {
protected:
    // The data root moves to the source tree after the base set-up, so it is the value in force
    // when the test calls start_items().
    void SetUp() override {
        ItemsFixture::SetUp();
        engine::Paths::set_data_root(ROOT);
        engine::TranslationServer::get().load_folder(ROOT / "translations");
    }
};

TEST_F(PackagedItems, EveryKindLoadsWithItsPictureAndNamesInBothLanguages) {
    game::ItemsDB& db = start_items();
    auto* effects = tree.add_autoload_new<game::EffectsDB>("EffectsDB");
    auto* actions = tree.add_autoload_new<game::Actions>("Actions");
    // The message calls front() on the warnings, which is valid because the streamed part is
    // evaluated only when the check fails, that is, when there is at least one warning.
    EXPECT_TRUE(capture.warnings().empty()) << capture.warnings().front();

    // These are gathered over the whole catalog and checked after the loop, because no single item
    // has to cover every type, grade or special case.
    std::set<std::string> types;
    bool two_handed = false, torch = false, bonfire = false;
    std::set<std::string> grades;
    for (const std::string& id : db.all_ids()) {
        const Value& def = db.get_def(id);
        types.insert(engine::val::get_string(def, "type"));
        // Rarity and quality go into one set, so a grade is covered whether an item has it as its
        // rarity or as its quality.
        grades.insert(db.item_rarity(id));
        grades.insert(db.item_quality(id));
        two_handed |= engine::val::get_int(def, "hands") == 2;
        torch |= db.light_states(id).size() == 4;
        bonfire |= db.is_bonfire(id);
        EXPECT_TRUE(db.get_icon(id)) << id;
        // A display name equal to the id is taken to mean that no text was found for the item.
        EXPECT_NE(db.get_display_name(id), id) << id;
    }
    for (std::string_view type : game::ItemsDB::EQUIPPABLE_TYPES) EXPECT_TRUE(types.contains(std::string(type))) << type;
    for (const char* type : {"socket_attack", "socket_defense", "consumable", "tool"})
        EXPECT_TRUE(types.contains(type)) << type;
    EXPECT_EQ(grades.size(), game::ItemsDB::ITEM_GRADES.size());
    EXPECT_TRUE(two_handed && torch && bonfire);

    EXPECT_GT(effects->count(), 0u);
    EXPECT_TRUE(actions->has_action(1));  // the sample world's doors name action 1
    // Ids are walked upwards from 1 and the walk ends at the first id without an action, so action
    // ids must follow each other without gaps to be checked here.
    for (std::int64_t id = 1; actions->has_action(id); ++id) {
        // tr giving back the key itself means that the action's name has no translation.
        EXPECT_NE(engine::tr(game::Actions::action_name(id)), game::Actions::action_name(id));
        (void)actions->action_description(id);
        const std::string tool = actions->action_required_item(id);
        if (!tool.empty()) {
            EXPECT_TRUE(db.has_def(tool)) << tool;
        }
    }
    // Any warning raised up to here fails the test, including those from action_description, whose
    // result is dropped above. The icon lookups that follow are outside this check.
    for (const std::string& warning : capture.warnings()) ADD_FAILURE() << warning;
    EXPECT_TRUE(db.get_icon("a/../b"));  // the fallback picture is packaged
    // Names that are no catalog id take a picture only when plain (letters, digits, '_', up to 64).
    const engine::TextureRef fallback = db.get_icon("a/../b");
    // Each name breaks one part of the rule: a dot, a hyphen, and 65 characters, one more than
    // allowed.
    for (const std::string& odd : {std::string("health_potion.png"), std::string("x-y"), std::string(65, 'a')})
        EXPECT_EQ(db.get_icon(odd), fallback) << odd;
    // Without this check, a catalog that gave the fallback for every name would pass the loop
    // above.
    EXPECT_NE(db.get_icon("health_potion"), fallback);

    // Every row of items.csv has a Polish and an English text.
    const auto csv = engine::Files::read_text(ROOT / "translations/items.csv");
    ASSERT_TRUE(csv);
    const auto rows = engine::Csv::parse(*csv);
    ASSERT_EQ(rows.front(), (engine::Csv::Row{"key", "pl", "en"}));
    // The header row goes through the same checks and passes, as its three cells are filled.
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 3u);
        EXPECT_FALSE(row[1].empty() || row[2].empty()) << row[0];
    }
}

}  // namespace
