// The world overlay's short-lived texts: the pool of floating combat texts and
// their motion, multi-hit sequences, the direct floating numbers with the
// critical starburst, and the speech bubbles over heads.

#include <algorithm>
#include <cmath>

#include "engine/core/Tween.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Viewport.h"
#include "engine/text/TextFont.h"
#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"
#include "src/entities/entity.h"
#include "src/entities/entity_text.h"
#include "src/systems/crit_label.h"
#include "src/systems/name_label_theme.h"
#include "src/systems/world_ui.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/core/ui_fonts.h"
#include "src/effects/multi_hit_combo_vfx.h"

namespace game {

namespace val = engine::val;

namespace {

using engine::Vector2;

// Subtracted from x to centre the fixed-width text box on its point.
constexpr float HALF_BOX = WorldUI::FLOAT_TEXT_BOX_WIDTH * 0.5f;

// Null without a viewport or an active camera; the callers then place their texts at world
// coordinates and fade them on the spot.
const engine::Camera2D* current_camera(const engine::Node* node) {
    const engine::Viewport* view = engine::Viewport::of_tree(node->get_tree());
    return view ? view->get_camera_2d() : nullptr;
}

// Just a boolean true turns motion off; a missing setting or a number leaves it on.
bool reduced_motion() {
    const Global* global = Global::get();
    const engine::Value value = global ? global->setting("general", "reduced_motion") : engine::Value();
    return value.is_boolean() && value.get<bool>();
}

// A colour of a frame: an array of three or four numbers; anything else is not one.
bool colour_of(const engine::Value& value, engine::Color& out) {
    if (!value.is_array() || value.size() < 3 || value.size() > 4) return false;
    // The result is written after every part has passed, so a refused value leaves the caller's
    // colour as it was.
    for (const auto& part : value)
        if (!part.is_number()) return false;
    out = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
           value.size() == 4 ? value[3].get<float>() : 1.0f};
    return true;
}

// Works on the modulate colour, so text, outline and shadow fade together while the font colour
// stays untouched.
void set_alpha(engine::CanvasItem* item, float alpha) {
    engine::Color c = item->get_modulate();
    c.a = alpha;
    item->set_modulate(c);
}

}  // namespace

// --- the pool ---

std::shared_ptr<engine::Font> WorldUI::_floating_font() {
    if (_font_tried) return _shared_font;
    // Set before the lookup, so a failed one is not repeated for each text. The font then stays
    // null and the callers leave out the override.
    _font_tried = true;
    // Tabular figures: a changing number keeps its width and does not wobble.
    auto bold = std::dynamic_pointer_cast<engine::TextFont>(UiFonts::get(UiFonts::BOLD));
    if (bold) _shared_font = bold->with_features({{"tnum", true}});
    return _shared_font;
}

engine::Label* WorldUI::_acquire_floating_text_label() {
    std::unique_ptr<engine::Label> label;
    if (!_pool.empty()) {
        label = std::move(_pool.back());
        _pool.pop_back();
    } else {
        label = std::make_unique<engine::Label>();
        // Counts labels newly built, not those reused from the pool.
        ++_labels_created;
    }
    engine::Label* raw = label.get();
    // The counter is shared by all labels, so each acquisition gets a stamp of its own. The
    // callback that ends a text carries this stamp and does nothing once it no longer matches.
    ++_generation;
    raw->set_meta("floating_text_generation", _generation);
    raw->set_name("FloatingText");
    // The mark by which clear_transient_feedback tells pooled texts from other children.
    raw->set_meta("standard_floating_text", true);
    raw->set_visible(true);
    set_alpha(raw, 1.0f);
    raw->set_texture_filter(engine::TextureFilter::NEAREST);
    raw->set_z_index(FLOAT_TEXT_Z);
    raw->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    raw->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    raw->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    // Ownership passes on here. The raw pointer stays valid because the label ends up either under
    // the container or in the pool.
    _admit_floating_text_label(label.release());
    return raw;
}

