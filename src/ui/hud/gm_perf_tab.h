#pragma once
// The staff window's performance tab (PerfSection): starts and stops the window's frame
// recorder, shows a short summary afterwards and copies the full report. While a
// recording runs a small bar (PerfRecordingBar) sits on the HUD layer at the top centre,
// outliving a closed window, with a live line and its own stop button.
//   PerfSection: HintLabel, ButtonRow (StartButton, StopButton), SummaryLabel, CopyButton, ResultLabel

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace game {

class PerfRecorder;

class PerfRecordingBar : public engine::PanelContainer {
public:
    static constexpr float WIDTH = 460.0f;
    PerfRecordingBar();
    [[nodiscard]] engine::Label* live_label() const { return _live; }
    [[nodiscard]] engine::Button* stop_button() const { return _stop; }
    // Places the bar at the top centre below the utility buttons.
    void place();
    void _gui_input(engine::InputEvent& event) override;

private:
    engine::Label* _live = nullptr;
    engine::Button* _stop = nullptr;
    bool _dragging = false;
};

class GmPerfTab : public engine::VBoxContainer {
public:
    static constexpr std::uint64_t PERF_LIVE_INTERVAL_MS = 250;

    // `recorder` belongs to the window; `bar_parent` is where the live bar goes (the HUD layer).
    GmPerfTab(PerfRecorder* recorder, std::function<engine::Node*()> bar_parent);
    ~GmPerfTab() override;

    void apply_texts();
    void start();
    void stop();
    void copy();
    // Called every frame by the window: updates the live line at most every 250 ms.
    void tick(std::uint64_t now_msec);
    void update_live(std::uint64_t now_msec);

    [[nodiscard]] static std::string elapsed_text(int seconds);

    [[nodiscard]] engine::Button* start_button() const { return _start; }
    [[nodiscard]] engine::Button* stop_button() const { return _stop; }
    [[nodiscard]] engine::Button* copy_button() const { return _copy; }
    [[nodiscard]] engine::Label* summary_label() const { return _summary; }
    [[nodiscard]] engine::Label* result_label() const { return _result; }
    [[nodiscard]] PerfRecordingBar* bar() const { return _bar.get(); }

private:
    void _refresh_summary();
    void _remove_bar();

    PerfRecorder* _recorder;
    std::function<engine::Node*()> _bar_parent;
    // A sibling on the HUD layer: may be freed first when the whole HUD goes.
    engine::ObjectRef<PerfRecordingBar> _bar;
    std::uint64_t _next_live = 0;
    // Frames counted between two live updates: the frame rate the live line shows.
    int _ticks = 0;
    std::uint64_t _last_live = 0;
    double _fps = 0.0;
    engine::Label* _hint = nullptr;
    engine::Button* _start = nullptr;
    engine::Button* _stop = nullptr;
    engine::Label* _summary = nullptr;
    engine::Button* _copy = nullptr;
    engine::Label* _result = nullptr;
};

}  // namespace game
