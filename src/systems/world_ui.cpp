/*
 * Draws what floats over entities: name, bars, badge, title row, guild tag, bubbles and shop sign,
 * held in one record per entity. create_entity_ui builds the display and the record; the setters
 * store a value there and derive texts and pictures from it again, and do nothing for an entity
 * without a record. Each frame _process works out the camera mapping once, places every living
 * entity's display with it, and then drops the records whose entity is gone. A periodic sweep
 * frees nodes in the container that no record claims.
 */
#include "src/systems/world_ui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Tween.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureProgressBar.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/entities/entity.h"
#include "src/systems/bar_atlas.h"
#include "src/systems/entity_ui.h"
#include "src/map/game_map.h"
#include "src/systems/name_label_theme.h"
#include "src/core/global.h"

namespace game {

namespace {

// Null for a missing parent, a missing child or a child of another type alike, so the parts stored
// in a record have to be checked before use.
template <class T>
T* child_as(engine::Node* parent, std::string_view name) {
    return parent ? dynamic_cast<T*>(parent->find_child(name, false)) : nullptr;
}

}  // namespace

engine::TextureRef WorldUI::bar_picture(std::string_view file) { return BarAtlas::get(file); }

// Reads 0xRRGGBB and ignores the top byte: 0xFF8000 gives 255, 128, 0.
engine::Color WorldUI::rgb_colour(std::uint32_t rgb) {
    return engine::Color::from_rgba8(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                                     static_cast<int>(rgb & 0xff));
}

WorldUI::WorldUI() : engine::CanvasLayer(std::string(NODE_NAME)) {
    set_process(true);
    set_process_priority(PRIORITY);
    set_process_unhandled_input(true);  // presses on stall signs, releases over item labels
    auto* container = add_new<engine::Control>("Container");
    container->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FULL_RECT);
    // The container spans the whole view, so it must not take mouse input meant for what lies
    // beneath it.
    container->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    container->set_texture_filter(engine::TextureFilter::NEAREST);
    _container = container;
}

WorldUI::~WorldUI() = default;

engine::Control* WorldUI::container() const { return _container.get(); }

void WorldUI::_enter_tree() {
    if (Global* global = Global::get()) global->general_settings_changed.connect(this, &WorldUI::_on_general_setting);
}

void WorldUI::_exit_tree() {
    // Pooled labels outside the tree go with the overlay; live ones go with the container.
    _pool.clear();
    _active_texts.clear();
}

// --- records ---

EntityUIRecord* WorldUI::_find(const Entity* entity) const {
    if (!entity) return nullptr;
    // Keyed by instance id, not address, so a record can still be cleaned up after its entity is
    // gone. The pointer returned is borrowed and must not be kept past the record's removal.
    auto it = _records.find(entity->get_instance_id());
    return it == _records.end() ? nullptr : it->second.record.get();
}

EntityUIRecord* WorldUI::record_of(const Entity* entity) const { return _find(entity); }

