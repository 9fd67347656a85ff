// What the profession chooser draws of the selected profession: one column per branch
// (wide) or one branch at a time behind toggles (compact), each with its damage lane and
// its secondary lane of skill nodes, and the details of the node last clicked.

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/stores/profession_catalog.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/overlays/profession_chooser.h"

namespace game {

using engine::Button;
using engine::Control;
using engine::Label;
using engine::Value;
namespace val = engine::val;

namespace {

// Turns the selected profession's record into controls and text. _render clears the old tree and
// then fills either a row of branch columns or a single branch page, both built by _branch_column,
// which sorts each branch's nodes into two lanes and gives every node button its own copy of the
// record. A click hands that copy to select_node, which writes the name, description and
// detail_lines into both the wide panel and the compact page and then shows the one for the
// current layout. The layouts share _selected_branch_id, _selected_node and _pressed_node, and the
// containers must exist before _render runs, because it uses them unchecked.
constexpr engine::Color GOLD{0.96f, 0.78f, 0.3f};

// Catalog words become the tail of upper-case translation keys, so "bow" gives "BOW". The cast to
// unsigned char is needed because std::toupper is undefined for negative char values, which bytes
// of non-ASCII text can be.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// For " bow " the first kept index is 1 and the last is 3, so the length is 3 - 1 + 1 = 3. The
// early return covers blank text, where substr would otherwise be given npos as its start and
// throw.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// The glue goes in only once something has been written, so an empty list gives an empty string
// and empty parts at the front leave no stray separator.
std::string joined(const std::vector<std::string>& parts, const char* glue) {
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : glue) + part;
    return out;
}

// Reads an integer field from catalog data without trusting its type: whatever is_whole_number
// rejects becomes the fallback, so callers choose what a missing field means (0 for a tier, 1 for
// a rank).
std::int64_t whole(const Value& record, std::string_view key, std::int64_t fallback = 0) {
    const Value& v = val::get(record, key);
    return val::is_whole_number(v) ? static_cast<std::int64_t>(v.get<double>()) : fallback;
}

// A key's text, or nothing when the key has no translation of its own.
std::optional<std::string> translated(std::string_view key) {
    // An untranslated key comes back from tr unchanged, and that is the test here. Callers use it
    // for optional lines, which are dropped rather than shown as a raw key.
    const std::string text = engine::tr(key);
    if (text == key) return std::nullopt;
    return text;
}

std::string filled(std::string_view key, const Value& args) { return engine::TextFormat::format(engine::tr(key), args); }

// Milliseconds to seconds with one decimal: 1500 gives "1.5". snprintf is bounded by the buffer,
// so a huge value is cut short instead of overrunning it.
std::string seconds(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ms / 1000.0);
    return text;
}

// A non-empty "prerequisites" array wins; a missing, empty or wrongly typed one falls back to
// "requires". The result is a reference, so the node must outlive its use.
const Value& prerequisites_of(const Value& node) {
    const Value& list = val::get(node, "prerequisites");
    if (list.is_array() && !list.empty()) return list;
    return val::get_array(node, "requires");
}

// Nodes of a lane by tier, order and skill id.
void sort_lane(std::vector<Value>& nodes) {
    // Tier decides first, then order: tier 1 with order 2 comes before tier 2 with order 1. The
    // skill id settles what is left, and the stable sort keeps catalog order for nodes equal in
    // all three. Missing numbers count as 0 and so sort ahead of positive ones.
    std::stable_sort(nodes.begin(), nodes.end(), [](const Value& a, const Value& b) {
        for (const char* key : {"tier", "order"}) {
            const auto ka = whole(a, key), kb = whole(b, key);
            if (ka != kb) return ka < kb;
        }
        return val::get_string(a, "skill_id") < val::get_string(b, "skill_id");
    });
}

}  // namespace

