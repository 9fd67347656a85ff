// Notice cards on a manual clock: queue order, de-duplication, the queue
// limit, the hold rule, the five pooled cards and their slots, and what a
// card shows.

#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/Font.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/text/IconFont.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextUtil.h"
#include "engine/ui/TextureRect.h"
#include "src/core/ui_fonts.h"
#include "src/stores/items_db.h"
#include "src/ui/notice_card.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"
#include "src/ui/system_notice_catalog.h"
#include "src/ui/ui_sound.h"
#include "tests/src/stores/sound_test_kit.h"

namespace {

using engine::Value;
using game::SystemNotice;
using Kinds = std::vector<std::string>;

// How long a card stays up when it is admitted with the full hold. A card admitted while several
// others wait gets a shorter hold and leaves sooner.
constexpr double LIFETIME = SystemNotice::FADE_IN + SystemNotice::HOLD + SystemNotice::FADE_OUT;

class SystemNoticeTest : public sound_test::SoundTree {
protected:
    // The translation server is shared by the whole process, so it is emptied before the committed
    // tables are loaded. The texts expected below are the real English ones, and TearDown empties
    // it again for the next test.
    void SetUp() override {
        auto& translations = engine::TranslationServer::get();
        translations.clear();
        translations.load_folder(std::filesystem::path(SOURCE_ROOT) / "translations");
        translations.set_locale("en");
        sound = tree.add_autoload_new<game::UISound>(std::string(game::UISound::SERVICE_NAME));
        notices = tree.add_autoload_new<SystemNotice>(std::string(SystemNotice::SERVICE_NAME));
        tree.step(0.0);
    }
    void TearDown() override { engine::TranslationServer::get().clear(); }

    // Runs frames of 10 ms for `seconds`, checking the pool bound on every one.
    void run(double seconds) {
        // Rounds to the nearest frame, so run(0.12) is 12 frames even if the product comes out a
        // hair below 12; plain truncation would lose one.
        for (int i = 0; i < static_cast<int>(seconds * 100.0 + 0.5); ++i) {
            frame_ms(10);
            ASSERT_LE(notices->visible_kinds().size(), 5u);
        }
    }
    [[nodiscard]] int shown_cards() const {
        int shown = 0;
        for (int i = 0; i < 5; ++i) shown += notices->card(i)->is_visible();
        return shown;
    }
    // Finds the cards through the parent of card(0) and by name prefix, hidden ones included. A
    // result of 5 after many notices shows that cards were reused and none was added.
    [[nodiscard]] int card_nodes() const {
        int count = 0;
        for (const auto& child : notices->card(0)->get_parent()->children())
            count += child->get_name().starts_with("SystemNoticeCard");
        return count;
    }
    void add_items_catalog() {
        items = tree.add_autoload_new<game::ItemsDB>("ItemsDB");
        tree.step(0.0);
    }

    game::UISound* sound = nullptr;
    SystemNotice* notices = nullptr;
    game::ItemsDB* items = nullptr;
};

// The notice faces and their icons share the interface faces' glyph pages: an icon on a
// button and the button's text are drawn from one page.
TEST(NoticeFontsPages, IconsAndInterfaceTextAreLaidOutOnOneGlyphPage) {
    const game::NoticeFonts fonts;
    ASSERT_TRUE(fonts.solid && fonts.bold);
    auto page_of = [](engine::Font& font, const std::string& text) -> const engine::Texture* {
        engine::TextRun run;
        run.text = text;
        run.font_size = 14;
        std::vector<engine::GlyphQuad> quads;
        font.layout(run, quads);
        return quads.empty() ? nullptr : quads.front().atlas;
    };
    const std::shared_ptr<engine::Font> text = game::UiFonts::get(game::UiFonts::BOLD);
    ASSERT_TRUE(text);
    const engine::Texture* page = page_of(*text, "Ab");
    // Needed before the comparisons: two layouts that both came out empty would give null twice
    // and look equal.
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page_of(*fonts.solid, fonts.glyph("map-pin")), page) << "an icon";
    EXPECT_EQ(page_of(*fonts.bold, "Cd"), page) << "the notice text";
}

