// ItemsDB: loading the catalog, grades, type classes, sockets and pictures.
#include "src/stores/items_db.h"
#include "src/core/autoload.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "src/core/content_folder.h"
#include "src/stores/empty_value.h"
#include "src/core/log.h"
#include "src/core/packaged_asset.h"
#include "src/core/store_text.h"
#include "src/core/ui_texture.h"

namespace game {

namespace fs = std::filesystem;
using engine::Value;
namespace val = engine::val;

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // The cast is needed because `tolower` is undefined for negative values, which bytes above 127
    // can be where `char` is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The text form of a value as the catalog keys and compares it.
std::string text_of(const Value& value) {
    // A string is taken as it stands, because `dump` would put quotes around it. A number becomes
    // its digits, so an id of 12 is stored and found as "12".
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "";
    return value.dump();
}

struct GradeColor {
    std::string_view grade;
    engine::Color color;
};
// The second entry doubles as the default: `item_grade_color` takes it by index for unknown
// grades, so "common" must stay in that place.
constexpr GradeColor GRADE_COLORS[] = {
    {"poor", {0.52f, 0.52f, 0.52f}},    {"common", {0.82f, 0.82f, 0.78f}}, {"uncommon", {0.35f, 0.82f, 0.42f}},
    {"rare", {0.3f, 0.58f, 0.96f}},     {"epic", {0.69f, 0.38f, 0.92f}},   {"legendary", {0.96f, 0.58f, 0.18f}},
    {"mythic", {0.96f, 0.3f, 0.42f}},
};

}  // namespace

// The two helpers receive a database that is still being built. That works because their
// constructors only keep the reference and read nothing from it.
ItemsDB::ItemsDB() : engine::Node("ItemsDB"), _stats(*this), _links(*this) {}
ItemsDB::~ItemsDB() = default;

ItemsDB* ItemsDB::get() { return autoload_as<ItemsDB>("ItemsDB"); }

void ItemsDB::_ready() {
    set_process(false);
    load();
}

fs::path ItemsDB::defs_dir() const { return ContentFolder::packaged("items"); }

// The catalog is emptied before reading, so a folder that cannot be opened leaves it empty.
// References handed out by `get_def` end with the `clear`.
void ItemsDB::load() {
    _defs.clear();
    const fs::path dir = defs_dir();
    const bool opened = ContentFolder::read(dir, "items", [this](const std::string& file, const Value& record) {
        if (record.is_object() && record.contains("id")) {
            // The key is the id inside the record, not the file name. If two records carry the
            // same id, the one read later wins.
            _defs[text_of(record["id"])] = record;
        } else {
            ContentFolder::warn_invalid("items", file);
        }
    });
    if (!opened) return;
    if (Log* log = Log::get()) log->info("content_loaded", {{"kind", "items"}, {"count", _defs.size()}});
}

// An unknown id gives a shared empty object and not a null, so callers can read fields straight
// away. Those who must tell the two apart ask `has_def`.
const Value& ItemsDB::get_def(std::string_view id) const {
    auto it = _defs.find(id);
    return it == _defs.end() ? empty_object() : it->second;
}

bool ItemsDB::has_def(std::string_view id) const { return _defs.find(id) != _defs.end(); }

std::vector<std::string> ItemsDB::all_ids() const {
    std::vector<std::string> ids;
    ids.reserve(_defs.size());
    for (const auto& [id, def] : _defs) ids.push_back(id);  // the map keeps them sorted
    return ids;
}

std::string ItemsDB::get_display_name(std::string_view id) const {
    if (id.empty()) return "";
    const std::string key = "ITEMS_" + store_text::upper(id);
    std::string name = engine::tr(key);
    // A translation equal to its key counts as missing, and the id is shown instead: "sword" stays
    // "sword" when ITEMS_SWORD has no text.
    return name != key ? name : std::string(id);
}

// --- grades ---

bool ItemsDB::is_item_grade(std::string_view grade) { return contains(ITEM_GRADES, grade); }

// "Rare" becomes "rare"; a word outside the list becomes "common".
std::string ItemsDB::normalize_grade_text(std::string_view grade) {
    std::string low = lower(grade);
    return is_item_grade(low) ? low : std::string("common");
}

std::string ItemsDB::normalize_item_grade(const Value& grade) {
    if (grade.is_null() || grade.is_discarded()) return "common";
    return normalize_grade_text(text_of(grade));
}

