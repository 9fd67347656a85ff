/*
 * Builds all nodes of the row once in the constructor; the other methods only rewrite texts,
 * values and visibility. setup stores the name that both signals carry and the level line that
 * set_online(true) puts back, so it has to run before set_online. It also writes the level line
 * whatever the online state, so an offline member needs set_online(false) again after each setup.
 * update_stats is independent of both.
 */
#include "src/ui/components/party_tab_member_row.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/components/member_actions.h"

namespace game {

using engine::TextFormat;
using engine::Value;

namespace {

// Outside numbers as whole figures for the bars and their texts: not finite reads 0.
std::int64_t whole(double value) {
    // Caught before the clamp, which would let NaN through to the cast, where converting it to an
    // integer is undefined.
    if (!std::isfinite(value)) return 0;
    // The clamp keeps the cast inside the 64-bit range, and the cast drops the fraction: 99.9
    // reads 99.
    return static_cast<std::int64_t>(std::clamp(value, -1e15, 1e15));
}

engine::ProgressBar* bar(engine::Control& parent, const char* name, const engine::Color& fill) {
    auto* b = parent.add_new<engine::ProgressBar>(name);
    b->set_show_percentage(false);
    b->set_custom_minimum_size({110.0f, 8.0f});
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->set_bg_color(fill);
    b->add_theme_stylebox_override("fill", box);
    b->set_mouse_filter(engine::Control::MouseFilter::PASS);
    return b;
}

}  // namespace

PartyTabMemberRow::PartyTabMemberRow() : engine::HBoxContainer("PartyTabMemberRow") {
    add_theme_constant_override("separation", 6);
    auto* info = add_new<engine::VBoxContainer>("InfoBox");
    info->set_h_size_flags(SIZE_EXPAND_FILL);
    info->add_theme_constant_override("separation", 0);
    _name = info->add_new<engine::Label>("NameLabel");
    _name->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
    _name->set_clip_text(true);
    _details = info->add_new<engine::Label>("DetailsLabel");
    _details->add_theme_font_size_override("font_size", 11);
    auto* stats = add_new<engine::VBoxContainer>("StatsBox");
    stats->add_theme_constant_override("separation", 3);
    stats->set_v_size_flags(SIZE_SHRINK_CENTER);
    _hp = bar(*stats, "HPBar", {0.78f, 0.22f, 0.2f});
    _mana = bar(*stats, "ManaBar", {0.25f, 0.45f, 0.9f});
    auto* actions = add_new<MemberActions>(ACTIONS_WIDTH);
    const auto button = [actions](const char* node, const char* face, const char* tooltip) {
        return actions->add_action(node, face, tooltip);
    };
    _promote = button("PromoteButton", "L", "COMMUNITY_ACTION_PROMOTE");
    _kick = button("KickButton", "X", "COMMUNITY_ACTION_KICK");
    // The name is read at the press, not when connecting, so a row that is set up again announces
    // its latest member.
    _promote->pressed.connect(this, [this] { promote_pressed.emit(_player_name); });
    _kick->pressed.connect(this, [this] { kick_pressed.emit(_player_name); });
    // Both bars start full, 100 of 100 and 50 of 50, until real figures arrive.
    update_stats(100, 100, 50, 50);
}

void PartyTabMemberRow::setup(const std::string& name, std::int64_t level, const std::string& profession, bool is_leader) {
    _player_name = name;
    _name->set_text(name);
    // Kept apart from the label because set_online(false) overwrites the label's text. The wording
    // is translated here, so a change of language reaches it with the next setup.
    _level_line = TextFormat::format(engine::tr("COMMUNITY_MEMBER_LEVEL"), Value::array({level, profession}));
    _details->set_text(_level_line);
    _promote->set_visible(is_leader);
    _kick->set_visible(is_leader);
}

void PartyTabMemberRow::set_online(bool online) {
    set_modulate({1.0f, 1.0f, 1.0f, online ? 1.0f : OFFLINE_ALPHA});
    _details->set_text(online ? _level_line : engine::tr("PARTY_MEMBER_OFFLINE"));
}

void PartyTabMemberRow::update_stats(double hp, double max_hp, double mana, double max_mana) {
    const auto fill = [](engine::ProgressBar* b, double value, double max, const char* key) {
        // A maximum that is zero, negative or not finite becomes 1, so the bar's range is never
        // empty: 0 of 0 gives value 0 in a range up to 1, an empty bar.
        const std::int64_t top = std::max<std::int64_t>(1, whole(max));
        b->set_max(static_cast<double>(top));
        b->set_value(static_cast<double>(std::clamp<std::int64_t>(whole(value), 0, top)));
        // The tooltip gets the figures before they are limited: 130 of 100 reads as 130 and 100,
        // while the bar stops at 100.
        b->set_tooltip_text(TextFormat::format(engine::tr(key), Value::array({whole(value), whole(max)})));
    };
    fill(_hp, hp, max_hp, "COMMUNITY_MEMBER_HP");
    fill(_mana, mana, max_mana, "COMMUNITY_MEMBER_MANA");
}

}  // namespace game
