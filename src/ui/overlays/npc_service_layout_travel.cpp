// The travel page of the NPC window's service frame: the hint, the destination list beside
// the travel map, and the action row with the selection, the journey's cost and the button.
#include <memory>

#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/components/travel_map.h"
#include "src/ui/overlays/npc_dialog.h"
#include "src/ui/overlays/npc_dialog_style.h"
#include "src/ui/overlays/npc_service_layout.h"
#include "src/ui/overlays/npc_service_style.h"

namespace game {

using engine::Control;
using engine::Label;

// Unlike the trade page, this one moves nothing out of the old tree. It makes each control afresh
// and points the dialog's references at the new ones, so all the old children can be freed at the
// end.
void NpcServiceLayout::_build_travel() {
    engine::TabContainer* pages = _dialog.pages();
    Control* page = pages ? pages->get_tab_control(NPCDialog::TRAVEL) : nullptr;
    if (!page) return;
    // Noted before the workspace joins the page, which keeps the workspace out of the final
    // discard.
    std::vector<engine::Node*> noted;
    for (const auto& child : page->children()) noted.push_back(child.get());

    engine::VBoxContainer* workspace = _column(page, 8);
    workspace->set_name("JourneyWorkspace");
    workspace->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    Label* hint = _caption(workspace, engine::tr("NPC_TRAVEL_MAP_HINT"));
    hint->set_name("MapHint");
    hint->add_theme_font_size_override("font_size", 11);
    hint->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    // Clipping with an ellipsis holds the hint to the width it is given, so a long translation
    // does not widen the page.
    hint->set_clip_text(true);
    hint->set_text_overrun_behavior(Label::OverrunBehavior::TRIM_ELLIPSIS);

    engine::HBoxContainer* body = _row(workspace, 12);
    body->set_name("JourneyBody");
    body->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    engine::VBoxContainer* list = _column(body, 6);
    list->set_name("Destinations");
    // The list asks for 200 px at least; the map frame expands over the width that remains.
    list->set_custom_minimum_size({200.0f, 0.0f});
    auto* title = list->add_new<Label>("ListTitle");
    NpcServiceStyle::heading(title);
    title->set_text(engine::tr("NPC_TRAVEL_DESTINATIONS"));
    auto* scroll = list->add_new<engine::ScrollContainer>("RowScroll");
    // Without sideways scrolling the rows must fit the list's width, so long titles wrap instead
    // of running out of view.
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    auto* rows = scroll->add_new<engine::VBoxContainer>("Rows");
    rows->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    rows->add_theme_constant_override("separation", 4);
    // The dialog fills this container; the page itself starts without rows.
    _dialog.travel_rows = rows;
    Label* empty = _caption(list, engine::tr("NPC_TRAVEL_EMPTY"));
    empty->set_name("Empty");
    empty->set_autowrap_mode(Label::AutowrapMode::WORD);
    empty->hide();
    _dialog.travel_empty = empty;
    auto* frame = body->add_new<engine::PanelContainer>("MapFrame");
    frame->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    frame->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    frame->add_theme_stylebox_override("panel", NpcDialogStyle::surface({0, 0, 0, 0}, NpcDialogStyle::BORDER, 1.0f));
    auto* map = frame->add_new<TravelMapPanel>();
    _dialog.travel_map = map;
    // The map reports a destination by index and the dialog decides what follows, so no selection
    // is kept here.
    map->destination_selected.connect(map, [this](int index) { _dialog._on_travel_destination_selected(index); });
    map->destination_hovered.connect(map, [this](int index) { _dialog._on_travel_destination_hovered(index); });

    workspace->add_new<engine::HSeparator>("Rule");
    engine::HBoxContainer* actions = _row(workspace, 12);
    actions->set_name("JourneyActions");
    engine::VBoxContainer* summary = _column(actions, 2);
    summary->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    auto* selection = summary->add_new<Label>("Selection");
    _dialog.travel_selection = selection;
    Label* cost = _caption(summary, "");
    cost->set_name("Cost");
    // Hidden until update_journey_summary is told of a valid selection.
    cost->hide();
    travel_cost = cost;
    auto* go = actions->add_new<engine::Button>("TravelButton");
    go->set_text(engine::tr("NPC_TRAVEL_GO"));
    go->set_custom_minimum_size({140.0f, 30.0f});
    go->pressed.connect(go, [this] { _dialog._on_travel_pressed(); });
    _dialog.travel_button = go;
    // The styling reads the empty text, selection and button through the dialog's references, so
    // it must follow their assignment above; earlier it would style the old controls or none.
    NpcServiceStyle::travel(_dialog);
    // The dialog's references already point to the new controls, so freeing the old ones leaves
    // none of those set above dangling.
    _discard_old(noted, page);
}

// Without a valid selection the cost is ignored and the text cleared as well as hidden, so the
// last journey's price does not linger in the label.
void NpcServiceLayout::update_journey_summary(bool valid, const std::string& cost) {
    if (Label* label = travel_cost.get()) {
        label->set_text(valid ? cost : "");
        label->set_visible(valid);
    }
}

}  // namespace game
