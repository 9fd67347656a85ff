#pragma once
// Translations of text keys. One of the engine's named services, reached
// through TranslationServer::get(). Catalogs are CSV files (translations/*.csv):
// a header row "key,pl,en,...", then one row per key with a text per locale.
// A key without a text in the current locale (nor the fallback locale)
// translates to the key itself.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Signal.h"

namespace engine {

class TranslationServer {
public:
    [[nodiscard]] static TranslationServer& get();

    // Adds the rows of a CSV text; returns how many texts were added. A broken
    // header is reported on the warning channel and loads nothing.
    int load_csv_text(std::string_view text, std::string_view source = "translations");
    int load_csv_file(const std::filesystem::path& path);
    // Every *.csv of the folder, in name order; returns the texts added.
    int load_folder(const std::filesystem::path& dir);
    void add_translation(std::string_view locale, std::string_view key, std::string text);

    // "pl_PL" falls back to "pl" when only that is loaded. `locale_changed`
    // fires when the locale really changes.
    void set_locale(std::string_view locale);
    [[nodiscard]] const std::string& get_locale() const { return _locale; }
    void set_fallback_locale(std::string_view locale) { _fallback = std::string(locale); }
    [[nodiscard]] const std::string& get_fallback_locale() const { return _fallback; }

    [[nodiscard]] std::string tr(std::string_view key) const;
    // The text of `key` + "_ONE", "_FEW" or "_MANY", by the current language's plural rule for
    // `count` (Polish: 1 / 2-4 except 12-14 / the rest; English and others: 1 / the rest);
    // a missing form falls back to "_MANY", then to `key` itself.
    [[nodiscard]] std::string tr_plural(std::string_view key, std::int64_t count) const;
    // True when the key has a text in the current locale or the fallback.
    [[nodiscard]] bool has_translation(std::string_view key) const;
    [[nodiscard]] std::vector<std::string> get_loaded_locales() const;

    // Forgets every catalog and goes back to "en" (tests).
    void clear();

    Signal<const std::string&> locale_changed;

private:
    TranslationServer() = default;
    using Catalog = std::unordered_map<std::string, std::string>;
    [[nodiscard]] const Catalog* _catalog_for(std::string_view locale) const;
    [[nodiscard]] const std::string* _find(std::string_view key) const;

    std::unordered_map<std::string, Catalog> _catalogs;
    std::string _locale = "en";
    std::string _fallback;
};

// The current locale's text for `key` (the key itself when missing).
[[nodiscard]] std::string tr(std::string_view key);

}  // namespace engine
