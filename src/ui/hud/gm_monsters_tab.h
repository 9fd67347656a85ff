#pragma once
// The staff window's monster summons (MonstersSection): the server's monster kinds
// filtered by a search text, one chosen, summoned beside the staff member where the
// server finds room.

#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/hud/gm_text.h"

namespace engine {
class Button;
class ItemList;
class Label;
class LineEdit;
}  // namespace engine

namespace game {

class GmMonstersTab : public engine::VBoxContainer {
public:
    static constexpr std::size_t MAX_CATALOGUE = 2000;

    explicit GmMonstersTab(GmSend send);

    void apply_texts();
    // The names in the current language, and the last reply again.
    void on_language_changed();
    void set_catalogue(const engine::Value& ids);
    void rebuild();
    void summon();
    void show_reply(const engine::Value& result);

    [[nodiscard]] const std::string& chosen() const { return _chosen; }
    [[nodiscard]] engine::LineEdit* search_edit() const { return _search; }
    [[nodiscard]] engine::ItemList* result_list() const { return _list; }
    [[nodiscard]] engine::Button* summon_button() const { return _summon; }
    [[nodiscard]] engine::Label* result_label() const { return _result; }

private:
    GmSend _send;
    std::vector<std::string> _ids;
    std::string _chosen;
    engine::Value _last_reply;  // null until one came

    engine::LineEdit* _search = nullptr;
    engine::ItemList* _list = nullptr;
    engine::Button* _summon = nullptr;
    engine::Label* _result = nullptr;
};

}  // namespace game