WorldUI::RecordPtr WorldUI::create_entity_ui(Entity* entity, const std::string& entity_name, double max_hp,
                                             const std::string& entity_type, double initial_hp,
                                             const std::string& party_name, const std::string& behavior) {
    engine::Control* holder = container();
    if (!entity || !holder) return nullptr;
    // A second call for the same entity replaces the earlier display instead of adding another.
    remove_entity_ui(entity);
    std::unique_ptr<engine::Node> made = get_tree() ? get_tree()->instantiate(EntityUI::SCENE) : nullptr;
    // Covers both no scene and a scene whose root has another type; the cast on the next line
    // relies on this check.
    if (!dynamic_cast<EntityUI*>(made.get())) made = std::make_unique<EntityUI>();
    auto* display = static_cast<EntityUI*>(holder->add_child(std::move(made)));

    auto ui = std::make_shared<EntityUIRecord>();
    ui->instance = display;
    ui->name = child_as<engine::Label>(display, "NameLabel");
    ui->hp_ghost = child_as<engine::TextureProgressBar>(display, "HPBarGhost");
    ui->hp = child_as<engine::TextureProgressBar>(display, "HPBar");
    ui->mana = child_as<engine::TextureProgressBar>(display, "ManaBar");
    ui->badge = child_as<engine::TextureRect>(display, "Badge");

    if (engine::Label* name = ui->name.get()) {
        if (entity_type == "npc") name->add_theme_color_override("font_color", rgb_colour(NPC_NAME_COLOR));
        name->set_text(entity_name);
    }
    ui->base_name = entity_name;


    // The title row, the shield, the action row, the bubbles and the guild tag come when first wanted.
    const bool titled = entity_type == "player" && !party_name.empty();
    if (engine::Label* title = titled ? _title_part(*ui) : nullptr) {
        title->set_text(party_name);
        title->set_visible(true);
    }

    // A negative initial_hp means full health: with max_hp 120, -1 shows 120, while 0 shows an
    // empty bar.
    const double shown = initial_hp >= 0.0 ? initial_hp : max_hp;
    // Both bars start at the same value, so no ghost stretch shows on a new display.
    for (engine::TextureProgressBar* bar : {ui->hp.get(), ui->hp_ghost.get()}) {
        if (!bar) continue;
        bar->set_max(max_hp);
        bar->set_value(shown);
    }
    ui->true_max_hp = max_hp;
    ui->cur_hp = shown;
    ui->shield_value = 0;
    ui->ghost_active = false;

    if (engine::TextureProgressBar* mana = ui->mana.get()) mana->set_under_texture(bar_picture("ManaBarEmpty.png"));
    _empty_mana(*ui);

    ui->type = entity_type;
    ui->behavior = entity_type == "monster" ? behavior : "";
    ui->boss = false;
    ui->party = false;
    // Reads type, behavior, boss and party, so all four must be set first.
    _refresh_frame_style(*ui);


    // The map and the caller share the record, so a caller's copy can outlive its removal here;
    // its node references must then be checked again.
    _records[entity->get_instance_id()] = Held{entity, ui};
    _apply_entity_display_settings(*ui);
    _refresh_hp_shield_scale(*ui);
    return ui;
}

void WorldUI::remove_entity_ui(Entity* entity) {
    if (!entity) return;
    // Runs before the lookup, so progress is forgotten even for an entity without a record.
    _forget_progress(entity);
    auto it = _records.find(entity->get_instance_id());
    if (it == _records.end()) return;
    EntityUIRecord& ui = *it->second.record;
    // Stopped first, so the tween does not go on working on a bar that is being freed.
    if (ui.ghost_tween) ui.ghost_tween->kill();
    // The sign is not part of the display and would stay behind if only the display were freed.
    if (engine::Label* sign = ui.shop_sign.get()) sign->queue_free();
    if (engine::Control* display = ui.instance.get()) display->queue_free();
    _records.erase(it);
}

void WorldUI::update_entity_name(Entity* entity, const std::string& new_name) {
    EntityUIRecord* ui = _find(entity);
    if (!ui) return;
    ui->base_name = new_name;
    _refresh_entity_name_label(*ui);
}

void WorldUI::update_entity_guild_tag(Entity* entity, const std::string& guild_tag) {
    EntityUIRecord* ui = _find(entity);
    if (!ui) return;
    ui->guild_tag = guild_tag;
    _refresh_entity_name_label(*ui);
}

void WorldUI::update_entity_party_name(Entity* entity, const std::string& party_name) {
    if (EntityUIRecord* ui = _find(entity)) _set_title_row(*ui, party_name);
}

void WorldUI::set_entity_level(Entity* entity, int level) {
    EntityUIRecord* ui = _find(entity);
    if (!ui) return;
    // The level shares the title row with the party name, so whichever is set last shows. A level
    // of 0 or less empties and hides the row.
    _set_title_row(*ui, level > 0 ? engine::TextFormat::format(engine::tr("ENTITY_LEVEL"), Value::array({level})) : "");
}

