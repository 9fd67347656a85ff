/*
 * Turns server snapshots of a monster into its state, its motion on the map and its look. The
 * first snapshot goes through setup_monster, which places the body directly; later ones go through
 * update_monster, which changes just the fields they carry. Both hand positions to
 * _apply_position, which either jumps or feeds the step queue that _process plays frame by frame.
 * The name helpers turn loose server values into a fixed set of words and build the overhead name
 * from them. Mouse input ends in a click signal or, for a pushable monster, in a push message to
 * the server.
 */
#include "src/entities/monster.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Tween.h"
#include "engine/i18n/TextFormat.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/render/Polygon2D.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/ui/Label.h"
#include "src/map/sprite_object_layer.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/stores/monster_appearance_db.h"

namespace game {

namespace val = engine::val;

namespace {

// Seconds as a double; only differences between two readings are used here.
double now_s() { return static_cast<double>(engine::Clock::ticks_usec()) / 1e6; }

// Accepts any value: null becomes empty text, and other non-strings use their JSON text, so the
// number 5 gives "5". Text made only of blanks also comes back empty.
std::string trimmed_lower(const engine::Value& value) {
    std::string text = value.is_string() ? value.get<std::string>() : (value.is_null() ? "" : value.dump());
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // as bytes outside ASCII may be.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Clamped while still 64 bits wide, so the narrowing cast cannot wrap: 5000000000 becomes
// 16777216.
int clamp_cell(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -(1 << 24), 1 << 24)); }
int clamp_floor(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -64, 64)); }

}  // namespace

Monster::Monster(std::string name) : Entity(std::move(name)) { set_process_input(true); }

void Monster::_enter_tree() {
    Entity::_enter_tree();
    add_to_group("monsters");
    _entered = true;
    // A monster can enter the tree more than once; the search keeps it from getting a second pick
    // shape.
    if (!find_child("PickShape", false)) add_pick_shape();
}

// --- snapshots ---

void Monster::setup_monster(const Value& data) {
    set_pickable(true);  // the registry narrows it to the contact floor
    monster_id = val::get_int(data, "id");
    const Value& type = val::get(data, "monster_id");
    // A type sent as a number is kept as its text, so it can still serve as a key for the looks.
    monster_type = type.is_string() ? type.get<std::string>() : (type.is_null() ? "" : type.dump());
    classification = normalize_classification(val::get(data, "classification"));
    const Value& behaviour_value = val::get(data, "behavior");
    // A missing or unknown disposition falls back to the behavior field, and to passive if that
    // does not fit either.
    disposition = normalize_disposition(val::get(data, "disposition"),
                                        behaviour_value.is_null() ? Value("passive") : behaviour_value);
    pushable = val::get_bool(data, "pushable");
    behavior = val::get_string(data, "behavior", "passive");
    // Bounded on both sides, so neither a negative nor a huge duration reaches the step queue.
    move_duration_ms = static_cast<int>(std::clamp<std::int64_t>(val::get_int(data, "move_duration_ms", DEFAULT_MOVE_MS),
                                                                 0, RemoteStepQueue::MAX_STEP_MS));
    level = std::max<std::int64_t>(0, val::get_int(data, "level"));
    // Read before the hit points, because a snapshot without "hp" starts at full health.
    max_hp = val::get_float(data, "max_hp", 100.0);
    current_hp = val::get_float(data, "hp", max_hp);
    _apply_position(val::get(data, "position"), true, move_duration_ms);
    _apply_looks(true);
    // A monster already dead in its first snapshot is set dead without death_visual_requested,
    // unlike a death seen in update_monster.
    if (val::get_bool(data, "is_dead")) set_dead(true);
    last_sync_time = now_s();
}

// For a short time after the last sync, hit point changes count as catching up rather than as
// fresh damage, so update_monster shows no flash.
bool Monster::hit_points_silent() const { return now_s() - last_sync_time < SILENT_AFTER_SETUP_S; }

