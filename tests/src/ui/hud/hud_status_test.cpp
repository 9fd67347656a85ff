// The row of status icons: the three fixed icons, condition icons in display
// order, their countdown and expiry without the server, reuse and the cap.

#include "engine/ui/Label.h"
#include "src/stores/condition_visuals.h"
#include "tests/src/ui/hud/hud_test_kit.h"

namespace {

using engine::Value;
using hud_test::HudFixture;

// Calls the HUD's status handlers directly, with no server, and reads back which icons are visible
// and in what order. Condition lists go in as arrays of effect ids with remaining milliseconds or
// a sustained flag, and the fixture's manual clock then runs them down. Icons stay in the HUD's
// map after they are hidden, so a test can hold a label across several lists and see whether it is
// reused.
class HudStatus : public HudFixture {
protected:
    // The names of the shown icons, in row order.
    [[nodiscard]] std::vector<std::string> shown() const {
        std::vector<std::string> names;
        // Child order is the order on screen, and hidden icons remain children, so visibility has
        // to be checked here.
        for (const auto& child : hud->_status_indicator_row.get()->children())
            if (auto* icon = dynamic_cast<engine::Control*>(child.get()); icon && icon->is_visible())
                names.push_back(icon->get_name());
        return names;
    }
    [[nodiscard]] engine::Label* icon(const std::string& key) const { return hud->condition_labels.at(key).get(); }
};

// Effect ids of the packaged catalog: 2 burning and 1 poisoned (debuffs), 6 haste, 5 blessing.
const Value BURNING_5S = {{"effect_id", 2}, {"remaining_ms", 5000}};
const Value HASTE_2S = {{"effect_id", 6}, {"remaining_ms", 2000}};
// The zero does not mean expired: a sustained condition stays until a list leaves it out or the
// conditions are cleared.
const Value BLESSING = {{"effect_id", 5}, {"remaining_ms", 0}, {"sustained", true}};

TEST_F(HudStatus, FixedIconsFollowZoneAndCombat) {
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(hud->_status_indicator_row.get()->get_theme_constant("h_separation"), 6);
    hud->_on_pvp_zone_changed("safe");
    hud->_on_combat_status_changed(true, true);
    EXPECT_EQ(shown(), (std::vector<std::string>{"PvPZoneIndicator", "CombatStatusIndicator", "PvPLockIndicator"}));
    // Leaving the safe zone hides its icon, and the lock stays visible although combat has ended,
    // since the two flags are handled separately.
    hud->_on_pvp_zone_changed("pvp");
    hud->_on_combat_status_changed(false, true);
    EXPECT_EQ(shown(), (std::vector<std::string>{"PvPLockIndicator"}));
    EXPECT_TRUE(hud->_pvp_locked);
    // The icon is hidden by now but keeps its safe zone tooltip.
    EXPECT_EQ(hud->pvp_zone_label.get()->get_tooltip_text(), engine::tr("HUD_TOOLTIP_SAFE_ZONE"));
}

TEST_F(HudStatus, ConditionsStandInDisplayOrderAndCountDownWithoutTheServer) {
    hud->_on_combat_status_changed(true, false);
    // Passed in the reverse of the expected order, so the row cannot simply follow the list.
    hud->_apply_active_conditions(Value::array({BLESSING, HASTE_2S, BURNING_5S}));
    EXPECT_EQ(shown(), (std::vector<std::string>{"CombatStatusIndicator", "BurningCondition", "HasteCondition",
                                                 "BlessingCondition"}));
    EXPECT_TRUE(icon("burning")->get_tooltip_text().ends_with("\n5.0 s"));
    EXPECT_FALSE(icon("blessing")->get_tooltip_text().ends_with(" s")) << "a sustained condition shows no time";

    // Two frames of one second: haste goes from 2000 ms to 0 and disappears, burning from 5000 to
    // 3000 and reads 3.0 s.
    step(1.0, 2);
    EXPECT_EQ(shown(), (std::vector<std::string>{"CombatStatusIndicator", "BurningCondition", "BlessingCondition"}))
        << "the 2 s buff ran out by itself";
    EXPECT_TRUE(icon("burning")->get_tooltip_text().ends_with("\n3.0 s"));
    step(1.0, 3);
    EXPECT_EQ(shown(), (std::vector<std::string>{"CombatStatusIndicator", "BlessingCondition"}));
}

TEST_F(HudStatus, IconsAreMadeOncePerKeyAndReusedInTheirSortedPlace) {
    hud->_apply_active_conditions(Value::array({HASTE_2S, BLESSING}));
    engine::Label* haste = icon("haste");
    hud->_apply_active_conditions(Value::array({BLESSING}));
    EXPECT_FALSE(haste->is_visible()) << "a list without it hides it at once";
    hud->_apply_active_conditions(Value::array({BLESSING, {{"effect_id", 6}, {"remaining_ms", 1234}}, BURNING_5S}));
    // The same pointer proves that the hidden label was shown again instead of a second one being
    // made.
    EXPECT_EQ(icon("haste"), haste);
    // Burning's label is made last here yet stands first, so new icons are inserted by display
    // order and not appended.
    EXPECT_EQ(shown(), (std::vector<std::string>{"BurningCondition", "HasteCondition", "BlessingCondition"}));
    // 1234 ms is shown with one decimal, as 1.2 s.
    EXPECT_TRUE(haste->get_tooltip_text().ends_with("\n1.2 s"));
    // An effect id the catalog lacks shows under its number.
    hud->_apply_active_conditions(Value::array({{{"effect_id", 17}, {"remaining_ms", 4000}}}));
    EXPECT_EQ(shown(), (std::vector<std::string>{"17Condition"}));
    // The node name drops the "#" of an unknown id; for known keys each part between underscores
    // gets a capital and the underscores go.
    EXPECT_EQ(game::HUD::condition_node_name("#17"), "17Condition");
    EXPECT_EQ(game::HUD::condition_node_name("blessing"), "BlessingCondition");
    EXPECT_EQ(game::HUD::condition_node_name("swift_foot"), "SwiftFootCondition");
}

TEST_F(HudStatus, EverNewEffectIdsCannotGrowTheRowPastItsCap) {
    Value many = Value::array();
    for (int id = 100; id < 300; ++id) many.push_back({{"effect_id", id}, {"remaining_ms", 1000 + id}});
    hud->_apply_active_conditions(many);
    EXPECT_EQ(shown().size(), game::HUD::MAX_CONDITION_ICONS);
    EXPECT_EQ(shown().front(), "100Condition") << "the first in display order stay";
    hud->_apply_active_conditions(Value::array({BURNING_5S}));
    // The hidden icons of the long list are kept and burning adds one more; the ids beyond the cap
    // never got a label.
    EXPECT_EQ(hud->condition_labels.size(), game::HUD::MAX_CONDITION_ICONS + 1);
}

TEST_F(HudStatus, ALanguageChangeRewritesTheConditionTooltips) {
    hud->_apply_active_conditions(Value::array({BLESSING}));
    const std::string before = icon("blessing")->get_tooltip_text();
    engine::TranslationServer::get().set_locale("pl");
    // Called after the locale is switched, because the rewritten tooltip takes its words from the
    // current locale.
    hud->_on_language_changed("pl");
    EXPECT_NE(icon("blessing")->get_tooltip_text(), before);
    // The condition's name is the tooltip's first line; without a line break, substr would take
    // the whole text.
    EXPECT_EQ(icon("blessing")->get_tooltip_text().substr(0, icon("blessing")->get_tooltip_text().find('\n')),
              engine::tr(game::ConditionVisuals::name_key("blessing")));
}

TEST_F(HudStatus, TheLossOfTheConnectionClearsEveryCondition) {
    hud->_apply_active_conditions(Value::array({BLESSING, BURNING_5S}));
    // No frame passes after the list is applied, so burning, with 5 s left, is removed by the
    // handler and not by running out.
    hud->_on_game_connection_lost();
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(hud->_conditions.empty());
}

}  // namespace