void WorldUI::set_entity_party_style(Entity* entity, bool is_party_member) {
    EntityUIRecord* ui = _find(entity);
    if (!ui) return;
    if (engine::Label* name = ui->name.get())
        name->add_theme_color_override("font_color", is_party_member ? PARTY_NAME_COLOR : NORMAL_NAME_COLOR);
    ui->party = is_party_member;
    _refresh_frame_style(*ui);
}

void WorldUI::set_entity_behavior(Entity* entity, const std::string& behavior) {
    EntityUIRecord* ui = _find(entity);
    if (!ui) return;
    ui->behavior = behavior;
    _refresh_frame_style(*ui);
}

void WorldUI::set_entity_boss(Entity* entity, bool is_boss) {
    EntityUIRecord* ui = _find(entity);
    if (!ui) return;
    ui->boss = is_boss;
    _refresh_frame_style(*ui);
}

// Chooses the pictures afresh from the whole record, so the setters may come in any order. An
// aggressive boss monster gets EnemyBar and BadgeBossAggressive, a warning one WarningBar and
// BadgeBoss. The party flag counts only for types other than npc and monster.
void WorldUI::_refresh_frame_style(EntityUIRecord& ui) {
    std::string frame = "HpBar", badge = "BadgePlayer";
    if (ui.type == "npc") {
        frame = "NpcBar";
        badge = "BadgeNpc";
    } else if (ui.type == "monster") {
        if (ui.behavior == "aggressive") {
            frame = "EnemyBar";
            badge = ui.boss ? "BadgeBossAggressive" : "BadgeMonsterAggressive";
        } else {
            if (ui.behavior == "warning") frame = "WarningBar";
            badge = ui.boss ? "BadgeBoss" : "BadgeMonster";
        }
    } else if (ui.party) {
        frame = "PartyBar";
    }
    if (engine::TextureProgressBar* hp = ui.hp.get()) hp->set_progress_texture(bar_picture(frame + "Full.png"));
    // The ghost bar carries the empty frame as well as its own fill; the health bar supplies only
    // its fill.
    if (engine::TextureProgressBar* ghost = ui.hp_ghost.get()) {
        ghost->set_under_texture(bar_picture(frame + "Empty.png"));
        ghost->set_progress_texture(bar_picture("GhostBar.png"));
    }
    if (engine::TextureRect* picture = ui.badge.get()) picture->set_texture(bar_picture(badge + ".png"));
}

void WorldUI::_refresh_entity_name_label(EntityUIRecord& ui) {
    if (engine::Label* name = ui.name.get()) name->set_text(ui.base_name);
    // The label is made only once there is a tag to show; clearing a tag reuses an existing label
    // and never creates one.
    if (engine::Label* tag = ui.guild_tag.empty() ? ui.guild_tag_label.get() : _guild_tag_part(ui)) {
        tag->set_text(ui.guild_tag);
        const engine::Control* display = ui.instance.get();
        // Follows the display's visibility, so changing the tag of a hidden entity does not make
        // it appear.
        tag->set_visible(!ui.guild_tag.empty() && (!display || display->is_visible()));
    }
    _layout_guild_tag(ui);
}

void WorldUI::_set_title_row(EntityUIRecord& ui, const std::string& text) {
    // As with the guild tag, empty text does not create the row.
    if (engine::Label* title = text.empty() ? ui.party_name.get() : _title_part(ui)) {
        title->set_text(text);
        title->set_visible(!text.empty());
    }
    _layout_entity_stack(ui);
}

