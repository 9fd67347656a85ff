// Every text the HUD and the death screen show has its Polish and English words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"

namespace {

// Loads the translation folder of the source tree and looks up a fixed list of keys in both
// languages, reporting each missing text with its locale and key. The translation server is shared
// by the whole process, so it is emptied before loading, to keep texts of earlier tests from
// hiding a gap, and again at the end.
TEST(HudTexts, EveryKeyInPolishAndEnglish) {
    auto& texts = engine::TranslationServer::get();
    texts.clear();
    texts.load_folder(std::filesystem::path(SOURCE_ROOT) / "translations");
    const std::vector<std::string> keys = {
        "HUD_HP_VALUE", "HUD_MANA_VALUE", "HUD_BASE_EXP_SHORT", "HUD_CLASS_EXP_SHORT", "HUD_PROGRESS_MAX",
        "HUD_LEVEL_SHORT", "HUD_EXP_TOOLTIP_TITLE", "HUD_EXP_TOOLTIP_CURRENT", "HUD_EXP_TOOLTIP_REMAINING",
        "HUD_EXP_TOOLTIP_MAX", "HUD_EXP_TOOLTIP_CAP_REACHED", "HUD_BASE_LEVEL_UP", "HUD_JOB_LEVEL_UP",
        "HUD_TOOLTIP_BASE_LEVEL_UP", "HUD_TOOLTIP_JOB_LEVEL_UP", "HUD_TOOLTIP_SAFE_ZONE", "HUD_TOOLTIP_IN_COMBAT",
        "HUD_TOOLTIP_PVP_LOCK", "DEATH_LABEL", "DEATH_BTN_TOWN", "DEATH_BTN_WAIT_COUNTDOWN",
        "SYSMSG_LOW_HEALTH_TITLE", "SYSMSG_LEVEL_UP_BODY", "SYSMSG_JOB_LEVEL_UP_BODY", "SYSMSG_OVERWEIGHT_BODY",
        "SPLIT_STACK_DROP_TITLE", "ACTION_DROP", "EQUIPMENT_PANEL_TITLE", "EQUIPMENT_PANEL_BACKPACK"};
    for (const char* locale : {"pl", "en"}) {
        texts.set_locale(locale);
        for (const std::string& key : keys) {
            const std::string text = texts.tr(key);
            // A result equal to the key counts as untranslated, just like an empty one.
            EXPECT_FALSE(text.empty() || text == key) << locale << " " << key;
        }
    }
    texts.clear();
}

}  // namespace