void WorldUI::_admit_floating_text_label(engine::Label* label) {
    std::unique_ptr<engine::Label> owned(label);
    // Entries that are gone, about to be freed or under another parent are dropped first, so they
    // do not use up the limit. The loop below then cancels the oldest texts until there is room
    // for one; each cancel removes its entry, which is what lets the loop end.
    std::erase_if(_active_texts, [this](const engine::ObjectRef<engine::Label>& ref) {
        engine::Label* l = ref.get();
        return !l || l->is_queued_for_deletion() || l->get_parent() != container();
    });
    while (_active_texts.size() >= MAX_ACTIVE_FLOATING_TEXT) _cancel_floating_text_label(_active_texts.front().get());
    engine::Control* holder = container();
    if (!holder) {
        // With nowhere to show it, the label goes back to the pool and is not listed as active.
        _pool.push_back(std::move(owned));
        return;
    }
    holder->add_child(std::move(owned));
    _active_texts.push_back(label);
}

void WorldUI::_cancel_floating_text_label(engine::Label* label) {
    // A null label means that the text died elsewhere. Sweeping the dead entries still shortens
    // the list, which the admitting loop relies on.
    if (!label) {
        std::erase_if(_active_texts, [](const engine::ObjectRef<engine::Label>& ref) { return !ref.get(); });
        return;
    }
    // A new stamp makes the old text's finishing callback void, even if it should still run.
    ++_generation;
    label->set_meta("floating_text_generation", _generation);
    // The tween has to stop before the label is pooled, or it would go on moving and fading
    // whatever text the label shows next.
    if (auto it = _text_tweens.find(label->get_instance_id()); it != _text_tweens.end()) {
        if (it->second) it->second->kill();
        _text_tweens.erase(it);
    }
    _deactivate_floating_text_label(label);
}

void WorldUI::_finish_floating_text_label(engine::Label* label, std::uint64_t generation) {
    if (!label) return;
    const Value& stamp = label->get_meta("floating_text_generation");
    // A label stamped 7, cancelled with 8 and taken again with 9 is not ended by a late callback
    // holding 7.
    if (!stamp.is_number_unsigned() || stamp.get<std::uint64_t>() != generation) return;
    _text_tweens.erase(label->get_instance_id());
    _deactivate_floating_text_label(label);
}

// The shared end of cancelled and finished texts. It leaves the label hidden, opaque and empty,
// with no entry in the active list.
void WorldUI::_deactivate_floating_text_label(engine::Label* label) {
    std::erase_if(_active_texts, [label](const engine::ObjectRef<engine::Label>& ref) { return ref.get() == label; });
    std::unique_ptr<engine::Node> taken;
    // Removing the child hands its ownership back. A label without a parent yields nothing here,
    // which keeps it from being pooled twice.
    if (engine::Node* parent = label->get_parent()) taken = parent->remove_child(label);
    label->hide();
    set_alpha(label, 1.0f);
    label->set_text("");
    if (!taken) return;  // already in the pool
    // The same object is passed from a Node pointer to a Label pointer, with exactly one owner at
    // the end.
    taken.release();
    _pool.push_back(std::unique_ptr<engine::Label>(label));
}

engine::Label* WorldUI::show_floating_text(Entity* entity, const std::string& text, const Color& color, int font_size,
                                           const Color& shadow_color) {
    if (!entity) return nullptr;
    // The anchor is read once, so the text does not follow an entity that walks on.
    return show_floating_text_at_world_position(_anchor(entity), text, color, font_size, shadow_color);
}