TEST_F(SystemNoticeTest, CatalogRulesAndKeys) {
    EXPECT_EQ(game::SystemNoticeCatalog::size(), 21u);
    EXPECT_EQ(SystemNotice::title_key("level_up"), "SYSMSG_LEVEL_UP_TITLE");
    EXPECT_EQ(SystemNotice::body_key("chest_no_room"), "SYSMSG_CHEST_NO_ROOM_BODY");
    // Slots go up in steps of 74, the card height of 68 plus a gap of 6, so slot 4 is at -100 - 4
    // * 74 = -396.
    EXPECT_FLOAT_EQ(SystemNotice::slot_bottom(0), -100.0f);
    EXPECT_FLOAT_EQ(SystemNotice::slot_bottom(4), -396.0f);
    EXPECT_EQ(notices->tone_of("low_health"), engine::Color(0.92f, 0.31f, 0.31f));
    EXPECT_EQ(notices->tone_of("no_such_kind"), engine::Color(0.42f, 0.71f, 0.98f));
    EXPECT_EQ(notices->icon_of("no_such_kind"), "circle-exclamation");
    EXPECT_EQ(notices->icon_of("overweight"), "weight-hanging");

    struct HoldCase {
        std::string_view kind;
        std::size_t waiting;
        double hold;
    };
    // The rows fit one rule: the kind's base hold divided by the number waiting, but at least 0.55
    // s. With a base of 3.0, none or one waiting leaves 3.0, four give 3.0 / 4 = 0.75, and twelve
    // give 0.25, raised to 0.55. exp_gained has a base of 1.1, and "whatever" behaves as if it had
    // 3.0, so two waiting give 1.5.
    const HoldCase holds[] = {{"level_up", 0, 3.0},   {"level_up", 1, 3.0},    {"level_up", 4, 0.75},
                              {"level_up", 12, 0.55}, {"exp_gained", 1, 1.1}, {"exp_gained", 3, 0.55},
                              {"item_dropped", 2, 0.55}, {"whatever", 2, 1.5}};
    for (const auto& c : holds) EXPECT_DOUBLE_EQ(SystemNotice::hold_for(c.kind, c.waiting), c.hold) << c.kind;
}

TEST_F(SystemNoticeTest, EveryKindHasItsGlyphAndBothTexts) {
    engine::IconFont icons(library);
    auto& translations = engine::TranslationServer::get();
    for (std::size_t i = 0; i < game::SystemNoticeCatalog::size(); ++i) {
        const auto& kind = game::SystemNoticeCatalog::at(i);
        EXPECT_FALSE(icons.glyph("solid", kind.icon).empty()) << kind.icon;
        for (const char* locale : {"en", "pl"}) {
            translations.set_locale(locale);
            // A key without an entry comes back from tr() unchanged, so a result that differs from
            // the key is the proof that the text exists in that locale.
            EXPECT_NE(engine::tr(SystemNotice::title_key(kind.kind)), SystemNotice::title_key(kind.kind)) << locale;
            EXPECT_NE(engine::tr(SystemNotice::body_key(kind.kind)), SystemNotice::body_key(kind.kind)) << locale;
        }
    }
    EXPECT_FALSE(icons.glyph("solid", game::SystemNoticeCatalog::FALLBACK_ICON).empty());
}

TEST_F(SystemNoticeTest, DuplicateOfAVisibleCardIsDroppedUntilItExpires) {
    notices->show_notice("low_health");
    notices->show_notice("low_health");
    EXPECT_EQ(notices->visible_kinds(), Kinds{"low_health"});
    EXPECT_EQ(notices->waiting_count(), 0u);
    // One lifetime empties the screen because the duplicate was dropped, not queued; the extra
    // 0.05 s keeps the check off the exact moment of expiry.
    run(LIFETIME + 0.05);
    EXPECT_TRUE(notices->visible_kinds().empty());
    notices->show_notice("low_health");
    EXPECT_EQ(notices->visible_kinds(), Kinds{"low_health"});
}

TEST_F(SystemNoticeTest, OnlyTheNewestWaitingEntryIsCompared) {
    // A new notice is compared, by kind and parameters, with the visible cards and with the last
    // waiting entry. No frame runs here, so just the first call reaches a card and the later ones
    // can only wait or be dropped.
    notices->show_notice("level_up", {7});
    notices->show_notice("chest_empty");
    notices->show_notice("fishing_too_far");
    notices->show_notice("chest_empty");  // equal to an older waiting entry: waits too
    notices->show_notice("chest_empty");  // equal to the newest waiting one: dropped
    notices->show_notice("level_up", {7});  // equal to a visible card: dropped
    notices->show_notice("level_up", {8});  // another parameter: a notice of its own
    EXPECT_EQ(notices->visible_kinds(), Kinds{"level_up"});
    EXPECT_EQ(notices->waiting_kinds(), (Kinds{"chest_empty", "fishing_too_far", "chest_empty", "level_up"}));
}