void WorldUI::set_entity_visibility(Entity* entity, bool visible) {
    EntityUIRecord* ui = _find(entity);
    if (!ui) return;
    engine::CanvasItem* parts[] = {ui->instance.get(), ui->name.get(), ui->party_name.get(), ui->hp.get(),
                                   ui->hp_ghost.get(), ui->mana.get(), ui->badge.get(), ui->chat.get(),
                                   ui->shop_sign.get()};
    for (engine::CanvasItem* part : parts)
        if (part) part->set_visible(visible);
    // From here on, parts with a condition of their own are set again. This must follow the loop,
    // which would otherwise leave an empty title or an empty chat box showing.
    if (engine::Label* title = ui->party_name.get()) title->set_visible(visible && !title->get_text().empty());
    if (engine::VBoxContainer* chat = ui->chat.get()) chat->set_visible(visible && chat->get_child_count() > 0);
    if (engine::TextureProgressBar* shield = ui->shield.get()) shield->set_visible(visible && ui->shield_value > 0);
    if (engine::TextureProgressBar* action = ui->action_bar.get())
        action->set_visible(visible && _action_row_wanted(entity, *ui));
    if (engine::Label* tag = ui->guild_tag_label.get()) tag->set_visible(visible && !ui->guild_tag.empty());
}

// --- placement ---

engine::Vector2 WorldUI::world_to_screen(Vector2 world_pos, const engine::Camera2D* camera) const {
    return camera ? _screen_map(*camera).to_screen(world_pos) : world_pos;
}

// Gathers view and camera values once, so _process can use the same mapping for every entity in
// the frame.
WorldUI::ScreenMap WorldUI::_screen_map(const engine::Camera2D& camera) const {
    ScreenMap map;
    if (const engine::Viewport* view = engine::Viewport::of_tree(get_tree())) {
        map.visible = view->get_visible_rect();
        map.half = map.visible.size * 0.5f;
        map.has_view = true;
    }
    map.zoom = camera.get_zoom();
    map.center = camera.get_screen_center_position();
    return map;
}

engine::Vector2 WorldUI::ScreenMap::to_screen(Vector2 world) const {
    const Vector2 d = world - center;
    // Rounds to whole pixels. With half at 640, center at 1000 and zoom 2, a world x of 1010.2
    // gives 660.4 and so 660.
    return {std::round(half.x + d.x * zoom.x), std::round(half.y + d.y * zoom.y)};
}

float WorldUI::overhead_lift(const EntityUIRecord& ui, float zoom) {
    const engine::Control* display = ui.instance.get();
    const float scale_y = display ? display->get_scale().y : 1.0f;
    // Negative, so upwards: it puts the top of the bars half a tile above the anchor. If the tile
    // were 32, with zoom 2, bars_top 10 and scale 1, the lift would be -42, and the bars would
    // start at -42 + 10 = -32. Rounding keeps the display on whole pixels.
    return std::ceil(-Entity::TILE_SIZE * 0.5f * zoom - static_cast<float>(ui.bars_top) * scale_y);
}

engine::Vector2 WorldUI::_anchor(const Entity* entity) const { return entity->overlay_world_position(); }

void WorldUI::_place(Entity* entity, EntityUIRecord& ui, const ScreenMap& view) {
    engine::Control* display = ui.instance.get();
    if (!display) return;
    const Vector2 screen = view.to_screen(_anchor(entity));
    display->set_position(screen + Vector2{0, overhead_lift(ui, view.zoom.y)});
    // Off the view the display is neither walked nor drawn; its own visibility, which follows
    // the character, is left alone.
    const engine::Rect2 reach{screen - Vector2{DISPLAY_REACH_X, DISPLAY_REACH_UP},
                              {2.0f * DISPLAY_REACH_X, DISPLAY_REACH_UP + DISPLAY_REACH_DOWN}};
    // Without a viewport there is nothing to test against, so everything counts as seen.
    const bool seen = !view.has_view || reach.intersects(view.visible);
    display->set_visibility_layer(seen ? 1u : 0u);
    if (engine::Label* sign = ui.shop_sign.get()) sign->set_visibility_layer(seen ? 1u : 0u);
    // Runs for displays off the view too, so progress does not stall there.
    _advance_progress(entity, ui);
    if (seen) _place_bubbles(ui);  // sized again on the frame it comes back
    _place_shop_sign(ui);
}

