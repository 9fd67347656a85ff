/*
 * Draws the bestiary as one card per catalog monster, with details that open in tiers as the kill
 * count grows. Store signals lead to rebuild_all, which recreates the whole list, or to
 * entry_changed, which replaces one card and then restores the order. While the page is hidden
 * both just mark the list stale, and the visibility handler from _ready builds it when the page is
 * shown. _cards points at the live cards under _list, so code that frees a card must store its
 * replacement. _build_card reads _expanded, the one open id, which therefore has to be set before
 * cards are rebuilt.
 */
#include "src/ui/hud/bestiary_tab.h"

#include <algorithm>
#include <cctype>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/SpriteFrames.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TextureRect.h"
#include "src/core/global.h"
#include "src/core/store_text.h"
#include "src/stores/bestiary_state.h"
#include "src/stores/items_db.h"
#include "src/stores/monster_appearance_db.h"
#include "src/stores/skill_catalog.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

constexpr engine::Color DISCOVERED{0.9f, 0.86f, 0.78f};
constexpr engine::Color UNDISCOVERED{0.4f, 0.39f, 0.37f};
constexpr engine::Color ACCENT{0.78f, 0.61f, 0.25f};
constexpr engine::Color MUTED{0.56f, 0.54f, 0.5f};

// A key made from a server value: only plain lower-case key text is looked up.
bool plain_value(std::string_view text) {
    // "cave_rat" passes; an empty text, one over 64 characters or "Cave Rat" does not, and the
    // callers then skip the lookup.
    return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The translation of `key`, or nothing when it has none.
std::string translation_or_empty(const std::string& key) {
    std::string text = engine::tr(key);
    return text == key ? std::string() : text;
}

// Returns the label so that callers can chain alignment or wrapping onto it.
engine::Label* label(engine::Control* parent, const std::string& name, const std::string& text,
                     const engine::Color& colour) {
    auto* l = parent->add_new<engine::Label>(name);
    l->set_text(text);
    l->add_theme_color_override("font_color", colour);
    return l;
}

std::string fmt(std::string_view form, const Value& args) { return engine::TextFormat::format(form, args); }

}  // namespace

const std::array<BestiaryTab::Tier, 3>& BestiaryTab::tiers() {
    // Each stat name serves three times: as the key into the entry's stats, upper-cased as the end
    // of a BESTIARY_STAT_ translation key, and as the case stat_value formats by. The order here
    // is the order in the details grid.
    static const std::array<Tier, 3> table{{
        {TIER_ONE, "BESTIARY_TIER_VITALS", {"level", "max_hp", "base_exp", "base_job_exp"}},
        {TIER_TWO, "BESTIARY_TIER_OFFENSE",
         {"damage", "attack_range", "attack_interval", "hit_chance", "crit_chance", "crit_damage"}},
        {TIER_THREE, "BESTIARY_TIER_MASTERY",
         {"defense", "dodge_chance", "speed", "aggro_range", "behavior", "classification", "projectile", "skills"}},
    }};
    return table;
}

// The header and the list box exist from here on, so a store can be set before the tab enters the
// tree.
BestiaryTab::BestiaryTab() : engine::VBoxContainer(NODE_NAME) {
    set_v_size_flags(SIZE_EXPAND_FILL);
    _header = add_new<engine::Label>("Header");
    auto* scroll = add_new<engine::ScrollContainer>("Scroll");
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    _list = scroll->add_new<engine::VBoxContainer>("EntryList");
    _list->set_h_size_flags(SIZE_EXPAND_FILL);
}

// A null store is accepted and leads to the empty text.
void BestiaryTab::set_store(BestiaryState* store) {
    _store = store;
    if (_store) {
        _store->bestiary_changed.connect(this, [this] { rebuild_all(); });
        _store->entry_changed.connect(this, [this](const std::string& id) { entry_changed(id); });
    }
    rebuild_all();
}

