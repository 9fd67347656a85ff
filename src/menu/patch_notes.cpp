/*
 * Turns the patch-notes feed into a bounded list, compares it with the client's version and keeps
 * the seen marker in the settings file. Text goes through parse first; the other functions work on
 * its result and take index 0 as the newest patch, so feed order matters. Nothing is cached
 * between calls: each read or write of a setting loads the file afresh. A write changes one key in
 * the loaded file and saves the whole, and it is given up with a log entry when the file could not
 * be loaded.
 */
#include "src/menu/patch_notes.h"

#include <algorithm>
#include <fstream>

#include "engine/i18n/TranslationServer.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/Paths.h"
#include "src/core/config_service.h"
#include "src/core/log.h"

namespace game {

namespace val = engine::val;
using engine::Value;

namespace {

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of blanks only ends here, so the second search below is sure to find a character.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// At most `limit` characters of UTF-8 text (a character is cut whole).
std::string clip(std::string text, std::size_t limit) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx and belong to the character before them,
        // so they are not counted.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (++chars > limit) {
            // Here i is the first byte of the character too many. With a two-byte letter followed
            // by "ab" and a limit of 1, the count passes the limit at byte 2, and the letter stays
            // whole.
            text.resize(i);
            break;
        }
    }
    return text;
}

// The text fields of one object cut to size; anything but text is dropped.
Value clipped_texts(const Value& source) {
    Value out = Value::object();
    if (!source.is_object()) return out;
    for (auto it = source.begin(); it != source.end(); ++it)
        if (it.value().is_string() && out.size() < 16)
            out[it.key()] = clip(it.value().get<std::string>(), PatchNotes::MAX_TEXT);
    return out;
}

// Turns a version into numbers to compare: " v1.12.3-beta" loses its blanks, the "v" and the
// suffix and becomes 1, 12, 3. Empty text gives a single 0, and at most 16 parts are read.
std::vector<long long> version_parts(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == 'v') text.remove_prefix(1);
    text = text.substr(0, text.find('-'));
    std::vector<long long> parts;
    std::size_t start = 0;
    while (start <= text.size() && parts.size() < 16) {
        const auto end = std::min(text.find('.', start), text.size());
        long long number = 0;
        // Reading a part stops at the first non-digit, so "5rc2" counts as 5. It also stops once
        // the number reaches a billion, which keeps it below ten billion and far from overflow.
        for (std::size_t i = start; i < end && number < 1'000'000'000; ++i)
            if (text[i] >= '0' && text[i] <= '9') number = number * 10 + (text[i] - '0');
            else break;
        parts.push_back(number);
        start = end + 1;
    }
    return parts;
}

void log_error(std::string_view event, const std::string& error) {
    if (Log* log = Log::get()) log->error(event, {{"error", error}});
}

// The file as it stands, or nullopt when it exists but does not read cleanly (a rewrite would lose lines).
std::optional<engine::ConfigFile> load_settings(std::string* error) {
    engine::ConfigFile file;
    std::ifstream in(PatchNotes::settings_path(), std::ios::binary);
    if (!in) {
        // A file that does not exist is an empty one, so the first write can create it. Only a
        // file that exists but cannot be opened is an error.
        if (!std::filesystem::exists(PatchNotes::settings_path())) return file;
        *error = "unreadable";
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    if (text.size() > engine::ConfigFile::MAX_FILE_BYTES || file.parse(text, "settings.cfg") > 0) {
        *error = "damaged";
        return std::nullopt;
    }
    return file;
}

Value read_setting(std::string_view key, const Value& fallback) {
    std::string error;
    const auto file = load_settings(&error);
    // A file that cannot be loaded gives the fallback, just like a missing key, and reading logs
    // nothing; the error text is used only when writing.
    return file ? file->get_value(PatchNotes::SEEN_SECTION, key, fallback) : fallback;
}

void write_setting(std::string_view key, const Value& value, std::string_view failure_event) {
    std::string error;
    auto file = load_settings(&error);
    if (!file) return log_error(failure_event, error);
    if (!file->set_value(PatchNotes::SEEN_SECTION, key, value)) return log_error(failure_event, "invalid");
    std::error_code ec;
    std::filesystem::create_directories(PatchNotes::settings_path().parent_path(), ec);
    if (const std::error_code saved = file->save(PatchNotes::settings_path())) log_error(failure_event, saved.message());
}

}  // namespace

std::string PatchNotes::url() {
    const ConfigService* config = ConfigService::get();
    // Without the config service the address comes from a static default.
    return (config ? config->downloads_url() : ConfigService::update_server_url()) + std::string(URL_PATH);
}

