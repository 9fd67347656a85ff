/*
 * Keeps one key-to-text map per locale and answers lookups from the current locale first, then the
 * fallback. Files and folders all feed load_csv_text(), which stores each cell through
 * add_translation(). Lookups go through _find(), which relies on _catalog_for() to match a
 * regional locale to its base language. Nothing here locks, so loading and lookups must not
 * overlap across threads.
 */
#include "engine/i18n/TranslationServer.h"

#include <algorithm>

#include "engine/core/Messages.h"
#include "engine/i18n/Csv.h"
#include "engine/io/Files.h"

namespace engine {

namespace {
constexpr std::size_t MAX_CATALOG_BYTES = std::size_t{32} << 20;

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}
}  // namespace

TranslationServer& TranslationServer::get() {
    static TranslationServer server;
    return server;
}

std::string tr(std::string_view key) { return TranslationServer::get().tr(key); }

void TranslationServer::add_translation(std::string_view locale, std::string_view key, std::string text) {
    // A repeated key replaces the earlier text, so the catalog loaded last wins.
    _catalogs[std::string(locale)][std::string(key)] = std::move(text);
}

int TranslationServer::load_csv_text(std::string_view text, std::string_view source) {
    auto rows = Csv::parse(text);
    if (rows.empty()) return 0;
    const auto& header = rows.front();
    std::vector<std::string> locales;
    // Blank header cells are kept, so that locales[c - 1] still matches column c of each row.
    for (std::size_t c = 1; c < header.size(); ++c) locales.push_back(trimmed(header[c]));
    // all_of is true for an empty list, so a header with just the key column is refused too.
    if (header.empty() || std::all_of(locales.begin(), locales.end(), [](const auto& l) { return l.empty(); })) {
        Messages::warning(std::string(source) + ": translation header names no locale");
        return 0;
    }
    int added = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        std::string key = row.empty() ? std::string() : trimmed(row[0]);
        if (key.empty()) continue;
        // Rows may be shorter than the header, and cells beyond its last column are ignored.
        for (std::size_t c = 1; c < row.size() && c - 1 < locales.size(); ++c) {
            if (locales[c - 1].empty() || row[c].empty()) continue;  // empty cell: untranslated
            add_translation(locales[c - 1], key, row[c]);
            ++added;
        }
    }
    return added;
}

int TranslationServer::load_csv_file(const std::filesystem::path& path) {
    std::error_code ec;
    auto text = Files::read_text(path, &ec, MAX_CATALOG_BYTES);
    if (!text) {
        Messages::warning("cannot read translations " + path.string() + ": " + ec.message());
        return 0;
    }
    return load_csv_text(*text, path.filename().string());
}

int TranslationServer::load_folder(const std::filesystem::path& dir) {
    int added = 0;
    for (const auto& name : Files::list_dir(dir))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0) added += load_csv_file(dir / name);
    return added;
}

void TranslationServer::set_locale(std::string_view locale) {
    // Setting the same locale again must not notify the listeners.
    if (locale == _locale) return;
    _locale = std::string(locale);
    // Emitted after the assignment, so listeners that call tr() already get the new language.
    locale_changed.emit(_locale);
}

// Tries the exact name, then the part before the first '_' or '-': "zh_Hant_TW" falls back to
// "zh", not "zh_Hant". It does not work in reverse: "pl" never finds a "pl_PL" catalog.
const TranslationServer::Catalog* TranslationServer::_catalog_for(std::string_view locale) const {
    if (locale.empty()) return nullptr;
    if (auto it = _catalogs.find(std::string(locale)); it != _catalogs.end()) return &it->second;
    std::size_t cut = locale.find_first_of("_-");
    if (cut == std::string_view::npos) return nullptr;
    auto it = _catalogs.find(std::string(locale.substr(0, cut)));
    return it == _catalogs.end() ? nullptr : &it->second;
}

// Each locale contributes one catalog: if "pl_PL" is loaded but lacks the key, the search goes on
// to the fallback locale and not to "pl". The pointer refers into the catalog, so callers copy the
// text at once.
const std::string* TranslationServer::_find(std::string_view key) const {
    for (const std::string* locale : {&_locale, &_fallback}) {
        if (const Catalog* catalog = _catalog_for(*locale)) {
            auto it = catalog->find(std::string(key));
            if (it != catalog->end()) return &it->second;
        }
    }
    return nullptr;
}

std::string TranslationServer::tr(std::string_view key) const {
    const std::string* text = _find(key);
    return text ? *text : std::string(key);
}

std::string TranslationServer::tr_plural(std::string_view key, std::int64_t count) const {
    const std::int64_t n = count < 0 ? -count : count;
    std::string_view form = "_MANY";
    if (n == 1) {
        form = "_ONE";
    } else if (_locale.starts_with("pl")) {
        const std::int64_t tens = n % 100, units = n % 10;
        // In Polish 22 has units 2 and tens 22, so it takes "_FEW"; 12 is excluded by the tens
        // test and keeps "_MANY".
        if (units >= 2 && units <= 4 && !(tens >= 12 && tens <= 14)) form = "_FEW";
    }
    // Each suffix is searched in both locales before the next, so a fallback-locale "_ONE" wins
    // over the current locale's "_MANY".
    for (const std::string_view suffix : {form, std::string_view("_MANY")})
        if (const std::string* text = _find(std::string(key) + std::string(suffix))) return *text;
    return tr(key);
}

bool TranslationServer::has_translation(std::string_view key) const { return _find(key) != nullptr; }

std::vector<std::string> TranslationServer::get_loaded_locales() const {
    std::vector<std::string> locales;
    for (const auto& [locale, catalog] : _catalogs) locales.push_back(locale);
    // The map has no defined order, so sorting makes the list stable.
    std::sort(locales.begin(), locales.end());
    return locales;
}

void TranslationServer::clear() {
    _catalogs.clear();
    // Assigned directly, so locale_changed does not fire.
    _locale = "en";
    _fallback.clear();
}

}  // namespace engine
