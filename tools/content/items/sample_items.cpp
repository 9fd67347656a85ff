/*
 * Builds a fixed set of item, condition and action records, with their Polish and English texts,
 * afresh on each call. sample_items pairs an item's record with its two names, a function that
 * paints its icon and a frame count. sample_texts runs sample_items again, derives a text key from
 * each item id, then appends a hand-written table. The tables are linked only by matching strings
 * and numbers: an action's required_item names a tool id, a condition's key appears upper-cased in
 * its CONDITION_ keys, and an action's id appears in its ACTION_ keys. A rename on one side must
 * be repeated by hand on the other.
 */
#include "tools/content/items/sample_items.h"

#include <cctype>

#include "tools/content/items/item_icons.h"

namespace content::items {

using engine::Value;

namespace {

// Works on its own copy of the text, byte by byte, so it suits the plain ASCII ids used here:
// "rusty_dagger" becomes "RUSTY_DAGGER", with the underscore left as it is. The cast to unsigned
// char is needed because std::toupper has undefined behaviour for a negative char value.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// One ItemDef: id and type first, then the kind's own keys.
Value def(const char* id, const char* type, Value keys = Value::object()) {
    // No defaults are filled in: a key that an item leaves out, such as the quality of iron_sword,
    // is simply absent from the record, and whoever reads it has to cope with that.
    Value out = {{"id", id}, {"type", type}};
    // The kind's keys are written after id and type, so an "id" or "type" among them would replace
    // the one passed as an argument.
    for (auto& [key, value] : keys.items()) out[key] = value;
    return out;
}

// One stage in the life of a light item. from and to are the first and last frame of its part of
// the painted strip, both inclusive: the torch uses 0 to 3, 4 to 5, 6 to 7 and then frame 8 alone.
// Its timed stages add up to 540000 + 50000 + 10000 = 600000 ms, ten minutes. The final "out"
// stage has duration 0, a single frame and 0 fps.
Value light_state(const char* id, int duration_ms, int from, int to, double fps, Value light = nullptr) {
    Value state = {{"id", id}, {"duration_ms", duration_ms}, {"from", from}, {"to", to}, {"fps", fps}};
    // A stage without a glow gets no "light" key at all, rather than a key holding null. The "out"
    // stages rely on this by leaving the argument off.
    if (!light.is_null()) state["light"] = std::move(light);
    return state;
}

// The colour stays a "#rrggbb" string here, unlike the icon colours, which go through hex() to
// become pixel values.
Value glow(const char* color, double energy, double radius, bool flicker) {
    return {{"color", color}, {"energy", energy}, {"radius", radius}, {"flicker", flicker}};
}

}  // namespace

// Items come back in the order they are added, and sample_texts lists their names in that same
// order. Nothing checks for a repeated id, so a new item needs one that is not yet taken; a
// duplicate would also give two texts the same key.
std::vector<SampleItem> sample_items() {
    using namespace icons;
    // These colours are locals, yet the paint functions run after this function has returned. The
    // lambdas that use them therefore capture by copy with [=]; a capture by reference would leave
    // them reading dead variables.
    const Rgba steel = hex(0xc0c8d0), rust = hex(0x9a6a4a), gold = hex(0xd8a838), ember = hex(0xe86a3a);
    std::vector<SampleItem> items;
    // Takes the record by value and moves it into the list, while the two names are copied into
    // strings. Capturing items by reference is fine because add is called only inside this
    // function. frames stays 1 except for the two light items, which pass the length of their
    // strip.
    auto add = [&items](Value d, const char* pl, const char* en, std::function<void(Pixels&)> paint, int frames = 1) {
        items.push_back({std::move(d), pl, en, std::move(paint), frames});
    };

    // Weapons, one of them two-handed, and every grade between them; the family is the
    // shape of a swing with it.
    add(def("rusty_dagger", "weapon", {{"family", "dagger"}, {"quality", "poor"}, {"rarity", "poor"}, {"attack", 2}, {"value", 3},
                                       {"weight", 0.8}}),
        "Zardzewiały sztylet", "Rusty dagger", [=](Pixels& p) { sword(p, rust, hex(0x6a5a4a), 9); });
    // Painted by the same sword function as rusty_dagger, dawn_blade and sun_saber, with different
    // colours and a different last number, so a change to that function alters four icons.
    add(def("iron_sword", "weapon", {{"family", "sword"}, {"rarity", "uncommon"}, {"attack", 7}, {"attack_range", 1}, {"crit_chance", 2.0},
                                     {"attack_speed", 0.05}, {"max_sockets", 2}, {"value", 120}, {"weight", 3.5}}),
        "Żelazny miecz", "Iron sword", [=](Pixels& p) { sword(p, steel, gold, 15); });
    // The one item with an item_type next to its type. The upper-cased form of that value matches
    // the text key ITEM_TYPE_TWO_HANDED_AXE, just as "weapon" matches ITEM_TYPE_WEAPON. Penalties
    // are written as negative numbers, here movement_speed -5.0.
    add(def("war_axe", "weapon", {{"family", "axe"}, {"item_type", "two_handed_axe"}, {"quality", "uncommon"}, {"rarity", "rare"},
                                  {"hands", 2}, {"attack", 14}, {"crit_damage", 12.5}, {"movement_speed", -5.0},
                                  {"max_sockets", 3}, {"value", 340}, {"weight", 7}}),
        "Topór wojenny", "War axe", great_axe);
    // Carries hands 2 like war_axe but has no item_type, so being two-handed is expressed by the
    // hands key and not by the type name.
    add(def("ember_staff", "weapon", {{"family", "staff"}, {"quality", "rare"}, {"rarity", "epic"}, {"hands", 2}, {"attack", 3},
                                      {"magic_power", 9}, {"mana_cost", 4}, {"hit_chance", 4.0},
                                      {"cooldown_reduction", 3.0}, {"max_sockets", 2}, {"value", 560}, {"weight", 2.5}}),
        "Kostur żaru", "Ember staff", [=](Pixels& p) { staff(p, ember); });
    // quality and rarity are separate grades and need not agree: this blade is legendary in
    // quality and mythic in rarity, while sun_saber is epic and legendary.
    add(def("dawn_blade", "weapon", {{"family", "sword"}, {"quality", "legendary"}, {"rarity", "mythic"}, {"attack", 21},
                                     {"crit_chance", 6.5}, {"double_hit_chance", 4.0}, {"max_hp", 25},
                                     {"max_sockets", 4}, {"value", 4800}, {"weight", 3}}),
        "Ostrze świtu", "Dawn blade", [=](Pixels& p) { sword(p, hex(0xfff0b0), hex(0xe05a6a), 17); });
    add(def("sun_saber", "weapon", {{"family", "sword"}, {"quality", "epic"}, {"rarity", "legendary"}, {"attack", 18}, {"crit_chance", 5.0},
                                    {"max_sockets", 3}, {"value", 2600}, {"weight", 3}}),
        "Szabla słońca", "Sun saber", [=](Pixels& p) { sword(p, hex(0xffd36a), hex(0xc2762a), 16); });

    // The other equippable types.
    add(def("oak_shield", "shield", {{"defense", 6}, {"dodge_chance", -1.5}, {"max_sockets", 1}, {"value", 60},
                                     {"weight", 5}}),
        "Dębowa tarcza", "Oak shield", shield);
    // From here on, many items hand over a painter by name instead of wrapping it in a lambda.
    // That works only for a painter that needs nothing besides the Pixels, because paint is called
    // with that single argument.
    add(def("leather_cap", "helmet", {{"defense", 2}, {"max_sockets", 1}, {"value", 25}, {"weight", 0.6}}),
        "Skórzana czapka", "Leather cap", cap);
    add(def("chainmail", "chest", {{"rarity", "rare"}, {"defense", 8}, {"max_hp", 20}, {"movement_speed", -2.5},
                                   {"max_sockets", 2}, {"value", 400}, {"weight", 9.5}}),
        "Kolczuga", "Chainmail", mail);
    add(def("linen_trousers", "legs", {{"defense", 3}, {"value", 30}, {"weight", 1.2}}), "Lniane spodnie",
        "Linen trousers", trousers);
    add(def("travel_boots", "boots", {{"rarity", "uncommon"}, {"defense", 1}, {"movement_speed", 10.0},
                                      {"value", 90}, {"weight", 1.5}}),
        "Buty podróżne", "Travel boots", boots);
    add(def("small_backpack", "container", {{"capacity", 8}, {"value", 40}, {"weight", 1}}), "Mały plecak",
        "Small backpack", backpack);
    // hp_regen_bonus comes with a regen_duration_ms, here 2500, on a worn item. regen_elixir uses
    // the same pair of keys on a consumable, with 10000.
    add(def("amber_amulet", "necklace", {{"rarity", "epic"}, {"magic_power", 4}, {"hp_regen_bonus", 1.5},
                                         {"regen_duration_ms", 2500}, {"max_sockets", 1}, {"value", 900},
                                         {"weight", 0.2}}),
        "Bursztynowy amulet", "Amber amulet", amulet);
    // The only item with an ammo_type. Its max_stack of 100 is the largest in the set.
    add(def("hunting_arrows", "ammo", {{"attack", 2}, {"ammo_type", "arrow"}, {"max_stack", 100}, {"value", 1},
                                       {"weight", 0.1}}),
        "Strzały myśliwskie", "Hunting arrows", arrows);
    add(def("silver_ring", "ring", {{"defense", 1}, {"crit_chance", 2.0}, {"cooldown_reduction", 5.0}, {"weight", 1.0}}),
        "Srebrny pierścień", "Silver ring", ring);
    add(def("herb_pouch", "pouch", {{"capacity", 4}, {"value", 15}, {"weight", 0.3}}), "Sakiewka na zioła",
        "Herb pouch", pouch);
    // Wearing and carrying mix in this record: it has defense like armour and also a capacity of
    // 2, the key that small_backpack sets to 8 and herb_pouch to 4.
    add(def("leather_belt", "belt", {{"defense", 1}, {"capacity", 2}, {"value", 20}, {"weight", 0.5}}),
        "Skórzany pas", "Leather belt", belt);

    // Timed light items: a torch with four states, a bonfire lit where it is placed.
    add(def("torch", "light",
            {{"max_stack", 1},
             {"value", 5},
             {"weight", 0.5},
             {"light_source",
              {{"frame_size", 32},
               {"states", Value::array({light_state("lit", 540000, 0, 3, 8.0, glow("#ffd79a", 1.0, 4.0, true)),
                                        light_state("low", 50000, 4, 5, 6.0, glow("#ffb070", 0.7, 3.0, true)),
                                        light_state("dying", 10000, 6, 7, 4.0, glow("#ff8a50", 0.4, 2.0, true)),
                                        light_state("out", 0, 8, 8, 0.0)})}}}}),
        "Pochodnia", "Torch", torch, TORCH_FRAMES);
    // Unlike the torch, the light source is flagged with bonfire true. Its timed stages last
    // 1800000 + 120000 = 1920000 ms, or 32 minutes. The stages use frames 0 to 6, so the strip
    // that bonfire paints must hold at least seven; likewise the torch's stages reach frame 8 and
    // need nine.
    add(def("bonfire_kit", "placeable",
            {{"value", 30},
             {"weight", 4},
             {"light_source",
              {{"bonfire", true},
               {"frame_size", 32},
               {"states", Value::array({light_state("burning", 1800000, 0, 3, 6.0, glow("#ffc880", 1.4, 6.0, true)),
                                        light_state("embers", 120000, 4, 5, 3.0, glow("#ff7040", 0.6, 3.0, false)),
                                        light_state("out", 0, 6, 6, 0.0)})}}}}),
        "Ognisko", "Bonfire", bonfire, BONFIRE_FRAMES);

    // Socket upgrades.
    add(def("ruby_shard", "socket_attack", {{"rarity", "rare"}, {"attack", 3}, {"double_hit_chance", 1.5},
                                            {"value", 250}, {"weight", 0.1}}),
        "Odłamek rubinu", "Ruby shard", [](Pixels& p) { shard(p, hex(0xd83048)); });
    // Shares the shard painter with ruby_shard and herb_bundle, each with its own colour. Lambdas
    // that build their colour from a literal need no capture.
    add(def("sapphire_shard", "socket_defense", {{"rarity", "uncommon"}, {"defense", 2}, {"max_hp", 10},
                                                 {"value", 200}, {"weight", 0.1}}),
        "Odłamek szafiru", "Sapphire shard", [](Pixels& p) { shard(p, hex(0x3070d8)); });

    // Consumables.
    add(def("health_potion", "consumable", {{"restore_hp", 50}, {"max_stack", 20}, {"value", 12}, {"weight", 0.3}}),
        "Mikstura zdrowia", "Health potion", [](Pixels& p) { potion(p, hex(0xd83030)); });
    add(def("mana_potion", "consumable", {{"restore_mana", 40}, {"max_stack", 20}, {"value", 14}, {"weight", 0.3}}),
        "Mikstura many", "Mana potion", [](Pixels& p) { potion(p, hex(0x3060e0)); });
    // Restores through two regeneration bonuses and a duration instead of the single restore_hp or
    // restore_mana amount that the other two potions carry.
    add(def("regen_elixir", "consumable", {{"rarity", "epic"}, {"hp_regen_bonus", 2.0}, {"mana_regen_bonus", 1.0},
                                           {"regen_duration_ms", 10000}, {"max_stack", 5}, {"value", 80},
                                           {"weight", 0.3}}),
        "Eliksir odnowy", "Regeneration elixir", [](Pixels& p) { potion(p, hex(0x40c060)); });

    // Crafting materials.
    add(def("herb_bundle", "material", {{"max_stack", 50}, {"value", 3}, {"weight", 0.1}}), "Pęczek ziół",
        "Herb bundle", [](Pixels& p) { shard(p, hex(0x4c9a3a)); });
    // Reuses the potion painter in a grey tone, so any change to the potion shape also changes
    // this empty vial.
    add(def("empty_vial", "material", {{"max_stack", 50}, {"value", 2}, {"weight", 0.1}}), "Pusta fiolka",
        "Empty vial", [](Pixels& p) { potion(p, hex(0xb8c4c8)); });

    // Tools the map-object actions ask for.
    add(def("pickaxe", "tool", {{"attack", 2}, {"value", 35}, {"weight", 3}}), "Kilof", "Pickaxe", pickaxe);
    // This id, like pickaxe and fishing_rod, is repeated as a required_item in sample_actions. No
    // compiler check ties the two together, so renaming a tool here would leave its action asking
    // for an item that does not exist.
    add(def("woodcutter_axe", "tool", {{"attack", 3}, {"value", 30}, {"weight", 2.5}}), "Siekiera drwala",
        "Woodcutter's axe", hatchet);
    add(def("fishing_rod", "tool", {{"value", 20}, {"weight", 1.5}}), "Wędka", "Fishing rod", fishing_rod);
    return items;
}

// Each record is id and key plus optional extras, and absent extras are left out: slowed has
// neither icon nor colour, shielded has no colour, and debuff is written only where it is true. A
// reader must treat a missing debuff as false.
std::vector<Value> sample_conditions() {
    auto condition = [](int id, const char* key, Value extra) {
        Value out = {{"id", id}, {"key", key}};
        // As in def, the extras are applied last, so an "id" or "key" among them would win over
        // the arguments.
        for (auto& [k, v] : extra.items()) out[k] = v;
        return out;
    };
    // The icon names are bare here ("skull"), while sample_actions writes them with a prefix
    // ("fa:solid/tree"); the two forms are not interchangeable within this data. A new condition
    // also needs its _NAME and _DESC rows in sample_texts, for example CONDITION_SWIFT_FOOT_NAME
    // for swift_foot.
    return {
        condition(1, "poisoned", {{"icon", "skull"}, {"color", "#7bd44a"}, {"debuff", true}}),
        condition(2, "burning", {{"icon", "fire"}, {"color", "#ff7a2e"}, {"debuff", true}}),
        condition(3, "stunned", {{"icon", "bolt"}, {"color", "#f2d44a"}, {"debuff", true}}),
        condition(4, "regeneration", {{"icon", "heart"}, {"color", "#58d86a"}}),
        condition(5, "blessing", {{"icon", "sun"}, {"color", "#ffe08a"}}),
        condition(6, "haste", {{"icon", "wind"}, {"color", "#7ad8ff"}}),
        condition(7, "slowed", {{"debuff", true}}),
        condition(8, "shielded", {{"icon", "shield-halved"}}),
        condition(9, "sprint", {{"icon", "person-running"}, {"color", "#ffc857"}}),
        condition(10, "sneak", {{"icon", "user-ninja"}, {"color", "#9aa3b5"}}),
        condition(11, "swift_foot", {{"icon", "wind"}, {"color", "#b4f0ff"}}),
        condition(12, "frozen", {{"icon", "snowflake"}, {"color", "#9fd8ff"}, {"debuff", true}}),
    };
}

// Actions have no key of their own, only a number, and their texts are found through it: id 2 goes
// with ACTION_2 and ACTION_2_DESC. Renumbering an action without moving its texts would label it
// with another action's words. icon, required_item, shader and use_distance are each optional.
std::vector<Value> sample_actions() {
    return {
        {{"id", 1}, {"icon", "fa:solid/door-open"}, {"use_distance", 1}},
        {{"id", 2}, {"icon", "fa:solid/tree"}, {"required_item", "woodcutter_axe"}, {"shader", "action_shake"}},
        {{"id", 3}, {"icon", "fa:solid/gem"}, {"required_item", "pickaxe"}, {"shader", "action_shake"}},
        {{"id", 4}, {"icon", "fa:solid/fish"}, {"required_item", "fishing_rod"}, {"use_distance", 3}},
        {{"id", 5}, {"use_distance", 1}},
        {{"id", 6}, {"icon", "fa:solid/fire"}, {"shader", "action_glow"}, {"use_distance", 2}},
        {{"id", 7}, {"icon", "fa:solid/box-archive"}, {"use_distance", 1}},
        {{"id", 8}, {"icon", "fa:solid/clipboard-list"}, {"use_distance", 2}},
    };
}

std::vector<SampleText> sample_texts() {
    std::vector<SampleText> texts;
    // The list returned by sample_items is a temporary, but the range-for keeps it alive until the
    // loop ends, so the reference to each item stays valid. The id is always found because def
    // writes it into every record. rusty_dagger gives the key ITEMS_RUSTY_DAGGER.
    for (const SampleItem& item : sample_items())
        texts.push_back({"ITEMS_" + upper(item.def["id"].get<std::string>()), item.pl, item.en});
    // These keys start with ITEM_, CONDITION_ or ACTION_, never ITEMS_, so they cannot clash with
    // the keys derived from item ids. Placeholders such as {seconds} and %s must stay the same in
    // both languages, since they are filled in later.
    const SampleText fixed[] = {
        {"ITEM_TYPE_WEAPON", "Broń", "Weapon"},
        {"ITEM_TYPE_TWO_HANDED_AXE", "Topór dwuręczny", "Two-handed axe"},
        {"ITEM_TYPE_SHIELD", "Tarcza", "Shield"},
        {"ITEM_TYPE_HELMET", "Hełm", "Helmet"},
        {"ITEM_TYPE_CHEST", "Zbroja", "Body armour"},
        {"ITEM_TYPE_LEGS", "Spodnie", "Legs"},
        {"ITEM_TYPE_BOOTS", "Buty", "Boots"},
        {"ITEM_TYPE_CONTAINER", "Pojemnik", "Container"},
        {"ITEM_TYPE_NECKLACE", "Naszyjnik", "Necklace"},
        {"ITEM_TYPE_AMMO", "Amunicja", "Ammunition"},
        {"ITEM_TYPE_RING", "Pierścień", "Ring"},
        {"ITEM_TYPE_POUCH", "Sakiewka", "Pouch"},
        {"ITEM_TYPE_BELT", "Pas", "Belt"},
        {"ITEM_TYPE_LIGHT", "Światło", "Light"},
        {"ITEM_TYPE_PLACEABLE", "Do postawienia", "Placeable"},
        {"ITEM_TYPE_SOCKET_ATTACK", "Ulepszenie ataku", "Attack upgrade"},
        {"ITEM_TYPE_SOCKET_DEFENSE", "Ulepszenie obrony", "Defence upgrade"},
        {"ITEM_TYPE_CONSUMABLE", "Do spożycia", "Consumable"},
        {"ITEM_TYPE_TOOL", "Narzędzie", "Tool"},
        {"ITEM_GRADE_POOR", "Słaba", "Poor"},
        {"ITEM_GRADE_COMMON", "Zwykła", "Common"},
        {"ITEM_GRADE_UNCOMMON", "Niezwykła", "Uncommon"},
        {"ITEM_GRADE_RARE", "Rzadka", "Rare"},
        {"ITEM_GRADE_EPIC", "Epicka", "Epic"},
        {"ITEM_GRADE_LEGENDARY", "Legendarna", "Legendary"},
        {"ITEM_GRADE_MYTHIC", "Mityczna", "Mythic"},
        {"ITEM_TOOLTIP_QUALITY", "Jakość", "Quality"},
        {"ITEM_TOOLTIP_RARITY", "Rzadkość", "Rarity"},
        {"ITEM_TOOLTIP_ATTACK", "Atak", "Attack"},
        {"ITEM_TOOLTIP_ATTACK_RANGE", "Zasięg ataku", "Attack range"},
        {"ITEM_TOOLTIP_TWO_HANDED", "Dwuręczna", "Two-handed"},
        {"ITEM_TOOLTIP_AMMO_TYPE", "Amunicja", "Ammunition"},
        {"ITEM_TOOLTIP_MAGIC_POWER", "Moc magiczna", "Magic power"},
        {"ITEM_TOOLTIP_MANA_COST", "Koszt many", "Mana cost"},
        {"ITEM_TOOLTIP_DEFENSE", "Obrona", "Defence"},
        {"ITEM_TOOLTIP_MAX_HP", "Maks. HP", "Max HP"},
        {"ITEM_TOOLTIP_CAPACITY", "Pojemność", "Capacity"},
        {"ITEM_TOOLTIP_SOCKETS", "Gniazda", "Sockets"},
        {"ITEM_TOOLTIP_SOCKETED", "Osadzone", "Socketed"},
        {"ITEM_TOOLTIP_CRIT_CHANCE", "Szansa na krytyk", "Critical chance"},
        {"ITEM_TOOLTIP_CRIT_DAMAGE", "Obrażenia krytyczne", "Critical damage"},
        {"ITEM_TOOLTIP_HIT_CHANCE", "Celność", "Hit chance"},
        {"ITEM_TOOLTIP_DODGE_CHANCE", "Unik", "Dodge chance"},
        {"ITEM_TOOLTIP_ATTACK_SPEED", "Szybkość ataku", "Attack speed"},
        {"ITEM_TOOLTIP_MOVEMENT_SPEED", "Szybkość ruchu", "Movement speed"},
        {"ITEM_TOOLTIP_DOUBLE_HIT_CHANCE", "Szansa na podwójny cios", "Double hit chance"},
        {"ITEM_TOOLTIP_COOLDOWN_REDUCTION", "Skrócenie odnowienia", "Cooldown reduction"},
        {"ITEM_TOOLTIP_RESTORE_HP", "Przywraca HP", "Restores HP"},
        {"ITEM_TOOLTIP_RESTORE_MANA", "Przywraca manę", "Restores mana"},
        {"ITEM_TOOLTIP_HP_REGEN", "Regeneracja HP", "HP regeneration"},
        {"ITEM_TOOLTIP_MANA_REGEN", "Regeneracja many", "Mana regeneration"},
        {"ITEM_TOOLTIP_VALUE", "Wartość", "Value"},
        {"ITEM_TOOLTIP_WEIGHT", "Waga", "Weight"},
        {"ITEM_CHARGE_SECONDS", "{seconds} s", "{seconds} s"},
        {"ITEM_LINK_COPIED", "Skopiowano link do przedmiotu: %s", "Item link copied: %s"},
        {"CONDITION_POISONED_NAME", "Zatrucie", "Poisoned"},
        {"CONDITION_POISONED_DESC", "Traci zdrowie co chwilę.", "Loses health over time."},
        {"CONDITION_BURNING_NAME", "Podpalenie", "Burning"},
        {"CONDITION_BURNING_DESC", "Płonie, tracąc zdrowie.", "On fire, losing health."},
        {"CONDITION_STUNNED_NAME", "Ogłuszenie", "Stunned"},
        {"CONDITION_STUNNED_DESC", "Nie może działać.", "Cannot act."},
        {"CONDITION_REGENERATION_NAME", "Regeneracja", "Regeneration"},
        {"CONDITION_REGENERATION_DESC", "Odzyskuje zdrowie co chwilę.", "Recovers health over time."},
        {"CONDITION_BLESSING_NAME", "Błogosławieństwo", "Blessing"},
        {"CONDITION_BLESSING_DESC", "Zwiększona obrona.", "Increased defence."},
        {"CONDITION_HASTE_NAME", "Pośpiech", "Haste"},
        {"CONDITION_HASTE_DESC", "Porusza się szybciej.", "Moves faster."},
        {"CONDITION_SLOWED_NAME", "Spowolnienie", "Slowed"},
        {"CONDITION_SLOWED_DESC", "Porusza się wolniej.", "Moves slower."},
        {"CONDITION_SHIELDED_NAME", "Osłona", "Shielded"},
        {"CONDITION_SHIELDED_DESC", "Pochłania część obrażeń.", "Absorbs part of the damage."},
        {"CONDITION_SPRINT_NAME", "Sprint", "Sprint"},
        {"CONDITION_SPRINT_DESC", "Biegnie, zużywając energię.", "Runs, spending energy."},
        {"CONDITION_SNEAK_NAME", "Skradanie", "Sneak"},
        {"CONDITION_SNEAK_DESC", "Idzie ostrożnie i cicho.", "Walks slowly and quietly."},
        {"CONDITION_SWIFT_FOOT_NAME", "Chyży krok", "Swift foot"},
        {"CONDITION_SWIFT_FOOT_DESC", "Porusza się szybciej, zostawiając smugę.", "Moves faster, leaving a trail."},
        {"CONDITION_FROZEN_NAME", "Zamrożenie", "Frozen"},
        {"CONDITION_FROZEN_DESC", "Skuty lodem; nie może się ruszać.", "Encased in ice; cannot move."},
        {"ACTION_1", "Otwórz", "Open"},
        {"ACTION_1_DESC", "Otwiera lub zamyka drzwi.", "Opens or closes the door."},
        {"ACTION_2", "Zetnij drzewo", "Chop tree"},
        {"ACTION_2_DESC", "Zetnij drzewo siekierą, by zdobyć drewno.", "Chop the tree with an axe for wood."},
        {"ACTION_3", "Wydobywaj", "Mine"},
        {"ACTION_3_DESC", "Rozbij skałę kilofem, by zdobyć rudę.", "Break the rock with a pickaxe for ore."},
        {"ACTION_4", "Łów ryby", "Fish"},
        {"ACTION_4_DESC", "Zarzuć wędkę z brzegu.", "Cast your rod from the shore."},
        {"ACTION_5", "Wspinaj się", "Climb"},
        {"ACTION_5_DESC", "Wejdź po linie na inne piętro.", "Climb the rope to another floor."},
        {"ACTION_6", "Rozpal", "Kindle"},
        {"ACTION_6_DESC", "Rozpal ognisko, by się ogrzać.", "Kindle the fire to warm yourself."},
        {"ACTION_7", "Otwórz depozyt", "Open depot"},
        {"ACTION_7_DESC", "Otwiera depozyt postaci i konta.", "Opens the character's and the account's depot."},
        {"ACTION_8", "Czytaj tablicę", "Read the board"},
        {"ACTION_8_DESC", "Zadania i lochy, które poleca miasto.", "Quests and dungeons the town has on offer."},
    };
    // The array is const, so its rows are copied, not moved. They follow the item names, which
    // keeps the result in a stable order from run to run.
    texts.insert(texts.end(), std::begin(fixed), std::end(fixed));
    return texts;
}

}  // namespace content::items
