/*
 * Fills a loaded interface scene with fixed sample data so that a capture shows known contents.
 * One call seeds one set: the dispatcher at the end wraps the scene and the caller's list of
 * missing nodes, then hands them to the function for that set. Those functions find nodes by path,
 * change or add to them, and for the library and item sets also write to global services, which
 * keep the sample values afterwards. Nodes that cannot be found are mostly recorded in the list
 * instead of stopping the run, so the caller should look at it after seeding.
 */
#include "src/dev/review/visual_sample_data.h"

#include <cctype>
#include <memory>
#include <optional>

#include "engine/i18n/TranslationServer.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "engine/ui/OptionButton.h"
#include "src/core/global.h"
#include "src/core/ui_texture.h"
#include "src/services/game_session_service_new.h"
#include "src/stores/items_db.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/skill_catalog.h"
#include "src/ui/handlers/skill_button.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/library_panel.h"
#include "src/ui/hud/player_panel.h"

namespace game {

namespace {

using Case = VisualFixture::Case;

// Borrows the scene and the list for the length of one seed() call and owns neither. The methods
// are const because the struct itself does not change, though the nodes they reach do.
struct Seeding {
    engine::Node& scene;
    std::vector<std::string>* missing;

    // The node at its path, else the first of its name anywhere in the scene: the layouts of
    // the screens are theirs to arrange.
    template <class T = engine::Node>
    T* at(std::string_view path) const {
        engine::Node* node = scene.get_node(path);
        if (!node) {
            const std::size_t slash = path.rfind('/');
            node = scene.find_child(slash == std::string_view::npos ? path : path.substr(slash + 1));
        }
        // The cast gives null both for an absent node and for one of another type, so either is
        // recorded, under the full path that was asked for. The list may be null, in which case
        // nothing is recorded.
        T* typed = dynamic_cast<T*>(node);
        if (!typed && missing) missing->emplace_back(path);
        return typed;
    }
    void show(std::string_view path, bool visible) const {
        if (auto* item = at<engine::CanvasItem>(path)) item->set_visible(visible);
    }
    // For nodes a layout may leave out: the lookup runs through a temporary Seeding with its own
    // list, so a miss never reaches the caller's.
    void hide_if_present(std::string_view path) const {
        std::vector<std::string> ignored;
        if (auto* item = Seeding{scene, &ignored}.at<engine::CanvasItem>(path)) item->set_visible(false);
    }
    void text(std::string_view path, std::string_view value) const {
        if (auto* label = at<engine::Label>(path)) label->set_text(std::string(value));
    }
};

void hide_side_panels(const Seeding& s) {
    s.hide_if_present("Control/EquipmentPanel");
    s.hide_if_present("Control/BattleListPanel");
}

// The interface language for the run only: the saved settings stay as they are.
void use_language(const std::string& locale) {
    // The locale is set before the signal goes out, so a listener that translates its texts at
    // once already gets the new language.
    engine::TranslationServer::get().set_locale(locale);
    if (Global* global = Global::get()) global->language_changed.emit(locale);
}

// Ends in a slash so that a page name can be appended; show_page cuts the slash off to address the
// container itself.
constexpr std::string_view PAGES = "Panel/MainContent/ContentArea/PageContainer/";

// The menu lays every page out in one container and opens one at a time: the chosen one alone.
void show_page(const Seeding& s, std::string_view page) {
    if (engine::Node* pages = s.at(std::string(PAGES).substr(0, PAGES.size() - 1)))
        for (int i = 0; i < pages->get_child_count(); ++i)
            if (auto* item = dynamic_cast<engine::CanvasItem*>(pages->get_child(i))) item->set_visible(false);
    // The loop above hides direct children of the container only. This lookup falls back to the
    // name, so it also reaches a general page placed elsewhere, and records it when it is absent.
    // The chosen page comes last so that nothing hides it again.
    s.show(std::string(PAGES) + "GeneralPage", false);
    s.show(std::string(PAGES) + std::string(page), true);
}

// Opens the chat panel in place of the floating chat and appends the sample lines to whatever
// messages are already there, so seeding the same scene twice shows them twice.
void seed_chat(const Seeding& s, engine::Vector2i view_size) {
    s.show("Control/FloatingChat", false);
    s.show("Control/ChatPanel", true);
    // The limit is inclusive: a view 1100 wide moves the statistics, the default width of 1280
    // leaves them where they are.
    if (VisualFixture::moves_stats_for_chat(view_size.x))
        if (auto* stats = s.at<engine::Control>("Control/PlayerStatsContainer"))
            stats->set_offset(engine::SIDE_LEFT, VisualFixture::NARROW_STATS_LEFT);
    if (auto* selector = s.at<engine::OptionButton>("Control/ChatPanel/ChatVBox/InputRow/ChannelSelector")) {
        // Cleared first, so the list holds the sample channels alone.
        selector->clear();
        for (std::string_view channel : VisualSampleData::CHAT_CHANNELS) selector->add_item(std::string(channel));
    }
    hide_side_panels(s);
    if (engine::Node* messages = s.at("Control/ChatPanel/ChatVBox/ChatTabs/General/Messages"))
        for (std::string_view line : VisualSampleData::CHAT_LINES) {
            auto label = std::make_unique<engine::Label>("SampleLine");
            label->set_text(std::string(line));  // plain text: no markup is read
            messages->add_child(std::move(label));
        }
}

// Hides the other parts of the HUD without reporting those that are absent, then sets both levels
// and names the two readouts.
void seed_experience(const Seeding& s) {
    for (std::string_view path : {"Control/FloatingChat", "Control/ChatPanel", "Control/Minimap",
                                  "Control/PlayerStatusPanel", "Control/EquipmentPanel", "Control/BattleListPanel",
                                  "Control/UtilityContainer"})
        s.hide_if_present(path);
    // The levels are set through the scene's root, which must itself be a HUD. With another root
    // this step is skipped without an entry in the missing list, while the names below are still
    // tried.
    if (auto* hud = dynamic_cast<HUD*>(&s.scene)) {
        hud->update_level(42, 6250.0, 10000.0, false);
        hud->update_job_level(17, 850.0, 1200.0, false);
    }
    s.text("Control/ExpBarsContainer/ExperienceReadouts/BaseReadout/Content/NameLabel", "Base");
    s.text("Control/ExpBarsContainer/ExperienceReadouts/ClassReadout/Content/NameLabel", "Class");
}

// The language, player name and session record come before the panel is refreshed, so whatever it
// reads from them is the sample. A root that is not a LibraryPanel ends the function early, with
// those global values already changed.
void seed_library_stats(const Seeding& s, std::string_view output) {
    use_language(VisualFixture::library_language(output));
    if (Global* global = Global::get()) global->player_name = "Aldric";
    if (GameSessionServiceNew* session = GameSessionServiceNew::get())
        session->player_data = engine::Value{
            {"id", "character-visual-fixture"}, {"level", 49}, {"profession", "knight"}, {"strength", 39},
            {"agility", 24}, {"vitality", 31}, {"intelligence", 10}, {"dexterity", 19}, {"luck", 10},
            {"stat_points", 24}, {"max_hp", 784}, {"max_mana", 186}, {"hp_regen", 1.48}, {"mana_regen", 0.965},
            {"attack_power", 86}, {"magic_power", 18}, {"defense", 47}, {"magic_defense", 21},
            {"crit_chance", 4.38}, {"crit_damage", 153.95}, {"hit_chance", 83.8}, {"dodge_chance", 2.4},
            {"attack_speed", 1.06}, {"movement_speed", 248}, {"move_duration_ms", 242}, {"carry_capacity", 695},
            {"current_weight", 248}, {"cooldown_reduction", 0.0}};
    auto* panel = dynamic_cast<LibraryPanel*>(&s.scene);
    if (!panel) return;
    panel->_refresh_stats();
    // An output path holding "-empty" leaves the points unspent; otherwise each listed stat is
    // allocated through the panel's own handler. This follows the refresh, and the panel is opened
    // last.
    if (output.find("-empty") == std::string_view::npos)
        for (std::string_view stat : VisualSampleData::PENDING_POINTS) panel->_on_allocate_point(std::string(stat));
    panel->set_open(true, true);
}

// Takes ownership of the tooltip. Without a "Control" node the tooltip is destroyed on return and
// the path is recorded as missing; a null tooltip is ignored. The position is set before the
// pointer is moved into the tree.
void place_under_control(const Seeding& s, std::unique_ptr<engine::Control> tooltip, engine::Vector2 at) {
    engine::Node* control = s.at("Control");
    if (!tooltip || !control) return;
    tooltip->set_position(at);
    control->add_child(std::move(tooltip));
}

void seed_item_tooltip(const Seeding& s) {
    hide_side_panels(s);
    ItemsDB* items = ItemsDB::get();
    if (!items) return;
    // The record is cached before the tooltip is asked for, and both use the same item id and
    // definition name; change them together. Without an ItemsDB no tooltip appears and nothing is
    // recorded as missing.
    items->cache_item_info(engine::Value{{"iid", VisualSampleData::PREVIEW_ITEM_IID}, {"def", std::string(VisualSampleData::PREVIEW_RING)},
                                         {"item_type", "ring"}, {"defense", 1}, {"crit_chance", 2.0},
                                         {"cooldown_reduction", 5.0}, {"weight", 1.0}, {"count", 1}});
    place_under_control(s, items->build_tooltip(VisualSampleData::PREVIEW_ITEM_IID, VisualSampleData::PREVIEW_RING), {320.0f, 230.0f});
}

void seed_skill_tooltip(const Seeding& s) {
    hide_side_panels(s);
    // The hotbar's own button makes the tooltip from its record; the button itself is not shown.
    SkillButton button("PreviewSkill", 0);
    button.set_button_icon(UiTexture::get("assets/images/skills/healingskillicon.png"));
    button.set_meta("retro_tooltip",
                    engine::Value{{"name", "Holy Light"},
                                  {"type", "Active"},
                                  {"description", "Casts a holy aura that illuminates the area."},
                                  {"mana_cost", 20},
                                  {"cooldown", 4.0},
                                  {"range", 6},
                                  {"stat", "Light Radius"},
                                  {"current_level", 2},
                                  {"max_level", 5},
                                  {"levels", {{"1", "3 tiles"}, {"2", "4 tiles"}, {"3", "5 tiles"}, {"4", "6 tiles"},
                                              {"5", "7 tiles"}}}});
    place_under_control(s, button._make_custom_tooltip(""), {310.0f, 170.0f});
}

// The skill and profession lists the game server hands out, from its data beside the client.
void seed_library_skills(const Seeding& s, std::string_view output) {
    use_language(VisualFixture::library_language(output));
    // An absent or unreadable file is recorded as missing but does not stop the seeding: both
    // lists then start empty, and the passive skills below are still added.
    const auto path = engine::Paths::data_path(std::string(VisualSampleData::SERVER_CATALOGS));
    const std::optional<engine::Value> catalogs = path ? engine::Json::read_file(*path) : std::nullopt;
    engine::Value skills = catalogs ? engine::val::get_array(*catalogs, "skills") : engine::Value::array();
    engine::Value professions = catalogs ? engine::val::get_array(*catalogs, "professions") : engine::Value::array();
    if (!catalogs && s.missing) s.missing->emplace_back(VisualSampleData::SERVER_CATALOGS);
    for (const auto& [id, icon] : VisualSampleData::PASSIVE_SKILLS) {
        // An id "left_hand" would give the key SKILL_LEFT_HAND_NAME. The cast to unsigned char is
        // needed because toupper is undefined for negative values other than EOF.
        std::string key = "SKILL_";
        for (const char c : id) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        skills.push_back(engine::Value{{"id", std::string(id)},
                                       {"display_name_key", key + "_NAME"},
                                       {"is_passive", true},
                                       {"icon_key", std::string(icon)}});
    }
    SkillCatalog* skill_catalog = SkillCatalog::get();
    // Applied before the professions are walked, because the loop below looks skills up in this
    // catalog.
    if (skill_catalog) skill_catalog->apply_catalog(skills);
    // Every node of a profession's tree shows its skill as the skill list names it.
    for (engine::Value& profession : professions) {
        // An entry of an unexpected shape is left as it is and still passed on with the rest; the
        // same holds for branches and nodes below.
        if (!profession.is_object() || !profession.contains("branches") || !profession["branches"].is_array()) continue;
        for (engine::Value& branch : profession["branches"]) {
            if (!branch.is_object() || !branch.contains("nodes") || !branch["nodes"].is_array()) continue;
            for (engine::Value& node : branch["nodes"]) {
                if (!node.is_object()) continue;
                const std::string id = engine::val::get_string(node, "skill_id");
                const bool known = skill_catalog && skill_catalog->has(id);
                // The nodes are changed in place. A skill the catalog does not know, or a missing
                // catalog, leaves the raw id as both name and icon key, so the node still carries
                // something to show.
                node["display_name_key"] = known ? skill_catalog->get_skill(id).display_name_key : id;
                node["icon_key"] = known ? skill_catalog->get_skill(id).icon_key : id;
            }
        }
    }
    // Comes after the loop so that the catalog receives the nodes with their names and icons
    // filled in.
    if (ProfessionCatalog* profession_catalog = ProfessionCatalog::get()) profession_catalog->apply_catalog(professions);
    // The profession follows the words of the output path, while the levels and skill points are
    // the same for each capture. The record is set before the panel opens its skills tab.
    if (GameSessionServiceNew* session = GameSessionServiceNew::get())
        session->player_data = engine::Value{
            {"id", "skills-visual-fixture"}, {"level", 49}, {"job_level", 35},
            {"profession", VisualFixture::library_profession(output)}, {"skill_points", 2}, {"profession_points", 5},
            {"skills", {{"basic_skill", 10}, {"playdead", 1}, {"holy_light", 1}, {"first_aid", 4}, {"shield_bash", 3},
                        {"heavy_strike", 3}, {"guardian_strike", 3}, {"left_hand", 4}, {"right_hand", 7}}}};
    if (auto* panel = dynamic_cast<LibraryPanel*>(&s.scene)) {
        panel->open_to_tab(LibraryPanel::SKILLS_TAB);
        panel->set_open(true, true);
    }
}

// Adds one panel per sample card after those already in the list. Without the list node nothing is
// added, and its path is recorded as missing.
void seed_cards(const Seeding& s) {
    engine::Node* list = s.at("CenterContainer/Panel/VBoxContainer/BodyMargin/Body/ListColumn/PlayerList/"
                              "VBoxContainer/PlayerContainer");
    if (!list) return;
    for (const VisualSampleData::Card& card : VisualSampleData::CARDS) {
        // add_child hands back the node it was given, which was created here as a PlayerPanel, so
        // the static cast holds. The panel is filled through this pointer once the tree owns it.
        auto* panel = static_cast<PlayerPanel*>(list->add_child(std::make_unique<PlayerPanel>()));
        panel->setup_player(engine::Value{{"name", std::string(card.name)},
                                          {"level", card.level},
                                          {"created_at", static_cast<std::int64_t>(card.created_at)}});
    }
}

}  // namespace

// The view size matters to the chat set alone, and the output path to the two library sets. The
// switch has no default, so a compiler that warns about unhandled enumerators will point here when
// a new set is added.
void VisualSampleData::seed(Case sample, engine::Node& scene, engine::Vector2i view_size, std::string_view output,
                            std::vector<std::string>* missing) {
    const Seeding s{scene, missing};
    switch (sample) {
        case Case::VERSION_LABEL: s.text("VersionLabel", VERSION_TEXT); break;
        case Case::SETTINGS_GRAPHICS: show_page(s, "GraphicsPage"); break;
        case Case::SETTINGS_TEST: show_page(s, "TestPage"); break;
        case Case::HUD_CHAT: seed_chat(s, view_size); break;
        case Case::HUD_EXP: seed_experience(s); break;
        case Case::LIBRARY_STATS: seed_library_stats(s, output); break;
        case Case::PLAYER_CARDS: seed_cards(s); break;
        case Case::HUD_ITEM_TOOLTIP: seed_item_tooltip(s); break;
        case Case::HUD_SKILL_TOOLTIP: seed_skill_tooltip(s); break;
        case Case::LIBRARY_SKILLS: seed_library_skills(s, output); break;
    }
}

}  // namespace game
