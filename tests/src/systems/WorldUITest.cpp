// The world overlay's overhead displays through the real game scene: one for every
// character the registry spawns, frame styles, the name line with its guild plate,
// the title row, display settings (the interface scale leaves it alone), placement over the head, and
// the bars (damage ghost, shield segment, mana row, progress channels, energy).

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Font.h"
#include "engine/render/Viewport.h"
#include "engine/ui/StyleBoxFlat.h"
#include "tests/src/systems/world_ui_fixture.h"

namespace {

using engine::Value;
using engine::Vector2;

class WorldUITest : public testfixture::WorldUIFixture {};

// A monster's class, as the server words it, colours its name and picks its frame; a later
// update that changes the class restyles both.
TEST_F(WorldUITest, BossAndEventMonstersGetTheirNameColourAndFrame) {
    struct Case {
        const char* classification;
        bool coloured;
        engine::Color colour;
        const char* badge;
    };
    const Case cases[] = {
        {"boss", true, game::Monster::CLASSIFICATION_BOSS_COLOR, "BadgeBossAggressive.png"},
        {" Boss ", true, game::Monster::CLASSIFICATION_BOSS_COLOR, "BadgeBossAggressive.png"},
        {"EVENT", true, game::Monster::CLASSIFICATION_EVENT_COLOR, "BadgeMonsterAggressive.png"},
        {"normal", false, {}, "BadgeMonsterAggressive.png"},
    };
    ASSERT_TRUE(send_update({{"monsters", Value::array({{{"id", 60}, {"monster_id", "wolf"}, {"position", pos(11, 12)},
                                                         {"behavior", "aggressive"}}})}}));
    game::Monster* wolf = monster(60);
    ASSERT_NE(wolf, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classification);
        ASSERT_TRUE(send_update({{"monsters", Value::array({{{"id", 60}, {"classification", c.classification}}})}}));
        engine::Label* name = record(wolf)->name.get();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->has_theme_color_override("font_color"), c.coloured);
        if (c.coloured) {
            EXPECT_EQ(name->get_theme_color("font_color"), c.colour);
        }
        EXPECT_EQ(record(wolf)->badge->get_texture(), bar(c.badge));
    }
}