std::string ItemsDB::item_quality(std::string_view def_id, const Value& item) const {
    // The item's own field wins as soon as it is present. If it holds an unknown word the answer
    // is "common", not the grade from the catalog.
    if (item.is_object() && item.contains("quality")) return normalize_item_grade(item["quality"]);
    return normalize_item_grade(val::get(get_def(def_id), "quality"));
}

std::string ItemsDB::item_rarity(std::string_view def_id, const Value& item) const {
    if (item.is_object() && item.contains("rarity")) return normalize_item_grade(item["rarity"]);
    return normalize_item_grade(val::get(get_def(def_id), "rarity"));
}

// Compares exactly, so the grade should be normalized before; otherwise "Rare" gets the colour of
// "common".
engine::Color ItemsDB::item_grade_color(std::string_view grade) {
    for (const GradeColor& entry : GRADE_COLORS)
        if (entry.grade == grade) return entry.color;
    return GRADE_COLORS[1].color;
}

engine::TextureRef ItemsDB::grade_glow(std::string_view grade) {
    // Normalizing first lets all unknown grades share one cached picture with "common".
    const std::string key = normalize_grade_text(grade);
    auto it = _glows.find(key);
    if (it != _glows.end()) return it->second;
    const engine::Color color = item_grade_color(key);
    engine::Image image(GLOW_SIZE, GLOW_SIZE);
    const float centre = GLOW_SIZE * 0.5f;
    const float rim = GLOW_SIZE * 0.5f;  // the middle of the right edge
    for (int y = 0; y < GLOW_SIZE; ++y) {
        for (int x = 0; x < GLOW_SIZE; ++x) {
            const float dx = x + 0.5f - centre;
            const float dy = y + 0.5f - centre;
            // The alpha falls evenly from 0.52 near the centre to 0.26 halfway and 0 at the rim.
            // The corners lie beyond the rim, and without `min` their alpha would turn negative.
            const float t = std::min(1.0f, std::sqrt(dx * dx + dy * dy) / rim);
            image.set_pixel(x, y, color.with_alpha(0.52f * (1.0f - t)));
        }
    }
    auto texture = engine::Texture::create(std::move(image));
    _glows.emplace(key, texture);
    return texture;
}

// --- type classes and sockets ---

std::string ItemsDB::item_type(std::string_view def_id) const { return val::get_string(get_def(def_id), "type"); }

bool ItemsDB::is_equippable(std::string_view def_id) const { return contains(EQUIPPABLE_TYPES, item_type(def_id)); }

bool ItemsDB::is_socketable_target(std::string_view def_id) const {
    return contains(SOCKETABLE_TARGET_TYPES, item_type(def_id));
}

bool ItemsDB::is_socket_upgrade(std::string_view def_id) const {
    const std::string type = item_type(def_id);
    return type == "socket_attack" || type == "socket_defense";
}

bool ItemsDB::is_consumable(std::string_view def_id) const { return item_type(def_id) == "consumable"; }

// Gives 0 for consumables, 1 for weapons, ammunition and tools, 2 for worn gear, 3 for socket
// upgrades and 4 for the rest, including ids missing from the catalog.
int ItemsDB::inventory_sort_group(std::string_view def_id) const {
    static constexpr std::array<std::string_view, 3> WEAPONS = {"weapon", "ammo", "tool"};
    static constexpr std::array<std::string_view, 11> GEAR = {"shield", "helmet",   "chest", "legs",  "boots", "container",
                                                              "necklace", "ring", "pouch", "belt", "light"};
    const std::string type = item_type(def_id);
    if (type == "consumable") return 0;
    if (contains(WEAPONS, type)) return 1;
    if (contains(GEAR, type)) return 2;
    if (type == "socket_attack" || type == "socket_defense") return 3;
    return 4;
}

// Tells whether dropping the dragged thing on an item means putting an upgrade into it. Only the
// place it comes from and the two item types decide; the number of sockets plays no part.
bool ItemsDB::is_socket_drop(const Value& payload, const Value& target) const {
    if (!target.is_object() || target.empty()) return false;
    if (!payload.is_object() || !payload.contains("item_data")) return false;
    const Value loc = payload.contains("loc") ? payload["loc"] : Value::object();
    const Value& dragged = payload["item_data"];
    if (!loc.is_object() || !dragged.is_object()) return false;
    // The place is a nested field, `loc` within `loc`. A payload without it gets an empty object
    // and is refused here.
    if (val::get_string(loc, "loc") != "inv") return false;
    return is_socket_upgrade(text_of(val::get(dragged, "def"))) && is_socketable_target(text_of(val::get(target, "def")));
}

