// The battle list's records: who is listed, the six orders, the identity that
// decides between a rewrite, a reorder and a rebuild, and the texts.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/i18n/TranslationServer.h"
#include "src/entities/monster.h"
#include "src/ui/hud/battle_list_panel.h"

namespace game {

namespace {

// A NaN would compare as equal to everything and break the sort's ordering; as 0 it sorts like any
// number.
double finite_or_zero(double value) { return std::isfinite(value) ? value : 0.0; }

// The health orders go by share, not points: 50 of 200 is 0.25 and ranks below 30 of 40, which is
// 0.75. The divisor is at least 1, so a maximum of 0 does no harm.
double health_ratio(const BattleListPanel::BattleMonsterInfo& info) {
    return std::clamp(info.current_hp / std::max(1.0, info.max_hp), 0.0, 1.0);
}

int compare(double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Separators of the identity and the signature cannot come from outside text.
void append_clean(std::string& out, std::string_view text) {
    // The cast matters: where char is signed, the bytes of a non-ASCII UTF-8 letter are negative
    // and would be replaced too.
    for (char c : text) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
}

int rounded(double value) {
    value = std::round(finite_or_zero(value));
    constexpr double top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    // Clamped before the cast, because converting a double outside int's range is undefined.
    return static_cast<int>(std::clamp(value, bottom, top));
}

}  // namespace

// Refills out with raw node pointers, so a record is good just as long as its monster exists.
// Without a player the result is an empty list.
void BattleListPanel::collect(const Entity* local_player, const CombatViewLinks::MonsterMap& monsters,
                              std::vector<BattleMonsterInfo>& out) {
    out.clear();
    if (!local_player) return;
    const engine::Vector2 here = local_player->get_global_position();
    const double hx = finite_or_zero(here.x), hy = finite_or_zero(here.y);
    for (const auto& [id, ref] : monsters) {
        Monster* monster = ref.get();
        if (!monster || monster->is_queued_for_deletion() || monster->is_dead()) continue;
        if (monster->current_z != local_player->current_z) continue;
        const engine::Vector2 there = monster->get_global_position();
        // Straight-line distance in tiles: 96 pixels across and 128 down are 160 pixels, or 5
        // tiles.
        const double distance =
            std::hypot(finite_or_zero(there.x) - hx, finite_or_zero(there.y) - hy) / static_cast<double>(TILE_SIZE);
        if (distance > MAX_DISTANCE_TILES) continue;
        if (out.size() >= MAX_ROWS) break;
        BattleMonsterInfo& info = out.emplace_back();
        info.id = id;
        info.name = monster->monster_name;
        info.level = std::max<std::int64_t>(0, monster->level);
        info.classification = Monster::normalize_classification(monster->classification);
        info.distance = distance;
        // The maximum is settled first because the current health is clamped to it; a maximum of 0
        // becomes 1.
        info.max_hp = std::max(1.0, finite_or_zero(monster->max_hp));
        info.current_hp = std::clamp(finite_or_zero(monster->current_hp), 0.0, info.max_hp);
        info.node = monster;
    }
}

int BattleListPanel::natural_compare(std::string_view a, std::string_view b) {
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            // Digit runs compare by value: leading zeros off, then length, then digits.
            while (i < a.size() && a[i] == '0') ++i;
            while (j < b.size() && b[j] == '0') ++j;
            std::size_t ei = i, ej = j;
            while (ei < a.size() && digit(a[ei])) ++ei;
            while (ej < b.size() && digit(b[ej])) ++ej;
            // With the zeros gone, the longer run is the larger number: "2" against "10" is
            // decided here by 1 < 2. No run is converted to a number, so a long one cannot
            // overflow.
            if (ei - i != ej - j) return ei - i < ej - j ? -1 : 1;
            if (const int c = a.substr(i, ei - i).compare(b.substr(j, ej - j)); c != 0) return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[j]));
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // Whichever side has text left sorts later: "Wolf" comes before "Wolf 2".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool BattleListPanel::_monster_info_less(const BattleMonsterInfo& a, const BattleMonsterInfo& b, SortMode mode) {
    int order = 0;
    switch (mode) {
        case SortMode::DISTANCE_NEAR: order = compare(a.distance, b.distance); break;
        case SortMode::DISTANCE_FAR: order = -compare(a.distance, b.distance); break;
        case SortMode::NAME_ASC: order = natural_compare(a.name, b.name); break;
        case SortMode::NAME_DESC: order = -natural_compare(a.name, b.name); break;
        case SortMode::HP_LOW: order = compare(health_ratio(a), health_ratio(b)); break;
        case SortMode::HP_HIGH: order = -compare(health_ratio(a), health_ratio(b)); break;
    }
    // The descending modes negate just the comparison, so equal keys still fall to the lower id.
    // With distinct ids no two records tie, and equal monsters do not swap rows from frame to
    // frame.
    return order != 0 ? order < 0 : a.id < b.id;
}

void BattleListPanel::sort_list(std::vector<BattleMonsterInfo>& list, SortMode mode) {
    std::sort(list.begin(), list.end(),
              [mode](const BattleMonsterInfo& a, const BattleMonsterInfo& b) { return _monster_info_less(a, b, mode); });
}

// Holds what a row shows or captures at creation. Health and distance stay out, as they change
// without making the row wrong. The instance id is in because the press handler keeps the node: a
// new node under an old id needs a new row.
std::string BattleListPanel::_monster_info_identity(const BattleMonsterInfo& info, const Entity* target) {
    std::string out = std::to_string(info.id);
    out += '\x1f';
    append_clean(out, info.name);
    out += '\x1f';
    out += std::to_string(std::max<std::int64_t>(0, info.level));
    out += '\x1f';
    append_clean(out, info.classification);
    out += '\x1f';
    out += std::to_string(info.node ? info.node->get_instance_id() : 0);
    out += '\x1f';
    out += info.node && static_cast<const Entity*>(info.node) == target ? '1' : '0';
    return out;
}

// The order of the records is part of it, so a new sort order alone can change the signature.
std::string BattleListPanel::_monster_list_signature(const std::vector<BattleMonsterInfo>& list, const Entity* target) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += '\x1e';
        out += _monster_info_identity(list[i], target);
    }
    return out;
}

std::string BattleListPanel::_localized_text(std::string_view key, std::string_view english, std::string_view polish) {
    if (!key.empty()) {
        std::string text = engine::tr(key);
        // A key without a translation comes back unchanged.
        if (text != key) return text;
    }
    return std::string(engine::TranslationServer::get().get_locale().starts_with("pl") ? polish : english);
}

std::string BattleListPanel::health_text(double current, double maximum) {
    return std::to_string(rounded(current)) + " / " + std::to_string(rounded(maximum));
}

}  // namespace game