TEST_F(SystemNoticeTest, SixInOneFrameAreStaggeredAndTheSixthWaitsForAFreeCard) {
    const Kinds six = {"level_up", "job_level_up", "quest_completed", "bestiary_entry", "chest_empty", "gm_moved"};
    // The first is admitted inside its own call, while nothing waits, and so keeps the full 3.0 s.
    // The other five wait for their turn, one every 0.12 s.
    for (const auto& kind : six) notices->show_notice(kind, {1});
    EXPECT_EQ(notices->visible_kinds(), Kinds{"level_up"});
    EXPECT_EQ(notices->waiting_count(), 5u);
    EXPECT_DOUBLE_EQ(notices->visible_hold(0), 3.0);
    run(0.12);
    ASSERT_EQ(notices->visible_kinds().size(), 2u);
    EXPECT_DOUBLE_EQ(notices->visible_hold(1), 0.75);  // admitted with four still waiting
    // Three more turns, at 0.24, 0.36 and 0.48 s, fill the five cards. gm_moved is next in line
    // but finds no free card.
    run(0.36);
    EXPECT_EQ(notices->visible_kinds(), (Kinds{six.begin(), six.begin() + 5}));
    EXPECT_EQ(notices->waiting_kinds(), Kinds{"gm_moved"});
    EXPECT_EQ(shown_cards(), 5);
    run(0.5);
    EXPECT_EQ(notices->waiting_count(), 1u);  // no card has expired yet
    // The second card (0.75 s hold) expires first, at 0.12 + 0.15 + 0.75 + 0.3 s.
    run(0.38);
    // The clock stands at 1.36 s, just past the 1.32 s at which the second card went. gm_moved
    // took the freed place and comes last, as the list follows the order of admission; level_up is
    // still there thanks to its full hold.
    EXPECT_EQ(notices->visible_kinds(), (Kinds{"level_up", "quest_completed", "bestiary_entry", "chest_empty",
                                               "gm_moved"}));
    EXPECT_EQ(notices->waiting_count(), 0u);
    run(4.0);
    EXPECT_TRUE(notices->visible_kinds().empty());
    EXPECT_EQ(shown_cards(), 0);
    EXPECT_EQ(card_nodes(), 5);
}

TEST_F(SystemNoticeTest, QueueKeepsTheNewestTwelve) {
    const Kinds kinds = {"level_up",       "job_level_up",   "quest_completed", "bestiary_entry", "rare_item",
                         "low_health",     "overweight",     "guild_invite",    "friend_request", "exp_gained",
                         "item_dropped",   "missing_tool",   "fishing_too_far", "action_too_far"};
    // Fourteen notices: the first takes a card and thirteen are left for a queue of twelve. The
    // oldest waiting one, job_level_up, is given up, hence begin() + 2 below.
    for (const auto& kind : kinds) notices->show_notice(kind);
    EXPECT_EQ(notices->visible_kinds(), Kinds{"level_up"});
    EXPECT_EQ(notices->waiting_kinds(), (Kinds{kinds.begin() + 2, kinds.end()}));
    EXPECT_EQ(card_nodes(), 5);
}

TEST_F(SystemNoticeTest, ShortHoldKindsUnderALongQueue) {
    notices->show_notice("chest_empty");
    // chest_empty already has its card, so all four of these wait. When exp_gained is admitted at
    // 0.12 s, three remain behind it.
    for (const char* kind : {"exp_gained", "gm_moved", "gm_summoned", "regen_aura"}) notices->show_notice(kind, {5, 2});
    run(0.12);
    ASSERT_EQ(notices->visible_kinds(), (Kinds{"chest_empty", "exp_gained"}));
    EXPECT_DOUBLE_EQ(notices->visible_hold(1), 0.55);  // 1.1 / 3 is below the shortest hold
}

