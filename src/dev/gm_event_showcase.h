#pragma once
// Root calls of the scenario scene that show the event planner and a running event: a
// three-wave plan laid out around the own character from the staff window's event tab,
// with the second wave selected so the others show dimmed, and that plan started.

namespace game {

class GameRoot;

class GmEventShowcase {
public:
    // The event tab shown and the plan "Orc Raid" laid out (the window must be open).
    static void plan_three_waves(GameRoot& root);
    // The same plan laid out with the window left closed (the markers still show it).
    static void plan_quietly(GameRoot& root);
    // The laid-out plan started from the tab, as its Start button does.
    static void start_plan(GameRoot& root);
};

}  // namespace game