engine::Label* WorldUI::show_floating_text_at_world_position(Vector2 world_position, const std::string& text,
                                                             const Color& color, int font_size,
                                                             const Color& shadow_color) {
    // Tested before a label is taken; otherwise the label would land in the pool and be styled and
    // returned from there.
    if (!container()) return nullptr;
    const int size = std::clamp(font_size, MIN_FONT_SIZE, MAX_FONT_SIZE);
    engine::Label* label = _acquire_floating_text_label();
    if (std::shared_ptr<engine::Font> font = _floating_font()) label->add_theme_font_override("font", font);
    label->set_text(text);
    label->add_theme_color_override("font_color", color);
    label->add_theme_font_size_override("font_size", size);
    label->add_theme_constant_override("outline_size", 0);
    label->add_theme_color_override("font_shadow_color", shadow_color);
    label->add_theme_constant_override("shadow_offset_x", 0);
    label->add_theme_constant_override("shadow_offset_y", 2);
    label->add_theme_constant_override("shadow_outline_size", 6);
    // The height follows the font: size 16 gives a box 26 high. The pivot then sits in its middle.
    const Vector2 box{FLOAT_TEXT_BOX_WIDTH, static_cast<float>(size + 10)};
    label->set_size(box);
    label->set_pivot_offset(box * 0.5f);
    if (const engine::Camera2D* camera = current_camera(this)) {
        const Vector2 s = world_to_screen(world_position, camera);
        // Starts 30 above the point, the height from which the motion's first leg rises.
        label->set_position(s + Vector2{-HALF_BOX, -30});
        _animate_floating_text(label, s, color);
    } else {
        label->set_position(world_position + Vector2{-HALF_BOX, -30});
        _fade_stationary_floating_text(label);
    }
    // The overlay keeps ownership. The label returns to the pool when its fade ends after 0.7
    // seconds, or sooner if it is cancelled, and the same pointer may then show another text.
    return label;
}

float WorldUI::_drift(const Color& color) {
    float direction;
    // Strong green drifts left, strong blue right, and other colours to a random side. Green is
    // tested first, so a colour high in both goes left. The limits are strict: a red of exactly
    // 0.3 misses both tests. The distance lies between 30 and 55.
    if (color.g > 0.8f && color.r < 0.3f) direction = -1.0f;
    else if (color.b > 0.8f && color.r < 0.3f) direction = 1.0f;
    else direction = std::uniform_int_distribution<int>(0, 1)(_random) == 0 ? -1.0f : 1.0f;
    return std::uniform_real_distribution<float>(30.0f, 55.0f)(_random) * direction;
}

void WorldUI::_animate_floating_text(engine::Label* label, Vector2 s, const Color& color) {
    // Reduced motion drops the hop but keeps the fade, so the label still finishes and returns to
    // the pool.
    if (reduced_motion()) {
        _fade_stationary_floating_text(label);
        return;
    }
    const float a = _drift(color);
    // The stamp of this acquisition: a cancel of another label may have raised the counter since.
    const std::uint64_t generation = label->get_meta("floating_text_generation").get<std::uint64_t>();
    auto tween = engine::Tween::create(label);
    auto position = [label] { return label->get_position(); };
    auto place = [label](Vector2 p) { label->set_position(p); };
    // Two legs make the hop. From 30 above the point the label rises to 60 above it in 0.3
    // seconds, then falls to 10 above it in 0.4. With a drift of 40 it is 20 aside at the top and
    // 40 at the end.
    tween->tween_property<Vector2>(position, place, {s.x - HALF_BOX + a / 2, s.y - 60}, 0.3)
        .set_trans(engine::TransitionType::QUAD)
        .set_ease(engine::EaseType::OUT);
    tween->tween_property<Vector2>(position, place, {s.x - HALF_BOX + a, s.y - 10}, 0.4)
        .set_trans(engine::TransitionType::QUAD)
        .set_ease(engine::EaseType::IN);
    // Runs beside the fall and not after it, so the text is gone just as it lands.
    tween->parallel().tween_method<float>([label](float alpha) { set_alpha(label, alpha); }, 1.0f, 0.0f, 0.4);
    tween->tween_callback([this, label, generation] { _finish_floating_text_label(label, generation); });
    // Kept so that a cancel can find the tween and kill it.
    _text_tweens[label->get_instance_id()] = tween;
}

void WorldUI::_fade_stationary_floating_text(engine::Label* label) {
    const std::uint64_t generation = label->get_meta("floating_text_generation").get<std::uint64_t>();
    auto tween = engine::Tween::create(label);
    // Lasts 0.7 seconds, as long as the two legs of a moving text together.
    tween->tween_method<float>([label](float alpha) { set_alpha(label, alpha); }, 1.0f, 0.0f, 0.7)
        .set_trans(engine::TransitionType::QUAD)
        .set_ease(engine::EaseType::OUT);
    tween->tween_callback([this, label, generation] { _finish_floating_text_label(label, generation); });
    _text_tweens[label->get_instance_id()] = tween;
}