// The parent owns the label; the returned pointer is only for further setup. Ignoring the mouse
// matters for labels inside node buttons, which would otherwise take the click meant for the
// button.
Label* ProfessionChooser::_text_line(Control* parent, const char* name, const engine::Color& colour, int size, bool wrap) {
    auto* label = parent->add_new<Label>(name);
    label->add_theme_color_override("font_color", colour);
    label->add_theme_font_size_override("font_size", size);
    label->set_mouse_filter(Control::MouseFilter::IGNORE);
    if (wrap) label->set_autowrap_mode(Label::AutowrapMode::WORD);
    return label;
}

// Each shape of requirements has its own key family. An object with weapon_families ["bow",
// "crossbow"] and a hand_mode gives both translated families joined by a comma, then a middle dot
// and the hand mode. An empty object, an empty list or any other type gives an empty string, which
// detail_lines takes as no equipment line.
std::string ProfessionChooser::equipment_text(const Value& requirements) {
    if (requirements.is_object()) {
        std::vector<std::string> families;
        // Entries that are not strings are skipped, since get<std::string> would throw on them.
        for (const Value& family : val::get_array(requirements, "weapon_families"))
            if (family.is_string()) families.push_back(engine::tr("EQUIPMENT_FAMILY_" + upper(family.get<std::string>())));
        std::vector<std::string> parts;
        if (!families.empty()) parts.push_back(joined(families, ", "));
        if (const std::string mode = val::get_string(requirements, "hand_mode"); !mode.empty())
            parts.push_back(engine::tr("EQUIPMENT_HAND_MODE_" + upper(mode)));
        return joined(parts, " \u00b7 ");
    }
    if (requirements.is_array()) {
        std::vector<std::string> parts;
        for (const Value& entry : requirements)
            if (entry.is_string()) parts.push_back(engine::tr("EQUIPMENT_REQUIREMENT_" + upper(entry.get<std::string>())));
        return joined(parts, ", ");
    }
    // Only the single-text form is trimmed. Text that is blank after trimming must return empty
    // here, or the lookup would run on the bare key prefix.
    const std::string text = requirements.is_string() ? trimmed(requirements.get_ref<const std::string&>()) : "";
    return text.empty() ? "" : engine::tr("EQUIPMENT_REQUIREMENT_" + upper(text));
}

// Healer and support together give the combined title, healer alone the healer title. Everything
// else gets the support title, including an empty lane and one whose nodes name no role, since a
// missing role reads as "dps".
std::string ProfessionChooser::lane_title_key(const std::vector<Value>& secondary_nodes) {
    bool healer = false, support = false;
    for (const Value& node : secondary_nodes) {
        const std::string role = val::get_string(node, "role", "dps");
        healer = healer || role == "healer";
        support = support || role == "support";
    }
    if (healer && support) return "PROFESSION_CHOICE_LANE_SUPPORT_HEALER";
    return healer ? "PROFESSION_CHOICE_LANE_HEALER" : "PROFESSION_CHOICE_LANE_SUPPORT";
}

