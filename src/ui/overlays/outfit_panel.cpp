#include "src/ui/overlays/outfit_panel.h"

#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"
#include "src/entities/entity.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/stores/outfit_db.h"

namespace game {

OutfitPanel::OutfitPanel() : engine::PanelContainer(std::string(NODE_NAME)) {
    hide();
    auto* column = add_new<engine::VBoxContainer>("Rows");
    column->add_new<engine::Label>("Title")->set_text(engine::tr("OUTFIT_PANEL_TITLE"));
    column->add_new<engine::VBoxContainer>("Outfits");
    auto* close_button = column->add_new<engine::Button>("Close", engine::tr("OUTFIT_PANEL_CLOSE"));
    close_button->pressed.connect(this, [this] { close(); });
}

std::size_t OutfitPanel::row_count() const {
    const engine::Node* rows = get_node("Rows/Outfits");
    return rows ? static_cast<std::size_t>(rows->get_child_count()) : 0;
}

void OutfitPanel::open(Entity* character) {
    _character = character;
    _rebuild();
    show();
    const engine::Vector2 screen = get_viewport_rect().size;
    const engine::Vector2 size = get_combined_minimum_size();
    set_position({(screen.x - size.x) / 2.0f, (screen.y - size.y) / 2.0f});
}

void OutfitPanel::close() { hide(); }

bool OutfitPanel::choose(const std::string& outfit_id) {
    const OutfitDB* outfits = OutfitDB::get();
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    if (outfit_id.empty() || (outfits && !outfits->has_outfit(outfit_id)) || !ws) return false;
    // The colours the character wears stay: only the outfit changes.
    const Entity* character = _character.get();
    return ws->send_set_outfit(outfit_id, character ? character->outfit_colors : engine::Value::object());
}

void OutfitPanel::_rebuild() {
    engine::Node* rows = get_node("Rows/Outfits");
    if (!rows) return;
    while (rows->get_child_count() > 0) rows->get_child(0)->free();
    const OutfitDB* outfits = OutfitDB::get();
    const Global* global = Global::get();
    std::vector<std::string> ids;
    if (outfits) ids = outfits->get_outfit_ids_for_gender(global ? global->player_gender : 0);
    if (ids.empty()) {
        rows->add_new<engine::Label>("Empty")->set_text(engine::tr("OUTFIT_PANEL_EMPTY"));
        return;
    }
    for (std::size_t i = 0; i < ids.size() && i < MAX_ROWS; ++i) {
        const std::string id = ids[i];
        const std::string key = outfits->get_name_key(id);
        auto* row = rows->add_new<engine::Button>("Outfit" + std::to_string(i), key.empty() ? id : engine::tr(key));
        row->pressed.connect(this, [this, id] {
            if (choose(id)) close();
        });
    }
}

}  // namespace game