// Fields missing from the message keep their present values. Silence holds back the damage flash
// only; hit points and death are still applied.
void Monster::update_monster(const Value& data, bool silent_asked) {
    const bool silent = silent_asked || hit_points_silent();
    // Refreshed only on an explicit request, so ordinary updates do not prolong the quiet time.
    if (silent_asked) last_sync_time = now_s();
    const Value& type = val::get(data, "monster_id");
    // Only a non-empty string that differs from the present type reloads the looks, so repeated
    // snapshots do not restart the animation.
    if (type.is_string() && !type.get<std::string>().empty() && type.get<std::string>() != monster_type) {
        monster_type = type.get<std::string>();
        _apply_looks(false);
        apply_overhead_presentation();
    }
    const Value& position = val::get(data, "position");
    if (position.is_object()) {
        // A duration in the same message already applies to this step; otherwise the stored one is
        // used.
        const int ms = val::has(data, "move_duration_ms")
                           ? static_cast<int>(std::clamp<std::int64_t>(val::get_int(data, "move_duration_ms"), 0,
                                                                       RemoteStepQueue::MAX_STEP_MS))
                           : move_duration_ms;
        _apply_position(position, false, ms);
    }
    if (val::has(data, "move_duration_ms"))
        move_duration_ms = static_cast<int>(
            std::clamp<std::int64_t>(val::get_int(data, "move_duration_ms"), 0, RemoteStepQueue::MAX_STEP_MS));
    // Collects changes of classification and level so that the overhead name is rebuilt once for
    // both.
    bool restyle = false;
    if (val::has(data, "classification")) {
        classification = normalize_classification(val::get(data, "classification"));
        restyle = true;
    }
    if (val::has(data, "level")) {
        level = std::max<std::int64_t>(0, val::get_int(data, "level"));
        restyle = true;
    }
    if (restyle) apply_overhead_presentation();
    // The present disposition is the fallback, so an unknown word changes nothing.
    if (val::has(data, "disposition")) disposition = normalize_disposition(val::get(data, "disposition"), disposition);
    if (val::has(data, "hp") || val::has(data, "max_hp")) {
        const double hp = val::get_float(data, "hp", current_hp);
        const double top = val::get_float(data, "max_hp", max_hp);
        // Compared before current_hp is overwritten: 40 after 55 flashes, while healing or an
        // equal value does not.
        if (!silent && hp < current_hp) _play_damage_flash();
        current_hp = hp;
        max_hp = top;
    }
    if (val::has(data, "behavior")) behavior = val::get_string(data, "behavior", behavior);
    // A drop to no hit points without the flag is a death too: servers that send only hp rely on it.
    if (val::has(data, "is_dead") || (val::has(data, "hp") && current_hp <= 0.0)) {
        // A flag that was sent outranks the hit points: with hp 0 and is_dead false the monster
        // stays alive.
        const bool dead = val::get_bool(data, "is_dead", current_hp <= 0.0);
        // Sent while is_dead() is still false, and only on the change from alive to dead, so
        // repeated death messages ask for the visual once.
        if (dead && !is_dead()) death_visual_requested.emit(this);
        set_dead(dead);
    }
}

void Monster::_apply_position(const Value& position, bool first, int duration_ms) {
    const engine::Vector2i cell{clamp_cell(val::get_int(position, "x")), clamp_cell(val::get_int(position, "y"))};
    // A later position without "z" keeps the floor; the first one always reads it.
    const int floor = val::has(position, "z") || first ? clamp_floor(val::get_int(position, "z")) : current_z;
    if (first || floor != current_z) {
        current_z = floor;
        // Each floor has its own band of draw order, so a change of floor has to move the sprite
        // to the matching band.
        set_z_index(current_z * SpriteObjectLayer::FLOOR_Z_BAND);
    }
    const engine::Vector2 target = cell_centre(cell);
    const engine::Vector2 d = target - get_position();
    // Measured from where the body is drawn now, not from its last target. Too far a distance is
    // not walked: waiting steps are dropped and the body is placed at once.
    if (first || std::hypot(d.x, d.y) > POSITION_JUMP_PX) {
        _steps.clear();
        set_position(target);
        target_grid = cell;
        latest_server_grid = cell;
        return;
    }
    move_remote(target, duration_ms);
}

