#pragma once
// The least outfit editor: a panel listing the outfits the catalog offers for
// the own character's gender; choosing one asks the server to wear it (the
// server answers with the outfit update that every character applies). Opened
// from the own character's menu and the status panel; one per scene, reused.

#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/ui/PanelContainer.h"

namespace game {

class Entity;

class OutfitPanel : public engine::PanelContainer {
public:
    static constexpr std::string_view SCENE = "scenes/ui/OutfitPanel";
    static constexpr std::string_view NODE_NAME = "OutfitPanel";
    // Rows shown at most: a catalog from the server cannot make the panel build more.
    static constexpr std::size_t MAX_ROWS = 24;

    OutfitPanel();
    // Shows the panel for the character (the list built anew), in the middle of the screen.
    void open(Entity* character);
    void close();
    // Asks the server for that outfit; false when nothing was sent.
    bool choose(const std::string& outfit_id);
    [[nodiscard]] std::size_t row_count() const;

private:
    void _rebuild();
    engine::ObjectRef<Entity> _character;
};

}  // namespace game
