#pragma once
// Stages the archives of an announced client version while the player is still
// in the game, so that the next visit of the updater installs without a second
// download. It only stages: the updater tests, unpacks and installs. The
// manifest counts only with its signature, like the updater's, and every archive
// is fetched from under the downloads base into `update_stage`; the stage
// marker `_stage.json` names the version the folder holds.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "src/services/update_manifest.h"

namespace game {

class UpdateFetch;

class ClientUpdate : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "ClientUpdate";
    static constexpr const char* STAGE_DIR = "update_stage";
    static constexpr const char* STAGE_MARKER = "_stage.json";

    // Where the service works; empty fields take the running program's own folders
    // and the pinned key (tests give their own).
    struct Setup {
        std::filesystem::path install_dir;
        std::filesystem::path user_dir;
        std::string public_key;
        std::string downloads_base;  // empty: the chosen set's
    };

    ClientUpdate();
    ~ClientUpdate() override;

    [[nodiscard]] static ClientUpdate* get();
    void configure(Setup setup) { _setup = std::move(setup); }

    // (bytes staged so far, the running archive by its share; bytes of the whole version),
    // once per whole percent.
    engine::Signal<std::int64_t, std::int64_t> progress_changed;

    [[nodiscard]] bool is_downloading() const { return !_version.empty(); }
    // Ignored for an empty version, while staging runs and in the web build.
    void start_background_download(const std::string& version);
    // Stops staging; the transfer is ended and its partly written file deleted before this returns.
    void abort();

    [[nodiscard]] std::string staged_version() const;
    // The staged archive of a manifest name, or empty when there is none.
    [[nodiscard]] std::string staged_zip(std::string_view file_name) const;
    void discard_staged(std::string_view file_name);
    void clear_stage();

    [[nodiscard]] std::filesystem::path stage_dir() const;

    void _process(double delta) override;

private:
    void on_checked(int result, int status, const UpdateManifest* manifest);
    void on_downloaded(bool ok, int status, const std::string& reason);
    void request_current();
    void announce_progress();
    void become_idle();
    [[nodiscard]] std::filesystem::path archive_path(std::string_view file_name) const;
    [[nodiscard]] Setup resolved_setup() const;

    Setup _setup;
    UpdateFetch* _fetch = nullptr;
    std::string _version;
    std::vector<UpdateManifest::File> _queue;
    std::size_t _index = 0;
    std::int64_t _done_bytes = 0;
    std::int64_t _total_bytes = 0;
    std::filesystem::path _writing_to;
    int _shown_percent = -1;
};

}  // namespace game
