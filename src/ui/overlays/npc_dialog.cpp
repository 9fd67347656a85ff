#include "src/ui/overlays/npc_dialog.h"

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"
#include "src/entities/entity_text.h"
#include "src/entities/npc_entity.h"

namespace game {

namespace val = engine::val;

NPCDialog::NPCDialog() : engine::PanelContainer("NPCDialog") {
    set_anchors_preset(LayoutPreset::CENTER_BOTTOM);
    set_custom_minimum_size({WIDTH, 0.0f});
    set_position({-WIDTH / 2.0f, -180.0f});
    auto* rows = add_new<engine::VBoxContainer>("Rows");
    _name = rows->add_new<engine::Label>("Name");
    auto* text = rows->add_new<engine::Label>("Text");
    text->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    text->set_custom_minimum_size({WIDTH - 16.0f, 0.0f});
    _text = text;
    _services = rows->add_new<engine::Label>("Services");
    _topics = rows->add_new<engine::HBoxContainer>("Topics");
    auto* close_button = rows->add_new<engine::Button>("Close");
    close_button->set_text(engine::tr("NPC_DIALOG_CLOSE"));
    close_button->pressed.connect(this, [this] { close(); });
    hide();
}

std::string NPCDialog::spoken_text(const std::string& key, const engine::Value& params) {
    if (!NPCEntity::is_name_key(key)) return EntityText::plain(key);
    const std::string pattern = engine::tr(key);
    if (pattern == key) return key;
    // Our own translation is the pattern; the server's parameters only fill it.
    return engine::TextFormat::format(pattern, params.is_array() ? params : engine::Value::array());
}

void NPCDialog::open_for(NPCEntity* npc) {
    _current_npc = npc;
    if (engine::Label* name = _name.get()) name->set_text(npc ? npc->npc_name : "");
    if (engine::Label* text = _text.get()) text->set_text(engine::tr("NPC_DIALOG_LISTENING"));
    if (engine::Label* services = _services.get()) services->set_text("");
    clear_topics();
    show();
}

void NPCDialog::apply_talk_response(const engine::Value& data) {
    NPCEntity* npc = _current_npc.get();
    if (!npc || val::get_int(data, "npc_id") != npc->npc_external_id) return;
    const std::string name_key = val::get_string(data, "name_key");
    if (engine::Label* name = _name.get()) {
        const std::string translated = NPCEntity::is_name_key(name_key) ? engine::tr(name_key) : name_key;
        name->set_text(translated.empty() || translated == name_key ? npc->npc_name : EntityText::plain(translated));
    }
    if (engine::Label* text = _text.get())
        text->set_text(spoken_text(val::get_string(data, "text_key"), val::get(data, "params")));
    std::string offered;
    for (const char* service : {"has_trade", "has_travel", "has_bank"})
        if (val::get_bool(data, service)) offered += std::string(offered.empty() ? "" : " · ") + (service + 4);
    if (engine::Label* services = _services.get()) services->set_text(offered);
    clear_topics();
    engine::HBoxContainer* row = _topics.get();
    for (const engine::Value& topic : val::get_array(data, "topics")) {
        if (_topic_ids.size() >= MAX_TOPICS || !row) break;  // topics past the cap are dropped
        const std::string id = topic.is_object() ? val::get_string(topic, "id") : (topic.is_string() ? topic.get<std::string>() : "");
        if (id.empty()) continue;
        const std::string label_key = topic.is_object() ? val::get_string(topic, "label_key") : id;
        const std::string label = NPCEntity::is_name_key(label_key) ? engine::tr(label_key) : EntityText::plain(label_key);
        auto* button = row->add_new<engine::Button>("Topic" + std::to_string(_topic_ids.size()));
        button->set_text(label);
        button->pressed.connect(this, [this, id] { topic_selected.emit(id); });
        _topic_ids.push_back(id);
    }
}

void NPCDialog::close() {
    if (!is_visible()) return;
    hide();
    _current_npc = nullptr;
    dialog_closed.emit();
}

void NPCDialog::clear_topics() {
    _topic_ids.clear();
    if (engine::HBoxContainer* row = _topics.get())
        for (const auto& child : row->children()) child->queue_free();
}

NPCEntity* NPCDialog::current_npc() const { return _current_npc.get(); }

std::string NPCDialog::shown_name() const { return _name.get() ? _name.get()->get_text() : ""; }
std::string NPCDialog::shown_text() const { return _text.get() ? _text.get()->get_text() : ""; }
std::string NPCDialog::shown_services() const { return _services.get() ? _services.get()->get_text() : ""; }
std::size_t NPCDialog::topic_count() const { return _topic_ids.size(); }

void NPCDialog::choose_topic(std::size_t index) {
    if (index < _topic_ids.size()) topic_selected.emit(_topic_ids[index]);
}

}  // namespace game
