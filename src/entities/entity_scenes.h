#pragma once
// The packaged scenes of the characters and ground items that the entity registry
// instantiates: scenes/entities/{LocalPlayer,RemotePlayer,Monster,NPC,WorldItem}.
// Each character gets its body picture "anim" (a plain figure in a colour of its
// kind until outfits arrive) and its 32 px pick square.

#include <memory>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/SceneTree.h"
#include "engine/render/SpriteFrames.h"

namespace game {

class RemotePlayer;

struct EntityScenes {
    static constexpr std::string_view WORLD_ITEM = "scenes/entities/WorldItem";

    static void register_scenes(engine::SceneTree& tree);
    // A two-frame walk of a small figure in the tint, both frames on one picture (characters
    // sharing it draw together): the look of characters before their outfit.
    [[nodiscard]] static std::shared_ptr<engine::SpriteFrames> stand_in_frames(const engine::Color& tint);
    // Another player in that look (the map test scene's and the benchmarks' walkers).
    [[nodiscard]] static std::unique_ptr<RemotePlayer> stand_in_player(std::string name, const engine::Color& tint);

    // The scene at `path` from the tree as a T; built plainly when the tree lacks it.
    template <class T>
    [[nodiscard]] static std::unique_ptr<T> instantiate(engine::SceneTree* tree, std::string_view path) {
        std::unique_ptr<engine::Node> node = tree ? tree->instantiate(path) : nullptr;
        if (auto* typed = dynamic_cast<T*>(node.get())) {
            node.release();
            return std::unique_ptr<T>(typed);
        }
        return make_plain<T>();
    }

private:
    template <class T>
    [[nodiscard]] static std::unique_ptr<T> make_plain();
};

}  // namespace game