// Expects a node as _branch_column prepares it, with the branch's requirements copied in; the
// equipment line comes from that field. Most optional lines depend on a field being present, so a
// mana cost or cooldown of 0 is still shown, while a cast time must be above zero.
std::vector<std::string> ProfessionChooser::detail_lines(const Value& node) const {
    std::vector<std::string> lines;
    // The array order is the order of the text's placeholders: tier, unlock level, maximum rank. A
    // node without max_rank counts as having one rank.
    lines.push_back(filled("PROFESSION_CHOICE_NODE_META", Value::array({whole(node, "tier"), whole(node, "unlock_job_level"),
                                                                        whole(node, "max_rank", 1)})));
    if (node.contains("point_cost"))
        if (const auto cost = translated("PROFESSION_CHOICE_POINT_COST"))
            lines.push_back(engine::TextFormat::format(*cost, Value::array({whole(node, "point_cost")})));
    if (const std::string equipment = equipment_text(val::get(node, "requirements")); !equipment.empty())
        lines.push_back(filled("PROFESSION_CHOICE_EQUIPMENT", Value::array({equipment})));
    const Value profession = _profession();
    // Searches every branch of the selected profession, because a prerequisite may sit in a
    // different branch from the node. The first match with a display name wins; an unknown skill,
    // or one without a name, is shown by its id.
    const auto name_of = [&](const std::string& skill_id) {
        for (const Value& branch : val::get_array(profession, "branches"))
            for (const Value& other : val::get_array(branch, "nodes"))
                if (val::get_string(other, "skill_id") == skill_id && !val::get_string(other, "display_name_key").empty())
                    return engine::tr(val::get_string(other, "display_name_key"));
        return skill_id;
    };
    std::vector<std::string> needs;
    // A prerequisite is either a plain skill id or an object with skill_id and rank. The object
    // form also shows the rank, 1 if not given; entries of other types are ignored.
    for (const Value& need : prerequisites_of(node)) {
        if (need.is_string()) {
            needs.push_back(name_of(need.get<std::string>()));
        } else if (need.is_object()) {
            needs.push_back(filled("PROFESSION_CHOICE_REQUIRED_RANK",
                                   Value::array({name_of(val::get_string(need, "skill_id")), whole(need, "rank", 1)})));
        }
    }
    if (!needs.empty()) lines.push_back(filled("PROFESSION_CHOICE_REQUIRES", Value::array({joined(needs, ", ")})));
    if (const std::string target = val::get_string(node, "target_type"); !target.empty())
        lines.push_back(filled("PROFESSION_CHOICE_TARGET", Value::array({engine::tr("SKILL_TARGET_" + upper(target))})));
    if (node.contains("mana_cost")) lines.push_back(filled("PROFESSION_CHOICE_MANA_COST", Value::array({whole(node, "mana_cost")})));
    if (node.contains("cooldown_ms"))
        lines.push_back(filled("PROFESSION_CHOICE_COOLDOWN", Value::array({seconds(val::get_float(node, "cooldown_ms"))})));
    if (val::get_float(node, "cast_time_ms") > 0.0)
        lines.push_back(filled("PROFESSION_CHOICE_CAST_TIME", Value::array({seconds(val::get_float(node, "cast_time_ms"))})));
    if (node.contains("range")) lines.push_back(filled("PROFESSION_CHOICE_RANGE", Value::array({whole(node, "range")})));
    if (val::get_bool(node, "requires_ammo")) lines.push_back(engine::tr("PROFESSION_CHOICE_REQUIRES_AMMO"));
    if (val::get_bool(node, "consumes_weapon_stack"))
        if (const auto text = translated("PROFESSION_CHOICE_CONSUMES_WEAPON_STACK")) lines.push_back(*text);
    return lines;
}

void ProfessionChooser::_render() {
    // Both layouts are emptied whichever is in use, so a switch between wide and compact leaves no
    // old controls behind. This comes first because everything below adds to these containers.
    for (Control* container : {static_cast<Control*>(_branch_row.get()), static_cast<Control*>(_branch_buttons.get()),
                               static_cast<Control*>(_tree_page_body.get())})
        engine::free_all_children(container);
    // The button it pointed to has just been freed with its column. The details are hidden for the
    // same reason: no node button is pressed after a rebuild.
    _pressed_node = nullptr;
    _details_panel.get()->hide();
    _show_detail_page(false);
    const Value profession = _profession();
    Label* description = _description.get();
    // Writes the message into both layouts, so it shows in whichever one is visible.
    const auto empty_state = [&](const char* key) {
        description->set_text(engine::tr(key));
        _text_line(_branch_row.get(), "Empty", WindowSkin::MUTED, 13)->set_text(engine::tr(key));
        _text_line(_tree_page_body.get(), "Empty", WindowSkin::MUTED, 13)->set_text(engine::tr(key));
    };
    if (profession.empty()) {
        empty_state("PROFESSION_CHOICE_SELECT_PROFESSION");
        _update_actions();
        return;
    }
    const std::vector<Value> branches = _branches(profession);
    if (branches.empty()) {
        empty_state("PROFESSION_CHOICE_NO_BRANCHES");
        // Must follow empty_state, which has just put the "no branches" text into the description;
        // this replaces it with the profession's own, leaving the message in the tree area only.
        description->set_text(engine::tr(val::get_string(profession, "description_key")));
        _update_actions();
        return;
    }
    description->set_text(engine::tr(val::get_string(profession, "description_key")));
    // Only an empty selection falls back to the first branch; an existing one is kept across
    // rebuilds. It has to be settled before _render_compact, which looks for the branch with this
    // id.
    if (_selected_branch_id.empty()) _selected_branch_id = val::get_string(branches.front(), "id");
    if (_compact) {
        _render_compact(profession);
    } else {
        _render_wide(profession);
    }
    _update_actions();
}