TEST_F(SystemNoticeTest, CardsSitInTheirSlotsAndSlideDownWhenALowerOneExpires) {
    engine::Viewport::of_tree(&tree)->set_size({1280, 720});
    notices->show_notice("exp_gained", {10, 0});  // short hold: expires first
    notices->show_notice("level_up", {3});
    auto* lowest = notices->visible_card(0);
    EXPECT_FLOAT_EQ(lowest->get_offset(engine::SIDE_BOTTOM), SystemNotice::slot_bottom(0) + SystemNotice::LIFT);
    EXPECT_FLOAT_EQ(lowest->get_modulate().a, 0.0f);
    run(0.3);
    ASSERT_EQ(notices->visible_kinds().size(), 2u);
    auto* upper = notices->visible_card(1);
    EXPECT_FLOAT_EQ(lowest->get_modulate().a, 1.0f);
    engine::Rect2 rect = lowest->get_global_rect();
    EXPECT_FLOAT_EQ(rect.position.x, 640.0f + 310.0f);
    EXPECT_FLOAT_EQ(rect.position.y + rect.size.y, 720.0f - 100.0f);
    EXPECT_FLOAT_EQ(rect.size.x, 300.0f);
    EXPECT_FLOAT_EQ(rect.size.y, 68.0f);
    EXPECT_FLOAT_EQ(upper->get_global_rect().end().y, 720.0f - 174.0f);
    // The time is now 1.8 s. exp_gained lasted 0.15 + 1.1 + 0.3 = 1.55 s, which leaves 0.25 s for
    // the slide from 174 to 100 above the screen's lower edge.
    run(1.5);  // the short one is gone; the other slides into the lowest slot
    EXPECT_EQ(notices->visible_kinds(), Kinds{"level_up"});
    EXPECT_FLOAT_EQ(upper->get_global_rect().end().y, 720.0f - 100.0f);
    // Both pointers were taken earlier because visible_card() counts visible cards: after the
    // expiry, index 0 is the other card. The expired one is hidden, not deleted, so it can still
    // be asked.
    EXPECT_FALSE(lowest->is_visible());
}

// A screen narrower than the hotbar plus the card moves the cards left just enough to stay whole.
TEST_F(SystemNoticeTest, CardsStayWholeOnANarrowScreen) {
    notices->show_notice("level_up", {3});
    run(0.3);
    auto* card = notices->visible_card(0);
    ASSERT_NE(card, nullptr);
    // The usual left edge is width / 2 + 310, and it holds while 300 of card and 10 of margin fit
    // after it: at 1240 that is 930 + 310 = 1240. At 1220 the sum would be 1230, so the card is
    // set against the right margin, at 910. At 300 that would give -10, and centring gives 0
    // instead.
    const struct {
        int width;
        float left;
    } cases[] = {
        {1920, 960 + 310},  // room beside the hotbar
        {1240, 620 + 310},  // exactly room for the card and the gap
        {1220, 1220 - 10 - 300},
        {1100, 1100 - 10 - 300},
        {900, 900 - 10 - 300},
        {300, 0},  // too narrow even for that: centred
    };
    for (const auto& c : cases) {
        engine::Viewport::of_tree(&tree)->set_size({c.width, 720});
        const engine::Rect2 rect = card->get_global_rect();
        EXPECT_FLOAT_EQ(rect.position.x, c.left) << c.width;
        EXPECT_FLOAT_EQ(rect.size.x, 300.0f) << c.width;
    }
}

TEST_F(SystemNoticeTest, SoundPlaysWhenTheCardIsShownNotWhenQueued) {
    notices->show_notice("level_up", {2});
    notices->show_notice("low_health");
    notices->show_notice("chest_empty");
    // Only the first notice has a card so far. low_health is queued, and its warning must stay
    // unheard until its turn at 0.12 s.
    EXPECT_EQ(sound->bank().start_count("success"), 1);
    EXPECT_EQ(sound->bank().start_count("warning"), 0);
    run(0.12);
    EXPECT_EQ(sound->bank().start_count("warning"), 1);
    run(0.12);
    EXPECT_EQ(sound->bank().start_count("success") + sound->bank().start_count("warning"), 2);  // silent kind
    notices->show_notice("no_such_kind");  // fallback: silent too
    run(0.3);
    EXPECT_EQ(sound->bank().start_count("success") + sound->bank().start_count("warning"), 2);
}

TEST_F(SystemNoticeTest, TitleIsUpperCasedBodyKeepsItsCaseAndParametersStayLiteral) {
    engine::TranslationServer::get().load_csv_text("key,en\nQUEST_WOLVES,Wolves of the north\n", "test");
    notices->show_notice("quest_completed", {"QUEST_WOLVES"});
    notices->show_notice("level_up", {"{1} <b>x</b> %s"});
    run(0.2);
    auto* quest = notices->visible_card(0);
    EXPECT_EQ(quest->title_label()->get_text(), "QUEST COMPLETED");
    EXPECT_EQ(quest->body_label()->get_text(), "You completed Wolves of the north.");
    EXPECT_EQ(quest->tone(), notices->tone_of("quest_completed"));
    EXPECT_FALSE(quest->glyph_label()->get_text().empty());
    EXPECT_FALSE(quest->icon_rect()->is_visible());
    auto* level = notices->visible_card(1);
    // The parameter is put in once and not read again: its own {1} is not taken for a placeholder,
    // and the tag and the %s come out as typed.
    EXPECT_EQ(level->body_label()->get_text(), "You reached level {1} <b>x</b> %s.");

    engine::TranslationServer::get().set_locale("pl");
    notices->show_notice("fishing_too_far");
    run(0.2);
    // Capitals have to work beyond ASCII: Ł and Ć take two bytes each in UTF-8 and must come
    // through whole.
    EXPECT_EQ(notices->visible_card(2)->title_label()->get_text(), "ZA DALEKO, BY ŁOWIĆ");
}