// Every element of the result is a non-empty string, so callers may take it with
// `get<std::string>()` and use the size as the number of upgrades. Nulls and empty strings are
// dropped, and anything but an array gives an empty list.
Value ItemsDB::normalize_socketed(const Value& socketed) {
    Value out = Value::array();
    if (!socketed.is_array()) return out;
    for (const Value& element : socketed) {
        std::string id = text_of(element);
        if (!id.empty()) out.push_back(std::move(id));
    }
    return out;
}

int ItemsDB::socket_capacity(const Value& item) {
    if (!item.is_object()) return 0;
    std::int64_t capacity = 0;
    // `sockets` wins whenever it is present, even at 0; `max_sockets` counts only without it.
    if (item.contains("sockets")) capacity = val::get_int(item, "sockets");
    else if (item.contains("max_sockets")) capacity = val::get_int(item, "max_sockets");
    // Clamped before the cast, so a huge number cannot wrap around when narrowed to `int`.
    return static_cast<int>(std::clamp<std::int64_t>(capacity, 0, MAX_SOCKETS));
}

std::string ItemsDB::socket_marker(const Value& item) {
    const int capacity = socket_capacity(item);
    // No capacity means no marker, even if upgrades are listed. Otherwise one upgrade in three
    // sockets gives the diamond and "1/3".
    if (capacity == 0) return "";
    const std::size_t used = normalize_socketed(val::get(item, "socketed")).size();
    return "\u25C6" + std::to_string(used) + "/" + std::to_string(capacity);
}

// --- pictures ---

namespace {
constexpr std::size_t MAX_PLAIN_ICON_ID = 64;
}  // namespace

bool ItemsDB::is_safe_id(std::string_view id) { return PackagedAsset::is_safe_name(id); }

std::string ItemsDB::icon_path(std::string_view id) {
    // The check comes before the id is put into a path; a refused id yields the path of the
    // fallback picture.
    if (!is_safe_id(id)) return std::string(FALLBACK_ICON);
    return std::string(ICON_DIR) + "/" + std::string(id) + ".png";
}

std::shared_ptr<engine::Texture> ItemsDB::fallback_icon() {
    if (!_fallback_tried) {
        // Set before loading, so a fallback that cannot be loaded is tried once and then stays
        // null.
        _fallback_tried = true;
        _fallback = PackagedAsset::load_texture(FALLBACK_ICON);
    }
    return _fallback;
}

// Items with light states take their picture from `light_icon`; the rest go through `plain_icon`,
// which finds the picture, and `drawn_icon`, which picks the version to draw.
engine::TextureRef ItemsDB::get_icon(std::string_view id, std::string_view light_state_id) {
    if (has_light_states(id)) return light_icon(id, light_state_id);
    return drawn_icon(plain_icon(id));
}

engine::TextureRef ItemsDB::drawn_icon(const engine::TextureRef& icon) {
    // On the interface's shared page an icon draws with the slots, labels and windows around it
    // (and a ground item with the others): one draw for a hotbar, not one per icon. The picture
    // itself stays for what reads its pixels.
    if (!icon) return icon;
    if (const auto it = _drawn_icons.find(icon.get()); it != _drawn_icons.end()) return it->second.drawn;
    const auto* own = dynamic_cast<const engine::Texture*>(icon.get());
    // With the cache full, the picture is drawn as it is, without going onto the page.
    if (!own || _drawn_icons.size() >= CACHE_CAP) return icon;
    // Keyed by the pixels: the same picture read again lands where it went the first time.
    const engine::Image& pixels = own->image();
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (const std::uint8_t byte : pixels.get_data()) hash = (hash ^ byte) * 1099511628211ull;
    // Size and format belong to the key because the bytes alone do not tell the shape: 16x32 and
    // 32x16 pictures can hold the same data.
    const std::string key = "item-icon:" + std::to_string(pixels.get_width()) + "x" +
                            std::to_string(pixels.get_height()) + ":" + std::to_string(static_cast<int>(pixels.get_format())) +
                            ":" + std::to_string(hash);
    engine::TextureRef drawn = UiTexture::on_page(key, pixels);
    // A picture that gets no place on the page is drawn by itself. That answer is stored too, so
    // the hashing is not repeated.
    if (!drawn) drawn = icon;
    // The entry holds the source picture as well as the drawn one. The map is keyed by the
    // picture's address, which must not be reused for another picture while the entry exists.
    _drawn_icons.emplace(icon.get(), DrawnIcon{icon, drawn});
    return drawn;
}

