// The hover card in the game scene against the stand-in server: the delay and its
// restart, the transparent measuring frame, a new card when the talk range or the
// language changes, the object card with and without a required tool, and where the
// card goes near the screen's edges.

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/render/Viewport.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "src/entities/local_player.h"
#include "src/entities/npc_entity.h"
#include "src/stores/actions.h"
#include "src/stores/items_db.h"
#include "src/ui/overlays/interactive_object_info.h"
#include "src/ui/overlays/interactive_object_tooltip.h"
#include "tests/support/fixtures/game_scene_fixture.h"
#include "tests/support/fixtures/sprite_object_priming.h"

namespace {

using engine::Control;
using engine::Value;
using engine::Vector2;
using game::InteractiveObjectTooltip;

// Moves the pointer over NPCs and objects in a game scene, steps frames of a fixed length and
// reads back the hover card that appears. The fixture spawns a player with two NPCs close by; a
// test points first and then waits, because the card depends on how long the pointer has rested on
// one target. The card is built transparent and shown a frame later, so helpers step once more
// after the delay. The last two tests use no scene and call the placement and the content lookup
// directly.
Value pos(int x, int y, int z = 0) { return {{"x", x}, {"y", y}, {"z", z}}; }
constexpr int SPAWN_X = 10, SPAWN_Y = 12;  // where the fixture's character spawns
// Short enough to stop just before the card is built: eight frames make 0.4 s with no card yet,
// and the ninth, at 0.45 s, builds it.
constexpr double FRAME = 0.05;

// Every control of a card, the card first.
void collect(Control* control, std::vector<Control*>& out) {
    // Parents come before their children. A child that is not a Control is skipped together with
    // everything below it.
    out.push_back(control);
    for (const auto& child : control->children())
        if (auto* c = dynamic_cast<Control*>(child.get())) collect(c, out);
}
// Counts the rules at any depth of the card, so the tests do not depend on which container holds
// them.
int separators(Control* card) {
    std::vector<Control*> all;
    collect(card, all);
    int n = 0;
    for (Control* c : all) n += dynamic_cast<engine::HSeparator*>(c) != nullptr;
    return n;
}
std::string text_of(Control* card, const char* name) {
    auto* label = dynamic_cast<engine::Label*>(card->find_child(name, true));
    return label ? label->get_text() : "<none>";
}

class HoverCard : public testfixture::GameSceneFixture {
protected:
    // The input state is reset before anything else, and both stores are added before the
    // character spawns and the scene is entered. The ASSERTs stop the setup before a null scene is
    // used.
    void SetUp() override {
        GameSceneFixture::SetUp();
        engine::Input::get().reset();
        tree->add_autoload_new<game::Actions>("Actions");
        tree->add_autoload_new<game::ItemsDB>("ItemsDB");
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        reg = scene->entity_manager();
        // Pins the player's cell so that distances are known: NPC 50 is two cells away, NPC 53
        // three across and two down.
        reg->local_player()->authoritative_grid = {SPAWN_X, SPAWN_Y};
        // NPC 53 is sent without a name_key on purpose; its card is expected to show "Smith", made
        // from the npc_id "smith".
        ASSERT_TRUE(send_update({{"npcs", Value::array({{{"id", 50}, {"npc_id", "elder"}, {"name_key", "NPC_NAME_ELDER"},
                                                         {"position", pos(SPAWN_X + 2, SPAWN_Y)}},
                                                        {{"id", 53}, {"npc_id", "smith"}, {"position", pos(SPAWN_X + 3, SPAWN_Y + 2)}}})}}));
        settle(3);
    }
    void TearDown() override {
        engine::Input::get().reset();
        GameSceneFixture::TearDown();
    }
    // Turns a world position into a screen position through the map's canvas transform, since
    // mouse events are in screen space. The screen position is returned so that a test can work
    // out where the card belongs.
    Vector2 point_at(Vector2 world) {
        engine::InputEventMouseMotion motion;
        motion.position = scene->game_map()->get_canvas_transform().xform(world);
        tree->push_input(motion);
        return motion.position;
    }
    Vector2 point_at_npc(std::int64_t id) { return point_at(reg->npcs.at(id)->get_global_position()); }
    // Frames of FRAME seconds until `seconds` have passed.
    void wait(double seconds) {
        // The small tolerance absorbs rounding: adding 0.05 eight times can end just under 0.4,
        // and without it the loop would run a ninth frame and build the card too early.
        for (double t = 0; t < seconds - 1e-9; t += FRAME) step(FRAME);
    }
    [[nodiscard]] InteractiveObjectTooltip* layer() const {
        return dynamic_cast<InteractiveObjectTooltip*>(reg->object_tooltip());
    }
    // Null both before the layer exists and while no card is up, so tests can ask at any moment.
    [[nodiscard]] Control* card() const { return layer() ? layer()->card() : nullptr; }
    // Rests on the target until its card is shown.
    Control* shown_card() {
        // The delay builds the card at zero alpha; the extra frame lets it be measured and made
        // visible.
        wait(InteractiveObjectTooltip::HOVER_DELAY);
        step(FRAME);
        return card();
    }

