/*
 * Lists the monster catalogue by search text and sends a summon_monster request for the chosen
 * entry. _chosen holds the choice and decides whether the Summon button is enabled; rebuild()
 * drops it when its row is no longer listed. The last reply is kept so that on_language_changed()
 * can write it again in the new language.
 */
#include "src/ui/hud/gm_monsters_tab.h"

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"

namespace game {

using engine::Value;
namespace val = engine::val;

GmMonstersTab::GmMonstersTab(GmSend send) : engine::VBoxContainer("MonstersSection"), _send(std::move(send)) {
    _search = add_new<engine::LineEdit>("MonsterSearchEdit");
    _list = add_new<engine::ItemList>("MonsterResultsList");
    _list->set_v_size_flags(SIZE_EXPAND_FILL);
    _list->set_custom_minimum_size({0.0f, 160.0f});
    _summon = add_new<engine::Button>("SummonButton");
    _result = add_new<engine::Label>("ResultLabel");
    _search->text_changed.connect(this, [this](const std::string&) { rebuild(); });
    _list->item_selected.connect(this, [this](int index) {
        _chosen = val::get_string(_list->get_item_metadata(index), "id");
        _summon->set_disabled(_chosen.empty());
    });
    // Activating a row sets the choice itself before summoning, so it does not depend on a
    // selection signal having come first.
    _list->item_activated.connect(this, [this](int index) {
        _chosen = val::get_string(_list->get_item_metadata(index), "id");
        _summon->set_disabled(_chosen.empty());
        summon();
    });
    _summon->pressed.connect(this, [this] { summon(); });
    _summon->set_disabled(true);
}

void GmMonstersTab::apply_texts() {
    _search->set_placeholder(engine::tr("GM_MONSTERS_SEARCH_PLACEHOLDER"));
    _summon->set_text(engine::tr("GM_MONSTERS_SUMMON"));
}

void GmMonstersTab::on_language_changed() {
    apply_texts();
    // Row texts contain translated names, and the filter is given those names too, so the list is
    // built again rather than relabelled.
    rebuild();
    if (!_last_reply.is_null()) show_reply(_last_reply);
}

void GmMonstersTab::set_catalogue(const Value& ids) {
    _ids.clear();
    // Anything but an array empties the catalogue, and entries that are not strings are passed
    // over without using up MAX_CATALOGUE.
    if (ids.is_array())
        for (const Value& id : ids)
            if (id.is_string() && _ids.size() < MAX_CATALOGUE) _ids.push_back(gm_text::shown(id.get<std::string>()));
    rebuild();
}

void GmMonstersTab::rebuild() {
    _list->clear();
    bool listed = false;
    const auto name_of = [](const std::string& id) { return gm_text::monster_name(id); };
    for (const std::string& id : gm_text::filtered(_ids, _search->get_text(), name_of)) {
        const int row = _list->add_item(engine::TextFormat::format("%s (%s)", Value::array({name_of(id), id})));
        _list->set_item_metadata(row, {{"id", id}});
        if (id == _chosen) {
            _list->select(row);
            listed = true;
        }
    }
    // A choice hidden by the filter or absent from a new catalogue is forgotten, so Summon cannot
    // act on a monster that is not in the list. Showing the row again does not bring the choice
    // back.
    if (!listed) _chosen.clear();
    _summon->set_disabled(_chosen.empty());
}

void GmMonstersTab::summon() {
    // Needed for calls that do not come from the button, such as activating a row whose metadata
    // has no id.
    if (_chosen.empty()) return;
    _result->set_text("");
    _send("summon_monster", {{"monster_id", _chosen}});
}

void GmMonstersTab::show_reply(const Value& result) {
    // Stored for failures as well as successes, so both can be shown again after a language
    // change.
    _last_reply = result;
    if (val::get_bool(result, "ok")) {
        // The name is taken from the reply, not from _chosen, which may have changed since the
        // request was sent.
        const std::string name = gm_text::monster_name(gm_text::shown(val::get_string(result, "monster_id")));
        _result->set_text(engine::TextFormat::format(engine::tr("GM_MONSTERS_SUMMONED"), Value::array({name})));
        _result->add_theme_color_override("font_color", gm_text::OK_COLOR);
        return;
    }
    _result->set_text(engine::tr(gm_text::monster_error_key(val::get_string(result, "reason"))));
    _result->add_theme_color_override("font_color", gm_text::ERROR_COLOR);
}

}  // namespace game
