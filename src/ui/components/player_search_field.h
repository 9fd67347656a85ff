#pragma once
// A name search bound to a text field and a result list: 0.3 s after the player's last
// edit a trimmed text of at least two characters is looked up on the server, and the
// hits are listed as "name (level)". Picking one writes the name into the field
// (starting no search) and announces it. A reply is shown only by the field that asked
// and only while that field still holds the text it asked for.

#include <cstdint>
#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Node.h"

namespace engine {
class ItemList;
class LineEdit;
class Timer;
}  // namespace engine

namespace game {

class PlayerSearchField : public engine::Node {
public:
    static constexpr std::size_t MIN_CHARS = 2;
    static constexpr double DEBOUNCE_SEC = 0.3;
    static constexpr std::size_t MAX_HITS = 50;

    PlayerSearchField();
    ~PlayerSearchField() override;

    void attach(engine::LineEdit* input, engine::ItemList* results);
    void clear();
    // The trimmed query this field has out, "" when none.
    [[nodiscard]] const std::string& asked() const { return _asked; }
    // The queue's offer of a reply to `query`; shown when this field still wants it.
    void offer_reply(const std::string& query, const engine::Value& players);

    engine::Signal<const std::string&, std::int64_t, std::int64_t> player_picked;

    void _exit_tree() override;

private:
    void _on_quiet();
    void _on_chosen(int index);
    void _hide_results();

    engine::ObjectRef<engine::LineEdit> _input;
    engine::ObjectRef<engine::ItemList> _results;
    engine::Timer* _timer = nullptr;
    std::string _asked;
};

}  // namespace game
