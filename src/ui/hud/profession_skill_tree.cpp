/*
 * Shows a profession's skills as cells on a grid, tells for each why it can or can't be raised,
 * and sends the upgrade requests. The setters store their input and call render, which rebuilds
 * the cells from the stored profession, statistics and novice entries. A press goes the other way:
 * on_skill_pressed checks the gate again, sends the request and records it in pending_, which
 * keeps further upgrades closed. update_stats clears pending_ when the rank or points change,
 * _process after a timeout, and set_profession when the profession becomes another one.
 */
#include "src/ui/hud/profession_skill_tree.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollContainer.h"
#include "src/core/log.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/skill_catalog.h"

namespace game {

namespace {

using engine::Value;
namespace val = engine::val;

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    // A character that isn't blank exists here, so find_last_not_of can't fail and the length is
    // at least 1.
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

std::string lowered(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char outside ASCII can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The translation, or the English fallback when the key has none.
std::string tr_or(const char* key, const char* fallback) {
    const std::string text = engine::tr(key);
    // Relies on tr handing back the key itself when it has no translation.
    return text == key ? fallback : text;
}

std::string filled(const std::string& text, Value args) { return engine::TextFormat::format(text, args); }

// Reads a whole number from a record; a field that is missing, or holds text or a fraction, gives
// the fallback. The value passes through a double, which is exact for whole numbers up to 2^53.
std::int64_t whole(const Value& record, std::string_view key, std::int64_t fallback) {
    const Value& v = val::get(record, key);
    return val::is_whole_number(v) ? static_cast<std::int64_t>(v.get<double>()) : fallback;
}

std::int64_t max_rank_of(const Value& node) {
    // A missing max_rank counts as 1 and a negative one as 0. With 0, gate_for finds even an
    // unlearned skill at its maximum, so it can't be raised.
    return std::clamp<std::int64_t>(whole(node, "max_rank", 1), 0, ProfessionSkillTree::MAX_RANK_CAP);
}

std::string seconds(double ms) {
    char text[32];
    // One decimal place: 1500 ms becomes "1.5".
    std::snprintf(text, sizeof text, "%.1f", ms / 1000.0);
    return text;
}

std::string name_of(const Value& node) {
    const std::string key = val::get_string(node, "display_name_key");
    return key.empty() ? val::get_string(node, "skill_id") : engine::tr(key);
}

std::string joined(const std::vector<std::string>& parts, const char* glue) {
    std::string out;
    // Glue goes in once there is text before it, so an empty part in the middle still yields an
    // empty line when the glue is a line break. node_state uses this for its spacing.
    for (const auto& part : parts) out += (out.empty() ? "" : glue) + part;
    return out;
}

}  // namespace

ProfessionSkillTree::ProfessionSkillTree() : engine::VBoxContainer("ProfessionSkillTree") {}

void ProfessionSkillTree::_ready() {
    engine::VBoxContainer::_ready();
    // _process must run for a pending upgrade to time out.
    set_process(true);
    build();
    // Shows whatever the setters stored before the node was ready.
    render();
}

void ProfessionSkillTree::build() {
    // The setters and grid() call build too, possibly before _ready, so a second call must not add
    // the children again. grid_ doubles as the mark that they exist.
    if (grid_) return;
    set_h_size_flags(SIZE_EXPAND_FILL);
    set_v_size_flags(SIZE_EXPAND_FILL);
    scroll_ = add_new<engine::ScrollContainer>("SkillBoardScroll");
    scroll_->set_h_size_flags(SIZE_EXPAND_FILL);
    scroll_->set_v_size_flags(SIZE_EXPAND_FILL);
    scroll_->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::AUTO);
    scroll_->set_vertical_scroll_mode(engine::ScrollContainer::ScrollMode::AUTO);
    grid_ = scroll_->add_new<SkillGrid>("SkillGrid");
    grid_->skill_pressed.connect(this, [this](const std::string& id) { on_skill_pressed(id); });
    status_ = add_new<engine::Label>("UpgradeStatus");
    status_->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    status_->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    status_->set_visible(false);
    layout_ = SkillTreeLayout::load_default();
}

SkillGrid* ProfessionSkillTree::grid() {
    build();
    return grid_;
}

std::string ProfessionSkillTree::profession_id() const {
    // Case and outer blanks don't count: " Knight " and "knight" are the same profession. A
    // missing or blank id becomes "novice", for which render adds no main skill and no nodes.
    const std::string id = lowered(trimmed(val::get_string(profession_, "id")));
    return id.empty() ? "novice" : id;
}

void ProfessionSkillTree::set_profession(const Value& definition) {
    build();
    const Value copy = definition.is_object() ? definition : Value::object();
    // Has to be read before profession_ is replaced, as profession_id() derives the id from it.
    const std::string before = profession_id();
    profession_ = copy;
    // A new definition of the same profession keeps a pending upgrade and a failure message;
    // another profession drops both, since they belong to a skill of the old one.
    if (profession_id() != before) {
        release_pending();
        failed_ = false;
        status_->set_visible(false);
    }
    render();
}

void ProfessionSkillTree::set_read_only(bool value) {
    if (value == read_only_) return;
    read_only_ = value;
    set_modulate(value ? READ_ONLY_TINT : engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    // Not just the tint changes: the gate and whether cells can be dragged depend on read_only_ as
    // well.
    render();
}

void ProfessionSkillTree::set_novice_skills(std::vector<SkillGridEntry> entries,
                                            std::map<std::string, SkillCellState> states, bool preview_dirty) {
    build();
    novice_entries_ = std::move(entries);
    novice_states_ = std::move(states);
    novice_dirty_ = preview_dirty;
    render();
}

// While this is set, gate_for refuses each profession upgrade and on_skill_pressed ignores presses
// on cells that aren't novice entries.
void ProfessionSkillTree::set_novice_preview_dirty(bool value) {
    if (value == novice_dirty_) return;
    novice_dirty_ = value;
    render();
}

void ProfessionSkillTree::update_stats(const Value& stats, bool authoritative) {
    build();
    stats_ = stats.is_object() ? stats : Value::object();
    // Compares with the rank and points stored when the request went out. Sent at rank 2 with 5
    // points, an update with rank 2 and 5 points changes nothing here; rank 3 or 4 points counts
    // as the reply.
    const bool moved = !pending_.empty() &&
                       (rank_of(pending_) != pending_rank_ || whole(stats_, "profession_points", 0) != pending_points_);
    // Only what the upgrade waits for frees it: the window calls every statistics update
    // authoritative, and a health tick must not open the stale gate.
    if (moved) release_pending();
    if (authoritative || moved) {
        failed_ = false;
        // Hides an old failure message. If an upgrade is still pending, render shows the status
        // line again through update_status.
        status_->set_visible(false);
        status_->add_theme_color_override("font_color", GOLD_TEXT);
    }
    render();
}

void ProfessionSkillTree::refresh_i18n() {
    build();
    render();
}

void ProfessionSkillTree::_process(double delta) {
    if (pending_.empty()) return;
    pending_age_ += delta;
    // With no change of rank or points in this time, the request is given up locally, so that a
    // lost reply can't block the board for good. A later statistics update still brings the real
    // rank.
    if (pending_age_ < PENDING_TIMEOUT_SECONDS) return;
    release_pending();
    status_->set_visible(false);
    render();
}

void ProfessionSkillTree::release_pending() {
    pending_.clear();
    pending_age_ = 0.0;
}

std::int64_t ProfessionSkillTree::rank_of(const std::string& skill_id) const {
    // Statistics without a skills object, or without this skill, mean rank 0: not learned.
    const Value& skills = val::get(stats_, "skills");
    return skills.is_object() ? whole(skills, skill_id, 0) : 0;
}

std::string ProfessionSkillTree::main_skill_id() const {
    // The definition's own main_skill wins over the MAIN_SKILLS table. With neither, the empty
    // result makes render leave out the main cell.
    const std::string own = trimmed(val::get_string(profession_, "main_skill"));
    if (!own.empty()) return own;
    const std::string id = profession_id();
    for (const auto& [profession, skill] : MAIN_SKILLS) {
        if (id == profession) return skill;
    }
    return {};
}

// Lists the nodes branch by branch, each branch sorted on its own. The pointers lead into
// profession_, so they must not be kept past a set_profession.
std::vector<const Value*> ProfessionSkillTree::sorted_nodes() const {
    std::vector<const Value*> branches;
    for (const auto& branch : val::get_array(profession_, "branches")) {
        // The limit applies before sorting, so it keeps the first branches as they stand in the
        // definition, not those with the lowest order.
        if (branch.is_object() && branches.size() < MAX_BRANCHES) branches.push_back(&branch);
    }
    std::stable_sort(branches.begin(), branches.end(), [](const Value* a, const Value* b) {
        const auto oa = whole(*a, "order", 0), ob = whole(*b, "order", 0);
        return oa != ob ? oa < ob : val::get_string(*a, "id") < val::get_string(*b, "id");
    });
    std::vector<const Value*> out;
    for (const Value* branch : branches) {
        std::vector<const Value*> nodes;
        for (const auto& node : val::get_array(*branch, "nodes")) {
            if (node.is_object()) nodes.push_back(&node);
        }
        std::stable_sort(nodes.begin(), nodes.end(), [](const Value* a, const Value* b) {
            // The first key that differs decides: tier 1, lane 2 comes before tier 2, lane 0. The
            // skill id settles full ties, which keeps the order independent of the input.
            for (const char* key : {"tier", "lane", "order"}) {
                const auto ka = whole(*a, key, 0), kb = whole(*b, key, 0);
                if (ka != kb) return ka < kb;
            }
            return val::get_string(*a, "skill_id") < val::get_string(*b, "skill_id");
        });
        for (const Value* node : nodes) {
            // The limit is shared by the whole board, so the last branches lose their nodes first.
            if (out.size() < MAX_NODES) out.push_back(node);
        }
    }
    return out;
}

// Gives the first node with this id, or null. The pointer leads into profession_ and is valid
// until that is replaced.
const Value* ProfessionSkillTree::find_node(const std::string& skill_id) const {
    for (const auto& branch : val::get_array(profession_, "branches")) {
        for (const auto& node : val::get_array(branch, "nodes")) {
            if (node.is_object() && val::get_string(node, "skill_id") == skill_id) return &node;
        }
    }
    return nullptr;
}

std::string ProfessionSkillTree::prerequisite_label(const std::string& skill_id, std::int64_t rank) const {
    const Value* node = find_node(skill_id);
    // A required skill that has no node in this profession is shown by its raw id.
    return filled(engine::tr("PROFESSION_CHOICE_REQUIRED_RANK"), Value::array({node ? name_of(*node) : skill_id, rank}));
}

std::vector<std::string> ProfessionSkillTree::prerequisite_labels(const Value& node, bool missing_only) const {
    std::vector<std::string> labels;
    for (const auto& need : val::get_array(node, "prerequisites")) {
        // A prerequisite may be an object with skill_id and rank, or a bare id, which asks for
        // rank 1. Other values are turned into their text, so a bare 17 is looked up as "17".
        const std::string id = need.is_object() ? val::get_string(need, "skill_id")
                                                : (need.is_string() ? need.get<std::string>() : need.dump());
        const std::int64_t rank = need.is_object() ? whole(need, "rank", 1) : 1;
        // The gate asks for the unmet ones, the tooltip for the full list.
        if (!missing_only || rank_of(id) < rank) labels.push_back(prerequisite_label(id, rank));
    }
    return labels;
}

// Decides whether a node can be raised and gives the text and color for it. The checks run in
// order and the first that fails supplies the reason, so a skill lacking both job level and points
// shows the job level. on_skill_pressed uses the same answer, so cell and press follow one set of
// rules.
ProfessionSkillTree::Gate ProfessionSkillTree::gate_for(const Value& node) const {
    const std::string id = val::get_string(node, "skill_id");
    if (read_only_) return {false, tr_or("LIBRARY_CLASS_UNAVAILABLE", "Unavailable for this character"), MUTED_TEXT};
    if (rank_of(id) >= max_rank_of(node)) return {false, tr_or("LIBRARY_PROFESSION_MAX_RANK", "Maximum rank"), GOLD_TEXT};
    if (novice_dirty_) {
        return {false,
                engine::tr("LIBRARY_CHARACTER_SAVE") + " / " + engine::tr("LIBRARY_CHARACTER_CANCEL") + " \u2014 " +
                    engine::tr("PROFESSION_NOVICE"),
                MUTED_TEXT};
    }
    // Looks at the board, not at this node: one request out closes the gate for the other skills
    // too, because it may spend the points they need.
    if (!pending_.empty()) return {false, engine::tr("PROFESSION_CHOICE_PENDING"), GOLD_TEXT};
    const std::int64_t unlock = whole(node, "unlock_job_level", 0);
    if (whole(stats_, "job_level", 0) < unlock) {
        return {false, filled(tr_or("LIBRARY_PROFESSION_UNLOCK_JOB", "Unlocks at Job Lv. %d"), Value::array({unlock})),
                MUTED_TEXT};
    }
    const auto missing = prerequisite_labels(node, true);
    if (!missing.empty()) {
        return {false, filled(engine::tr("PROFESSION_CHOICE_REQUIRES"), Value::array({joined(missing, ", ")})), MUTED_TEXT};
    }
    if (whole(stats_, "profession_points", 0) < whole(node, "point_cost", 1)) {
        return {false, tr_or("LIBRARY_PROFESSION_NO_POINTS", "Not enough profession points"), MUTED_TEXT};
    }
    return {true, tr_or("LIBRARY_PROFESSION_READY", "Ready to learn"), SkillGrid::READY_COLOR};
}

bool ProfessionSkillTree::is_passive(const Value& node) const {
    const std::string id = val::get_string(node, "skill_id");
    // Any one source is enough: the node's flag, the fixed list or the catalog. node_state uses
    // the answer to keep passive skills from being dragged.
    if (val::get_bool(node, "is_passive")) return true;
    for (const char* passive : PASSIVE_PROFESSION_SKILLS) {
        if (id == passive) return true;
    }
    return SkillCatalog::get() && SkillCatalog::get()->is_passive(id);
}

SkillCellState ProfessionSkillTree::node_state(const Value& node) const {
    const std::string id = val::get_string(node, "skill_id");
    const Gate gate = gate_for(node);
    const std::int64_t rank = rank_of(id);
    const std::int64_t max_rank = max_rank_of(node);
    SkillCellState state;
    state.name = name_of(node);
    state.rank = static_cast<int>(std::clamp<std::int64_t>(rank, 0, MAX_RANK_CAP));
    state.max_rank = static_cast<int>(max_rank);
    state.can_upgrade = gate.can_upgrade;
    // A learned skill stays available even when it can't be raised further, such as at its maximum
    // rank or without points.
    state.available = rank > 0 || gate.can_upgrade;
    state.draggable = rank > 0 && !read_only_ && !is_passive(node);
    state.color = gate.color;

    std::vector<std::string> lines = {state.name};
    const std::string description_key = val::get_string(node, "description_key");
    lines.push_back(description_key.empty() ? "" : engine::tr(description_key));
    // An empty part, which joined turns into a blank line between the description and the figures.
    lines.emplace_back();
    lines.push_back(filled(engine::tr("PROFESSION_CHOICE_NODE_META"),
                           Value::array({whole(node, "tier", 0), whole(node, "unlock_job_level", 0), max_rank})));
    lines.push_back(filled(tr_or("LIBRARY_PROFESSION_RANK", "Rank %d/%d"), Value::array({rank, max_rank})));
    lines.push_back(filled(engine::tr("PROFESSION_CHOICE_POINT_COST"), Value::array({whole(node, "point_cost", 1)})));
    const auto needs = prerequisite_labels(node, false);
    if (!needs.empty()) lines.push_back(filled(engine::tr("PROFESSION_CHOICE_REQUIRES"), Value::array({joined(needs, ", ")})));
    // Mana cost, cooldown and range get a line when the node has the field, even with the value 0;
    // the cast time needs to be above 0.
    if (node.contains("mana_cost"))
        lines.push_back(filled(engine::tr("PROFESSION_CHOICE_MANA_COST"), Value::array({whole(node, "mana_cost", 0)})));
    if (node.contains("cooldown_ms"))
        lines.push_back(filled(engine::tr("PROFESSION_CHOICE_COOLDOWN"),
                               Value::array({seconds(val::get_float(node, "cooldown_ms"))})));
    if (val::get_float(node, "cast_time_ms") > 0.0)
        lines.push_back(filled(engine::tr("PROFESSION_CHOICE_CAST_TIME"),
                               Value::array({seconds(val::get_float(node, "cast_time_ms"))})));
    if (node.contains("range"))
        lines.push_back(filled(engine::tr("PROFESSION_CHOICE_RANGE"), Value::array({whole(node, "range", 0)})));
    if (val::get_bool(node, "requires_ammo")) lines.push_back(engine::tr("PROFESSION_CHOICE_REQUIRES_AMMO"));
    if (val::get_bool(node, "consumes_weapon_stack")) lines.push_back(engine::tr("PROFESSION_CHOICE_CONSUMES_WEAPON_STACK"));
    state.tooltip = joined(lines, "\n") + "\n\n" + gate.text;

    const SkillCatalog* skills = SkillCatalog::get();
    // A definition with an empty id means that the catalog doesn't know the skill.
    const bool known = skills && !skills->get_skill(id).id.empty();
    // Must be a named object that outlives def, which refers to it when the skill is unknown.
    const SkillDef empty;
    const SkillDef& def = known ? skills->get_skill(id) : empty;
    // Figures come from the catalog when it knows the skill and from the node otherwise, while the
    // plain tooltip above uses the node's own. The cooldown is turned into seconds, 1500 ms into
    // 1.5, but the cast time stays in milliseconds.
    state.retro_tooltip = {
        {"name", state.name},
        {"type", def.is_passive ? "Passive" : "Active"},
        {"description", description_key.empty() ? "" : engine::tr(description_key)},
        {"mana_cost", known ? def.mana_cost : whole(node, "mana_cost", 0)},
        {"cooldown", static_cast<double>(known ? def.cooldown_ms : whole(node, "cooldown_ms", 0)) / 1000.0},
        {"cast_time_ms", std::max<std::int64_t>(0, known ? def.cast_time_ms : whole(node, "cast_time_ms", 0))},
        {"range", known ? def.range : whole(node, "range", 0)},
        {"current_level", rank},
        {"max_level", max_rank},
    };
    return state;
}

// The main skill isn't bought with points, so gate_for plays no part: it stands at rank 1 of 1
// with no upgrade button, and just read-only mode makes it unavailable.
SkillCellState ProfessionSkillTree::main_state(const std::string& skill_id) const {
    const SkillCatalog* skills = SkillCatalog::get();
    SkillCellState state;
    state.name = skills ? skills->display_name(skill_id) : skill_id;
    state.rank = 1;
    state.max_rank = 1;
    state.show_upgrade = false;
    state.available = !read_only_;
    state.draggable = !read_only_;
    std::vector<std::string> lines = {state.name};
    const std::string description = skills ? skills->description(skill_id) : "";
    if (!description.empty()) lines.push_back(description);
    const bool known = skills && !skills->get_skill(skill_id).id.empty();
    // Without a catalog entry the tooltip holds the name and any description, and retro_tooltip is
    // left as it was created.
    if (known) {
        const SkillDef& def = skills->get_skill(skill_id);
        lines.push_back(filled(engine::tr("LIBRARY_SKILL_META"),
                               Value::array({def.mana_cost, static_cast<double>(def.cooldown_ms) / 1000.0, def.range})));
        state.retro_tooltip = {{"name", state.name},
                               {"type", def.is_passive ? "Passive" : "Active"},
                               {"description", description},
                               {"mana_cost", def.mana_cost},
                               {"cooldown", static_cast<double>(def.cooldown_ms) / 1000.0},
                               {"cast_time_ms", std::max<std::int64_t>(0, def.cast_time_ms)},
                               {"range", def.range},
                               {"current_level", 1},
                               {"max_level", 1}};
    }
    state.tooltip = joined(lines, "\n");
    return state;
}

void ProfessionSkillTree::render() {
    // Cleared before the early return, so that a later press can queue a render again.
    render_queued_ = false;
    if (!grid_) return;
    std::vector<SkillGridEntry> entries;
    // Starts from the states given for the novice skills; the count checks below keep them from
    // being overwritten by a state built here.
    std::map<std::string, SkillCellState> states = novice_states_;
    std::set<std::string> seen;
    std::vector<std::string> ids;
    const auto add = [&](SkillGridEntry entry) {
        entry.skill_id = trimmed(entry.skill_id);
        // The first entry with an id wins, in the order novice skills, main skill, nodes. The
        // result tells the caller whether the cell was added, so a duplicate gets no state built
        // for it.
        if (entry.skill_id.empty() || !seen.insert(entry.skill_id).second) return false;
        // ids and entries grow together and keep the same order; the layout resolves its slots
        // from ids.
        ids.push_back(entry.skill_id);
        entries.push_back(std::move(entry));
        return true;
    };
    for (const auto& entry : novice_entries_) add(entry);
    const std::string id = profession_id();
    if (id != "novice") {
        const std::string main = main_skill_id();
        if (!main.empty() && add({main, "", main, true}) && !states.count(main)) states[main] = main_state(main);
        for (const Value* node : sorted_nodes()) {
            const std::string skill = trimmed(val::get_string(*node, "skill_id"));
            if (!add({skill, val::get_string(*node, "display_name_key"), val::get_string(*node, "icon_key"), false})) continue;
            if (!states.count(skill)) states[skill] = node_state(*node);
        }
    }
    const auto slots = layout_.resolve_slots(id, ids);
    // render runs on each statistics update, so layout trouble is logged once per tree. Until
    // there is something to report, each render checks again.
    if (!warned_) {
        auto diagnostics = layout_.errors();
        const auto more = layout_.last_resolve_errors();
        diagnostics.insert(diagnostics.end(), more.begin(), more.end());
        if (!diagnostics.empty()) {
            warned_ = true;
            if (Log* log = Log::get()) log->warn("skill_layout_fallback", Value{{"diagnostics", joined(diagnostics, "; ")}});
        }
    }
    grid_->configure(std::move(entries), std::move(states), slots, layout_.columns(), layout_.rows());
    update_status();
}

void ProfessionSkillTree::update_status() {
    if (!pending_.empty()) {
        status_->set_text(engine::tr("PROFESSION_CHOICE_PENDING"));
        status_->add_theme_color_override("font_color", GOLD_TEXT);
        status_->set_visible(true);
    } else if (!failed_) {
        // A failure message is left standing here; it goes with the next authoritative update, a
        // sent upgrade or a change of profession.
        status_->set_visible(false);
    }
}

void ProfessionSkillTree::on_skill_pressed(const std::string& skill_id) {
    // Novice skills are handed on by signal before the checks below, so their presses still work
    // while a profession upgrade is pending or the preview is dirty.
    for (const auto& entry : novice_entries_) {
        if (trimmed(entry.skill_id) == skill_id) {
            novice_skill_pressed.emit(skill_id);
            return;
        }
    }
    if (!pending_.empty() || novice_dirty_) return;
    const Value* node = find_node(skill_id);
    // The cell may show an older state than the stored data, so the gate is asked again at the
    // moment of the press.
    if (!node || !gate_for(*node).can_upgrade) return;
    bool sent = false;
    // A sender that was set replaces the socket. With neither one, sent stays false and the player
    // sees the failure text.
    if (sender_) {
        sent = sender_(skill_id);
    } else if (auto* socket = WebSocketServiceNew::get()) {
        sent = socket->send_upgrade_skill(skill_id);
    }
    if (!sent) {
        failed_ = true;
        status_->set_text(tr_or("LIBRARY_PROFESSION_UPGRADE_FAILED", "The upgrade could not be sent. Try again."));
        status_->add_theme_color_override("font_color", DANGER_TEXT);
        status_->set_visible(true);
        return;
    }
    failed_ = false;
    pending_ = skill_id;
    pending_age_ = 0.0;
    // The rank and points before the upgrade, which update_stats compares with to recognise the
    // reply.
    pending_rank_ = rank_of(skill_id);
    pending_points_ = whole(stats_, "profession_points", 0);
    // The board frees its cells when configured: never from inside its own press.
    if (!render_queued_ && get_tree()) {
        render_queued_ = true;
        // The tree may be destroyed before the deferred call runs; the reference then gives null
        // and nothing is rendered.
        get_tree()->call_deferred([ref = engine::ObjectRef<ProfessionSkillTree>(this)]() {
            if (auto* self = ref.get()) self->render();
        });
    } else if (!get_tree()) {
        // Outside a scene tree nothing can be deferred, so the status line changes at once and the
        // cells follow with the next render.
        update_status();
    }
}

}  // namespace game