    game::GameRoot* scene = nullptr;
    game::EntityManager* reg = nullptr;
};

TEST_F(HoverCard, ItWaitsIsMeasuredTransparentThenShowsBesideThePointer) {
    point_at_npc(50);
    wait(0.4);
    ASSERT_NE(layer(), nullptr);
    EXPECT_EQ(card(), nullptr);
    point_at_npc(53);  // another NPC restarts the delay
    // The pointer has now been over NPCs for 0.8 s in total, longer than the delay, so a card
    // still missing shows that the count began again at the second NPC.
    wait(0.4);
    EXPECT_EQ(card(), nullptr);
    step(FRAME);  // 0.45 s on this NPC: built, not yet seen
    ASSERT_NE(card(), nullptr);
    EXPECT_FLOAT_EQ(card()->get_modulate().a, 0.0f);
    // Points at the same NPC again to get the cursor's screen position for the placement check;
    // the target is unchanged, so the card is kept.
    const Vector2 cursor = point_at_npc(53);
    step(FRAME);
    EXPECT_FLOAT_EQ(card()->get_modulate().a, 1.0f);
    // The expected place is computed from the card's final size, which is why the card has to be
    // laid out before it is seen.
    EXPECT_EQ(card()->get_position(), InteractiveObjectTooltip::place(cursor, card()->get_size(),
                                                                      scene->get_viewport()->get_visible_rect().size));
    EXPECT_GE(card()->get_size().x, InteractiveObjectTooltip::WIDTH);
    EXPECT_EQ(text_of(card(), "ObjectName"), "Smith");
    EXPECT_EQ(text_of(card(), "Category"), engine::tr("OBJECT_TOOLTIP_NPC_CATEGORY"));
    EXPECT_EQ(text_of(card(), "Description"), engine::tr("OBJECT_TOOLTIP_NPC_TALK"));  // three cells away
    // The card never takes the pointer.
    std::vector<Control*> all;
    collect(card(), all);
    for (Control* c : all) EXPECT_EQ(c->get_mouse_filter(), Control::MouseFilter::IGNORE) << c->get_name();
}

TEST_F(HoverCard, WalkingIntoTalkRangeOrChangingTheLanguageMakesANewCardAfterTheDelay) {
    // Player at SPAWN_X - 4 and NPC at SPAWN_X + 2 are six cells apart, too far to talk.
    reg->local_player()->authoritative_grid = {SPAWN_X - 4, SPAWN_Y};
    point_at_npc(50);
    ASSERT_NE(shown_card(), nullptr);
    EXPECT_EQ(text_of(card(), "Description"), engine::tr("NPC_DIALOG_APPROACH_CLOSER"));
    EXPECT_EQ(text_of(card(), "ObjectName"), engine::tr("NPC_NAME_ELDER"));

    // The pointer stays still here. The change of range alone must drop the card within a frame
    // and make it wait out the delay again.
    reg->local_player()->authoritative_grid = {SPAWN_X, SPAWN_Y};
    step(FRAME);
    EXPECT_EQ(card(), nullptr);
    ASSERT_NE(shown_card(), nullptr);
    EXPECT_EQ(text_of(card(), "Description"), engine::tr("OBJECT_TOOLTIP_NPC_TALK"));

    const std::string english = text_of(card(), "Description");
    global->change_language("pl");
    step(FRAME);
    EXPECT_EQ(card(), nullptr);
    ASSERT_NE(shown_card(), nullptr);
    EXPECT_EQ(text_of(card(), "Description"), engine::tr("OBJECT_TOOLTIP_NPC_TALK"));
    // Without this check, a card and a lookup that both stayed in English would pass the line
    // above.
    EXPECT_NE(text_of(card(), "Description"), english);
    // English is put back because other expectations hold literal English text, such as "Requires:
    // ".
    global->change_language("en");
}

TEST_F(HoverCard, AnObjectCardNamesTheToolItsActionNeedsUnderASecondRule) {
    auto* db = dynamic_cast<game::SpriteObjectDB*>(tree->get_autoload(game::SpriteObjectDB::NODE_NAME));
    // Two objects: 9101 with action 2, which needs an axe, and a name with markup in it; 9103 with
    // action 1, which needs no tool.
    testfixture::prime_plain_objects(
        *db, R"([{"id": 9101, "action": {"id": 2}, "names": {"en": "Old <b>oak</b>"}}, {"id": 9103, "action": {"id": 1}}])");
    const engine::Vector2i oak{SPAWN_X + 1, SPAWN_Y + 3}, door{SPAWN_X - 1, SPAWN_Y + 3};
    // The list is flat, three numbers to an object: id, x, y.
    testfixture::place_objects(*scene->sprite_objects(), {9101, oak.x, oak.y, 9103, door.x, door.y});
    settle(2);
    point_at(game::Entity::cell_centre(oak));
    ASSERT_NE(shown_card(), nullptr);
    EXPECT_EQ(text_of(card(), "ObjectName"), "Old <b>oak</b>");  // plain text, never markup
    EXPECT_EQ(text_of(card(), "Description"), engine::tr("ACTION_2_DESC"));
    EXPECT_EQ(text_of(card(), "RequiredTool"), "Requires: " + engine::tr("ITEMS_WOODCUTTER_AXE"));
    EXPECT_EQ(text_of(card(), "Category"), engine::tr("OBJECT_TOOLTIP_TYPE"));
    EXPECT_TRUE(dynamic_cast<engine::Label*>(card()->find_child("Category", true))->is_uppercase());
    EXPECT_NE(dynamic_cast<engine::TextureRect*>(card()->find_child("ObjectPicture", true))->get_texture(), nullptr);
    // One rule belongs to every object card here, the second comes with the tool line; the door
    // below has just the first.
    EXPECT_EQ(separators(card()), 2);

    point_at(game::Entity::cell_centre(door));
    step(FRAME);
    EXPECT_EQ(card(), nullptr);
    ASSERT_NE(shown_card(), nullptr);
    EXPECT_EQ(separators(card()), 1);
    EXPECT_EQ(card()->find_child("RequiredTool", true), nullptr);
}

TEST(HoverCardPlace, TheCardFlipsNearTheEdgesAndStaysOnScreen) {
    const Vector2 screen{1280, 720};
    struct Case {
        const char* what;
        Vector2 cursor, size, expected;
    };
    // The card goes 20 px right of and below the pointer, rounded: 300.4 + 20 gives 320 and 200.6
    // + 20 gives 221. If it would cross the far edge it flips to 16 px before the pointer: 1180 +
    // 20 + 340 is beyond 1280, so x is 824. If the flipped place is off screen too, as with 300 -
    // 900 - 16, it is held at 8.
    const std::vector<Case> cases = {
        {"room to the right and below", {300.4f, 200.6f}, {340, 120}, {320, 221}},
        {"100 px from the right edge: left of the pointer", {1180, 200}, {340, 120}, {1180 - 340 - 16, 220}},
        {"near the bottom: above the pointer", {300, 680}, {340, 120}, {320, 680 - 120 - 16}},
        {"taller than the screen: pinned 8 px below the top", {300, 300}, {340, 900}, {320, 8}},
        {"wider than the screen: pinned 8 px from the left", {100, 100}, {1400, 100}, {8, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(InteractiveObjectTooltip::place(c.cursor, c.size, screen), c.expected);
    }
}

TEST(HoverCardInfoTest, AVanishedNPCGivesEmptyContents) {
    // The target has a key but the lookup gets a null pointer, as when the NPC goes while its card
    // is waiting. The answer must be blank fields, not a crash.
    game::HoverCardTarget target;
    target.key = "npc:7:true:0";
    const game::HoverCardInfo info = game::InteractiveObjectInfo::resolve(target, nullptr);
    EXPECT_TRUE(info.title.empty());
    EXPECT_EQ(info.texture, nullptr);
    EXPECT_FALSE(info.category.has_value());
    EXPECT_TRUE(info.description.empty());
}

}  // namespace
