#pragma once
// The sample looks as files: outfit sheets with their colour masks (both cuts
// of each profession), monster sheets with their animation descriptions, and
// skill icons with the fallback "noneicon". The premium outfits are sheets of
// the same kind, sold in the premium shop by family. Deterministic: the same build
// always yields the same pixels.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Image.h"

namespace looks {

// Relative path (from the project root) to file contents.
using ContentFiles = std::map<std::string, std::vector<std::uint8_t>>;

inline constexpr int OUTFIT_FRAME = 48;
inline constexpr const char* PROFESSIONS[] = {"Knight", "Archer", "Mage", "Cleric"};
// Outfit families after the professions' ones; outfit_sheet takes their index after them (4, 5).
inline constexpr const char* PREMIUM_OUTFITS[] = {"Noble", "Royal"};
inline constexpr const char* SKILL_ICONS[] = {"cleave", "power_shot", "fireball", "heal", "mining", "noneicon",
                                             "job_trading_stall", "job_transmutation_combine", "dash", "playdead"};
// The two job skills' own packaged pictures, as the skill bar names them (the same art as their skill icons).
inline constexpr std::pair<const char*, int> JOB_ICON_FILES[] = {{"assets/straganskillicon.png", 6},
                                                                 {"assets/laczenieprzedmiotow.png", 7}};

// `look`: a profession's index, or 4 + a premium outfit's.
[[nodiscard]] engine::Image outfit_sheet(int look, bool female);
[[nodiscard]] engine::Image skill_icon(int index);
// The plate behind a skill slot (assets/images/skills/slotbg.png), also the level-up buttons' plate.
[[nodiscard]] engine::Image skill_slot_plate();

// The pictures and texts before encoding (the up-to-date check compares pixels).
struct SampleLooks {
    std::map<std::string, engine::Image> pictures;
    std::map<std::string, std::string> texts;
};
[[nodiscard]] SampleLooks make_sample_looks();
[[nodiscard]] ContentFiles generate_sample_looks();
// Every folder the generator owns; stale files in them are removed when writing.
[[nodiscard]] std::vector<std::string> sample_looks_folders();

}  // namespace looks
