// The router asks the host for a class's targeted picture exactly for the skills
// that class draws: its lists and the classes' tables must not drift apart.

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string_view>

#include "src/effects/archer_skill_vfx.h"
#include "src/effects/knight_skill_vfx.h"
#include "src/effects/mage_spell_vfx.h"
#include "src/systems/network_router.h"

namespace {

template <std::size_t N>
std::set<std::string_view> table_skills(const std::array<game::SkillPreset, N>& table) {
    std::set<std::string_view> skills;
    for (const game::SkillPreset& preset : table) skills.insert(preset.skill);
    return skills;
}

std::set<std::string_view> listed(std::span<const std::string_view> list) { return {list.begin(), list.end()}; }

TEST(ClassSkillLists, TheRoutersTargetedListsAreTheClassesTargetedSkills) {
    using game::NetworkRouter;
    EXPECT_EQ(listed(NetworkRouter::MAGE_TARGET_VFX_SKILLS), table_skills(game::MageSpellVFX::TARGET_PRESETS));
    EXPECT_EQ(listed(NetworkRouter::KNIGHT_TARGET_VFX_SKILLS), table_skills(game::KnightSkillVFX::TARGET_PRESETS));
    EXPECT_EQ(listed(NetworkRouter::ARCHER_TARGET_VFX_SKILLS), table_skills(game::ArcherSkillVFX::TARGET_PRESETS));
    for (std::string_view skill : NetworkRouter::ARCHER_TARGET_VFX_SKILLS)
        EXPECT_TRUE(game::ArcherSkillVFX::supports_target(skill)) << skill;
    // Every class area skill is one the router leaves to its class's own picture.
    const std::set<std::string_view> custom = listed(NetworkRouter::CUSTOM_AREA_VFX_ONLY_SKILLS);
    for (const auto& skills : {table_skills(game::ArcherSkillVFX::AREA_PRESETS),
                               table_skills(game::MageSpellVFX::AREA_PRESETS),
                               table_skills(game::KnightSkillVFX::AREA_PRESETS)})
        for (std::string_view skill : skills) EXPECT_TRUE(custom.count(skill)) << skill;
}

}  // namespace
