// The character window's Skills and Jobs pages: one shared skill draft (skill id ->
// drafted levels), spent from `skill_points` for novice skills and `job_points` for
// "job_" skills, sent as one `upgrade_skill` per drafted level on Save. A drafted
// level is only a preview until the server's statistics show the new level.

#include <algorithm>
#include <cctype>

#include "engine/core/CallQueue.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/TabContainer.h"
#include "src/services/game_session_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/skill_catalog.h"
#include "src/ui/handlers/skill_slot.h"
#include "src/ui/hud/library_panel.h"
#include "src/ui/hud/library_skill_card.h"
#include "src/ui/hud/profession_skill_tree.h"

namespace game {

namespace val = engine::val;
using engine::Button;
using engine::Color;
using engine::Control;
using engine::Label;

namespace {

constexpr Color GREY{0.55f, 0.55f, 0.55f};
constexpr Color DRAFT_GREEN{0.0f, 1.0f, 0.0f};
constexpr Color CAP_GOLD{1.0f, 0.8f, 0.0f};
constexpr Color LEVEL_LIGHT{0.9f, 0.9f, 0.9f};
constexpr Color PENDING_ORANGE{1.0f, 0.5f, 0.0f};
constexpr Color POINTS_GREEN{0.4f, 0.9f, 0.4f};
constexpr Color POINTS_BROWN{0.85f, 0.68f, 0.36f};
constexpr Color POINTS_GREY{0.62f, 0.62f, 0.6f};
constexpr Color CATEGORY_IDLE{0.6f, 0.6f, 0.6f};
constexpr Color CATEGORY_CHOSEN{0.9f, 0.85f, 0.7f};

// The static empty object gives callers a valid reference to read from when there is no session.
const engine::Value& player_data() {
    static const engine::Value empty = engine::Value::object();
    GameSessionServiceNew* session = GameSessionServiceNew::get();
    return session ? session->get_player_data() : empty;
}

// Clamps a point pool to 0..MAX_POINTS, so a negative or huge number in the player data does not
// reach the draft arithmetic.
std::int64_t points(const engine::Value& player, std::string_view key) {
    return std::clamp<std::int64_t>(val::get_int(player, key), 0, LibraryPanel::MAX_POINTS);
}

// The level the server last reported, without any draft, held within 0..MAX_SKILL_LEVEL.
std::int64_t server_level(const engine::Value& player, std::string_view skill_id) {
    const engine::Value& skills = val::get_object(player, "skills");
    return std::clamp<std::int64_t>(val::get_int(skills, skill_id), 0, LibraryPanel::MAX_SKILL_LEVEL);
}

// The cast to unsigned char matters: toupper is undefined for negative values, which bytes above
// 127 can be where char is signed.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Only plain keys reach the picture files.
bool plain_icon_key(std::string_view key) {
    // Accepts 1 to 64 letters, digits or underscores. "fire_bolt" passes; a key with a dot, slash
    // or space does not, and the caller then shows the "noneicon" picture.
    return !key.empty() && key.size() <= 64 && std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

void colour(Label* label, const Color& c) {
    if (label) label->add_theme_color_override("font_color", c);
}

// Visits the direct children that are built like a skill card and skips headings, other controls
// and slots without a skill id. A null container is allowed, so callers can pass a failed cast
// straight in. The LevelLabel test matters to _update_card, which uses that label without testing
// it again.
template <class F>
void for_each_card(Control* container, F&& visit) {
    if (!container) return;
    for (int i = 0; i < container->get_child_count(); ++i) {
        auto* card = dynamic_cast<Control*>(container->get_child(i));
        if (!card || dynamic_cast<Label*>(card)) continue;
        auto* slot = card->get_node_as<SkillSlot>("HBox/IconWrapper/SkillBtn");
        if (!slot || slot->skill_id.empty() || !card->get_node("HBox/Actions/LevelLabel")) continue;
        visit(*card, *slot);
    }
}

// Uses the fallback template when the key has no translation. The arguments must suit the
// placeholders of both templates.
std::string fill_or(std::string_view key, std::string_view fallback, const engine::Value& args) {
    const std::string tpl = engine::TranslationServer::get().has_translation(key) ? engine::tr(key) : std::string(fallback);
    return engine::TextFormat::format(tpl, args);
}

}  // namespace

// A result of 0 means the skill is not in the novice cap table; callers treat that as "cannot be
// learnt here".
std::int64_t LibraryPanel::combat_cap(std::string_view skill_id) {
    for (const auto& [id, cap] : COMBAT_SKILL_CAPS)
        if (id == skill_id) return cap;
    return 0;
}

// Searching backwards from position 0 can match only at the very start, so this is a prefix test
// that does not scan the whole id.
bool LibraryPanel::is_job_skill(std::string_view skill_id) { return skill_id.rfind("job_", 0) == 0; }

// A job skill missing from the catalog counts as having one level, and the lower bound of 1 keeps
// a catalog value of 0 from making a job card impossible to upgrade.
std::int64_t LibraryPanel::job_max_level(std::string_view skill_id) {
    const SkillCatalog* catalog = SkillCatalog::get();
    if (!catalog || !catalog->has(skill_id)) return 1;
    return std::clamp<std::int64_t>(catalog->get_skill(skill_id).max_level, 1, MAX_SKILL_LEVEL);
}

// Last resort for a card name: "cut_trees" becomes "Cut Trees". Only the first letter of each part
// is changed.
std::string LibraryPanel::title_case(std::string_view skill_id) {
    std::string out;
    bool start = true;
    for (char c : skill_id) {
        if (c == '_') {
            out += ' ';
            start = true;
            continue;
        }
        out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        start = false;
    }
    return out;
}

ProfessionSkillTree* LibraryPanel::skill_tree() const {
    return _tabs ? _tabs->get_node_as<ProfessionSkillTree>("Skills/Row/SkillTreeContainer/ProfessionSkillTree") : nullptr;
}

Control* LibraryPanel::job_content() const {
    return _tabs ? _tabs->get_node_as<Control>("Jobs/Row/JobTreeContainer/ContentArea") : nullptr;
}

// Returns 0 for a skill without a draft, so callers can add the result without a test.
std::int64_t LibraryPanel::_drafted(std::string_view skill_id) const {
    for (const auto& [id, levels] : allocated_skills)
        if (id == skill_id) return levels;
    return 0;
}

// Splits the shared draft by the pool that pays for it: novice first, job second. With first_aid
// at 2 and job_mining_gather at 1 the result is {2, 1}. Every id without the "job_" prefix counts
// as novice.
std::pair<std::int64_t, std::int64_t> LibraryPanel::_drafted_by_pool() const {
    std::int64_t novice = 0, job = 0;
    for (const auto& [id, levels] : allocated_skills) (is_job_skill(id) ? job : novice) += levels;
    return {novice, job};
}

// Connects the tree, the job cards and the Save and Cancel buttons to the draft. The tabs must
// exist before the call, because the button rows are looked up through _tabs without a test.
void LibraryPanel::_prepare_skill_cards() {
    if (ProfessionSkillTree* tree = skill_tree()) {
        // A novice cell drafts a level; a profession node goes out at once through the window.
        tree->novice_skill_pressed.connect(this, [this](const std::string& id) { _on_skill_plus_pressed(id); });
        tree->set_upgrade_sender([this](const std::string& id) { return _send_profession_skill_upgrade(id); });
    }
    // Profession names in the page header come from this catalog, so a change to it needs a
    // refresh.
    if (ProfessionCatalog* catalog = ProfessionCatalog::get())
        catalog->catalog_updated.connect(this, [this] { _refresh_skill_points(); });
    if (Control* area = job_content())
        for (int i = 0; i < area->get_child_count(); ++i)
            for_each_card(dynamic_cast<Control*>(area->get_child(i)), [this](Control& card, SkillSlot& slot) {
                if (auto* upgrade = card.get_node_as<Button>("HBox/Actions/UpgradeBtn")) {
                    // The handler keeps its own copy of the id, so a later press does not depend
                    // on the slot reference.
                    const std::string id = slot.skill_id;
                    upgrade->pressed.connect(this, [this, id] { _on_skill_plus_pressed(id); });
                }
            });
    // Both pages share the same two handlers, and the draft is shared too: Save on either page
    // sends the drafted levels of both.
    for (const char* row : {"Skills/Row/SkillTreeContainer/SkillActions", "Jobs/Row/JobTreeContainer/JobActions"}) {
        if (auto* save = _tabs->get_node_as<Button>(std::string(row) + "/SaveBtn"))
            save->pressed.connect(this, [this] { _on_skill_save_pressed(); });
        if (auto* cancel = _tabs->get_node_as<Button>(std::string(row) + "/CancelBtn"))
            cancel->pressed.connect(this, [this] { _on_skill_cancel_pressed(); });
    }
}

// Sets up the category buttons from their node names alone, then opens the first category.
void LibraryPanel::_prepare_job_sidebar() {
    auto* sidebar = _tabs ? _tabs->get_node_as<Control>("Jobs/Row/SidebarScroll/ProfessionSidebar") : nullptr;
    if (!sidebar) return;
    Button* trading = nullptr;
    for (int i = 0; i < sidebar->get_child_count(); ++i) {
        auto* button = dynamic_cast<Button*>(sidebar->get_child(i));
        if (!button) continue;
        std::string category = button->get_name();
        // "TradingBtn" gives the category "Trading". The length test keeps a button named just
        // "Btn" from ending up with an empty category.
        if (category.size() > 3 && category.compare(category.size() - 3, 3, "Btn") == 0) category.resize(category.size() - 3);
        std::string icon;
        // A category without a row in the table keeps an empty icon and still gets its translated
        // text.
        for (const JobCategory& row : JOB_CATEGORY_ICONS)
            if (row.name == category) icon = std::string(row.icon);
        button->set_text(icon + " " + engine::tr("JOB_CATEGORY_" + upper(category)));
        button->pressed.connect(this, [this, category, button] { _on_job_category_pressed(category, button); });
        if (category == "Trading") trading = button;
    }
    // Opens Trading so that one page and its header are set from the start. If that button is
    // missing, the pointer is null: the page is still chosen, but no button is highlighted.
    _on_job_category_pressed("Trading", trading);
}

// Switches the title, the button colours and the visible page together. Pages are matched by name,
// so "Trading" shows the child called "TradingSkills" and hides its siblings; a new category needs
// a page named the same way.
void LibraryPanel::_on_job_category_pressed(const std::string& category, Button* button) {
    if (auto* title = _tabs ? _tabs->get_node_as<Label>("Jobs/Row/JobTreeContainer/HeaderRow/JobTreeLabel") : nullptr)
        title->set_text(engine::TextFormat::format(engine::tr("LIBRARY_JOB_CATEGORY_HEADER"),
                                                   engine::Value::array({upper(engine::tr("JOB_CATEGORY_" + upper(category)))})));
    if (auto* sidebar = _tabs ? _tabs->get_node_as<Control>("Jobs/Row/SidebarScroll/ProfessionSidebar") : nullptr)
        for (int i = 0; i < sidebar->get_child_count(); ++i)
            if (auto* other = dynamic_cast<Button*>(sidebar->get_child(i)))
                other->add_theme_color_override("font_color", other == button ? CATEGORY_CHOSEN : CATEGORY_IDLE);
    if (Control* area = job_content())
        for (int i = 0; i < area->get_child_count(); ++i)
            if (auto* page = dynamic_cast<Control*>(area->get_child(i)))
                page->set_visible(page->get_name() == category + "Skills");
}

// Adds one level to the draft if its pool has a point left; nothing is sent here. Novice skills
// outside the cap table are ignored.
void LibraryPanel::_on_skill_plus_pressed(const std::string& skill_id) {
    const bool job = is_job_skill(skill_id);
    if (!job && combat_cap(skill_id) == 0) return;
    const auto [novice, jobs] = _drafted_by_pool();
    const Value& player = player_data();
    // Points already drafted are taken off first, since the server has not charged them yet. With
    // 3 job_points and 2 drafted job levels, 1 is free; after one more press the next is refused.
    const std::int64_t free = job ? points(player, "job_points") - jobs : points(player, "skill_points") - novice;
    if (free <= 0) return;
    bool found = false;
    for (auto& [id, levels] : allocated_skills)
        if (id == skill_id) {
            ++levels;
            found = true;
        }
    if (!found) allocated_skills.emplace_back(skill_id, 1);
    // Queued, not run at once, so the cards are not rebuilt in the middle of the button's own
    // press signal.
    _refresh_later();
}

// Merges requests: while one refresh is waiting, further calls do nothing, so several quick
// presses cost a single refresh.
void LibraryPanel::_refresh_later() {
    if (_refresh_queued) return;
    _refresh_queued = true;
    // The queued call may outlive the panel. It holds only a weak reference and checks both the
    // lock and the pointer inside before touching anything.
    std::weak_ptr<LibraryPanel*> self = _self;
    engine::CallQueue::main().push([self] {
        if (auto locked = self.lock(); locked && *locked) {
            (*locked)->_refresh_queued = false;
            (*locked)->_refresh_skill_points();
        }
    });
}

// Sends one request for each drafted level and keeps only the failures. If a skill has 3 drafted
// levels and 1 request fails, it stays in the draft with 1. Without a socket service everything
// stays.
void LibraryPanel::_on_skill_save_pressed() {
    // A level whose request could not go out stays drafted, so Save can be pressed again.
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    std::vector<std::pair<std::string, std::int64_t>> kept;
    for (const auto& [id, levels] : allocated_skills) {
        std::int64_t unsent = 0;
        for (std::int64_t i = 0; i < levels; ++i)
            if (!ws || !ws->send_upgrade_skill(id)) ++unsent;
        if (unsent > 0) kept.emplace_back(id, unsent);
    }
    // The draft is replaced only after the loop, because the loop is still reading it. Levels that
    // went out leave the draft at once, so their cards drop back to the server's level until new
    // statistics arrive.
    allocated_skills = std::move(kept);
    _skill_send_failed = !allocated_skills.empty();
    _refresh_skill_points();
}

// The draft has to be cleared before the refresh, which reads it to set levels, free points and
// button rows.
void LibraryPanel::_on_skill_cancel_pressed() {
    _clear_skill_draft();
    _refresh_skill_points();
}

// Refuses to send while any skill of the novice cap table has drafted levels; job drafts do not
// block it. The result tells the tree whether the request went out.
bool LibraryPanel::_send_profession_skill_upgrade(const std::string& skill_id) {
    for (const auto& [id, cap] : COMBAT_SKILL_CAPS)
        if (_drafted(id) > 0) return false;
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    return ws && ws->send_upgrade_skill(skill_id);
}

// Redraws one card from the server's level, the draft and the catalog. The two point counts are
// what is left after the draft; the card uses the one for its own pool.
void LibraryPanel::_update_card(Control& card, std::int64_t available_novice, std::int64_t available_job) {
    auto* slot = card.get_node_as<SkillSlot>("HBox/IconWrapper/SkillBtn");
    if (!slot) return;
    const std::string& sid = slot->skill_id;
    const Value& player = player_data();
    const std::int64_t level = server_level(player, sid);
    const std::int64_t drafted = _drafted(sid);
    // The previewed level. The cap test and the tooltips use it, while dragging below depends on
    // the server's level alone.
    const std::int64_t total = level + drafted;
    SkillCatalog* catalog = SkillCatalog::get();
    const bool known = catalog && catalog->has(sid);
    // A skill the catalog does not know keeps the picture it already has.
    if (known) {
        const SkillDef& def = catalog->get_skill(sid);
        slot->set_texture(plain_icon_key(def.icon_key) ? catalog->icon_for(def.icon_key) : catalog->icon_for("noneicon"));
    }
    if (auto* name = card.get_node_as<Label>("HBox/Info/NameLabel")) {
        const std::string fallback = val::get_string(_get_skill_data(sid), "name");
        // The name comes from the catalog, then from the fallback record, and last from the id
        // itself.
        name->set_text(known ? catalog->display_name(sid) : !fallback.empty() ? fallback : title_case(sid));
    }
    // An empty catalog text leaves the label as it was, so text set earlier is not wiped.
    if (auto* desc = card.get_node_as<Label>("HBox/Info/DescLabel"); desc && known)
        if (const std::string text = catalog->description(sid); !text.empty()) desc->set_text(text);
    const bool job = is_job_skill(sid);
    const std::int64_t cap = job ? job_max_level(sid) : combat_cap(sid);
    auto* line = card.get_node_as<Label>("HBox/Actions/LevelLabel");
    // Tested before the draft, so a novice skill without a cap shows as unavailable whatever the
    // draft holds.
    if (!job && cap == 0) {
        line->set_text("Niedostępne");
        colour(line, GREY);
    } else if (drafted > 0) {
        // Level 2 with 1 drafted and a cap of 10 reads "Lv. 2 +1 / 10".
        line->set_text(engine::TextFormat::format("Lv. %d +%d / %d", Value::array({level, drafted, cap})));
        colour(line, DRAFT_GREEN);
    } else {
        line->set_text(engine::TextFormat::format("Lv. %d/%d", Value::array({level, cap})));
        // Nothing is drafted in this branch, so the total equals the server's level and gold means
        // the cap is really reached.
        colour(line, total >= cap ? CAP_GOLD : LEVEL_LIGHT);
    }
    if (auto* upgrade = card.get_node_as<Button>("HBox/Actions/UpgradeBtn")) {
        const std::int64_t available = job ? available_job : available_novice;
        // The total counts drafted levels, so the button goes off once the draft reaches the cap:
        // level 2 plus 1 drafted at a cap of 3 disables it even with points left.
        upgrade->set_disabled((!job && cap == 0) || total >= cap || available <= 0);
    }
    if (!job) {
        // A novice skill goes onto the bar once learnt, unless it is passive.
        const bool passive = std::find(PASSIVE_NOVICE_SKILLS.begin(), PASSIVE_NOVICE_SKILLS.end(), sid) !=
                                 PASSIVE_NOVICE_SKILLS.end() ||
                             (catalog && catalog->is_passive(sid));
        // Uses the server's level, so a skill that is only drafted cannot be dragged yet. The flag
        // of job slots is left untouched.
        slot->drag_enabled = level > 0 && !passive;
    }
    _apply_skill_tooltips(*slot, sid, total, cap);
}

// Writes the title and points line of the Skills page. The profession text is trimmed and lowered
// first, so " Mage " and "mage" find the same catalog entry, and an empty one counts as "novice".
void LibraryPanel::_refresh_skill_header(const Value& player, std::int64_t novice_available) {
    std::string profession = val::get_string(player, "profession");
    // For a blank string the search returns npos, and erasing npos characters from 0 clears it.
    profession.erase(0, profession.find_first_not_of(" \t\n"));
    // An empty string is handled too: npos + 1 wraps to 0, and erasing from 0 does nothing.
    profession.erase(profession.find_last_not_of(" \t\n") + 1);
    std::transform(profession.begin(), profession.end(), profession.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (profession.empty()) profession = "novice";
    std::string name = engine::tr("PROFESSION_NOVICE");
    if (profession != "novice") {
        const ProfessionCatalog* catalog = ProfessionCatalog::get();
        // A profession missing from the catalog falls back on a translation key made from its id,
        // for example PROFESSION_MAGE.
        const std::string other = catalog && catalog->has(profession) ? catalog->display_name(profession)
                                                                     : engine::tr("PROFESSION_" + upper(profession));
        name += " + " + other;
    }
    const std::string base = "Skills/Row/SkillTreeContainer/HeaderRow/";
    if (auto* title = _tabs->get_node_as<Label>(base + "SkillTreeLabel"))
        title->set_text(fill_or("LIBRARY_PROFESSION_TREE_TITLE", "— %s SKILL TREE —", Value::array({upper(name)})));
    auto* line = _tabs->get_node_as<Label>(base + "SkillPointsLabel");
    if (!line) return;
    std::string text = fill_or("LIBRARY_CHARACTER_AVAILABLE_POINTS", "Available points: %d", Value::array({novice_available}));
    const std::int64_t profession_points = points(player, "profession_points");
    if (profession != "novice")
        text += "  ·  " + fill_or("LIBRARY_PROFESSION_POINTS", "Profession points: %d", Value::array({profession_points}));
    line->set_text(text);
    // Green means something can be spent. Profession points count only once the player has a
    // profession, matching what the line shows.
    const bool any = novice_available > 0 || (profession != "novice" && profession_points > 0);
    colour(line, any ? POINTS_GREEN : POINTS_GREY);
}

// Brings both pages in line with the player data and the draft. Everything that changes either one
// ends here, so the code can run often and must not alter drafted levels. Before the tabs exist it
// does nothing.
void LibraryPanel::_refresh_skill_points() {
    if (!_tabs) return;
    const Value& player = player_data();
    const auto [novice, jobs] = _drafted_by_pool();
    // Can fall below zero if the server's points shrink while levels are drafted: 1 point with 2
    // drafted gives -1. The cards therefore test for "<= 0" and not for exactly zero.
    const std::int64_t available_skill = points(player, "skill_points") - novice;
    const std::int64_t available_job = points(player, "job_points") - jobs;
    if (auto* line = _tabs->get_node_as<Label>("Jobs/Row/JobTreeContainer/HeaderRow/JobPointsLabel")) {
        if (jobs > 0) {
            line->set_text(engine::TextFormat::format(engine::tr("LIBRARY_SKILL_POINTS_PENDING"), Value::array({available_job, jobs})));
            colour(line, PENDING_ORANGE);
        } else {
            line->set_text(engine::TextFormat::format(engine::tr("LIBRARY_SKILL_POINTS"), Value::array({available_job})));
            colour(line, available_job > 0 ? POINTS_GREEN : POINTS_BROWN);
        }
    }
    _sync_skill_tree(available_skill, _skill_tree_authoritative);
    if (Control* area = job_content())
        for (int i = 0; i < area->get_child_count(); ++i)
            for_each_card(dynamic_cast<Control*>(area->get_child(i)),
                          [&](Control& card, SkillSlot&) { _update_card(card, available_skill, available_job); });
    // Save and Cancel show on a page only while its own pool has drafted levels.
    if (auto* row = _tabs->get_node_as<Control>("Skills/Row/SkillTreeContainer/SkillActions")) row->set_visible(novice > 0);
    if (auto* row = _tabs->get_node_as<Control>("Jobs/Row/JobTreeContainer/JobActions")) {
        row->set_visible(jobs > 0);
        // Moves the button row to the end of its parent, so it stays after any children added
        // since the last refresh.
        if (Node* parent = row->get_parent()) parent->move_child(row, parent->get_child_count() - 1);
    }
    // A failed Save says so on both pages until the draft is sent or dropped.
    if (allocated_skills.empty()) _skill_send_failed = false;
    for (const char* path : {"Skills/Row/SkillTreeContainer/SkillActions/Status", "Jobs/Row/JobTreeContainer/JobActions/Status"})
        if (auto* status = _tabs->get_node_as<Label>(path))
            status->set_text(_skill_send_failed ? engine::tr("LIBRARY_SKILL_SEND_FAILED") : "");
    // The header gets its own count, made by walking the novice cap table, and it is floored at 0
    // so the label does not show a negative number.
    _refresh_skill_header(player, std::max<std::int64_t>(0, points(player, "skill_points") - [&] {
        std::int64_t drafted = 0;
        for (const auto& [id, cap] : COMBAT_SKILL_CAPS) drafted += _drafted(id);
        return drafted;
    }()));
}

}  // namespace game
