#pragma once
// The base or job experience row of the HUD (LevelBar, JobLevelBar): hovering
// it shows a rich tooltip of the record the HUD keeps in the row's meta
// "experience_tooltip" (label_key, level, experience, maximum, is_max): a level
// badge, a title, the share of the level reached, the points with a small bar
// and the points missing, or the cap note. Without a record the row's plain
// tooltip text shows. A shown tooltip is rebuilt only when its record or the
// interface language changed. Also the digit grouping of the HUD's texts.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/ui/Control.h"

namespace game {

class ExperienceTooltip : public engine::Control {
public:
    static constexpr const char* META_KEY = "experience_tooltip";
    static constexpr const char* CLASS_LABEL_KEY = "HUD_CLASS_EXP_SHORT";
    static constexpr const char* BASE_LABEL_KEY = "HUD_BASE_EXP_SHORT";
    static constexpr engine::Color BASE_COLOR{0.92f, 0.68f, 0.18f};
    static constexpr engine::Color CLASS_COLOR{0.35f, 0.68f, 0.93f};
    static constexpr float MIN_WIDTH = 280.0f;
    static constexpr float CAP_TEXT_WIDTH = 264.0f;
    static constexpr float BADGE_SIZE = 48.0f;
    static constexpr float BAR_HEIGHT = 6.0f;

    explicit ExperienceTooltip(std::string name = "ExperienceRow");

    // The tooltip panel for the current record; null without one (the plain text shows).
    [[nodiscard]] std::unique_ptr<engine::Control> _make_custom_tooltip(const std::string& text) override;
    // Redraws the tooltip on screen when the record or the language changed.
    void refresh_tooltip();

    // max(0, value) with a blank before every group of three digits: 1234567 -> "1 234 567".
    [[nodiscard]] static std::string format_points(std::int64_t value);

    [[nodiscard]] engine::Control* tooltip_panel() const { return _panel.get(); }
    // How often the content was built (tests: an unchanged record is not rebuilt).
    [[nodiscard]] int builds() const { return _builds; }

private:
    void _build_content(engine::Control* panel, const engine::Value& record);

    engine::ObjectRef<engine::Control> _panel;
    engine::Value _last_record;
    std::string _last_locale;
    bool _drawn = false;
    int _builds = 0;
};

}  // namespace game
