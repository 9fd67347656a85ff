#pragma once
// The pieces the interface gallery is built from, shared by its two source
// files: pixel icons, section titles and the sections beside the first column.

#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Label.h"

namespace engine::gallery {

inline constexpr Color GOLD{0.96f, 0.72f, 0.22f, 1};

[[nodiscard]] TextureRef ground_tile();
[[nodiscard]] TextureRef potion_icon();
[[nodiscard]] TextureRef sword_icon();
[[nodiscard]] TextureRef bar_texture(const Color& fill, const Color& edge);

template <class T>
T* row_of(Node* parent, int separation = 6) {
    auto* row = parent->add_new<T>();
    row->add_theme_constant_override("separation", separation);
    return row;
}

// A small gold heading over a section.
Label* title(Node* parent, const char* text);

// The window's second column: the bag grid and belt, effects, key hints, the
// sound mixer, the map and the mail pane.
void second_column(Node* column);

// Beside the window: a menu bar whose menu is open (returns where the menu
// ends), and the two dialogs stacked.
float menu_bar(Node* root, Vector2 at);
void dialogs(Node* root, Vector2 at, float width);

// An item dragged out of the bag over open ground, which the drop zone behind
// the windows takes. Needs the gallery in the tree.
void drag_in_progress(Control* zone, Vector2 at);

}  // namespace engine::gallery