TEST_F(WorldUITest, EveryCharacterTheRegistrySpawnsGetsADisplayAndLosesItWithTheNode) {
    ASSERT_TRUE(send_update(
        {{"players", Value::array({{{"id", 21}, {"name", "Bo"}, {"position", pos(9, 12)}, {"hp", 30}, {"max_hp", 60},
                                    {"party_name", "Wolves"}, {"guild_tag", "ABC"}}})},
         {"monsters", Value::array({{{"id", 60}, {"monster_id", "wolf"}, {"position", pos(11, 12)}, {"level", 7},
                                     {"behavior", "aggressive"}, {"classification", "boss"}}})},
         {"npcs", Value::array({{{"id", 70}, {"npc_id", "smith"}, {"name", "Smith"}, {"position", pos(8, 12)}}})}}));
    game::LocalPlayer* me = scene->local_player();
    game::RemotePlayer* bo = other(21);
    game::Monster* wolf = monster(60);
    game::NPCEntity* smith = reg->npcs.begin()->second.get();
    ASSERT_TRUE(me && bo && wolf && smith);
    EXPECT_EQ(ui->record_count(), 4u);
    for (game::Entity* e : std::initializer_list<game::Entity*>{me, bo, wolf, smith})
        EXPECT_EQ(e->ui_ref.lock().get(), record(e)) << e->get_name();

    EXPECT_EQ(record(bo)->name->get_text(), "Bo");
    EXPECT_EQ(record(bo)->party_name->get_text(), "Wolves");
    EXPECT_TRUE(record(bo)->guild_tag_label->is_visible());
    EXPECT_EQ(record(bo)->hp->get_value(), 30.0);
    EXPECT_EQ(record(bo)->hp->get_max(), 60.0);
    EXPECT_EQ(record(wolf)->party_name->get_text(),
              engine::TextFormat::format(engine::tr("ENTITY_LEVEL"), Value::array({7})));
    EXPECT_NE(record(wolf)->party_name->get_text(), "ENTITY_LEVEL");
    EXPECT_EQ(record(wolf)->badge->get_texture(), bar("BadgeBossAggressive.png"));
    EXPECT_EQ(record(smith)->name->get_theme_color("font_color"), engine::Color::from_rgba8(0xed, 0xd4, 0xa1));
    EXPECT_TRUE(record(me)->mana_known);

    // Death plates and the local countdown go through the name line.
    ASSERT_TRUE(players(Value::array({{{"id", 21}, {"is_dead", true}}})));
    EXPECT_EQ(record(bo)->name->get_text(), "Bo (" + engine::tr("DEATH_LABEL") + ")");
    reg->set_local_respawn_countdown(9);
    EXPECT_NE(record(me)->name->get_text().find('9'), std::string::npos);
    reg->set_local_respawn_countdown(0);
    EXPECT_EQ(record(me)->name->get_text(), me->player_name);

    // A monster removed at once takes its display along; a node freed behind the
    // overlay's back loses its display on the next frame with a camera.
    engine::ObjectRef<engine::Control> wolf_display = record(wolf)->instance.get();
    reg->on_entity_removed(60, "monster", "death_cleanup");
    EXPECT_EQ(record(wolf), nullptr);
    engine::ObjectRef<engine::Control> bo_display = record(bo)->instance.get();
    bo->queue_free();
    step(1.0 / 60.0);
    step(1.0 / 60.0);
    EXPECT_FALSE(wolf_display.get());
    EXPECT_FALSE(bo_display.get());
    EXPECT_EQ(ui->record_count(), 2u);

    // Every 60th frame the container drops what no record holds, but not texts or presenters.
    engine::ObjectRef<engine::Node> stray = ui->container()->add_new<engine::Control>("Stray");
    engine::ObjectRef<engine::Node> kept = ui->container()->add_new<engine::Control>("Presenter");
    kept->set_meta("transient_world_ui", true);
    engine::ObjectRef<engine::Label> text = ui->show_floating_text(me, "1", {1, 1, 1, 1});
    for (int i = 0; i < 61; ++i) step(1.0 / 600.0);
    EXPECT_FALSE(stray.get());
    EXPECT_TRUE(kept.get());
    EXPECT_EQ(text->get_parent(), ui->container());
    EXPECT_TRUE(record(me)->instance.get());
}

