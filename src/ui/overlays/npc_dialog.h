#pragma once
// The NPC dialog window, as small as talking needs until the NPC services land:
// the NPC's name, what it says, one button per topic it offers (at most
// MAX_TOPICS), the services it offers as a line, and a close button. The text
// is a translation key from the server; a key this client does not know is shown
// as it stands, never used as a pattern.

#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/ui/PanelContainer.h"
#include "src/systems/npc_dialog_view.h"

namespace engine {
class Label;
class HBoxContainer;
}  // namespace engine

namespace game {

class NPCDialog : public engine::PanelContainer, public NPCDialogView {
public:
    static constexpr std::size_t MAX_TOPICS = 32;
    static constexpr float WIDTH = 360.0f;

    NPCDialog();

    void open_for(NPCEntity* npc) override;
    void apply_talk_response(const engine::Value& data) override;
    [[nodiscard]] NPCEntity* current_npc() const override;
    [[nodiscard]] bool is_dialog_shown() const override { return is_visible(); }
    void close();

    // The text a translation key and its parameters make: literal when the key is no key of ours.
    [[nodiscard]] static std::string spoken_text(const std::string& key, const engine::Value& params);

    [[nodiscard]] std::string shown_name() const;
    [[nodiscard]] std::string shown_text() const;
    [[nodiscard]] std::string shown_services() const;
    [[nodiscard]] std::size_t topic_count() const;
    // Presses the topic button at `index` (tests, keyboard).
    void choose_topic(std::size_t index);

private:
    void clear_topics();

    engine::ObjectRef<NPCEntity> _current_npc;
    engine::ObjectRef<engine::Label> _name;
    engine::ObjectRef<engine::Label> _text;
    engine::ObjectRef<engine::Label> _services;
    engine::ObjectRef<engine::HBoxContainer> _topics;
    std::vector<std::string> _topic_ids;
};

}  // namespace game
