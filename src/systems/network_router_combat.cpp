// The router's combat feedback: floating combat texts styled by target, multi-hit
// sequences presented hit by hit with one outcome sound per presented hit, one
// sound per ordinary damage event, the hurt animation of players, the potion
// sound, and the orange bubbles of entity speech and skill incantations.

#include <algorithm>
#include <cctype>

#include "engine/i18n/TranslationServer.h"
#include "src/entities/entity_text.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/systems/world_ui.h"
#include "src/stores/game_sfx.h"
#include "src/core/global.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/skill_catalog.h"
#include "src/systems/entity_manager.h"
#include "src/systems/network_router.h"
#include "src/systems/network_router_lookups.h"
#include "src/effects/multi_hit_combo_vfx.h"

namespace game {

namespace val = engine::val;

namespace {

using router_lookups::live;

// Strips spaces, tabs and line ends from both ends and keeps those inside. The early return for
// text without any other character is needed, since substr would throw when given npos as its
// start.
std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Writes a colour as the array [r, g, b, a], the form in which styled frames carry it to the
// overlay.
engine::Value colour_value(const engine::Color& c) { return engine::Value::array({c.r, c.g, c.b, c.a}); }

// Shared by single damage events and presented multi-hit frames, so both choose their sound by the
// same rules. Without a GameSFX it stays silent.
void play_outcome(const engine::Value& data) {
    if (GameSFX* sfx = GameSFX::get()) sfx->play_combat_outcome(NetworkRouter::combat_outcome_from_data(data));
}

}  // namespace

// The match is exact and case-sensitive, and a word not listed gives white, so "Red" comes out
// white rather than failing.
engine::Color NetworkRouter::_floating_text_color(std::string_view word) {
    if (word == "red") return {1, 0, 0, 1};
    if (word == "green") return {0, 1, 0, 1};
    if (word == "gold" || word == "yellow") return {1, 0.843f, 0, 1};
    if (word == "gray" || word == "grey") return {0.745f, 0.745f, 0.745f, 1};
    if (word == "blue") return {0, 0, 1, 1};
    if (word == "stunned") return {0.58f, 0.84f, 1.0f, 1};
    if (word == "purple") return {0.576f, 0.439f, 0.859f, 1};
    return {1, 1, 1, 1};
}

// Starts from the plain colour of the word, the given size and the default shadow, and players
// keep just that. For monsters only "red" and "gold" are restyled. "yellow" has the same base
// colour as "gold" but does not get the critical look, because the test is on the word and not on
// the colour.
NetworkRouter::FloatingTextStyle NetworkRouter::floating_text_style(std::string_view wire_color, int font_size,
                                                                    bool target_is_monster) {
    FloatingTextStyle style{_floating_text_color(wire_color), font_size, FLOATING_TEXT_DEFAULT_SHADOW};
    if (!target_is_monster) return style;
    if (wire_color == "red") {
        style.color = MONSTER_DAMAGE_COLOR;
    } else if (wire_color == "gold") {
        style.color = MONSTER_CRIT_COLOR;
        // The critical size is a lower bound: a smaller text grows to it, a larger one keeps its
        // own size.
        style.font_size = std::max(font_size, MONSTER_CRIT_FONT_SIZE);
        style.shadow_color = MONSTER_CRIT_SHADOW;
    }
    return style;
}

// Several flags may be set at once, so the order of the tests decides. A miss or dodge beats all
// else, a block that let nothing through beats a critical, and a critical beats a partial block.
// With is_blocked and is_crit both set, amount 12 gives "critical" while amount 0 gives "block".
std::string NetworkRouter::combat_outcome_from_data(const Value& data) {
    const bool missed = val::get_bool(data, "is_missed"), dodged = val::get_bool(data, "is_dodged");
    const bool blocked = val::get_bool(data, "is_blocked"), crit = val::get_bool(data, "is_crit");
    const double amount = val::get_float(data, "amount");
    if (missed) return "miss";
    if (dodged) return "dodge";
    if (blocked && amount <= 0) return "block";
    if (crit) return "critical";
    if (blocked) return "block";
    return "damage";
}

// Accepts only something shaped like a translation key: 1 to 64 characters after trimming, made of
// capitals, digits and underscores. "HELLO_1" goes on to the lookup, "Hello" is refused. An empty
// result tells the caller to show no bubble.
std::string NetworkRouter::speech_text(const std::string& text_key) {
    const std::string key = trimmed(text_key);
    if (key.empty() || key.size() > 64) return "";
    for (char c : key)
        if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
            return "";
    // A lookup that hands the key back is taken as untranslated, so a raw key is not shown as
    // speech.
    const std::string said = engine::tr(key);
    return said == key ? "" : said;
}

// Shows one text over a monster or player on the local floor. Monsters are looked up first, and
// is_monster is fixed before the fallback to players because it selects the style.
void NetworkRouter::_on_floating_text_new(std::int64_t target_id, const std::string& text, const std::string& color,
                                          std::int64_t /*source_id*/, std::int64_t font_size) {
    auto* overlay = dynamic_cast<WorldUI*>(world_ui.get());
    Entity* node = find_monster(target_id);
    const bool is_monster = node != nullptr;
    if (!node) node = find_player_node(target_id);
    if (!overlay || !live(node) || !is_on_local_floor(node)) return;
    // The clamp runs on the 64-bit value before the cast, so an oversized number cannot wrap
    // around when narrowed to int.
    const int size = static_cast<int>(std::clamp<std::int64_t>(font_size, WorldUI::MIN_FONT_SIZE, WorldUI::MAX_FONT_SIZE));
    const FloatingTextStyle style = floating_text_style(color, size, is_monster);
    overlay->show_floating_text(node, text, style.color, style.font_size, style.shadow_color);
}

// Restyles each usable frame as a single text would be, hands the whole sequence to the overlay,
// and ties the outcome sound to the moment each frame is presented.
void NetworkRouter::_on_multi_hit_floating_text_new(std::int64_t target_id, const Value& frames,
                                                    double initial_delay_seconds, double interval_seconds) {
    auto* overlay = dynamic_cast<WorldUI*>(world_ui.get());
    Entity* node = find_combat_target(target_id);
    if (!overlay || !live(node) || !is_on_local_floor(node) || !frames.is_array()) return;
    const bool is_monster = find_monster(target_id) != nullptr;
    Value styled = Value::array();
    for (const Value& frame : frames) {
        // Entries that are not objects do not count towards the cap. Once MAX_FRAMES frames are
        // kept, the rest of the list is passed over.
        if (!frame.is_object() || styled.size() >= MultiHitComboVFX::MAX_FRAMES) continue;
        const int size = static_cast<int>(std::clamp<std::int64_t>(val::get_int(frame, "font_size", 16),
                                                                   WorldUI::MIN_FONT_SIZE, WorldUI::MAX_FONT_SIZE));
        const FloatingTextStyle style = floating_text_style(val::get_string(frame, "color", "white"), size, is_monster);
        // Working on a copy keeps the other fields of the frame, such as is_crit and amount, which
        // play_outcome reads when the frame is presented. The colour word is replaced by an array,
        // so the style must be worked out first.
        Value copy = frame;
        copy["color"] = colour_value(style.color);
        copy["font_size"] = style.font_size;
        copy["shadow_color"] = colour_value(style.shadow_color);
        styled.push_back(std::move(copy));
    }
    MultiHitComboVFX* presenter =
        overlay->show_floating_text_sequence(node, styled, std::max(interval_seconds, 0.0), std::max(initial_delay_seconds, 0.0));
    // The overlay may return no presenter, and then no sounds are connected for this sequence.
    if (presenter) presenter->outcome_presented.connect(this, [](const Value& frame) { play_outcome(frame); });
}

// Sorts events by type: speech, chain jumps and cast starts go to their own handlers, and "damage"
// leads to a sound here. Other types fall through without effect.
void NetworkRouter::_on_game_event_received(const Value& event) {
    const std::string type = val::get_string(event, "type");
    if (type == "entity_speech") {
        _show_entity_speech(event);
        return;
    }
    if (type == "skill_chain_jump") {
        _on_skill_chain_jump(event);
        return;
    }
    if (type == "skill_cast_started") {
        _on_live_charge_line(event);
        return;
    }
    if (type != "damage" || !entity_manager.get()) return;
    // A grouped multi-hit copy sounds with its presented frame instead.
    if (val::get_bool(event, "_client_grouped_multi_hit")) return;
    const std::int64_t target_id = val::get_int(event, "target_id");
    Entity* node = find_monster(target_id);
    if (!node) node = find_player_node(target_id);
    // A hit is heard only if its target has a live node on the local floor, the same condition
    // under which its floating text is shown.
    if (!live(node) || !is_on_local_floor(node)) return;
    play_outcome(val::get(event, "data"));
}

void NetworkRouter::_on_entity_hurt(std::int64_t target_id) {
    if (Entity* player = find_player_node(target_id); live(player)) player->play_action("hurt");
}

void NetworkRouter::_on_item_used(const std::string& /*item_id*/, std::int64_t /*iid*/, const std::string& kind) {
    if (!should_play_potion_sfx(kind)) return;
    if (GameSFX* sfx = GameSFX::get()) sfx->play_potion();
}

// Bubbles count as switched on unless the setting is a boolean false, so a missing Global or a
// value of another type does not silence speakers. live() stands first in the final test because
// callers may pass null, which must not reach is_visible_in_tree().
bool NetworkRouter::_speaker_can_talk(const Entity* node) const {
    const Global* global = Global::get();
    const Value bubbles = global ? global->setting("chat", "bubbles") : Value(true);
    if (bubbles.is_boolean() && !bubbles.get<bool>()) return false;
    return live(node) && node->is_visible_in_tree() && is_on_local_floor(node);
}

// Needs an overlay, an entity manager, a non-zero source id and a data object. The text is
// resolved before the speaker is looked up, so an unusable key ends the work early.
void NetworkRouter::_show_entity_speech(const Value& event) {
    auto* overlay = dynamic_cast<WorldUI*>(world_ui.get());
    const Value& data = val::get(event, "data");
    const std::int64_t source_id = val::get_int(event, "source_id");
    if (!overlay || !entity_manager.get() || source_id == 0 || !data.is_object()) return;
    const std::string said = speech_text(val::get_string(data, "text_key"));
    if (said.empty()) return;
    const std::string kind = val::get_string(data, "entity_type");
    Entity* speaker = nullptr;
    if (kind == "monster") {
        Monster* monster = find_monster(source_id);
        // A monster's node can still be present after its death, so a dead one is stopped here
        // explicitly.
        if (monster && monster->is_dead()) return;
        speaker = monster;
    } else if (kind == "npc") {
        speaker = find_npc(source_id);
    }
    // An unknown entity_type or a failed lookup leaves the speaker null, and this check turns it
    // away.
    if (!_speaker_can_talk(speaker)) return;
    overlay->show_entity_chat(speaker, said, OVERHEAD_SPEECH_COLOR, false);
}

// Shows the translated name of a skill over its caster, under the same speaker rules as entity
// speech. Skills listed in AUTOMATIC_ATTACK_SKILLS get no bubble.
void NetworkRouter::_show_skill_incantation(Entity* source_node, const std::string& skill_id) {
    auto* overlay = dynamic_cast<WorldUI*>(world_ui.get());
    if (!overlay || !_speaker_can_talk(source_node)) return;
    if (std::find(std::begin(AUTOMATIC_ATTACK_SKILLS), std::end(AUTOMATIC_ATTACK_SKILLS), skill_id) !=
        std::end(AUTOMATIC_ATTACK_SKILLS))
        return;
    std::string text;
    const SkillCatalog* skills = SkillCatalog::get();
    const ProfessionCatalog* professions = ProfessionCatalog::get();
    // The skill catalog takes precedence, and the profession catalog is asked only about skills it
    // does not have. A passive skill ends the method at once rather than falling through to the
    // professions.
    if (skills && skills->has(skill_id)) {
        if (skills->is_passive(skill_id)) return;
        text = skills->display_name(skill_id);
    } else if (professions && professions->has_skill(skill_id)) {
        text = engine::tr(val::get_string(professions->get_skill(skill_id), "display_name_key"));
    }
    text = trimmed(text);
    // A name equal to the id means there is no readable name, so nothing is shown instead of a raw
    // id.
    if (text.empty() || text == skill_id) return;
    overlay->show_entity_chat(source_node, text, OVERHEAD_SPEECH_COLOR, false);
}

}  // namespace game
