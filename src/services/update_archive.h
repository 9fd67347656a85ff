#pragma once
// Unpacks one file of a client update from its ZIP archive and checks it. Only
// the entry named like the manifest file is written, never a link, never more
// than the manifest's size, and only under the unpack folder; the result counts
// only when its size and SHA-256 equal the manifest's.

#include <filesystem>
#include <string>

#include "src/services/update_manifest.h"

namespace game {

class UpdateArchive {
public:
    enum class Problem { NONE, NOT_ZIP, OPEN_FAILED, ENTRY_MISSING, LINK, TOO_LARGE, WRITE_FAILED, SIZE_MISMATCH,
                         HASH_MISMATCH };

    // Unpacks `file.name` of the archive at `archive` to `into` / name and verifies it.
    // On a problem nothing is left at that place.
    [[nodiscard]] static Problem unpack(const std::filesystem::path& archive, const UpdateManifest::File& file,
                                        const std::filesystem::path& into);

    // The status key the updater shows for a problem.
    [[nodiscard]] static const char* status_key(Problem problem);
    [[nodiscard]] static const char* problem_name(Problem problem);
};

}  // namespace game
