#pragma once
// One skill card of the character window's Skills and Jobs pages, as the packaged
// layout builds it (the window adds cards of the same make for the catalog's novice
// skills):
//   <Card>: HBox/IconWrapper/SkillBtn (a SkillSlot), HBox/Info/NameLabel, DescLabel,
//           HBox/Actions/LevelLabel, UpgradeBtn

#include <memory>
#include <string>

#include "engine/ui/PanelContainer.h"

namespace game {

class LibrarySkillCard {
public:
    static constexpr float ICON_SIZE = 36.0f;
    [[nodiscard]] static std::unique_ptr<engine::PanelContainer> make(const std::string& node_name,
                                                                      const std::string& skill_id);
};

}  // namespace game