void ProfessionChooser::_render_wide(const Value& profession) {
    for (const Value& branch : _branches(profession)) {
        // The column is built detached and joins the row before the next is started.
        // _branch_column names it after the row's child count, so the names run Branch_0, Branch_1
        // and so on.
        std::unique_ptr<Control> column = _branch_column(branch);
        // The minimum keeps columns readable when there are many; with room to spare, the expand
        // flag shares the width between them.
        column->set_custom_minimum_size({MIN_COLUMN_WIDTH, 0.0f});
        column->set_h_size_flags(SIZE_EXPAND_FILL);
        _branch_row.get()->add_child(std::move(column));
    }
}

void ProfessionChooser::_render_compact(const Value& profession) {
    const std::vector<Value> branches = _branches(profession);
    // Points into the local branches vector, which is not changed afterwards, so it stays valid
    // until the column is built.
    const Value* selected = nullptr;
    for (const Value& branch : branches) {
        const std::string id = val::get_string(branch, "id");
        auto* button = _branch_buttons.get()->add_new<Button>("Branch_" + std::to_string(_branch_buttons.get()->get_child_count()));
        WindowSkin::style_button(button);
        button->set_toggle_mode(true);
        button->set_focus_mode(FocusMode::NONE);
        button->set_default_cursor_shape(engine::CursorShape::POINTING_HAND);
        button->set_text(engine::tr(val::get_string(branch, "display_name_key", id)));
        button->set_tooltip_text(engine::tr(val::get_string(branch, "description_key")));
        // The toggles act as a radio group: each rebuild presses the button whose id matches the
        // selection. The state is set without a signal because showing the selection is not a
        // click.
        button->set_pressed_no_signal(id == _selected_branch_id);
        // The id is captured by value, since the loop variable is gone by the time the button is
        // clicked.
        button->pressed.connect(this, [this, id] { select_branch(id); });
        if (id == _selected_branch_id) selected = &branch;
    }
    // Reached when the selected id matches none of the branches, so the page shows a message
    // instead of staying blank.
    if (!selected) {
        _text_line(_tree_page_body.get(), "Empty", WindowSkin::MUTED, 13)->set_text(engine::tr("PROFESSION_CHOICE_NO_BRANCHES"));
        return;
    }
    std::unique_ptr<Control> column = _branch_column(*selected);
    column->set_h_size_flags(SIZE_EXPAND_FILL);
    _tree_page_body.get()->add_child(std::move(column));
}