TEST_F(SystemNoticeTest, ItemParameterShowsTheItemsNameAndIcon) {
    add_items_catalog();
    ASSERT_TRUE(items->has_def("ruby_shard"));
    const std::string name = items->get_display_name("ruby_shard");
    notices->show_notice("rare_item", {"ruby_shard"});
    // Differs from the call above by its parameter alone, which is enough not to be dropped as a
    // duplicate. A number names no item, so it is printed as it is, beside the kind's own glyph.
    notices->show_notice("rare_item", {42});
    notices->show_notice("missing_tool", {"no_such_item"});
    run(0.3);
    auto* found = notices->visible_card(0);
    EXPECT_EQ(found->title_label()->get_text(), engine::ui_text::to_upper("Rare find: " + name));
    EXPECT_EQ(found->body_label()->get_text(), "You found " + name + ".");
    EXPECT_TRUE(found->icon_rect()->is_visible());
    EXPECT_NE(found->icon_rect()->get_texture(), nullptr);
    EXPECT_EQ(found->icon_rect()->get_texture_filter(), engine::TextureFilter::NEAREST);

    auto* number = notices->visible_card(1);
    EXPECT_EQ(number->title_label()->get_text(), "RARE FIND: 42");
    EXPECT_FALSE(number->icon_rect()->is_visible());
    engine::IconFont icons(library);
    EXPECT_EQ(number->glyph_label()->get_text(), icons.glyph("solid", "gem"));

    auto* unknown = notices->visible_card(2);
    EXPECT_EQ(unknown->body_label()->get_text(), "You need no_such_item for this.");
    EXPECT_FALSE(unknown->icon_rect()->is_visible());  // no picture: the kind's glyph
}

TEST_F(SystemNoticeTest, EmptyKindAndOddParameters) {
    notices->show_notice("");
    EXPECT_TRUE(notices->visible_kinds().empty());
    // Parameters that are not a list count as none, so the placeholder {0} stays in the text; the
    // notice itself is still shown.
    notices->show_notice("level_up", Value("not a list"));
    run(0.2);
    ASSERT_EQ(notices->visible_kinds(), Kinds{"level_up"});
    EXPECT_EQ(notices->visible_card(0)->body_label()->get_text(), "You reached level {0}.");
    notices->show_notice("brand_new_kind", {1});
    run(0.2);
    EXPECT_EQ(notices->visible_card(1)->title_label()->get_text(), "SYSMSG_BRAND_NEW_KIND_TITLE");
    EXPECT_EQ(notices->visible_card(1)->tone(), notices->tone_of("info"));
}

TEST_F(SystemNoticeTest, WorksWithoutTheSoundService) {
    // remove_child hands the node over, and owned keeps it alive outside the tree until the test
    // body ends. The notice has to appear with nobody there to play its sound.
    auto owned = tree.get_root()->remove_child(sound);
    notices->show_notice("level_up", {3});
    run(0.2);
    EXPECT_EQ(notices->visible_kinds(), Kinds{"level_up"});
}

}  // namespace

// Without the service, windows that ask for the fonts share one set while any holds it,
// instead of each reading the font files and filling glyph pages of its own.
TEST(SystemNoticeFonts, WithoutTheServiceOneSetIsSharedWhileHeld) {
    engine::SceneTree tree;  // no SystemNotice in it
    auto first = SystemNotice::fonts();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SystemNotice::fonts(), first);
    EXPECT_EQ(SystemNotice::fonts()->solid, first->solid);
    // first was the last holder, so the set is released here. The new one is not compared with the
    // old address, which the allocator may hand out again.
    first.reset();
    const auto again = SystemNotice::fonts();  // none held: a fresh set, also shared from now on
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(SystemNotice::fonts(), again);
}
