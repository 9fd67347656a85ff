// Global: reading settings.cfg, its backups and the safe rewrite. A damaged file
// is copied aside before anything is written, and the new one replaces it in
// one rename, so neither a full disk nor a crash can leave the player with
// nothing; a missing file starts from the newest backup.
#include <filesystem>
#include <system_error>

#include "engine/io/ConfigFile.h"
#include "engine/io/Files.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/core/settings_schema.h"

namespace game {

namespace fs = std::filesystem;
using engine::Value;

std::string Global::settings_backup_name(int index) {
    std::string name(SETTINGS_BACKUP_FILE);
    if (index > 0) name += "." + std::to_string(index);
    return name;
}

std::string Global::read_settings_file(engine::ConfigFile& file, bool& damaged, bool announce) const {
    damaged = false;
    const fs::path path = settings_file();
    const fs::path folder = path.parent_path();
    std::error_code error;
    if (engine::Files::exists(path)) {
        // Broken lines are reported by the parser with their numbers and read as missing.
        if (auto text = engine::Files::read_text(path, &error, engine::ConfigFile::MAX_FILE_BYTES))
            damaged = file.parse(*text, SETTINGS_FILE) > 0;
        else
            damaged = true;
        return std::string(SETTINGS_FILE);
    }
    for (int index = 0; index < SETTINGS_BACKUP_COUNT; ++index) {
        const std::string name = settings_backup_name(index);
        auto text = engine::Files::read_text(folder / name, &error, engine::ConfigFile::MAX_FILE_BYTES);
        if (!text) continue;
        file.parse(*text, name);
        if (announce)
            if (Log* l = Log::get()) l->warn("settings_restored_from_backup", {{"backup", name}});
        return name;
    }
    return {};
}

bool Global::back_up_damaged_settings() {
    const fs::path path = settings_file();
    const fs::path folder = path.parent_path();
    const auto backup = [&](int index) { return folder / settings_backup_name(index); };
    std::error_code error;
    // The oldest goes; the rest move one place down, the newest slot is freed.
    fs::remove_all(backup(SETTINGS_BACKUP_COUNT - 1), error);
    for (int index = SETTINGS_BACKUP_COUNT - 2; index >= 0 && !error; --index)
        if (engine::Files::exists(backup(index))) fs::rename(backup(index), backup(index + 1), error);
    if (!error) {
        if (fs::is_regular_file(path, error))
            fs::copy_file(path, backup(0), fs::copy_options::overwrite_existing, error);
        else if (!error)
            fs::rename(path, backup(0), error);  // not a file: no rewrite could replace it in place
    }
    if (error) {
        std::error_code ignored;
        fs::remove(backup(0), ignored);  // never a half copy under the newest backup's name
        if (Log* l = Log::get())
            l->error("settings_backup_failed", {{"file", backup(0).string()}, {"error", error.value()}});
        return false;
    }
    if (Log* l = Log::get()) l->warn("settings_file_damaged", {{"backup", settings_backup_name(0)}});
    return true;
}

bool Global::read_for_rewrite(engine::ConfigFile& file) {
    bool damaged = false;
    read_settings_file(file, damaged, false);
    if (!damaged) return true;
    // Never rewrite over what could not be read: keep it beside the new file,
    // and write every schema key so nothing the player set is lost.
    if (!back_up_damaged_settings()) return false;
    for (const SettingEntry& entry : SettingsSchema::all())
        file.set_value(entry.section, entry.key, setting(entry.section, entry.key));
    return true;
}

}  // namespace game
