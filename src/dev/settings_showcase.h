#pragma once
// What the settings scenarios show: the HUD's settings window opened from its
// button, as a player opens it, on one of its six pages.

namespace game {

class GameRoot;

struct SettingsShowcase {
    // Opens the HUD's settings window on page `index` (0 General ... 5 Test).
    static void open_page(GameRoot& root, int index);
    // The interface drawn at 200 % for the picture, the stored setting left as it is.
    static void magnify_interface(GameRoot& root);
};

}  // namespace game
