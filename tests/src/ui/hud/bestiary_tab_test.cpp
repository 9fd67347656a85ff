// The bestiary page drawn from a bestiary store of its own: the card order, what a card
// reveals at the tier edges, one card rebuilt per kill, and the lazy build while hidden.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/stores/bestiary_state.h"
#include "src/ui/hud/bestiary_tab.h"

namespace {

using engine::Value;
using game::BestiaryState;
using game::BestiaryTab;

// The tab hangs under a page node and reads from a store owned by the fixture. Tests change only
// the store or the page's visibility and then look at what the tab built.
class Bestiary : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        auto& tr = engine::TranslationServer::get();
        // Starts from an empty table and adds just the few texts the tests look for, so a key
        // outside this list has no translation. The stat_value checks rely on that.
        tr.clear();
        for (const auto& [key, text] : std::vector<std::pair<const char*, const char*>>{
                 {"BESTIARY_KNOWLEDGE_PROGRESS", "%d of %d"},
                 {"BESTIARY_TIER_LOCKED", "locked until %d"},
                 {"BESTIARY_TIER_VITALS", "Vitals"},
                 {"BESTIARY_DISCOVERED", "%d of %d found"},
                 {"BESTIARY_STAT_LEVEL", "Level"}})
            tr.add_translation("en", key, text);
        tr.set_locale("en");
        page = tree.get_root()->add_new<engine::VBoxContainer>("Bestiary");
        tab = page->add_new<BestiaryTab>();
        tab->set_store(&store);
    }
    void TearDown() override {
        engine::TranslationServer::get().clear();
        engine::Paths::set_data_root({});
    }
    // The kills text is pasted into the JSON as it is, so it must be a complete JSON object. Only
    // slime gets an entry with statistics, so it is the card whose details are worth opening.
    void snapshot(const char* kills) {
        store.apply_snapshot(Value::parse(std::string(R"({"catalog": ["wolf", "slime", "bat", "dragon"], "kills": )") +
                                          kills + R"(, "entries": [{"id": "slime", "loot": [], "stats": {"level": 3}}]})"));
    }
    // The number is the new total for the monster, not an increase: passing 0 takes it back to
    // unknown.
    void kill(const char* id, std::int64_t kills) { store.apply_update({{"monster_id", id}, {"kills", kills}}); }
    // Counts the texts that contain the part, each once, however often the part occurs within one
    // text.
    [[nodiscard]] int count(const std::vector<std::string>& texts, const std::string& part) const {
        int n = 0;
        for (const std::string& t : texts) n += t.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    engine::SceneTree tree;
    BestiaryState store;
    engine::VBoxContainer* page = nullptr;
    BestiaryTab* tab = nullptr;
};

TEST_F(Bestiary, KilledFirstByKillsThenIdThenTheRestInCatalogOrder) {
    snapshot(R"({"wolf": 4, "bat": 4, "slime": 9})");
    // Slime leads with 9 kills. Bat and wolf tie at 4, so the id decides against the catalog's
    // order, and dragon comes last because it has no kills.
    EXPECT_EQ(tab->card_order(), (std::vector<std::string>{"slime", "bat", "wolf", "dragon"})) << "bat before wolf";
    EXPECT_EQ(tab->header()->get_text(), "3 of 4 found");
    // Words are split at underscores and also before a capital inside a word, so "BatKing" becomes
    // two words.
    EXPECT_EQ(BestiaryTab::title_case("cave_BatKing"), "Cave Bat King");
    // Seconds get two decimals and percentages one, so 12.34 is cut to 12.3%.
    EXPECT_EQ(BestiaryTab::stat_value("attack_interval", 1.5), "1.50 s");
    EXPECT_EQ(BestiaryTab::stat_value("crit_chance", 12.34), "12.3%");
    EXPECT_EQ(BestiaryTab::stat_value("behavior", "very_angry"), "Very Angry") << "no translation: title case";
    EXPECT_EQ(BestiaryTab::stat_value("behavior", "%s[b]"), "%s[b]") << "never taken for a key";
}

TEST_F(Bestiary, AnOpenCardRevealsByItsKills) {
    struct Case {
        std::int64_t kills;
        std::string progress;
        int locked_tiers;
    };
    // The cases sit at the tier edges of 100, 500 and 1000 kills. At 99 all three tiers are
    // locked; at 100 the first opens and the progress aims at 500. At 1500 nothing is locked and
    // the count is held at 1000.
    const Case cases[] = {{99, "99 of 100", 3}, {100, "100 of 500", 2}, {1500, "1000 of 1000", 0}};
    for (const Case& c : cases) {
        snapshot((std::string(R"({"slime": )") + std::to_string(c.kills) + "}").c_str());
        // The card may still be open from the previous case, and toggling it again would close it
        // and leave no details to read.
        if (tab->expanded() != "slime") tab->toggle("slime");
        const std::vector<std::string> texts = tab->detail_texts("slime");
        EXPECT_EQ(count(texts, c.progress), 1) << c.kills;
        EXPECT_EQ(count(texts, "locked until"), c.locked_tiers) << c.kills;
        // The level is part of the first tier, so it shows from 100 kills on and must not leak out
        // at 99.
        EXPECT_EQ(count(texts, "Level"), c.kills >= 100 ? 1 : 0) << c.kills;
    }
    kill("slime", 0);
    EXPECT_TRUE(tab->detail_texts("slime").empty()) << "back to unknown, without details";
}

TEST_F(Bestiary, AKillRebuildsOneCardAndHiddenUpdatesBuildOnceWhenShown) {
    snapshot(R"({"slime": 1})");
    // Both counters are read after the first snapshot, so the checks measure only what each later
    // update adds.
    const int builds = tab->builds(), cards = tab->card_builds();
    kill("bat", 5);
    EXPECT_EQ(tab->builds(), builds) << "no whole build for a known monster";
    EXPECT_EQ(tab->card_builds(), cards + 1);
    // Bat had no kills before; with 5 it passes slime's 1. The move must happen without a whole
    // build.
    EXPECT_EQ(tab->card_order().front(), "bat") << "moved up by its kills";
    kill("ghost", 1);
    EXPECT_EQ(tab->builds(), builds + 1) << "a monster without a card rebuilds the list";
    // Ghost is not in the catalog, so even the full build gives it no card.
    EXPECT_EQ(tab->card("ghost"), nullptr);

    // Hiding the parent is enough: the tab has to go by whether it is visible in the tree, not by
    // its own flag.
    page->hide();
    const int hidden = tab->builds();
    kill("wolf", 1);
    kill("wolf", 2);
    snapshot(R"({"slime": 3})");
    EXPECT_EQ(tab->builds(), hidden) << "nothing built while hidden";
    page->show();
    // Two kills and a snapshot arrived while hidden, yet showing the page costs a single build
    // that takes in all of them.
    EXPECT_EQ(tab->builds(), hidden + 1);
}

}  // namespace