void Monster::_apply_looks(bool first) {
    engine::AnimatedSprite2D* sprite = anim();
    MonsterAppearanceDB* looks = MonsterAppearanceDB::get();
    // Without a sprite, a type or the appearance store the present look stays.
    if (!sprite || monster_type.empty() || !looks) return;
    std::shared_ptr<engine::SpriteFrames> frames = looks->sprite_frames(monster_type);
    if (!frames) {
        if (Log* log = Log::get())
            log->warn_once("monster_anim:" + monster_type, "asset_missing",
                           {{"monster", monster_type}, {"asset", "animation"}});
        return;
    }
    sprite->set_sprite_frames(frames);
    sprite->set_material(looks->material(monster_type));
    // The frame that sets the offset comes from "idle_down" or, failing that, from the first
    // animation listed.
    std::string first_name = frames->has_animation("idle_down") ? "idle_down" : "";
    if (first_name.empty() && !frames->get_animation_names().empty()) first_name = frames->get_animation_names().front();
    if (!first_name.empty() && frames->get_frame_count(first_name) > 0)
        if (const engine::TextureRef frame = frames->get_frame_texture(first_name, 0))
            set_sprite_base_offset((engine::Vector2{32.0f, 32.0f} - frame->get_size()) * 0.5f +
                                   looks->sprite_drop(monster_type));
    // A new monster looks down, while a change of type keeps the direction it already faces.
    const std::string idle = first ? "idle_down" : "idle_" + sprite_facing();
    if (frames->has_animation(idle)) sprite->play(idle);
}

// --- steps and the sprite ---

void Monster::move_remote(engine::Vector2 world_pos, int duration_ms) { _steps.move_remote(*this, world_pos, duration_ms); }

// The queue is emptied first, or old steps would pull the body away from the new place. Both grid
// cells follow from the position, and listeners hear of it last.
void Monster::reset_position(engine::Vector2 world_pos) {
    _steps.clear();
    set_position(world_pos);
    target_grid = cell_at(world_pos);
    latest_server_grid = target_grid;
    position_changed.emit(target_grid, current_z);
}

void Monster::_update_sprite_animation() {
    // Death and a running action own the sprite; a walk or idle animation must not replace them.
    if (is_dead() || _action_playing()) return;
    _steps.animate(*this, sprite_facing());
}

void Monster::_process(double delta) {
    // Elevation is updated even for a dead monster, while steps and walking animation stop.
    _update_elevation(delta);
    if (is_dead() || is_playing_dead()) return;
    _steps.process(*this, delta);
    _update_sprite_animation();
}

// --- presentation ---

void Monster::_play_damage_flash() {
    const Global* global = Global::get();
    const Value enabled = global ? global->graphics_setting("damage_flash_enabled") : Value(true);
    engine::AnimatedSprite2D* sprite = anim();
    // Only an explicit false turns the flash off; a missing or non-boolean setting leaves it on.
    if ((enabled.is_boolean() && !enabled.get<bool>()) || !sprite) return;
    // Hits can follow quickly. The old tween is stopped and the colour reset, otherwise two tweens
    // would write the same colour or a half-finished tint would remain.
    if (_flash) _flash->kill();
    sprite->set_modulate({1.0f, 1.0f, 1.0f, 1.0f});
    if (!get_tree()) return;
    // The callbacks hold a reference that they test on each call, because the sprite may be gone
    // before the tween ends.
    engine::ObjectRef<engine::AnimatedSprite2D> ref = sprite;
    auto getter = [ref] { return ref.get() ? ref.get()->get_modulate() : engine::Color{1, 1, 1, 1}; };
    auto setter = [ref](engine::Color c) {
        if (auto* s = ref.get()) s->set_modulate(c);
    };
    _flash = engine::Tween::create(sprite);
    // The two parts run one after the other, to the flash colour and back to white, so the whole
    // flash lasts twice FLASH_HALF_S.
    _flash->tween_property<engine::Color>(getter, setter, FLASH_COLOR, FLASH_HALF_S);
    _flash->tween_property<engine::Color>(getter, setter, engine::Color{1, 1, 1, 1}, FLASH_HALF_S);
}