// --- sequences and clearing ---

MultiHitComboVFX* WorldUI::show_floating_text_sequence(Entity* entity, const Value& frames, double interval_seconds,
                                                       double initial_delay_seconds) {
    engine::Control* holder = container();
    if (!holder) return nullptr;
    auto scheduler = std::make_unique<MultiHitComboVFX>();
    // A negative delay becomes 0, and an interval below the minimum is raised to it.
    if (!scheduler->configure(entity, frames, std::max(initial_delay_seconds, 0.0),
                              std::max(interval_seconds, MultiHitComboVFX::MIN_INTERVAL_S)))
        return nullptr;  // refused: dropped here and then
    // Connected before the scheduler enters the tree, so a frame presented on entry would still
    // reach the overlay.
    scheduler->frame_presented.connect(this, &WorldUI::_on_sequence_frame);
    // The container owns the scheduler; the caller gets a borrowed pointer.
    return static_cast<MultiHitComboVFX*>(holder->add_child(std::move(scheduler)));
}

void WorldUI::_on_sequence_frame(const Value& frame, Vector2 world_position) {
    // A frame that is not an object keeps these defaults and an empty text.
    Color color{1, 1, 1, 1}, shadow = FLOAT_TEXT_DEFAULT_SHADOW;
    const std::string text = frame.is_object() ? val::get_string(frame, "text") : "";
    if (frame.is_object()) {
        if (!colour_of(val::get(frame, "color"), color)) color = {1, 1, 1, 1};
        if (!colour_of(val::get(frame, "shadow_color"), shadow)) shadow = FLOAT_TEXT_DEFAULT_SHADOW;
    }
    // An object without a size gets 16, and a size below 1 becomes 1. The range for floating texts
    // is applied after this, when the text is shown.
    const int size = frame.is_object() ? static_cast<int>(std::max<std::int64_t>(val::get_int(frame, "font_size", 16), 1))
                                       : FLOAT_TEXT_SIZE;
    show_floating_text_at_world_position(world_position, text, color, size, shadow);
}

void WorldUI::clear_transient_feedback() {
    engine::Control* holder = container();
    if (!holder) return;
    // The children are copied first, because cancelling a text removes it from the container in
    // the middle of the walk.
    std::vector<engine::Node*> children;
    for (const auto& child : holder->children()) children.push_back(child.get());
    for (engine::Node* node : children) {
        if (node->has_meta("standard_floating_text")) {
            _cancel_floating_text_label(dynamic_cast<engine::Label*>(node));
        } else if (node->has_meta("transient_world_ui")) {
            // Freeing is deferred, so processing is switched off to keep the node from acting once
            // more before it goes.
            node->set_process(false);
            node->queue_free();
        }
    }
}

// --- the direct numbers ---

