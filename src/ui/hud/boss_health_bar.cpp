/*
 * Builds one fixed set of controls up front, then decides every frame whether to show it and what
 * it says. _process resolves the game scene and passes its monsters and local player to
 * refresh_from, which asks find_nearest_boss for a boss and fills the labels and the bar. The boss
 * shown last is kept in _tracked and fed back as the preferred one, so each frame's choice depends
 * on the frame before. Placement runs apart from this: _ready connects the handlers that call
 * _apply_layout again when the surroundings change.
 */
#include "src/ui/hud/boss_health_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"
#include "src/entities/monster.h"
#include "src/ui/components/party_status_visuals.h"
#include "src/ui/hud/top_hud_layout.h"

namespace game {

namespace layout = top_hud_layout;

namespace {

constexpr engine::Color FRAME_FILL{0.03f, 0.025f, 0.025f, 0.88f};
constexpr engine::Color FRAME_BORDER{0.62f, 0.16f, 0.1f, 0.95f};
constexpr engine::Color TRACK_FILL{0.09f, 0.03f, 0.03f, 0.95f};
constexpr engine::Color BAR_FILL{0.78f, 0.12f, 0.08f, 1.0f};

// NaN and infinity become 0, because a NaN would make the distance and health comparisons below
// come out false.
double finite_or_zero(double value) { return std::isfinite(value) ? value : 0.0; }

// Each call makes a new style, so a caller can change margins or border on its own without
// touching another's.
std::shared_ptr<engine::StyleBoxFlat> box(const engine::Color& fill, const engine::Color& border, int radius) {
    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->set_bg_color(fill);
    style->set_border_color(border);
    style->set_border_width_all(1);
    style->set_corner_radius_all(radius);
    return style;
}

}  // namespace

BossHealthBar::BossHealthBar() : engine::PanelContainer("BossHealthBar") {
    set_mouse_filter(MouseFilter::IGNORE);
    set_process(true);
    auto frame_style = box(FRAME_FILL, FRAME_BORDER, 4);
    frame_style->set_content_margin_all(8.0f);
    add_theme_stylebox_override("panel", frame_style);
    auto* content = add_new<engine::VBoxContainer>("Content");
    content->add_theme_constant_override("separation", 4);
    auto* header = content->add_new<engine::HBoxContainer>("Header");
    _name = header->add_new<engine::Label>("NameLabel");
    _name->set_h_size_flags(SIZE_EXPAND_FILL);
    _name->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
    _value = header->add_new<engine::Label>("ValueLabel");
    _value->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    PartyStatusVisuals::style_label(_name, Monster::CLASSIFICATION_BOSS_COLOR, 14, 2);
    PartyStatusVisuals::style_label(_value, PartyStatusVisuals::VALUE_COLOR, 12, 1);
    auto* hp_frame = content->add_new<engine::PanelContainer>("HPFrame");
    auto track = box(TRACK_FILL, FRAME_BORDER, 2);
    track->set_content_margin_all(1.0f);
    hp_frame->add_theme_stylebox_override("panel", track);
    _bar = hp_frame->add_new<engine::ProgressBar>("HPBar");
    _bar->set_show_percentage(false);
    _bar->set_custom_minimum_size({0.0f, 12.0f});
    _bar->add_theme_stylebox_override("background", box({0, 0, 0, 0}, {0, 0, 0, 0}, 2));
    auto fill = box(BAR_FILL, BAR_FILL, 2);
    // box() gives every style a border of 1; the fill goes without.
    fill->set_border_width_all(0);
    _bar->add_theme_stylebox_override("fill", fill);
    for (engine::Control* part : {static_cast<engine::Control*>(content), static_cast<engine::Control*>(header),
                                  static_cast<engine::Control*>(_name), static_cast<engine::Control*>(_value),
                                  static_cast<engine::Control*>(hp_frame), static_cast<engine::Control*>(_bar)})
        part->set_mouse_filter(MouseFilter::IGNORE);
    // Hidden until refresh_from finds a boss. Since _process is what leads there, processing has
    // to go on while the bar is hidden.
    hide();
}

void BossHealthBar::_ready() {
    // A second call would connect every handler again.
    if (_started) return;
    _started = true;
    // The handlers hold this reference instead of the bare pointer, so one that runs after the bar
    // is gone does nothing.
    const engine::ObjectRef<BossHealthBar> self(this);
    auto relayout = [self] {
        if (self) self->_apply_layout();
    };
    layout::watch_utilities(this, relayout);
    if (auto* banner = get_parent() ? get_parent()->get_node_as<engine::Control>("LocationBanner") : nullptr) {
        // The layout is put off rather than run inside the banner's signal. The reference is
        // tested twice, since the bar may disappear between the signal and the deferred call.
        auto later = [self] {
            if (engine::SceneTree* tree = self ? self->get_tree() : nullptr)
                tree->call_deferred([self] {
                    if (self) self->_apply_layout();
                });
        };
        banner->visibility_changed.connect(this, later);
        banner->item_rect_changed.connect(this, later);
    }
    // The handlers answer only to changes, so the first placement is made here.
    _apply_layout();
}

void BossHealthBar::_apply_layout() {
    float top = layout::below_utilities(this);
    const auto* banner = get_parent() ? get_parent()->get_node_as<engine::Control>("LocationBanner") : nullptr;
    // The banner can push the bar down but never up: with 60 below the utilities and a banner
    // bottom at 90, top becomes 90 + GAP; with a banner bottom far above 60 it stays 60.
    if (banner && banner->is_visible_in_tree()) top = std::max(top, layout::bottom_in_parent(this, banner) + layout::GAP);
    layout::center(this, WIDTH, top);
}

Monster* BossHealthBar::tracked_boss() const { return _tracked.get(); }

void BossHealthBar::_hide_bar() {
    // Forgetting the boss also drops its tie preference for the next search.
    _tracked = nullptr;
    if (is_visible()) hide();
}

void BossHealthBar::_process(double /*delta*/) {
    // Searched for only while the reference is empty, then reused in later frames.
    if (!_game) {
        CombatViewLinks* found = CombatViewLinks::of_tree(get_tree());
        _game = found ? found->combat_root_node() : nullptr;
    }
    // The scene is held as a plain node, so the interface is recovered by a cast; if that fails,
    // both pointers below are null and the bar hides.
    auto* game = dynamic_cast<CombatViewLinks*>(_game.get());
    const CombatViewLinks::MonsterMap* monsters = game ? game->combat_monsters() : nullptr;
    const Entity* local = game ? game->combat_local_player() : nullptr;
    if (!local || !monsters) return _hide_bar();
    refresh_from(local, *monsters);
}

Monster* BossHealthBar::find_nearest_boss(const Entity* local_player, const CombatViewLinks::MonsterMap& monsters,
                                          const Monster* preferred) {
    if (!local_player || local_player->is_queued_for_deletion()) return nullptr;
    const engine::Vector2 here = local_player->get_global_position();
    const double hx = finite_or_zero(here.x), hy = finite_or_zero(here.y);
    Monster* best = nullptr;
    double best_distance = 0.0;
    std::int64_t best_id = 0;
    engine::InstanceId best_instance = 0;
    for (const auto& [key, ref] : monsters) {
        Monster* monster = ref.get();
        if (!monster || monster->is_queued_for_deletion() || monster->is_dead()) continue;
        // Health that is NaN or infinite counts as 0 and rules the monster out.
        if (!(finite_or_zero(monster->current_hp) > 0.0)) continue;
        if (monster->classification != Monster::CLASSIFICATION_BOSS) continue;
        if (monster->current_z != local_player->current_z) continue;
        const engine::Vector2 there = monster->get_global_position();
        // World units become tiles: an offset of 96 by 128 is 160 units, or 5 tiles.
        const double distance =
            std::hypot(finite_or_zero(there.x) - hx, finite_or_zero(there.y) - hy) / static_cast<double>(TILE_SIZE);
        // The epsilon keeps a boss standing at the limit from being lost to rounding: 10.00005
        // still counts, 10.001 does not.
        if (distance > MAX_DISTANCE_TILES + DISTANCE_EPSILON) continue;
        // A monster without an id of its own competes under its map key.
        const std::int64_t id = monster->monster_id != 0 ? monster->monster_id : key;
        const engine::InstanceId instance = monster->get_instance_id();
        // Nearer means nearer by more than the epsilon; 4.99995 against 5.0 is a tie and falls to
        // the rules below.
        bool better = !best || distance < best_distance - DISTANCE_EPSILON;
        if (!better && std::abs(distance - best_distance) <= DISTANCE_EPSILON) {
            const bool is_preferred = preferred && monster == preferred;
            const bool best_preferred = preferred && best == preferred;
            // The preferred monster wins a tie from either side, whichever the map yields first,
            // so the bar does not flip between two bosses equally far away.
            if (is_preferred != best_preferred) better = is_preferred;
            else better = id < best_id || (id == best_id && instance < best_instance);
        }
        if (!better) continue;
        best = monster;
        best_distance = distance;
        best_id = id;
        best_instance = instance;
    }
    return best;
}

std::string BossHealthBar::_format_hp(double value) {
    value = finite_or_zero(value);
    const double whole = std::round(value);
    // The tolerance grows with the value: 1249.999 is within about 0.0125 of 1250 and prints as
    // "1250", while 0.04 is too far from 0 and prints as "0.0".
    if (std::abs(value - whole) <= std::max(0.00001, 0.00001 * std::abs(value)))
        return engine::TextFormat::format("%.0f", whole);
    return engine::TextFormat::format("%.1f", value);
}

void BossHealthBar::refresh_from(const Entity* local_player, const CombatViewLinks::MonsterMap& monsters) {
    Monster* boss = find_nearest_boss(local_player, monsters, _tracked.get());
    if (!boss) return _hide_bar();
    _tracked = boss;
    const std::string name = boss->get_classified_display_name();
    // This runs every frame, so texts are set only when they differ.
    if (_name->get_text() != name) _name->set_text(name);
    const double real_max = std::max(0.0, finite_or_zero(boss->max_hp));
    // The bar's range is at least 1 even when the maximum is 0, while the numbers show the real
    // maximum: health 5 of 0 fills the bar and reads "1 / 0".
    const double bar_max = std::max(1.0, real_max);
    const double current = std::clamp(finite_or_zero(boss->current_hp), 0.0, bar_max);
    // The range goes first, so the value is set against this boss's maximum and not the previous
    // one's.
    _bar->set_max(bar_max);
    _bar->set_value(current);
    const std::string numbers = _format_hp(current) + " / " + _format_hp(real_max);
    if (_value->get_text() != numbers) _value->set_text(numbers);
    if (!is_visible()) show();
}

}  // namespace game