bool Monster::is_flashing() const { return _flash && _flash->is_running(); }

// Makes the marker on first use and returns the same node afterwards. Before the monster has
// entered the tree it returns null, which callers must expect.
engine::Node2D* Monster::_indicator(bool target) {
    engine::ObjectRef<engine::Node2D>& held = target ? _target_indicator : _selection_indicator;
    if (engine::Node2D* made = held.get()) return made;
    if (!_entered) return nullptr;
    engine::Node2D* made = nullptr;
    if (target) {
        made = add_new<engine::Node2D>(std::string(TARGET_NODE));
        made->set_position(SELECTION_RING_OFFSET);
        auto* circle = made->add_new<engine::Sprite2D>("Circle");
        _style_selection_ring(*circle, ATTACK_RING_COLOR, MONSTER_ATTACK_SELECTION_RADIUS);
    } else {
        auto* selection = add_new<engine::Polygon2D>(std::string(SELECTION_NODE));
        selection->set_polygon({{-14.0f, 10.0f}, {14.0f, 10.0f}, {14.0f, 14.0f}, {-14.0f, 14.0f}});
        selection->set_color({1.0f, 1.0f, 1.0f, 0.35f});
        made = selection;
    }
    // Starts hidden; set_targeted and set_selected decide when it is shown.
    made->set_visible(false);
    held = made;
    // Where they stood when both were made as it entered: after the body, the target ring first.
    place_after(*made, {ANIM_NODE, "PickShape", target ? std::string_view{} : TARGET_NODE});
    return made;
}

void Monster::set_targeted(bool active) {
    targeted = active;
    // Only switching on may create the ring; switching off looks at an existing one, so clearing a
    // target builds no node.
    if (auto* indicator = active ? _indicator(true) : _target_indicator.get()) indicator->set_visible(active);
    if (!active)
        if (engine::AnimatedSprite2D* sprite = anim()) sprite->set_modulate({1.0f, 1.0f, 1.0f, 1.0f});
}

void Monster::set_selected(bool selected) {
    if (auto* indicator = selected ? _indicator(false) : _selection_indicator.get()) indicator->set_visible(selected);
}

void Monster::_show_death_body() {
    // A monster without a fall leaves the map at once; the effect host shows its dissolve.
    set_visible(false);
    // Hiding alone is not relied on to stop clicks, so picking is switched off as well.
    set_pickable(false);
}

// --- names ---

std::string Monster::normalize_classification(const Value& value) {
    const std::string text = trimmed_lower(value);
    // Everything but the two special words, including null, becomes the normal class, so the
    // callers need no further check.
    if (text == CLASSIFICATION_EVENT || text == CLASSIFICATION_BOSS) return text;
    return std::string(CLASSIFICATION_NORMAL);
}

std::string Monster::normalize_disposition(const Value& value, const Value& fallback) {
    // The value is tried first and the fallback second, both cleaned the same way; passive is the
    // last resort.
    for (const Value* candidate : {&value, &fallback}) {
        const std::string text = trimmed_lower(*candidate);
        for (std::string_view known : {DISPOSITION_AGGRESSIVE, DISPOSITION_PASSIVE, DISPOSITION_COWARD, DISPOSITION_TERRITORIAL})
            if (text == known) return text;
    }
    return std::string(DISPOSITION_PASSIVE);
}

std::string Monster::format_classified_name(const std::string& base_name, const Value& value) {
    const std::string kind = normalize_classification(value);
    // The name is an argument, never the pattern: outside text stays literal.
    if (kind == CLASSIFICATION_EVENT) return engine::TextFormat::format("[EVENT] %s", Value::array({base_name}));
    if (kind == CLASSIFICATION_BOSS) return engine::TextFormat::format("[BOSS] %s", Value::array({base_name}));
    return base_name;
}