Value PatchNotes::parse(std::string_view text) {
    Value out = Value::array();
    // Checked before parsing, so an oversized feed costs no parsing work.
    if (text.size() > MAX_FEED_BYTES) return out;
    const Value feed = val::parse(text);
    if (!feed.is_object()) return out;
    const Value& patches = val::get(feed, "patches");
    if (!patches.is_array()) return out;
    for (const Value& patch : patches) {
        // Counts the patches kept, not those read: skipped ones do not use up the limit.
        if (out.size() >= MAX_PATCHES) break;
        if (!patch.is_object()) continue;
        const Value& id = val::get(patch, "id");
        const Value& entries = val::get(patch, "entries");
        // The id is what the seen marker refers to, so a patch without one could not be marked as
        // seen and is left out.
        if (!id.is_string() || id.get<std::string>().empty() || !entries.is_array()) continue;
        Value kept = {{"id", clip(id.get<std::string>(), MAX_TEXT)},
                      {"title", clipped_texts(val::get(patch, "title"))},
                      {"date", clip(val::get_string(patch, "date"), MAX_TEXT)},
                      {"client_version", clip(val::get_string(patch, "client_version"), 64)},
                      {"entries", Value::array()}};
        for (const Value& entry : entries) {
            if (kept["entries"].size() >= MAX_ENTRIES) break;
            if (!entry.is_object()) continue;
            Value texts = clipped_texts(entry);
            // Set after the copy, so a kept entry has a text "type" even if the source had none or
            // the field limit left it out.
            texts["type"] = val::get_string(entry, "type");
            kept["entries"].push_back(std::move(texts));
        }
        out.push_back(std::move(kept));
    }
    return out;
}

Value PatchNotes::unseen(const Value& patches, std::string_view last_id) {
    Value out = Value::array();
    // No marker means a first run, where nothing counts as new; resolve_first_run sets the
    // starting point.
    if (last_id.empty()) return out;
    for (const Value& patch : patches) {
        // With patches p5, p4, p3 and the marker p4, only p5 is returned; with the marker p5 the
        // result is empty.
        if (val::get_string(patch, "id") == last_id) return out;
        out.push_back(patch);
    }
    return patches;  // the marker is gone from the feed: everything counts as new
}

bool PatchNotes::requires_newer_client(const Value& patch, std::string_view client_version) {
    const std::string needed = val::get_string(patch, "client_version");
    // A patch that names no client version fits every client.
    return !needed.empty() && is_newer(needed, client_version);
}

Value PatchNotes::for_client(const Value& patches, std::string_view client_version) {
    Value out = Value::array();
    for (const Value& patch : patches)
        if (!requires_newer_client(patch, client_version)) out.push_back(patch);
    return out;
}

// Finds the marker that keeps patches for a newer client unseen until the client is updated. For
// p5, p4, p3, p2, where p5 and p3 need a newer client, the walk from the oldest end stops at p3
// and answers p2. After the update p3, p4 and p5 all count as new. If the oldest patch itself
// needs a newer client, the answer is empty.
std::string PatchNotes::seen_marker(const Value& patches, std::string_view client_version) {
    if (!patches.is_array()) return {};
    for (std::size_t i = patches.size(); i-- > 0;) {
        if (!requires_newer_client(patches[i], client_version)) continue;
        return i + 1 < patches.size() ? val::get_string(patches[i + 1], "id") : std::string();
    }
    return newest_id(patches);
}

bool PatchNotes::is_newer(std::string_view candidate, std::string_view current) {
    const auto a = version_parts(candidate);
    const auto b = version_parts(current);
    // Parts compare as numbers and missing ones count as 0: "1.10" is newer than "1.9", and "1.2"
    // equals "1.2.0". Suffixes are already cut, so "1.2.0-beta" equals "1.2.0" too.
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const long long x = i < a.size() ? a[i] : 0;
        const long long y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

std::string PatchNotes::newest_id(const Value& patches) {
    return patches.is_array() && !patches.empty() ? val::get_string(patches[0], "id") : std::string();
}

std::filesystem::path PatchNotes::settings_path() { return engine::Paths::user_data_dir() / std::string(SETTINGS_FILE); }

std::string PatchNotes::last_seen_id() {
    const Value value = read_setting(SEEN_KEY, "");
    return value.is_string() ? value.get<std::string>() : std::string();
}

void PatchNotes::mark_seen(std::string_view patch_id) {
    // An empty id leaves an existing marker in place.
    if (patch_id.empty()) return;
    write_setting(SEEN_KEY, std::string(patch_id), "patch_notes_marker_save_failed");
}

bool PatchNotes::auto_show_enabled() {
    const Value value = read_setting(AUTO_SHOW_KEY, true);
    // Showing the notes is on by default, also when the stored value is not a boolean.
    return value.is_boolean() ? value.get<bool>() : true;
}

void PatchNotes::set_auto_show(bool enabled) { write_setting(AUTO_SHOW_KEY, enabled, "patch_notes_setting_save_failed"); }

bool PatchNotes::resolve_first_run(const Value& patches, std::string_view client_version) {
    if (!last_seen_id().empty()) return false;
    // An empty marker is not stored, so the next call then counts as a first run again.
    mark_seen(seen_marker(patches, client_version));
    return true;
}

std::string PatchNotes::text(const Value& source, std::string_view locale) {
    if (!source.is_object()) return {};
    // "en_US" becomes "en"; a locale without "_" is used whole.
    const std::string language(locale.substr(0, locale.find('_')));
    std::string found = val::get_string(source, language);
    if (found.empty()) found = val::get_string(source, "pl");
    return found;
}

std::string PatchNotes::current_locale() { return engine::TranslationServer::get().get_locale(); }

}  // namespace game
