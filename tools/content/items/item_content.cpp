/*
 * Builds the whole sample content in memory as a map from relative path to bytes; nothing here
 * writes to disk. Definitions, conditions and actions become JSON, each item's painter fills a
 * canvas that becomes a PNG, and the texts become two CSV tables. Since paths are the keys, a
 * repeated id replaces the earlier entry.
 */
#include "tools/content/items/item_content.h"

#include <algorithm>

#include "engine/io/Json.h"
#include "tools/content/items/item_icons.h"
#include "tools/content/items/sample_items.h"
#include "tools/content/items/store_texts.h"

namespace content::items {

namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> json_file(const engine::Value& value) {
    return bytes_of(engine::Json::stringify(value, 2) + "\n");
}

// Quotes a field only if it holds a comma, a quote or a line break, and doubles the quotes inside:
// a "b" becomes "a ""b""".
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::vector<std::string> item_content_folders() { return {"data/items", "data/effects", "data/actions", "assets/items"}; }

std::vector<std::string> item_content_files() { return {"translations/items.csv", "translations/stores.csv"}; }

ContentFiles generate_item_content() {
    ContentFiles files;
    for (const SampleItem& item : sample_items()) {
        const std::string id = item.def["id"].get<std::string>();
        files["data/items/" + id + ".json"] = json_file(item.def);
        // One 32 pixel square for each frame, so 7 frames give a strip 224 pixels wide.
        // item.frames must cover every frame the painter selects.
        Pixels pixels(32, item.frames);
        item.paint(pixels);
        files["assets/items/" + id + ".png"] = pixels.image().save_png_to_memory();
    }
    Pixels unknown;
    icons::unknown(unknown);
    files["assets/items/fallback/unknown.png"] = unknown.image().save_png_to_memory();

    for (const engine::Value& condition : sample_conditions())
        files["data/effects/" + condition["key"].get<std::string>() + ".json"] = json_file(condition);
    int next_id = 1;
    for (const engine::Value& action : sample_actions()) {
        const int id = action["id"].get<int>();
        files["data/actions/action_" + std::to_string(id) + ".json"] = json_file(action);
        // One above the highest id, whatever the order: ids 1, 4, 2 give 5. With no actions it
        // stays 1.
        next_id = std::max(next_id, id + 1);
    }
    files["data/actions/next_id.json"] = json_file({{"next_id", next_id}});

    auto csv_of = [](const std::vector<SampleText>& texts) {
        std::string csv = "key,pl,en\n";
        for (const SampleText& text : texts)
            csv += csv_field(text.key) + "," + csv_field(text.pl) + "," + csv_field(text.en) + "\n";
        return bytes_of(csv);
    };
    files["translations/items.csv"] = csv_of(sample_texts());
    files["translations/stores.csv"] = csv_of(store_texts());
    return files;
}

}  // namespace content::items