void BestiaryTab::_ready() {
    // The tab container shows and hides the page this list stands on.
    if (auto* page = get_parent_control())
        page->visibility_changed.connect(this, [this] {
            // Showing the page again costs nothing unless something changed while it was hidden.
            if (_stale && _shown()) _build_all();
        });
    // The cards hold finished texts, so a new language needs all of them built again.
    if (Global* global = Global::get()) global->language_changed.connect(this, [this](const std::string&) { rebuild_all(); });
    // A store set before this point is kept; the global one is the fallback.
    if (!_store) set_store(BestiaryState::get());
    else rebuild_all();
}

bool BestiaryTab::_shown() const { return is_visible_in_tree(); }

// Marks first and builds second: on a hidden page ten changes in a row cost a single build once it
// is shown.
void BestiaryTab::rebuild_all() {
    _stale = true;
    if (_shown()) _build_all();
}

// Killed monsters come first, most kills first and equal counts by id; the rest keep the catalog's
// order. With wolf 9, rat 5, bat 5 and ghoul 0 the result is wolf, bat, rat, ghoul.
std::vector<std::string> BestiaryTab::sorted_ids() const {
    if (!_store) return {};
    std::vector<std::string> killed, rest;
    for (const std::string& id : _store->catalog) (_store->kills_of(id) > 0 ? killed : rest).push_back(id);
    std::stable_sort(killed.begin(), killed.end(), [this](const std::string& a, const std::string& b) {
        const std::int64_t ka = _store->kills_of(a), kb = _store->kills_of(b);
        return ka != kb ? ka > kb : a < b;
    });
    killed.insert(killed.end(), rest.begin(), rest.end());
    return killed;
}

void BestiaryTab::_build_all() {
    _stale = false;
    ++_builds;
    // Emptied together with the list, so that no pointer to a freed card stays behind.
    _cards.clear();
    engine::free_all_children(_list);
    _write_header();
    if (!_store || _store->catalog.empty()) {
        // This label carries no monster_id meta, so card_order passes over it.
        label(_list, "Empty", engine::tr("BESTIARY_EMPTY"), UNDISCOVERED);
        return;
    }
    int index = 0;
    for (const std::string& id : sorted_ids()) _cards[id] = _build_card(id, index++);
}

void BestiaryTab::_write_header() {
    const std::int64_t total = _store ? static_cast<std::int64_t>(_store->catalog.size()) : 0;
    // Counted over the catalog, so the discovered number cannot exceed the total.
    std::int64_t discovered = 0;
    if (_store)
        for (const std::string& id : _store->catalog) discovered += _store->kills_of(id) > 0 ? 1 : 0;
    _header->set_text(fmt(engine::tr("BESTIARY_DISCOVERED"), Value::array({discovered, total})));
}

void BestiaryTab::entry_changed(const std::string& monster_id) {
    // The cards may be missing or out of date here, so replacing one of them would not do.
    if (_stale || !_shown()) {
        rebuild_all();
        return;
    }
    const auto found = _cards.find(monster_id);
    if (found == _cards.end()) {
        _build_all();
        return;
    }
    // The slot has to be read before the card is freed; the new card takes the same one.
    const int at = found->second->get_index();
    found->second->free();
    _cards[monster_id] = _build_card(monster_id, at);
    _write_header();
    // The new count may have moved the monster: a first kill lifts it out of the undiscovered
    // group, and later ones can carry it past others.
    _reorder();
}

void BestiaryTab::_reorder() {
    int index = 0;
    for (const std::string& id : sorted_ids())
        if (const auto c = _cards.find(id); c != _cards.end()) _list->move_child(c->second, index++);
}

// Opens the card or, if it was open, closes it; opening one closes the one open before. With wolf
// open, a press on rat sets _expanded to rat, then rebuilds rat with details and wolf without,
// each in its old slot.
void BestiaryTab::toggle(const std::string& monster_id) {
    const std::string before = _expanded;
    _expanded = before == monster_id ? "" : monster_id;
    for (const std::string& id : {monster_id, before}) {
        if (id.empty()) continue;
        const auto c = _cards.find(id);
        if (c == _cards.end()) {
            // The full build reads the new _expanded as well, so it covers both cards and the loop
            // can stop.
            _build_all();
            return;
        }
        const int at = c->second->get_index();
        c->second->free();
        _cards[id] = _build_card(id, at);
    }
}