// Used by both layouts. The caller receives a column with no parent and must add it to the tree;
// until then the unique_ptr owns it and everything inside.
std::unique_ptr<Control> ProfessionChooser::_branch_column(const Value& branch) {
    auto panel = std::make_unique<engine::PanelContainer>("Branch_" + std::to_string(_branch_row.get()->get_child_count()));
    panel->add_theme_stylebox_override("panel", WindowSkin::section());
    auto* column = panel->add_new<engine::VBoxContainer>("Column");
    const std::string id = val::get_string(branch, "id");
    _text_line(column, "Name", GOLD, 14)->set_text(engine::tr(val::get_string(branch, "display_name_key", id)));
    Label* about = _text_line(column, "Description", WindowSkin::MUTED, 11, true);
    about->set_text(engine::tr(val::get_string(branch, "description_key")));
    about->set_max_lines_visible(2);
    about->set_text_overrun_behavior(Label::OverrunBehavior::TRIM_ELLIPSIS);
    std::vector<Value> damage, secondary;
    std::size_t count = 0;
    for (const Value& node : val::get_array(branch, "nodes")) {
        // The test for an object comes first, so malformed entries are skipped without using up
        // the limit. Nodes past MAX_NODES are dropped in catalog order, before sorting.
        if (!node.is_object() || ++count > MAX_NODES) continue;
        Value copy = node;
        // Requirements belong to the branch, but the details are built from a node alone, so they
        // travel with the copy and replace any the node had. A branch without them gives an empty
        // object, and so no equipment line.
        copy["requirements"] = branch.contains("requirements") ? val::get(branch, "requirements") : Value::object();
        (whole(node, "lane") == 0 ? damage : secondary).push_back(std::move(copy));
    }
    sort_lane(damage);
    sort_lane(secondary);
    auto* lanes = column->add_new<engine::HBoxContainer>("Lanes");
    lanes->add_theme_constant_override("separation", 6);
    // Both lanes are built even when empty, with a "no skills" line in place of nodes, so the
    // two-lane shape is the same for every branch.
    const auto lane = [&](const char* name, const std::string& title_key, const std::vector<Value>& nodes) {
        auto* box = lanes->add_new<engine::VBoxContainer>(name);
        box->set_h_size_flags(SIZE_EXPAND_FILL);
        box->add_theme_constant_override("separation", 0);
        Label* title = _text_line(box, "Title", WindowSkin::WARM, 12);
        title->set_text(engine::tr(title_key));
        title->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        if (nodes.empty()) _text_line(box, "Empty", WindowSkin::MUTED, 11)->set_text(engine::tr("PROFESSION_CHOICE_NO_SKILLS"));
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            // Links go between nodes only: three nodes get Link_1 and Link_2, each just above the
            // button with the same number.
            if (i > 0) {
                auto* connector = box->add_new<engine::ColorRect>("Link_" + std::to_string(i), WindowSkin::BRONZE);
                connector->set_custom_minimum_size({2.0f, 8.0f});
                connector->set_h_size_flags(SIZE_SHRINK_CENTER);
                connector->set_mouse_filter(MouseFilter::IGNORE);
            }
            // A copy of its own for the click handler, because the lane vectors are destroyed when
            // _branch_column returns while the button lives on.
            const Value node = nodes[i];
            auto* button = box->add_new<Button>("Node_" + std::to_string(i));
            WindowSkin::style_button(button);
            button->set_toggle_mode(true);
            button->set_focus_mode(FocusMode::NONE);
            button->set_default_cursor_shape(engine::CursorShape::POINTING_HAND);
            button->set_custom_minimum_size({0.0f, NODE_HEIGHT});
            button->set_clip_contents(true);
            button->set_tooltip_text(engine::tr(val::get_string(node, "description_key")));
            button->set_meta("skill_id", val::get_string(node, "skill_id"));
            auto* row = button->add_new<engine::HBoxContainer>("Row");
            row->set_anchors_preset(LayoutPreset::FULL_RECT, true);
            row->set_offset(engine::SIDE_LEFT, 6.0f);
            // The row covers the button, so it and its children must let the pointer through for
            // the button to receive the click.
            row->set_mouse_filter(MouseFilter::IGNORE);
            auto* icon = row->add_new<engine::TextureRect>("Icon");
            icon->set_custom_minimum_size({32.0f, 32.0f});
            icon->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
            icon->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
            icon->set_v_size_flags(SIZE_SHRINK_CENTER);
            icon->set_texture_filter(engine::TextureFilter::NEAREST);
            icon->set_mouse_filter(MouseFilter::IGNORE);
            // Without a catalog the icon stays blank, but its fixed minimum size still keeps the
            // names aligned.
            if (ProfessionCatalog* catalog = ProfessionCatalog::get()) icon->set_texture(catalog->icon_for(val::get_string(node, "icon_key")));
            auto* texts = row->add_new<engine::VBoxContainer>("Texts");
            texts->set_h_size_flags(SIZE_EXPAND_FILL);
            texts->set_v_size_flags(SIZE_SHRINK_CENTER);
            texts->set_mouse_filter(MouseFilter::IGNORE);
            const std::string key = val::get_string(node, "display_name_key");
            Label* name = _text_line(texts, "Name", WindowSkin::BRIGHT_TEXT, 12);
            name->set_text(key.empty() ? val::get_string(node, "skill_id") : engine::tr(key));
            name->set_clip_text(true);
            name->set_text_overrun_behavior(Label::OverrunBehavior::TRIM_ELLIPSIS);
            Label* tier = _text_line(texts, "Tier", WindowSkin::MUTED, 10);
            tier->set_text(filled("PROFESSION_CHOICE_TIER_SHORT", Value::array({whole(node, "tier")})));
            tier->set_clip_text(true);
            // The handler holds its button through an ObjectRef and checks it before use, because
            // a rebuild can free node buttons.
            button->pressed.connect(this, [this, node, ref = engine::ObjectRef<Button>(button)] {
                // Keeps one node pressed across all columns by releasing the previous one.
                if (Button* previous = _pressed_node.get(); previous && previous != ref.get()) previous->set_pressed_no_signal(false);
                // A toggle button would pop up on a second click; pressing it again keeps the node
                // marked while its details are shown. No signal is sent, so the handler does not
                // call itself.
                if (Button* self = ref.get()) self->set_pressed_no_signal(true);
                _pressed_node = ref;
                select_node(node);
            });
        }
    };
    lane("DpsLane", "PROFESSION_CHOICE_LANE_DPS", damage);
    // The secondary title depends on the roles actually present, so it is worked out after the
    // nodes have been split.
    lane("SecondaryLane", lane_title_key(secondary), secondary);
    return panel;
}

