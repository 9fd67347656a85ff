#pragma once
// The map-object action catalog: what each action a map object offers
// (chopping a tree, climbing a rope) needs and how it is shown: its icon, the
// item it requires, the effect drawn on the object while it runs, and how close
// the player must stand. Read from the packaged folder data/actions.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Value.h"

namespace game {

class Actions : public engine::Node {
public:
    using Value = engine::Value;

    // Kept in the folder by the content tools; not an action.
    static constexpr std::string_view NEXT_ID_FILE = "next_id.json";
    static constexpr std::string_view DEFAULT_ICON = "fa:solid/hand-pointer";

    Actions();

    [[nodiscard]] static Actions* get();

    void reload();
    [[nodiscard]] std::filesystem::path defs_dir() const;
    [[nodiscard]] bool has_action(std::int64_t id) const { return _defs.contains(id); }
    [[nodiscard]] const Value& get_def(std::int64_t id) const;  // empty dictionary when unknown
    // The translation key of the name; callers translate it.
    [[nodiscard]] static std::string action_name(std::int64_t id);
    [[nodiscard]] std::string action_description(std::int64_t id);
    [[nodiscard]] std::string action_icon(std::int64_t id) const;
    [[nodiscard]] std::string action_required_item(std::int64_t id) const;
    [[nodiscard]] std::string action_shader(std::int64_t id) const;
    [[nodiscard]] int action_use_distance(std::int64_t id) const;

    void _ready() override;

private:
    [[nodiscard]] std::string text_field(std::int64_t id, std::string_view key) const;

    std::map<std::int64_t, Value> _defs;
};

}  // namespace game
