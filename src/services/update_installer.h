#pragma once
// Swaps verified files into the install folder so that a failure never leaves a
// half-written client: each new file is written to a temporary file beside its
// target (the old mode bits kept, the executable made runnable), flushed to disk
// and renamed over it, the previous copy kept as ".old". At the first failure
// every file already replaced is put back. The ".old" copies made are listed in
// a journal so that the clean-up of the next start deletes those and no others.

#include <filesystem>
#include <string>
#include <vector>

namespace game {

class UpdateInstaller {
public:
    static constexpr const char* JOURNAL_NAME = "update_journal.json";

    struct Result {
        bool ok = false;
        std::string failed_file;  // the name that could not be installed
        std::string error;
        std::vector<std::string> installed;
    };

    // `names` are manifest names already checked and unpacked under `unpacked`.
    // `executable` is the name (relative to `install_dir`) that gets mode 0755.
    [[nodiscard]] static Result install(const std::filesystem::path& install_dir,
                                        const std::filesystem::path& unpacked, const std::vector<std::string>& names,
                                        const std::string& executable, const std::filesystem::path& journal);

    // Deletes the ".old" copies the journal lists (only inside `install_dir`; a copy whose file is
    // missing is put back instead), then the journal.
    // Returns how many copies were deleted.
    static int clean_up(const std::filesystem::path& install_dir, const std::filesystem::path& journal);
};

}  // namespace game
