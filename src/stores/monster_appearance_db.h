#pragma once
// How monsters look. Each monster type has a packaged animation set under
// animations/monsters (a description "<type>.json" naming its sheet and
// frames); the server's `monster_catalog` adds per type the colours of its
// four tint regions and the speeds of its idle and attack animations. On first
// use after a catalog a type's set is loaded, given the catalog's speeds and
// tint material, and measured for how far its picture drops onto its cell.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/render/SpriteFrames.h"
#include "src/stores/outfit_colorizer.h"

namespace engine {
class ShaderMaterial;
class Texture;
}  // namespace engine

namespace game {

class SheetPages;
class WebSocketServiceNew;

class MonsterAppearanceDB : public engine::Node {
public:
    using Value = engine::Value;
    using Tints = OutfitColorizer::Tints;

    // A `MonsterAppearance` as the catalog keeps it.
    struct Record {
        Tints colors;
        double idle_fps = 0.0;
        double attack_fps = 0.0;
    };

    static constexpr std::array<std::string_view, 4> DIRECTIONS = {"up", "right", "down", "left"};
    static constexpr std::string_view ANIMATION_DIR = "animations/monsters";
    // Types kept per catalog and per cache; far more than the server has.
    static constexpr std::size_t MAX_TYPES = 2048;
    static constexpr std::size_t MAX_DESCRIPTION_BYTES = std::size_t{1} << 20;

    MonsterAppearanceDB();
    ~MonsterAppearanceDB() override;

    [[nodiscard]] static MonsterAppearanceDB* get();
    void connect_to_socket(WebSocketServiceNew* socket);

    void set_catalog(const Value& monsters);
    [[nodiscard]] std::shared_ptr<engine::SpriteFrames> sprite_frames(std::string_view monster_type);
    [[nodiscard]] std::shared_ptr<engine::ShaderMaterial> material(std::string_view monster_type);
    [[nodiscard]] Tints colors_of(std::string_view monster_type) const;
    [[nodiscard]] engine::Vector2 sprite_drop(std::string_view monster_type) const;

    [[nodiscard]] static engine::Vector2 anchor_drop(const engine::SpriteFrames& frames);
    [[nodiscard]] static std::shared_ptr<engine::SpriteFrames> with_tempo(const engine::SpriteFrames& frames,
                                                                          const Record& record);
    // `sheet_path` names the sheet in the warning about a sheet without a mask half.
    [[nodiscard]] static std::shared_ptr<engine::ShaderMaterial> look_material(const engine::SpriteFrames& frames,
                                                                               const Record& record,
                                                                               std::string_view sheet_path);
    // The packaged animation set of a type and the path of its sheet; null when
    // the type has none (or its name cannot name a packaged file).
    [[nodiscard]] static std::shared_ptr<engine::SpriteFrames> load_animation_set(std::string_view monster_type,
                                                                                  std::string* sheet_path = nullptr);

    // Makes the look of the next catalog type not yet made (its sheet read and cut), for a
    // caller with time to spare before monsters appear; false once every type has one.
    bool warm_next_look();

    // GameMap.note_frame_detail(kind, microseconds); set by the map when it starts.
    std::function<void(const std::string& kind, double usec)> note_frame_detail;

    void _ready() override;

private:
    struct Look {
        std::shared_ptr<engine::SpriteFrames> frames;
        std::shared_ptr<engine::ShaderMaterial> material;
        engine::Vector2 drop;
    };
    const Look* look_of(std::string_view monster_type);

    std::map<std::string, Record, std::less<>> _records;
    std::map<std::string, Look, std::less<>> _looks;
    // Looks of every type cut from shared pages, so monsters of different sheets batch.
    std::unique_ptr<SheetPages> _pages;
};

}  // namespace game
