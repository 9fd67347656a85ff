#pragma once
// The map-object catalog service: indexes every definition pack at start, parses a
// definition the first time it is asked for, and answers typed questions about an
// object with fixed defaults. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Value.h"
#include "src/world/map_chunk.h"
#include "src/world/sprite_object_def.h"

namespace engine {
class Texture2D;
}

namespace game {

// A placed object's cached summary.
struct PropSpec {
    std::shared_ptr<const engine::Texture2D> texture;  // first frame; may be none
    int frames = 1;
    std::string stance;
    engine::Vector2i size{1, 1};
    engine::Vector2i anchor;
    bool shadow = true;
    int water = 0;
    ObjectLight light;
    bool fades = false;
    std::vector<engine::Vector2i> stands;
    engine::Vector2i elevation;
};

class SpriteObjectDB : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "SpriteObjectDB";
    static constexpr std::string_view DEFS_SUBDIR = "data/sprite_objects";
    static constexpr std::string_view LOG_KIND = "sprite_objects";
    // Ids come from maps and server piles; past this many warned ids, new ones stay silent.
    static constexpr std::size_t WARNED_IDS_CAP = 4096;

    enum class LogLevel { INFO, WARN, ERROR };
    // Where log lines go; the process's structured log plugs in here.
    using LogSink = std::function<void(LogLevel, std::string_view event, const engine::Value& fields)>;
    // The current language (e.g. "pl", "en_US").
    using LocaleSource = std::function<std::string()>;
    // The first-frame picture of an object on the run-time atlas pages.
    using PictureSource = std::function<std::shared_ptr<const engine::Texture2D>(std::int32_t id)>;

    SpriteObjectDB();

    void set_log_sink(LogSink sink) { _log = std::move(sink); }
    void set_locale_source(LocaleSource source) { _locale = std::move(source); }
    void set_picture_source(PictureSource source) { _pictures = std::move(source); }

    // Indexes the packs of `defs_dir` (the packaged folder when empty). Runs at ready
    // when not called before.
    void start(const std::string& defs_dir = "");
    [[nodiscard]] const std::string& defs_dir() const { return _defs_dir; }

    // Null when the id is not in the catalog or its entry is not a JSON object.
    [[nodiscard]] const engine::Value& get_def(std::int32_t id);
    [[nodiscard]] bool has_def(std::int32_t id) const;
    [[nodiscard]] std::vector<std::int32_t> ids() const;
    [[nodiscard]] std::size_t count() const { return ids().size(); }

    // Null without a definition.
    [[nodiscard]] const PropSpec* prop_spec(std::int32_t id);
    [[nodiscard]] std::vector<OccupancyCell> occupancy(std::int32_t id) { return SpriteObjectDef::occupancy(get_def(id)); }
    [[nodiscard]] bool lies_on_ground(std::int32_t id) { return stance(id) == SpriteObjectDef::STANCE_GROUND; }
    [[nodiscard]] std::string display_name(std::int32_t id);
    void warn_once(std::int32_t id, std::string_view reason);
    // Injects definitions (objects with an "id") and ready first-frame pictures.
    void prime(const engine::Value& definitions,
               const std::unordered_map<std::int32_t, std::shared_ptr<const engine::Texture2D>>& pictures = {});
    // The first-frame picture: a primed one, else the picture source's.
    [[nodiscard]] std::shared_ptr<const engine::Texture2D> texture_for(std::int32_t id);
    // The picture primed for an object, none when it was given none. The object's pictures
    // take it as the object's art when its packs hold none: a strip is cut into its frames
    // and a standing object's height map is derived from it.
    [[nodiscard]] std::shared_ptr<const engine::Texture2D> primed_picture(std::int32_t id) const;

    // --- typed accessors; an id not in the catalog gives every default ---
    [[nodiscard]] engine::Vector2i size_cells(std::int32_t id) { return SpriteObjectDef::size_cells(get_def(id)); }
    [[nodiscard]] engine::Vector2i anchor(std::int32_t id) { return SpriteObjectDef::anchor(get_def(id)); }
    [[nodiscard]] int frame_count(std::int32_t id) { return SpriteObjectDef::frame_count(get_def(id)); }
    [[nodiscard]] double fps(std::int32_t id) { return SpriteObjectDef::fps(get_def(id)); }
    [[nodiscard]] bool random_start(std::int32_t id) { return SpriteObjectDef::random_start(get_def(id)); }
    [[nodiscard]] ObjectLight light(std::int32_t id) { return SpriteObjectDef::light(get_def(id)); }
    [[nodiscard]] std::vector<engine::Vector2i> collision(std::int32_t id) {
        return SpriteObjectDef::collision(get_def(id));
    }
    [[nodiscard]] std::string stance(std::int32_t id) { return SpriteObjectDef::stance(get_def(id)); }
    [[nodiscard]] bool casts_shadow(std::int32_t id) { return SpriteObjectDef::casts_shadow(get_def(id)); }
    [[nodiscard]] int water_effect(std::int32_t id) { return SpriteObjectDef::water_effect(get_def(id)); }
    [[nodiscard]] std::vector<engine::Vector2i> stands(std::int32_t id) { return SpriteObjectDef::stands(get_def(id)); }
    [[nodiscard]] engine::Vector2i elevation(std::int32_t id) { return SpriteObjectDef::elevation(get_def(id)); }
    [[nodiscard]] int action_id(std::int32_t id) { return SpriteObjectDef::action_id(get_def(id)); }
    [[nodiscard]] int move_range(std::int32_t id) { return SpriteObjectDef::move_range(get_def(id)); }
    [[nodiscard]] bool fades(std::int32_t id) { return SpriteObjectDef::fades(get_def(id)); }

    void _ready() override;

private:
    struct Entry {
        std::string pack;
        RecordSpan span;
    };
    void log(LogLevel level, std::string_view event, engine::Value fields) const;

    std::string _defs_dir;
    bool _started = false;
    std::unordered_map<std::int32_t, Entry> _entries;
    std::vector<std::int32_t> _listed_order;
    std::unordered_map<std::int32_t, engine::Value> _parsed;
    std::vector<std::int32_t> _primed_order;
    std::unordered_map<std::int32_t, std::shared_ptr<const engine::Texture2D>> _primed_pictures;
    std::unordered_map<std::int32_t, PropSpec> _summaries;
    std::unordered_set<std::int32_t> _warned;
    LogSink _log;
    LocaleSource _locale;
    PictureSource _pictures;
};

}  // namespace game