void WorldUI::_process(double /*delta*/) {
    const std::uint64_t started = engine::Clock::ticks_usec();
    const engine::Viewport* view = engine::Viewport::of_tree(get_tree());
    const engine::Camera2D* camera = view ? view->get_camera_2d() : nullptr;
    // Without a camera the whole pass is skipped, including the sweep and the clean-up of records.
    if (!camera) return;
    if (++_frames % ORPHAN_SWEEP_FRAMES == 0) _gc_orphaned_ui();
    _redraw_plates_if_moved();
    _update_floating_item_label(*camera);
    const ScreenMap screen = _screen_map(*camera);
    for (auto& [id, held] : _records) {
        Entity* entity = held.entity.get();
        // An entity queued for deletion is no longer placed, but its record stays until the
        // reference reads null.
        if (!entity || entity->is_queued_for_deletion()) continue;
        _place(entity, *held.record, screen);
    }
    // A separate loop, because erasing would upset the range loop above; erase returns the next
    // record to look at.
    for (auto it = _records.begin(); it != _records.end();) {
        if (it->second.entity.get()) {
            ++it;
            continue;
        }
        // Its node is gone: the display and the channels go with it.
        EntityUIRecord& ui = *it->second.record;
        if (ui.ghost_tween) ui.ghost_tween->kill();
        if (engine::Label* sign = ui.shop_sign.get()) sign->queue_free();
        if (engine::Control* display = ui.instance.get()) display->queue_free();
        // remove_entity_ui needs a living entity, so the clean-up is done here by id.
        _channels.erase(it->first);
        _active_actions.erase(it->first);
        it = _records.erase(it);
    }
    _last_pass_usec = static_cast<std::int64_t>(engine::Clock::ticks_usec() - started);
    GameMap::note_frame_cost("world ui", _last_pass_usec);
}

void WorldUI::_redraw_plates_if_moved() {
    const engine::Control* holder = container();
    if (!holder) return;
    engine::Transform2D placed = holder->get_global_transform_with_canvas();
    if (const engine::Viewport* view = holder->get_viewport()) placed = view->get_final_transform() * placed;
    // Plates are redrawn only when the overlay's own final transform changes, not when an entity
    // moves.
    if (placed == _plates_drawn_at) return;
    _plates_drawn_at = placed;
    for (const auto& [id, held] : _records)
        if (engine::Label* tag = held.record->guild_tag_label.get())
            if (auto* plate = dynamic_cast<engine::CanvasItem*>(tag->find_child(GUILD_PLATE_NODE, false)))
                plate->queue_redraw();
}

void WorldUI::_gc_orphaned_ui() {
    engine::Control* holder = container();
    if (!holder) return;
    std::vector<const engine::Node*> live;
    // Collects the nodes that records still own. Null entries do no harm, since no child of the
    // container is null.
    for (const auto& [id, held] : _records) {
        const EntityUIRecord& ui = *held.record;
        live.push_back(ui.instance.get());
        live.push_back(ui.shop_sign.get());
        if (const engine::VBoxContainer* chat = ui.chat.get())
            for (const auto& bubble : chat->children()) live.push_back(bubble.get());
    }
    for (const auto& child : holder->children()) {
        engine::Node* node = child.get();
        if (std::find(live.begin(), live.end(), node) != live.end()) continue;
        // A node put in the container without a record needs one of these three marks, or the next
        // sweep frees it.
        if (node->has_meta("transient_world_ui") || node->has_meta("standard_floating_text") ||
            node->has_meta("world_ui_keep"))
            continue;
        auto* item = dynamic_cast<engine::CanvasItem*>(node);
        // Spares the two z levels FLOAT_TEXT_Z - 1 and FLOAT_TEXT_Z, whose nodes may belong to no
        // record.
        if (item && item->get_z_index() >= FLOAT_TEXT_Z - 1 && item->get_z_index() <= FLOAT_TEXT_Z) continue;
        // Queued and not removed at once, since the loop is still walking the container's
        // children.
        node->queue_free();
    }
}

}  // namespace game