std::string Monster::format_display_name(const std::string& base_name, const Value& classification_value,
                                         std::int64_t level_value) {
    const std::string classified = format_classified_name(base_name, classification_value);
    // A level of zero or less adds no prefix. Level 7 turns a boss called Rat into "[7] [BOSS]
    // Rat".
    if (level_value <= 0) return classified;
    return engine::TextFormat::format("[%d] %s", Value::array({level_value, classified}));
}

void Monster::apply_classification_name_style(engine::Label* label, const Value& value) {
    if (!label) return;
    const std::string kind = normalize_classification(value);
    // The normal class removes the override, so a label used before for a boss does not keep its
    // colour.
    if (kind == CLASSIFICATION_EVENT) label->add_theme_color_override("font_color", CLASSIFICATION_EVENT_COLOR);
    else if (kind == CLASSIFICATION_BOSS) label->add_theme_color_override("font_color", CLASSIFICATION_BOSS_COLOR);
    else label->remove_theme_color_override("font_color");
}

// Makes a readable name from a type key: "cave_rat2" becomes "Cave Rat 2" and "fireWolf" becomes
// "Fire Wolf".
std::string Monster::title_words(const std::string& text) {
    std::string words;
    bool start = true;
    char previous = 0;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '_') {
            // Leading underscores add nothing and a run of them adds one space. Resetting previous
            // then stops the border test from adding another.
            if (!words.empty() && words.back() != ' ') words += ' ';
            start = true;
            previous = 0;
            continue;
        }
        const unsigned char p = static_cast<unsigned char>(previous);
        // A word also begins where lower case meets upper case, and where letters and digits meet
        // in either order.
        const bool border = previous != 0 && ((std::islower(p) && std::isupper(u)) ||
                                              (std::isalpha(p) && std::isdigit(u)) ||
                                              (std::isdigit(p) && std::isalpha(u)));
        if (border) {
            words += ' ';
            start = true;
        }
        words += start ? static_cast<char>(std::toupper(u)) : c;
        start = false;
        previous = c;
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
}

// A name that was given wins; the type key is only the substitute.
std::string Monster::base_name() const { return monster_name.empty() ? title_words(monster_type) : monster_name; }

std::string Monster::get_overhead_name() const { return format_classified_name(base_name(), classification); }

std::string Monster::get_classified_display_name() const {
    return format_display_name(base_name(), classification, level);
}

void Monster::apply_overhead_presentation() {
    // The overhead name carries the class but no level, unlike get_classified_display_name.
    plate_name = get_overhead_name();
    set_player_name(plate_name);
}

// --- clicks and the push gesture ---

void Monster::_input_event(engine::InputEvent& event, int /*shape_idx*/) {
    const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event);
    if (!button) return;
    // Marked as handled for releases and other buttons too, so a button event on the monster goes
    // no further.
    event.set_handled(true);
    if (!button->pressed) return;
    if (button->button == engine::MouseButton::RIGHT) {
        monster_clicked.emit(monster_id, "right");
    } else if (button->button == engine::MouseButton::LEFT) {
        // For a pushable monster the press decides nothing yet: it starts the gesture, and _input
        // settles on release whether it was a push or a click. The point is converted from screen
        // to canvas coordinates first.
        if (pushable) _push.press(get_canvas_transform().affine_inverse().xform(button->position));
        else monster_clicked.emit(monster_id, "left");
    }
}

void Monster::_input(engine::InputEvent& event) {
    const PushGesture::Release done = _push.take_input(*this, event);
    if (!done.ended) return;
    // A shown line means that a direction was drawn, so a push is sent and the event is used up. A
    // gesture that ends without one counts as the left click held back at the press.
    if (done.line_shown) {
        _send_push(done.direction);
        event.set_handled(true);
        return;
    }
    monster_clicked.emit(monster_id, "left");
}

void Monster::_send_push(int direction) {
    // Handed over without a connection check: the service drops it when not connected.
    if (auto* ws = dynamic_cast<WebSocketServiceNew*>(get_node("/root/WebSocketServiceNew")))
        ws->send_message("push_monster", {{"monster_id", monster_id}, {"direction", direction}});
}

}  // namespace game