// Turns an id into readable words: "cave_rat" gives "Cave Rat", "fireDrake" gives "Fire Drake" and
// "ABC" gives "Abc". Leading, doubled and trailing separators leave no extra spaces.
std::string BestiaryTab::title_case(std::string_view id) {
    std::string out;
    bool start = true;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        if (c == '_' || c == ' ') {
            if (!out.empty() && out.back() != ' ') out += ' ';
            start = true;
            continue;
        }
        const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
        // A capital right after a small letter starts a new word; a run of capitals does not.
        if (upper && i > 0 && !start && std::islower(static_cast<unsigned char>(id[i - 1]))) {
            out += ' ';
            start = true;
        }
        out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                     : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        start = false;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// "cave_rat" is looked up as MONSTER_CAVE_RAT; without a translation the id itself is shown as
// "Cave Rat".
std::string BestiaryTab::monster_name(std::string_view id) {
    if (plain_value(id))
        if (std::string text = translation_or_empty("MONSTER_" + store_text::upper(id)); !text.empty()) return text;
    return title_case(id);
}

std::string BestiaryTab::stat_value(std::string_view stat, const Value& value) {
    // A value that is not a number counts as 0 in the numeric forms below, so a bad
    // attack_interval reads "0.00 s".
    const double number = value.is_number() ? value.get<double>() : 0.0;
    if (stat == "attack_interval") return fmt("%.2f s", Value::array({number}));
    // The number is taken as a percentage already: 12.5 reads "12.5%", with no scaling from a
    // fraction.
    if (stat == "hit_chance" || stat == "crit_chance" || stat == "crit_damage" || stat == "dodge_chance")
        return fmt("%.1f%%", Value::array({number}));
    if (stat == "speed") return fmt("%.2f", Value::array({number}));
    if (stat == "behavior" || stat == "classification") {
        const std::string text = value.is_string() ? value.get<std::string>() : "";
        const std::string prefix = stat == "behavior" ? "BESTIARY_BEHAVIOR_" : "BESTIARY_CLASS_";
        if (plain_value(text))
            if (std::string t = translation_or_empty(prefix + store_text::upper(text)); !t.empty()) return t;
        return title_case(text);
    }
    if (stat == "projectile") return title_case(value.is_string() ? value.get<std::string>() : "");
    if (stat == "skills") {
        std::string out;
        SkillCatalog* skills = SkillCatalog::get();
        // Anything but an array counts as no skills, and entries that are not text or are empty
        // are passed over, so the commas stay right.
        for (const Value& id : value.is_array() ? value : Value::array()) {
            const std::string skill = id.is_string() ? id.get<std::string>() : "";
            if (skill.empty()) continue;
            if (!out.empty()) out += ", ";
            out += skills ? skills->display_name(skill) : skill;
        }
        return out;
    }
    // The other stats have no form of their own: text is shown as it is, null as nothing, and the
    // rest as JSON, so 120 reads "120".
    if (value.is_string()) return value.get<std::string>();
    return value.is_null() ? "" : value.dump();
}

// Builds a card for id at the given position. It does not touch _cards: the caller frees the old
// card first and stores the new pointer.
engine::PanelContainer* BestiaryTab::_build_card(const std::string& id, int index) {
    ++_card_builds;
    const std::int64_t kills = _store ? _store->kills_of(id) : 0;
    const bool discovered = kills > 0;
    auto* card = _list->add_new<engine::PanelContainer>("Entry_" + id);
    _list->move_child(card, index);
    card->set_meta("monster_id", id);
    auto* content = card->add_new<engine::VBoxContainer>("Content");
    auto* header = content->add_new<engine::HBoxContainer>("Header");
    auto* frame = header->add_new<engine::PanelContainer>("PortraitFrame");
    frame->set_custom_minimum_size({64, 64});
    auto* portrait = frame->add_new<engine::TextureRect>("Portrait");
    portrait->set_custom_minimum_size({60, 60});
    portrait->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    portrait->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    portrait->set_texture_filter(engine::TextureFilter::NEAREST);
    engine::TextureRef picture;
    // An undiscovered monster gets no picture, so its look stays hidden behind the question mark.
    if (discovered)
        if (MonsterAppearanceDB* looks = MonsterAppearanceDB::get())
            if (const auto frames = looks->sprite_frames(id)) {
                const std::vector<std::string> names = frames->get_animation_names();
                const std::string anim = frames->has_animation("idle_down") ? "idle_down" : (names.empty() ? "" : names.front());
                if (!anim.empty() && frames->get_frame_count(anim) > 0) picture = frames->get_frame_texture(anim, 0);
                if (picture) portrait->set_material(looks->material(id));
            }
    portrait->set_texture(picture);
    engine::Label* placeholder = label(frame, "Placeholder", "?", UNDISCOVERED);
    placeholder->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    // Also shown for a discovered monster whose frames are missing or empty.
    placeholder->set_visible(!picture);
    auto* toggle_button = header->add_new<engine::Button>("Toggle");
    toggle_button->set_flat(true);
    toggle_button->set_h_size_flags(SIZE_EXPAND_FILL);
    toggle_button->set_clip_text(true);
    toggle_button->set_text_alignment(engine::HorizontalAlignment::LEFT);
    if (discovered) {
        toggle_button->set_text(fmt("%s  %s", Value::array({_expanded == id ? "\u25BE" : "\u25B8", monster_name(id)})));
        toggle_button->set_tooltip_text(engine::tr("BESTIARY_EXPAND_HINT"));
        // At the end of the frame: the pressed button is one of the cards rebuilt.
        toggle_button->pressed.connect(this, [this, id] {
            // The lambda keeps its own copy of the id, since the card may be gone when the call
            // runs; the reference does the same service for the tab.
            if (engine::SceneTree* tree = get_tree()) {
                engine::ObjectRef<BestiaryTab> self(this);
                tree->call_deferred([self, id] {
                    if (BestiaryTab* tab = self.get()) tab->toggle(id);
                });
            } else {
                toggle(id);
            }
        });
    } else {
        toggle_button->set_text(engine::tr("BESTIARY_UNKNOWN"));
        toggle_button->set_disabled(true);
    }
    label(header, "Kills", fmt(engine::tr("BESTIARY_KILLS"), Value::array({kills})), discovered ? DISCOVERED : UNDISCOVERED)
        ->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    // Details need at least one kill, and a kill count above 0 means that _store is set; _details
    // relies on that.
    if (discovered && _expanded == id) _details(content, id, kills);
    return card;
}

void BestiaryTab::_details(engine::Control* content, const std::string& id, std::int64_t kills) {
    const Value& entry = _store->entry_of(id);
    auto* details = content->add_new<engine::VBoxContainer>("Details");
    details->add_new<engine::HSeparator>("Separator");
    std::string key = val::get_string(entry, "description_key");
    // Without a key in the entry, "cave_rat" gives MONSTER_CAVE_RAT_DESC. Keys over 64 characters
    // are not looked up and end in the unknown text.
    if (key.empty() && plain_value(id)) key = "MONSTER_" + store_text::upper(id) + "_DESC";
    std::string description = key.size() <= 64 ? translation_or_empty(key) : "";
    if (description.empty()) description = engine::tr("BESTIARY_DESCRIPTION_UNKNOWN");
    label(details, "Description", description, DISCOVERED)->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    auto* knowledge = details->add_new<engine::VBoxContainer>("Knowledge");
    // The next milestone. A count equal to a threshold has already passed it, so exactly TIER_ONE
    // kills aim at TIER_TWO; from TIER_TWO on the target stays at TIER_THREE.
    const std::int64_t target = kills < TIER_ONE ? TIER_ONE : (kills < TIER_TWO ? TIER_TWO : TIER_THREE);
    label(knowledge, "ProgressText",
          fmt(engine::tr("BESTIARY_KNOWLEDGE_PROGRESS"), Value::array({std::min(kills, TIER_THREE), target})), ACCENT);
    auto* bar = knowledge->add_new<engine::ProgressBar>("ProgressBar");
    bar->set_max(static_cast<double>(target));
    // Measured from zero, not from the last milestone, so the bar drops back when a new target
    // sets in and stays full from TIER_THREE on.
    bar->set_value(static_cast<double>(std::min(kills, target)));
    bar->set_show_percentage(false);
    label(knowledge, "Milestones", engine::tr("BESTIARY_KNOWLEDGE_MILESTONES"), MUTED);
    label(details, "DropsTitle", engine::tr("BESTIARY_DROPS"), ACCENT);
    auto* loot = details->add_new<engine::VBoxContainer>("Loot");
    const Value& drops = val::get(entry, "loot");
    ItemsDB* items = ItemsDB::get();
    int shown = 0;
    // A missing or malformed loot list counts as empty and leads to the unknown text below.
    for (const Value& drop : drops.is_array() ? drops : Value::array()) {
        const std::string item = drop.is_string() ? drop.get<std::string>() : "";
        if (item.empty()) continue;
        auto* row = loot->add_new<engine::HBoxContainer>("Drop" + std::to_string(shown++));
        auto* icon = row->add_new<engine::TextureRect>("Icon");
        icon->set_custom_minimum_size({18, 18});
        icon->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
        icon->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
        if (items) icon->set_texture(items->get_icon(item));
        label(row, "Name", items ? items->get_display_name(item) : item, DISCOVERED);
    }
    if (shown == 0) label(loot, "None", engine::tr("BESTIARY_DROPS_UNKNOWN"), UNDISCOVERED);
    auto* stats_box = details->add_new<engine::VBoxContainer>("Stats");
    const Value& stats = val::get(entry, "stats");
    for (const Tier& tier : tiers()) {
        // Uses the same edge as the target above: the tier opens on the very kill that reaches its
        // number.
        const bool open = kills >= tier.kills;
        label(stats_box, std::string(tier.title_key), fmt("%s  [%d]", Value::array({engine::tr(tier.title_key), tier.kills})),
              open ? ACCENT : MUTED);
        if (!open) {
            label(stats_box, "Locked", fmt(engine::tr("BESTIARY_TIER_LOCKED"), Value::array({tier.kills})), UNDISCOVERED);
            continue;
        }
        auto* grid = stats_box->add_new<engine::GridContainer>("Grid");
        grid->set_columns(2);
        for (std::string_view stat : tier.stats) {
            // The grid fills in pairs of label and value, so a stat is skipped before either is
            // added; adding just one would shift the pairs after it.
            if (!stats.is_object() || !stats.contains(std::string(stat))) continue;
            const Value& v = stats[std::string(stat)];
            const std::string text = stat_value(stat, v);
            if ((stat == "projectile" || stat == "skills") && text.empty()) continue;
            label(grid, "Label", engine::tr("BESTIARY_STAT_" + store_text::upper(stat)), MUTED);
            label(grid, "Value", text, DISCOVERED);
        }
    }
}

// Reads the order from the actual children, not from sorted_ids, so it tells what is displayed.
std::vector<std::string> BestiaryTab::card_order() const {
    std::vector<std::string> out;
    for (const auto& child : _list->children())
        if (child->has_meta("monster_id")) out.push_back(child->get_meta("monster_id").get<std::string>());
    return out;
}

// The pointer holds until that card is next rebuilt, which a toggle or a store change does.
engine::PanelContainer* BestiaryTab::card(const std::string& monster_id) const {
    const auto c = _cards.find(monster_id);
    return c == _cards.end() ? nullptr : c->second;
}

std::vector<std::string> BestiaryTab::detail_texts(const std::string& monster_id) const {
    std::vector<std::string> out;
    engine::PanelContainer* c = card(monster_id);
    // The Details node exists just in an expanded card; for the others the result is empty.
    engine::Node* details = c ? c->get_node("Content/Details") : nullptr;
    if (!details) return out;
    std::vector<engine::Node*> pending{details};
    while (!pending.empty()) {
        engine::Node* n = pending.front();
        pending.erase(pending.begin());
        if (auto* l = dynamic_cast<engine::Label*>(n)) out.push_back(l->get_text());
        std::vector<engine::Node*> kids;
        for (const auto& k : n->children()) kids.push_back(k.get());
        // Children go to the front of the queue, which makes the walk depth first: a box's own
        // labels come before those of the next box, so the texts are in reading order.
        pending.insert(pending.begin(), kids.begin(), kids.end());
    }
    return out;
}

}  // namespace game