void WorldUI::_direct_number(Entity* entity, const std::string& text, const Color& color, int size, float a, bool crit) {
    engine::Control* holder = container();
    const engine::Camera2D* camera = current_camera(this);
    if (!entity || !holder) return;
    // Without a camera they fade in place at world coordinates, like the pooled texts.
    const Vector2 s = camera ? world_to_screen(_anchor(entity), camera) : _anchor(entity);
    // Made anew for each number and freed when its tween ends; these labels do not come from the
    // pool and do not count towards its limit.
    auto* label = holder->add_new<engine::Label>("FloatingNumber", text);
    label->set_texture_filter(engine::TextureFilter::NEAREST);
    label->set_z_index(FLOAT_TEXT_Z);
    label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    label->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    label->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    if (std::shared_ptr<engine::Font> font = UiFonts::get(UiFonts::BOLD)) label->add_theme_font_override("font", font);
    label->add_theme_font_size_override("font_size", size);
    label->add_theme_color_override("font_color", color);
    label->add_theme_color_override("font_outline_color", {0, 0, 0, 1});
    label->add_theme_constant_override("outline_size", 4);
    // Half of the 50 by 24 box set next.
    label->set_pivot_offset({25, 12});
    label->set_size({50, 24});
    label->set_position(s + Vector2{-25, -30});
    CritLabel* star = nullptr;
    if (crit) {
        star = static_cast<CritLabel*>(holder->add_child(std::make_unique<CritLabel>("", Color{1, 0, 0, 1}, _random())));
        // The star takes the label's place among the children and pushes it one further, so at
        // equal depth the number is drawn over the star.
        holder->move_child(star, label->get_index());
        // The middle of the label: (-25, -30) plus half its box, (25, 12), is (0, -18). The motion
        // below adds the same (25, 12) and keeps the star centred.
        star->set_position(s + Vector2{0, -18});
    }
    // The tween is bound to the label, not to the star, so the star is looked up at each step in
    // case it has gone.
    engine::ObjectRef<CritLabel> star_ref = star;
    auto tween = engine::Tween::create(label);
    if (!camera) {
        tween->tween_method<float>(
                 [label, star_ref](float alpha) {
                     set_alpha(label, alpha);
                     if (CritLabel* c = star_ref.get()) set_alpha(c, alpha);
                 },
                 1.0f, 0.0f, 0.7)
            .set_trans(engine::TransitionType::QUAD)
            .set_ease(engine::EaseType::OUT);
    } else {
        const auto move = [label, star_ref](Vector2 p) {
            label->set_position(p);
            if (CritLabel* c = star_ref.get()) c->set_position(p + Vector2{25, 12});
        };
        const auto at = [label] { return label->get_position(); };
        // The same hop as a pooled text, with 25 as half the box width.
        tween->tween_property<Vector2>(at, move, {s.x - 25 + a / 2, s.y - 60}, 0.3)
            .set_trans(engine::TransitionType::QUAD)
            .set_ease(engine::EaseType::OUT);
        tween->tween_property<Vector2>(at, move, {s.x - 25 + a, s.y - 10}, 0.4)
            .set_trans(engine::TransitionType::QUAD)
            .set_ease(engine::EaseType::IN);
        // The fade accompanies the fall; number and star share one alpha.
        tween->parallel().tween_method<float>(
            [label, star_ref](float alpha) {
                set_alpha(label, alpha);
                if (CritLabel* c = star_ref.get()) set_alpha(c, alpha);
            },
            1.0f, 0.0f, 0.4);
    }
    tween->tween_callback([label, star_ref] {
        // The star has no tween of its own here, so it is freed together with its number.
        if (CritLabel* c = star_ref.get()) c->queue_free();
        label->queue_free();
    });
}

void WorldUI::show_floating_damage(Entity* entity, double damage) {
    const float a = std::uniform_real_distribution<float>(30.0f, 55.0f)(_random) *
                    (std::uniform_int_distribution<int>(0, 1)(_random) == 0 ? -1.0f : 1.0f);
    // The fraction is cut off, not rounded: 12.9 shows as 12.
    _direct_number(entity, std::to_string(static_cast<std::int64_t>(damage)), {1, 1, 0.3f, 1}, 14, a, false);
}

void WorldUI::show_crit_damage(Entity* entity, std::int64_t damage) {
    const float a = std::uniform_real_distribution<float>(30.0f, 55.0f)(_random) *
                    (std::uniform_int_distribution<int>(0, 1)(_random) == 0 ? -1.0f : 1.0f);
    // Size 16 against 14 and the starburst set a critical hit apart; the drift is drawn as for
    // ordinary damage.
    _direct_number(entity, std::to_string(damage), {1, 1, 0.3f, 1}, 16, a, true);
}

void WorldUI::show_floating_heal(Entity* entity, double amount) {
    // The drift is negative, so heals go left while mana goes right, and the two stay apart when
    // both appear at once.
    const float a = -std::uniform_real_distribution<float>(30.0f, 55.0f)(_random);
    _direct_number(entity, "+" + std::to_string(static_cast<std::int64_t>(amount)), {0.3f, 1, 0.3f, 1}, 14, a, false);
}

void WorldUI::show_floating_mana(Entity* entity, double amount) {
    const float a = std::uniform_real_distribution<float>(30.0f, 55.0f)(_random);
    _direct_number(entity, "+" + std::to_string(static_cast<std::int64_t>(amount)), {0.3f, 0.6f, 1, 1}, 14, a, false);
}