engine::TextureRef ItemsDB::plain_icon(std::string_view id) {
    const std::string key(id);
    // A stored null is also an answer: the picture was looked for and is missing, so it is not
    // loaded again.
    if (auto it = _icons.find(key); it != _icons.end()) return it->second;
    const auto refuse = [&] {
        if (Log* log = Log::get())
            log->warn_once("item_icon_unsafe:" + key.substr(0, 64), "item_id_rejected", {{"id", key.substr(0, 64)}});
        return fallback_icon();
    };
    // Outside text names a picture only as a catalog id or a plain name: letters, digits and '_', up to 64.
    const bool plain = !id.empty() && id.size() <= MAX_PLAIN_ICON_ID &&
                       std::all_of(id.begin(), id.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                       });
    // A name with other characters, such as a hyphen, passes only if the catalog has it, and
    // `is_safe_id` must agree in both cases. Refused names return before the cache is touched, so
    // they take up no room in it.
    if (!is_safe_id(id) || (!plain && !has_def(id))) return refuse();
    const std::string path = icon_path(id);
    std::shared_ptr<engine::Texture> texture = PackagedAsset::load_texture(path);
    // Asked only after loading has failed. A path that leads outside gets the fallback picture,
    // while a file that is merely missing gives null.
    if (!texture && PackagedAsset::leads_outside(path)) {
        texture = refuse();
    } else if (!texture) {
        if (Log* log = Log::get()) log->warn_once("asset_missing:" + path, "asset_missing", {{"path", path}});
    }
    // Once the cache is full, further pictures are still returned but are loaded anew each time.
    if (_icons.size() < CACHE_CAP) _icons.emplace(key, texture);
    return texture;
}

engine::TextureRef ItemsDB::bubble_picture(std::string_view rarity, bool back) {
    const std::string path = std::string(BUBBLE_DIR) + std::string(rarity) + (back ? "_back.png" : "_front.png");
    // The path holds both the rarity and the side, so front and back are cached separately.
    if (auto it = _bubbles.find(path); it != _bubbles.end()) return it->second;
    std::shared_ptr<engine::Texture> picture = PackagedAsset::load_texture(path);
    if (_bubbles.size() < CACHE_CAP) _bubbles.emplace(path, picture);
    return picture;
}

// Prepares the pictures of one catalog entry per call, which spreads the loading over many calls.
// True means an entry was handled and another call may find more; false means there is nothing
// left to do.
bool ItemsDB::warm_next_picture() {
    for (const auto& entry : _defs) {
        if (_padding.contains(entry.first)) continue;
        // This stop is needed: with the cache full, `ground_bottom_padding` stores nothing, so the
        // same entry would come up as new on every call and the work would never end.
        if (_padding.size() >= CACHE_CAP) return false;
        (void)ground_bottom_padding(entry.first);  // reads the icon too
        const std::string rarity = item_rarity(entry.first);
        for (const bool back : {true, false}) (void)bubble_picture(rarity, back);
        return true;
    }
    return false;
}

int ItemsDB::ground_bottom_padding(std::string_view def_id) {
    const std::string key(def_id);
    if (auto it = _padding.find(key); it != _padding.end()) return it->second;
    int padding = 0;
    // Items with light states keep a padding of 0 and their pictures are not measured.
    if (!has_light_states(def_id)) {
        // Measures the plain picture, because the drawn one may sit on a page shared with others.
        const engine::TextureRef icon = plain_icon(def_id);
        if (icon) {
            const engine::Image image = icon->get_image();
            // Counts fully transparent rows from the bottom up. In a picture 32 rows high whose
            // lowest visible pixel is in row 28, rows 31, 30 and 29 count and the padding is 3. A
            // wholly transparent picture gives its full height.
            for (int y = image.get_height() - 1; y >= 0; --y) {
                bool empty = true;
                for (int x = 0; x < image.get_width() && empty; ++x) empty = image.get_pixel(x, y).a <= 0.0f;
                if (!empty) break;
                ++padding;
            }
        }
    }
    // A padding of 0 is stored as well, also for a missing picture; `warm_next_picture` takes the
    // entry as the sign that this id is done.
    if (_padding.size() < CACHE_CAP) _padding.emplace(key, padding);
    return padding;
}

}  // namespace game
