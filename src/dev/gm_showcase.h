#pragma once
// Root calls of the scenario scene that show the staff window against the local world:
// opened from the menu bar with god mode switched on, Lyra's statistics loaded on the statistics tab, Lyra muted
// from the moderation tab (reason, confirmation), and a ban of her asked for with its
// confirmation left open; Lyra watched from the watching tab.

namespace game {

class GameRoot;

class GmShowcase {
public:
    static void open_window(GameRoot& root);
    static void load_lyra_stats(GameRoot& root);
    static void mute_lyra(GameRoot& root);
    static void ask_ban_lyra(GameRoot& root);
    // The performance tab shown and a recording started or stopped from its buttons.
    static void perf_start(GameRoot& root);
    static void perf_stop(GameRoot& root);
    // The watching tab shown, Lyra chosen in its players list and watched; the window closed.
    static void watch_tab(GameRoot& root);
    static void watch_lyra(GameRoot& root);
    static void close_window(GameRoot& root);
};

}  // namespace game
