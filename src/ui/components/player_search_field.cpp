/*
 * Carries a name search from the edit to the pick. Each edit restarts the timer, its timeout runs
 * _on_quiet, which hands the text to the shared PlayerSearchQueue, and the queue returns the
 * answer through offer_reply, which fills the list. _asked ties these steps together: it is set
 * once a query has gone out and emptied by clear, by a text that is too short and by a pick, after
 * which a late reply no longer matches.
 */
#include "src/ui/components/player_search_field.h"

#include "engine/core/Timer.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/LineEdit.h"
#include "src/core/store_text.h"
#include "src/ui/components/player_search_queue.h"

namespace game {

namespace val = engine::val;

PlayerSearchField::PlayerSearchField() : engine::Node("PlayerSearchField") {}

PlayerSearchField::~PlayerSearchField() = default;

void PlayerSearchField::attach(engine::LineEdit* input, engine::ItemList* results) {
    _input = engine::ObjectRef<engine::LineEdit>(input);
    _results = engine::ObjectRef<engine::ItemList>(results);
    // Made before text_changed is connected below, since that handler uses the timer without a
    // check.
    if (!_timer) {
        _timer = add_new<engine::Timer>("DebounceTimer");
        // With one shot and a restart at each edit, typing "a", "an", "ann" in quick succession
        // asks only for "ann".
        _timer->set_one_shot(true);
        _timer->set_wait_time(DEBOUNCE_SEC);
        _timer->timeout.connect(this, [this] { _on_quiet(); });
    }
    // text_changed comes only from the player's edits; set_text and clear stay quiet.
    if (input) input->text_changed.connect(this, [this](const std::string&) { _timer->start(DEBOUNCE_SEC); });
    if (results) results->item_selected.connect(this, [this](int index) { _on_chosen(index); });
    _hide_results();
}

void PlayerSearchField::_hide_results() {
    if (engine::ItemList* list = _results.get()) {
        list->clear();
        list->set_visible(false);
    }
}

void PlayerSearchField::clear() {
    if (engine::LineEdit* input = _input.get()) input->clear();
    _hide_results();
    _asked.clear();
}

void PlayerSearchField::_exit_tree() {
    // The queue keeps plain pointers to fields, so this one has to be taken out of its entries
    // before the node can be destroyed.
    if (PlayerSearchQueue* queue = PlayerSearchQueue::of(*this)) queue->forget(this);
    engine::Node::_exit_tree();
}

void PlayerSearchField::_on_quiet() {
    engine::LineEdit* input = _input.get();
    const std::string query = input ? store_text::trimmed(input->get_text()) : "";
    // Measured after trimming, so a letter among spaces asks nothing. Emptying _asked also turns
    // away a reply still on its way.
    if (query.size() < MIN_CHARS) {
        _hide_results();
        _asked.clear();
        return;
    }
    PlayerSearchQueue* queue = PlayerSearchQueue::of(*this);
    // The list is left alone here and shows the earlier hits until the new reply replaces them.
    if (queue && queue->send(this, query)) _asked = query;
}

void PlayerSearchField::offer_reply(const std::string& query, const engine::Value& players) {
    engine::ItemList* list = _results.get();
    engine::LineEdit* input = _input.get();
    // Cleared, or typed on since: the answer is to a question no longer asked.
    if (!list || !input || query != _asked || store_text::trimmed(input->get_text()) != query) return;
    list->clear();
    if (players.is_array()) {
        for (const engine::Value& hit : players) {
            // Counts the rows listed, so hits skipped for want of a name do not use up the limit.
            if (static_cast<std::size_t>(list->get_item_count()) >= MAX_HITS) break;
            const std::string name = val::get_string(hit, "name");
            if (name.empty()) continue;
            const std::int64_t level = val::get_int(hit, "level");
            const int index = list->add_item(
                engine::TextFormat::format(engine::tr("PLAYER_SEARCH_RESULT"), engine::Value::array({name, level})));
            // The whole hit stays with its row, so _on_chosen can read name, id and level without
            // taking the translated text apart.
            list->set_item_metadata(index, hit);
        }
    }
    // A reply with no usable hit, or one that is not an array, hides the list.
    list->set_visible(list->get_item_count() > 0);
}

void PlayerSearchField::_on_chosen(int index) {
    engine::ItemList* list = _results.get();
    engine::LineEdit* input = _input.get();
    if (!list || !input) return;
    const engine::Value hit = list->get_item_metadata(index);
    const std::string name = hit.is_object() ? val::get_string(hit, "name") : "";
    if (name.empty()) return;
    input->set_text(name);
    list->set_visible(false);
    // Needed although the text has changed: if "Ann" is picked from older hits while a query for
    // "Ann" is out, the field's text equals that query and its reply would open the list again.
    _asked.clear();
    // Announced last, when field, list and _asked are settled, so a listener may call clear.
    player_picked.emit(name, val::get_int(hit, "id"), val::get_int(hit, "level"));
}

}  // namespace game
