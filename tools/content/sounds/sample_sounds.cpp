#include "tools/content/sounds/sample_sounds.h"

#include <cstdio>
#include <string_view>

#include "tools/content/sounds/ogg_writer.h"
#include "tools/content/sounds/sound_recipes.h"
#include "tools/content/sounds/synth.h"

namespace content::sounds {

namespace {

constexpr std::string_view UI_DIR = "assets/audio/ui/corvel_interface_sounds/";
constexpr std::string_view IMPACT_DIR = "assets/audio/gameplay/corvel_impact_sounds/";
constexpr std::string_view RPG_DIR = "assets/audio/gameplay/corvel_rpg_audio/";
constexpr std::string_view DRINK_DIR = "assets/audio/gameplay/quillfern_drink/";

using Recipe = Buffer (*)(int);

// A family of recordings: folder, name prefix, recipe and count. Recording i is
// named by the prefix and `first + i` written with `digits` digits (at least);
// `bare_first` leaves the first without a number ("knifeSlice", "knifeSlice2")
// and a `digits` of 0 names a single recording by its prefix alone.
struct Family {
    std::string_view dir;
    std::string_view prefix;
    Recipe recipe;
    int count;
    int first = 1;
    int digits = 3;
    bool bare_first = false;

    [[nodiscard]] std::string name(int i) const {
        if (digits == 0 || (bare_first && i == 0)) return std::string(prefix);
        char number[16];
        std::snprintf(number, sizeof number, "%0*d", digits, first + i);
        return std::string(prefix) + number;
    }
};

const Family FAMILIES[] = {
    {UI_DIR, "click_", click, 3},
    {UI_DIR, "toggle_", toggle, 2},
    {UI_DIR, "switch_", switch_select, 2},
    {UI_DIR, "tick_", tick, 2},
    {UI_DIR, "confirmation_", confirmation, 2},
    {UI_DIR, "question_", question, 2},
    {UI_DIR, "error_", error_buzz, 2},
    {IMPACT_DIR, "impactPunch_medium_", punch_medium, 5, 0},
    {IMPACT_DIR, "impactPunch_heavy_", punch_heavy, 5, 0},
    {IMPACT_DIR, "impactPlate_medium_", plate_medium, 5, 0},
    {RPG_DIR, "knifeSlice", knife_slice, 2, 1, 1, true},
    {RPG_DIR, "cloth", cloth, 4, 1, 1},
    {RPG_DIR, "footstep", footstep, 10, 0, 2},
    {DRINK_DIR, "drink-drinking-liquid", drink, 1, 0, 0},
};

// A stable serial number per file (FNV-1a of its path), so files differ but never change.
std::uint32_t serial_of(std::string_view path) {
    std::uint32_t hash = 2166136261u;
    for (char c : path) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

}  // namespace

std::vector<SoundEntry> render_sounds() {
    std::vector<SoundEntry> entries;
    for (const Family& family : FAMILIES) {
        for (int i = 0; i < family.count; ++i) {
            entries.push_back({std::string(family.dir) + family.name(i) + ".ogg", to_pcm16(family.recipe(i))});
        }
    }
    return entries;
}

std::vector<std::uint8_t> encode_sound(const SoundEntry& entry) {
    const std::string_view path = entry.path;
    const std::string_view file = path.substr(path.rfind('/') + 1);
    return encode_ogg_vorbis(entry.pcm, {.sample_rate = SAMPLE_RATE,
                                         .quality = 0.4f,
                                         .serial = serial_of(path),
                                         .title = file.substr(0, file.size() - 4)});
}

SoundFiles generate_sounds() {
    SoundFiles files;
    for (const SoundEntry& entry : render_sounds()) files.emplace(entry.path, encode_sound(entry));
    return files;
}

std::vector<std::string> sound_folders() { return {"assets/audio"}; }

}  // namespace content::sounds