void ProfessionChooser::select_node(const Value& node) {
    // Both detail views are filled whatever the layout; only the choice of which to show depends
    // on _compact.
    _selected_node = node;
    _fill_details(_details.get(), node);
    _fill_details(_page_details.get(), node);
    if (_compact) {
        _show_detail_page(true);
    } else {
        _details_panel.get()->show();
    }
}

void ProfessionChooser::_fill_details(engine::VBoxContainer* into, const Value& node) const {
    // The target may be null, in which case nothing is drawn. Otherwise the old labels go first,
    // so repeated clicks replace the details instead of piling up.
    if (!into) return;
    engine::free_all_children(into);
    const std::string key = val::get_string(node, "display_name_key");
    _text_line(into, "Name", GOLD, 14)->set_text(key.empty() ? val::get_string(node, "skill_id") : engine::tr(key));
    const std::string about = val::get_string(node, "description_key");
    _text_line(into, "Description", WindowSkin::WARM, 12, true)->set_text(about.empty() ? "" : engine::tr(about));
    // All detail lines share one wrapping label, separated by line breaks, so a node with few
    // details leaves no empty rows.
    _text_line(into, "Lines", WindowSkin::MUTED, 11, true)->set_text(joined(detail_lines(node), "\n"));
}

void ProfessionChooser::_show_detail_page(bool detail) {
    // The two pages are always set to opposite visibility, so the compact layout shows either the
    // tree or the details. Each reference is checked, so a page that does not exist is skipped.
    if (_detail_page) _detail_page.get()->set_visible(detail);
    if (_tree_page) _tree_page.get()->set_visible(!detail);
}

}  // namespace game
