#pragma once
// Root calls of the scenario scene that show the chat for a capture: the panel
// opened as the chat key opens it, the log tab, the pop-ups of the first quest and item links of
// the shown tab, side by side, the emoji picker, and a line of every log type.

namespace game {

class GameRoot;

class ChatShowcase {
public:
    static void open_chat(GameRoot& root);
    static void show_log_tab(GameRoot& root);
    static void open_links(GameRoot& root);
    static void open_emoji_picker(GameRoot& root);
    // One game-log line of every type, then one line repeated past the count's cap.
    static void log_every_marker(GameRoot& root);
    // The oldest floating line made 8.5 s old, half way through its fade, whatever the
    // capture's pace against the wall clock.
    static void age_oldest_floating_line(GameRoot& root);
    // Floating lines left from the entry (the chat's own "connected" line) hidden, so a
    // scenario starts from the same screen however long the entry took against their 9 s.
    static void quiet_floating_chat(GameRoot& root);
};

}  // namespace game