TEST_F(WorldUITest, FrameStylesFollowTypeBehaviourBossAndParty) {
    ASSERT_TRUE(players(Value::array({{{"id", 21}, {"name", "Bo"}, {"position", pos(9, 12)}}})));
    game::RemotePlayer* bo = other(21);
    struct Case {
        const char* type;
        const char* behavior;
        bool boss, party;
        const char *empty, *full, *badge;
    };
    const Case cases[] = {
        {"player", "", false, false, "HpBarEmpty.png", "HpBarFull.png", "BadgePlayer.png"},
        {"player", "", false, true, "PartyBarEmpty.png", "PartyBarFull.png", "BadgePlayer.png"},
        {"npc", "", false, false, "NpcBarEmpty.png", "NpcBarFull.png", "BadgeNpc.png"},
        {"monster", "aggressive", false, false, "EnemyBarEmpty.png", "EnemyBarFull.png", "BadgeMonsterAggressive.png"},
        {"monster", "aggressive", true, false, "EnemyBarEmpty.png", "EnemyBarFull.png", "BadgeBossAggressive.png"},
        {"monster", "warning", true, false, "WarningBarEmpty.png", "WarningBarFull.png", "BadgeBoss.png"},
        {"monster", "passive", true, false, "HpBarEmpty.png", "HpBarFull.png", "BadgeBoss.png"},
        {"monster", "sleepy", false, false, "HpBarEmpty.png", "HpBarFull.png", "BadgeMonster.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.behavior);
        ui->create_entity_ui(bo, "Bo", 100, c.type, -1, "", c.behavior);
        ui->set_entity_boss(bo, c.boss);
        ui->set_entity_party_style(bo, c.party);
        game::EntityUIRecord* r = record(bo);
        EXPECT_EQ(r->hp_ghost->get_under_texture(), bar(c.empty));
        EXPECT_EQ(r->hp->get_progress_texture(), bar(c.full));
        EXPECT_EQ(r->hp_ghost->get_progress_texture(), bar("GhostBar.png"));
        EXPECT_EQ(r->badge->get_texture(), bar(c.badge));
    }
    // Leaving a party gives the plain name colour, also to one that never was in one.
    ui->set_entity_party_style(bo, false);
    EXPECT_EQ(record(bo)->name->get_theme_color("font_color"), game::WorldUI::NORMAL_NAME_COLOR);
    // A second display replaces the first, which goes at the end of the frame.
    engine::ObjectRef<engine::Control> first = record(bo)->instance.get();
    ui->create_entity_ui(bo, "Bo again", 100);
    EXPECT_TRUE(first.get() && first->is_queued_for_deletion());
    EXPECT_EQ(record(bo)->name->get_text(), "Bo again");
    EXPECT_EQ(record(bo)->party_name.get(), nullptr);  // -1 HP: full bar, no title (nor its row)
    EXPECT_EQ(record(bo)->hp->get_value(), 100.0);
}

TEST_F(WorldUITest, DisplaySettingsClampFontsSnapTheBarScaleAndCancelTheInterfaceScale) {
    game::LocalPlayer* me = scene->local_player();
    ui->update_entity_guild_tag(me, "KNT");
    ui->update_entity_party_name(me, "Wolves");
    struct FontCase {
        int setting, name, tag;
    };
    for (const FontCase c : {FontCase{20, 16, 11}, FontCase{5, 8, 8}, FontCase{13, 13, 8}}) {
        global->save_general_setting("entity_name_font_size", c.setting);
        EXPECT_EQ(record(me)->name->get_theme_font_size("font_size"), c.name) << c.setting;
        EXPECT_EQ(record(me)->guild_tag_label->get_theme_font_size("font_size"), c.tag) << c.setting;
    }
    global->save_general_setting("entity_party_name_font_size", 30);
    EXPECT_EQ(record(me)->party_name->get_theme_font_size("font_size"), 16);

    const float top_at_one = static_cast<float>(record(me)->bars_top);
    const float name_at_one = record(me)->name->get_position().y;
    struct ScaleCase {
        double setting;
        float scale;
    };
    for (const ScaleCase c : {ScaleCase{1.25, 1.0f}, ScaleCase{1.3, 1.5f}, ScaleCase{2.0, 2.0f}}) {
        global->save_general_setting("entity_bar_scale", c.setting);
        EXPECT_FLOAT_EQ(record(me)->hp->get_scale().x, c.scale) << c.setting;
        EXPECT_FLOAT_EQ(record(me)->badge->get_scale().y, c.scale) << c.setting;
    }
    // Doubled about the frame's centre: the centre stays, the top rises and the name with it.
    game::EntityUIRecord* r = record(me);
    const auto centre = [](const engine::Control* c) { return c->get_position() + c->get_pivot_offset(); };
    EXPECT_EQ(centre(r->hp.get()), centre(r->mana.get()));
    EXPECT_EQ(centre(r->hp.get()), centre(r->badge.get()));
    EXPECT_LT(r->bars_top, top_at_one);
    EXPECT_FLOAT_EQ(name_at_one - r->name->get_position().y, top_at_one - static_cast<float>(r->bars_top));

    // The interface scale magnifies the interface's canvas only: the world overlay keeps its size
    // (a counter-scale here once shrank every plate to half at scale 2).
    global->save_general_setting("ui_scale", 2.0);
    EXPECT_FLOAT_EQ(r->instance->get_scale().x, 1.0f);
    engine::Label* text = ui->show_floating_text(me, "12", {1, 1, 1, 1});
    EXPECT_FLOAT_EQ(text->get_scale().y, 1.0f);
    global->save_general_setting("ui_scale", 1.0);
    EXPECT_FLOAT_EQ(r->instance->get_scale().x, 1.0f);
}

TEST_F(WorldUITest, TheDisplaySitsHalfATileAboveItsAnchorOnWholePixels) {
    struct Case {
        double bars_top;
        float zoom;
        float lift;
    };
    // ceil(-16 × zoom − bars_top): the step to a whole unit goes toward the entity.
    for (const Case c : {Case{-1, 1, -15}, Case{-1, 2, -31}, Case{-1.5, 1, -14}, Case{0, 1.5f, -24}}) {
        game::EntityUIRecord record;
        record.bars_top = c.bars_top;
        EXPECT_FLOAT_EQ(game::WorldUI::overhead_lift(record, c.zoom), c.lift) << c.bars_top << " " << c.zoom;
    }
    game::LocalPlayer* me = scene->local_player();
    const engine::Camera2D* camera = engine::Viewport::of_tree(tree.get())->get_camera_2d();
    ASSERT_NE(camera, nullptr);
    step(1.0 / 60.0);
    game::EntityUIRecord* r = record(me);
    const Vector2 screen = ui->world_to_screen(me->overlay_world_position(), camera);
    const Vector2 expected = screen + Vector2{0, game::WorldUI::overhead_lift(*r, camera->get_zoom().y)};
    EXPECT_EQ(r->instance->get_position(), expected);
    // The bars' top edge lands on the top edge of the entity's tile.
    const float bars_on_screen = r->instance->get_position().y + static_cast<float>(r->bars_top);
    EXPECT_NEAR(bars_on_screen, screen.y - game::Entity::TILE_SIZE * 0.5f * camera->get_zoom().y, 1.0f);
    EXPECT_EQ(std::round(r->instance->get_position().x), r->instance->get_position().x);
}

// Each frame the displays follow that frame's view size, zoom and camera, and one whose reach
// misses the view is left out of the walk.
TEST_F(WorldUITest, DisplaysFollowEachFramesViewAndLeaveTheWalkOffIt) {
    game::LocalPlayer* me = scene->local_player();
    engine::Viewport* view = engine::Viewport::of_tree(tree.get());
    engine::Camera2D* camera = view->get_camera_2d();
    ASSERT_NE(camera, nullptr);
    const Vector2 at = me->get_global_position() / game::Entity::TILE_SIZE;
    const int tx = static_cast<int>(std::floor(at.x)), ty = static_cast<int>(std::floor(at.y));
    ASSERT_TRUE(players(Value::array({{{"id", 21}, {"name", "Bo"}, {"position", pos(tx + 20, ty)}}})));
    frames(1.0);
    game::RemotePlayer* bo = other(21);
    ASSERT_NE(bo, nullptr);
    struct Case {
        engine::Vector2i size;
        float zoom;
        bool bo_seen;
    };
    // Bo stands 640 world units right of the camera: past a 64-wide view's reach, inside a wide
    // one's unless the zoom doubles the distance.
    for (const Case c : {Case{{1280, 720}, 1.0f, true}, Case{{64, 64}, 1.0f, false}, Case{{1280, 720}, 2.0f, false},
                         Case{{1280, 720}, 1.25f, true},
                         Case{{640, 360}, 0.5f, true}, Case{{64, 64}, 2.0f, false}, Case{{800, 600}, 1.0f, true}}) {
        view->set_size(c.size);
        camera->set_zoom({c.zoom, c.zoom});
        frames(0.25);
        const Vector2 half = view->get_visible_rect().size * 0.5f, centre = camera->get_screen_center_position();
        for (const game::Entity* entity : {static_cast<const game::Entity*>(me), static_cast<const game::Entity*>(bo)}) {
            game::EntityUIRecord* r = record(entity);
            ASSERT_NE(r, nullptr);
            const Vector2 d = entity->overlay_world_position() - centre;
            const Vector2 screen{std::round(half.x + d.x * c.zoom), std::round(half.y + d.y * c.zoom)};
            const Vector2 lifted = screen + Vector2{0, game::WorldUI::overhead_lift(*r, c.zoom)};
            EXPECT_EQ(r->instance->get_position(), lifted)
                << c.size.x << "x" << c.size.y << " zoom " << c.zoom << " " << entity->get_name();
            EXPECT_EQ(ui->world_to_screen(entity->overlay_world_position(), camera), screen);
            const bool seen = entity == me || c.bo_seen;
            EXPECT_EQ(r->instance->get_visibility_layer(), seen ? 1u : 0u)
                << c.size.x << "x" << c.size.y << " zoom " << c.zoom << " " << entity->get_name();
        }
    }
}

TEST_F(WorldUITest, TheGuildPlateSitsLeftOfTheNameOnTheMiddleOfItsCapitals) {
    game::LocalPlayer* me = scene->local_player();
    ui->update_entity_guild_tag(me, "KNT");
    game::EntityUIRecord* r = record(me);
    engine::Label* tag = r->guild_tag_label.get();
    engine::Label* name = r->name.get();
    ASSERT_TRUE(tag->is_visible());
    const auto font = name->get_theme_font("font");
    ASSERT_NE(font, nullptr);
    const auto cap = [&](int size) {
        std::vector<engine::GlyphQuad> quads;
        engine::TextRun run;
        run.text = "H";
        run.font_size = size;
        font->layout(run, quads);
        return -quads.front().rect.position.y;
    };
    engine::TextRun run;
    run.text = name->get_text();
    run.font_size = name->get_theme_font_size("font_size");
    const float first_letter = name->get_position().x + (name->get_size().x - font->get_string_size(run).x) / 2;
    EXPECT_NEAR(tag->get_position().x + tag->get_size().x, first_letter - game::WorldUI::GUILD_TAG_GAP, 1.0f);
    EXPECT_FLOAT_EQ(tag->get_size().x, std::round(tag->get_size().x));
    const int name_size = run.font_size, tag_size = tag->get_theme_font_size("font_size");
    const float name_middle = name->get_position().y + font->get_ascent(name_size) - cap(name_size) / 2;
    const float tag_middle = tag->get_position().y + font->get_ascent(tag_size) - cap(tag_size) / 2;
    EXPECT_NEAR(name_middle, tag_middle, 1.0f);
    // The plate reaches 3 above the tag's capitals and 3 below its baseline.
    auto* backing = dynamic_cast<engine::Control*>(tag->find_child(game::WorldUI::GUILD_PLATE_NODE, false));
    ASSERT_NE(backing, nullptr);
    EXPECT_EQ(backing->get_size(), tag->get_size());
    auto plate = std::dynamic_pointer_cast<engine::StyleBoxFlat>(backing->get_theme_stylebox("panel"));
    ASSERT_NE(plate, nullptr);
    const float drawn_top = tag->get_position().y - plate->get_expand_margin(engine::SIDE_TOP);
    EXPECT_NEAR(drawn_top, tag->get_position().y + font->get_ascent(tag_size) - cap(tag_size) - 3, 0.01f);

    // Hidden with the display, back with it; an empty tag hides the plate.
    ui->set_entity_visibility(me, false);
    EXPECT_FALSE(tag->is_visible());
    ui->set_entity_visibility(me, true);
    EXPECT_TRUE(tag->is_visible());
    ui->update_entity_guild_tag(me, "");
    EXPECT_FALSE(tag->is_visible());
}

TEST_F(WorldUITest, TheGhostHoldsThenDrainsAndTheScaleFollowsIt) {
    game::LocalPlayer* me = scene->local_player();
    ui->update_entity_hp(me, 100, 100, true);
    ui->update_entity_shield(me, 20);  // a shield's gain is silent
    game::EntityUIRecord* r = record(me);
    EXPECT_FALSE(r->ghost_active);
    EXPECT_DOUBLE_EQ(r->hp->get_max(), 120.0);
    ui->update_entity_shield(me, 0, false);
    ui->update_entity_hp(me, 90, 100);
    EXPECT_TRUE(r->ghost_active);
    EXPECT_DOUBLE_EQ(*r->ghost_value, 120.0);
    frames(0.45);
    EXPECT_DOUBLE_EQ(r->hp_ghost->get_value(), 120.0);  // holding
    EXPECT_DOUBLE_EQ(r->hp->get_max(), 120.0);
    frames(0.5 + 0.125 - 0.45);
    EXPECT_GT(*r->ghost_value, 90.0);
    EXPECT_LT(*r->ghost_value, 120.0);
    EXPECT_DOUBLE_EQ(r->hp->get_max(), std::max(100.0, *r->ghost_value));  // no jump: the scale follows
    frames(0.2);
    EXPECT_FALSE(r->ghost_active);
    EXPECT_DOUBLE_EQ(r->hp->get_max(), 100.0);
    EXPECT_DOUBLE_EQ(r->hp_ghost->get_value(), 90.0);

    // A shield lengthens the bar: 80 of 100 with 50 shield is drawn on a scale of 130.
    ui->update_entity_hp(me, 80, 100, true);
    ui->update_entity_shield(me, 50);
    EXPECT_DOUBLE_EQ(r->hp->get_max(), 130.0);
    EXPECT_DOUBLE_EQ(r->hp->get_value(), 80.0);
    EXPECT_DOUBLE_EQ(r->shield->get_value(), 130.0);
    EXPECT_TRUE(r->shield->is_visible());
    // Rises, silent drops and a negative shield show no ghost; the latter hides the segment.
    ui->update_entity_hp(me, 90, 100);
    ui->update_entity_hp(me, 40, 100, true);
    ui->update_entity_shield(me, -5);
    EXPECT_FALSE(r->ghost_active);
    EXPECT_DOUBLE_EQ(r->shield_value, 0.0);
    EXPECT_FALSE(r->shield->is_visible());
    // A partial delta keeps what it does not name; one without either key does nothing.
    ui->apply_entity_hp_delta(me, {{"max_hp", 200}}, true);
    EXPECT_DOUBLE_EQ(r->cur_hp, 40.0);
    ui->apply_entity_hp_delta(me, {{"mana", 3}});
    EXPECT_DOUBLE_EQ(r->true_max_hp, 200.0);
}

TEST_F(WorldUITest, ProgressChannelsDrawTheLatestStartAndGiveWayToTheNewestLiveOne) {
    game::LocalPlayer* me = scene->local_player();  // mana known: progress in the action row
    game::EntityUIRecord* r = record(me);
    struct Case {
        double duration, remaining, ratio;
    };
    for (const Case c : {Case{2, 0.5, 0.75}, Case{2, 5, 0}, Case{2, -1, 0}}) {
        ui->show_progress_bar(me, c.duration, c.remaining, "skill:7:1");
        EXPECT_NEAR(r->action_bar->get_value(), c.ratio, 1e-3) << c.remaining;
        EXPECT_TRUE(r->action_bar->is_visible());
    }
    ui->show_progress_bar(me, 2, 0, "skill:7:1");
    step(1.0 / 60.0);
    EXPECT_EQ(ui->active_progress_bar_owner(me), "");  // ended on the next visible frame
    EXPECT_FALSE(r->action_bar->is_visible());

    ui->show_progress_bar(me, 3, -1, "action:7");
    frames(0.5);
    ui->show_progress_bar(me, 1, -1, "  skill:7:2 ");
    EXPECT_EQ(ui->active_progress_bar_owner(me), "skill:7:2");
    EXPECT_TRUE(ui->has_progress_bar_owner(me, "action:7"));
    ui->hide_progress_bar(me, "action:9");  // not held: nothing
    ui->hide_progress_bar(me, "action:7");  // not drawn: the drawn bar stays
    EXPECT_EQ(ui->active_progress_bar_owner(me), "skill:7:2");
    ui->show_progress_bar(me, 3, -1, "action:7");
    frames(0.25);
    ui->show_progress_bar(me, 1, -1, "skill:7:3");
    ui->hide_progress_bar(me, "skill:7:3");
    EXPECT_EQ(ui->active_progress_bar_owner(me), "action:7");
    EXPECT_NEAR(r->action_bar->get_value(), 0.25 / 3, 0.02);
    ui->show_progress_bar(me, 1, -1, "   ");
    EXPECT_TRUE(ui->has_progress_bar_owner(me, "legacy"));
    EXPECT_FALSE(ui->has_progress_bar_owner(me, " "));
    ui->hide_progress_bar(me, "  ");
    EXPECT_EQ(ui->active_progress_bar_owner(me), "");
    EXPECT_FALSE(ui->has_progress_bar_owner(me, "action:7"));

    // Energy shows while below full and no channel is drawn.
    struct EnergyCase {
        double energy;
        bool shown;
        double value;
    };
    for (const EnergyCase c : {EnergyCase{100, false, 1}, EnergyCase{40, true, 0.4}, EnergyCase{150, false, 1}}) {
        ui->update_entity_energy(me, c.energy);
        EXPECT_EQ(r->action_bar->is_visible(), c.shown) << c.energy;
        EXPECT_NEAR(r->action_bar->get_value(), c.value, 1e-9) << c.energy;
    }
    ui->update_entity_energy(me, 50);
    ui->show_progress_bar(me, 1, -1, "action:7");
    ui->hide_progress_bar(me, "action:7");
    EXPECT_TRUE(r->action_bar->is_visible());  // the energy reappears
    EXPECT_NEAR(r->action_bar->get_value(), 0.5, 1e-9);
}

TEST_F(WorldUITest, AnEntityWithUnknownManaCastsInTheManaRow) {
    ASSERT_TRUE(monsters(Value::array({{{"id", 60}, {"monster_id", "wolf"}, {"position", pos(11, 12)}}})));
    game::Monster* wolf = monster(60);
    game::EntityUIRecord* r = record(wolf);
    ui->show_progress_bar(wolf, 2, 1, "skill:60:1");
    EXPECT_EQ(r->action_bar.get(), nullptr) << "cast in the mana row: no action row made";
    EXPECT_EQ(r->mana->get_progress_texture(), bar("ManaBarCast.png"));
    EXPECT_NEAR(r->mana->get_value(), 0.5, 1e-3);
    // Its mana becoming known moves the cast to the action row; unknown again, back.
    ui->update_entity_mana(wolf, 10, 20);
    EXPECT_TRUE(r->action_bar->is_visible());
    EXPECT_EQ(r->mana->get_progress_texture(), bar("ManaBarFull.png"));
    EXPECT_DOUBLE_EQ(r->mana->get_value(), 10.0);
    ui->clear_entity_mana(wolf);
    EXPECT_FALSE(r->action_bar->is_visible());
    EXPECT_EQ(r->mana->get_progress_texture(), bar("ManaBarCast.png"));
    // Hidden, the channel runs on by the clock and ends on the first visible frame.
    ui->set_entity_visibility(wolf, false);
    frames(1.2);
    EXPECT_EQ(ui->active_progress_bar_owner(wolf), "skill:60:1");
    ui->set_entity_visibility(wolf, true);
    step(1.0 / 60.0);
    EXPECT_EQ(ui->active_progress_bar_owner(wolf), "");
    EXPECT_EQ(r->mana->get_progress_texture(), bar("ManaBarFull.png"));
    EXPECT_DOUBLE_EQ(r->mana->get_value(), 0.0);
}

// Most displays of a crowd never show a title, a shield, an action row, a bubble or a guild
// tag: each is made the first time it is wanted, kept after, styled as the display's own parts
// and put where it stands among them when all are there (the paint order of one z).
TEST_F(WorldUITest, RarelyShownPartsAreMadeWhenFirstWantedInTheirPlaceAndKept) {
    game::LocalPlayer* me = scene->local_player();
    global->save_general_setting("entity_bar_scale", 1.5);
    global->save_general_setting("entity_party_name_font_size", 12);
    game::EntityUIRecord* r = record(me);
    ASSERT_NE(r, nullptr);
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& child : r->instance->children()) out.emplace_back(child->get_name());
        return out;
    };
    const auto shown = [](const engine::CanvasItem* part) { return part && part->is_visible(); };
    const auto parts_shown = [&] {
        return std::vector<bool>{shown(r->party_name.get()), shown(r->shield.get()), shown(r->action_bar.get()),
                                 shown(r->chat.get()), shown(r->guild_tag_label.get())};
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"NameLabel", "Badge", "HPBarGhost", "HPBar", "ManaBar"}));
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> children;
        std::vector<bool> shown;  // title, shield, action row, bubbles, guild tag
    };
    const std::vector<Step> steps{
        {"a shield of nothing", [&] { ui->update_entity_shield(me, 0); },
         {"NameLabel", "Badge", "HPBarGhost", "HPBar", "ManaBar"}, {false, false, false, false, false}},
        {"a bubble", [&] { ui->show_entity_chat(me, "hi"); },
         {"NameLabel", "Badge", "HPBarGhost", "HPBar", "ManaBar", "ChatContainer"}, {false, false, false, true, false}},
        {"a shield", [&] { ui->update_entity_shield(me, 20); },
         {"NameLabel", "Badge", "HPBarGhost", "ShieldBar", "HPBar", "ManaBar", "ChatContainer"},
         {false, true, false, true, false}},
        {"a guild tag", [&] { ui->update_entity_guild_tag(me, "KNT"); },
         {"NameLabel", "Badge", "HPBarGhost", "ShieldBar", "HPBar", "ManaBar", "ChatContainer", "GuildTagLabel"},
         {false, true, false, true, true}},
        {"a title", [&] { ui->update_entity_party_name(me, "Wolves"); },
         {"NameLabel", "PartyNameLabel", "Badge", "HPBarGhost", "ShieldBar", "HPBar", "ManaBar", "ChatContainer",
          "GuildTagLabel"},
         {true, true, false, true, true}},
        {"a cast", [&] { ui->show_progress_bar(me, 2, -1, "skill:1:1"); },
         {"NameLabel", "PartyNameLabel", "Badge", "HPBarGhost", "ShieldBar", "HPBar", "ManaBar", "ActionBar",
          "ChatContainer", "GuildTagLabel"},
         {true, true, true, true, true}},
        {"all let go", [&] {
             ui->update_entity_shield(me, 0);
             ui->update_entity_party_name(me, "");
             ui->update_entity_guild_tag(me, "");
             ui->hide_progress_bar(me, "skill:1:1");
             frames(7.0);  // the bubble fades
         },
         {"NameLabel", "PartyNameLabel", "Badge", "HPBarGhost", "ShieldBar", "HPBar", "ManaBar", "ActionBar",
          "ChatContainer", "GuildTagLabel"},
         {false, false, false, false, false}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(names(), step.children);
        EXPECT_EQ(parts_shown(), step.shown);
    }
    // Styled as when every part was made with the display.
    for (const engine::Control* bar : {static_cast<engine::Control*>(r->shield.get()),
                                       static_cast<engine::Control*>(r->action_bar.get())}) {
        EXPECT_EQ(bar->get_scale(), r->hp->get_scale());
        EXPECT_EQ(bar->get_position() + bar->get_pivot_offset(), r->hp->get_position() + r->hp->get_pivot_offset());
    }
    EXPECT_EQ(r->shield->get_progress_texture(), bar("ShieldBar.png"));
    EXPECT_EQ(r->action_bar->get_under_texture(), bar("ProgressBarEmpty.png"));
    EXPECT_EQ(r->party_name->get_theme_font_size("font_size"), 12);
    EXPECT_EQ(r->guild_tag_label->get_z_index(), game::WorldUI::TAG_Z);
    EXPECT_EQ(r->chat->get_z_index(), game::WorldUI::BUBBLE_Z);
}

}  // namespace