// --- bubbles ---

std::string WorldUI::_format_overhead_message(const std::string& entity_name, const std::string& message,
                                              bool show_speaker_name) {
    // An empty name adds no colon, so the message stands alone.
    if (show_speaker_name && !entity_name.empty()) return entity_name + ": " + message;
    return message;
}

std::string WorldUI::bubble_text(const std::string& text) { return EntityText::plain(text, MAX_BUBBLE_CHARS); }

void WorldUI::show_entity_chat(Entity* entity, const std::string& message, const Color& font_color,
                               bool show_speaker_name) {
    EntityUIRecord* ui = _find(entity);
    Log* log = Log::get();
    // A bubble needs a registered entity; without one the message is dropped and the log warned.
    if (!ui) {
        if (log) log->warn_once("world_ui_unregistered", "world_ui_entity_unregistered");
        return;
    }
    engine::VBoxContainer* chat = _bubbles_part(*ui);
    if (!chat) {
        if (log) log->warn_once("world_ui_no_chat", "world_ui_entity_without_chat");
        return;
    }
    auto* bubble = chat->add_new<engine::Label>("Bubble");
    bubble->set_texture_filter(engine::TextureFilter::NEAREST);
    bubble->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    bubble->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    bubble->set_custom_minimum_size({BUBBLE_MIN_WIDTH, 0});
    bubble->set_theme(NameLabelTheme::get());
    bubble->add_theme_color_override("font_color", font_color);
    bubble->add_theme_color_override("font_outline_color", {0, 0, 0, 1});
    bubble->add_theme_constant_override("outline_size", 2);
    bubble->add_theme_font_size_override("font_size", BUBBLE_FONT_SIZE);
    bubble->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    const std::string shown_name = ui->name.get() ? ui->name->get_text() : "";
    // The message is cut to its limit before the name is added, so a long name takes nothing from
    // it.
    bubble->set_text(_format_overhead_message(shown_name, bubble_text(message), show_speaker_name));
    const engine::Control* display = ui->instance.get();
    // Shown again here, because the stack hides itself when its last bubble has faded.
    chat->set_visible(!display || display->is_visible());
    // New bubbles join at the end, so child 0 is the oldest. The one just added stays as long as
    // the limit is at least 1.
    while (chat->get_child_count() > MAX_BUBBLES) {
        engine::Node* oldest = chat->get_child(0);
        chat->remove_child(oldest);  // out of the stack and freed; its fade goes with it
    }
    // The stack may be gone by the time the bubble has faded, so the callback holds a reference
    // and tests it.
    engine::ObjectRef<engine::VBoxContainer> stack = chat;
    auto tween = engine::Tween::create(bubble);
    tween->tween_interval(BUBBLE_HOLD_S);
    tween->tween_method<float>([bubble](float alpha) { set_alpha(bubble, alpha); }, 1.0f, 0.0f, BUBBLE_FADE_S);
    tween->tween_callback([bubble, stack] {
        bubble->queue_free();
        engine::VBoxContainer* holder = stack.get();
        if (!holder) return;
        // The bubble just queued is still a child at this point. Counting the children would not
        // find the stack empty, so those waiting to be freed are passed over.
        const bool empty = std::none_of(holder->children().begin(), holder->children().end(),
                                        [](const auto& child) { return !child->is_queued_for_deletion(); });
        if (empty) holder->hide();
    });
}

void WorldUI::_place_bubbles(EntityUIRecord& ui) {
    engine::VBoxContainer* chat = ui.chat.get();
    // A hidden stack is not measured; it is placed again once a new bubble shows it.
    if (!chat || !chat->is_visible()) return;
    const Vector2 size = chat->get_combined_minimum_size();
    chat->set_size(size);
    // The bottom edge stays at the offset, so the stack grows upwards as bubbles join. A stack of
    // 120 by 40 gets x -60 and a top 40 above the offset.
    chat->set_position({std::round(-size.x * 0.5f), CHAT_BUBBLE_OFFSET_Y - size.y});
}

}  // namespace game
