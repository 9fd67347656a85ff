/*
 * Takes one named entry out of a ZIP file and keeps it only if it matches the manifest. The name,
 * the archive's size and its leading bytes are checked before the archive is opened, then the
 * entry's kind and stated size, then the target path, and last the unpacked bytes. Each block goes
 * to both the file and the hash, so the entry is never held in memory as a whole. Once writing has
 * begun, a problem removes the target before it is returned.
 */
#include "src/services/update_archive.h"

#include <sys/stat.h>
#include <zip.h>

#include <array>
#include <fstream>
#include <memory>
#include <system_error>

#include "engine/io/Sha256.h"

namespace game {

namespace {

namespace fs = std::filesystem;

// zip_discard closes the archive without writing anything back to it.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

bool starts_with_pk(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, 4> head{};
    in.read(head.data(), head.size());
    return in.gcount() == 4 && head[0] == 'P' && head[1] == 'K';
}

bool is_link_entry(zip_t* zip, zip_int64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, &opsys, &attributes) != 0)
        return true;  // unknown kind: not trusted as a plain file
    // Only a Unix entry has its file mode read, from the upper 16 bits: attributes 0xA1FF0000 give
    // mode 0120777, a symbolic link. Mode 0 records no type and passes as a plain file, while
    // directories and devices are refused like links.
    if (opsys != ZIP_OPSYS_UNIX) return false;
    const auto mode = static_cast<mode_t>(attributes >> 16);
    return mode != 0 && !S_ISREG(mode);
}

}  // namespace

UpdateArchive::Problem UpdateArchive::unpack(const fs::path& archive, const UpdateManifest::File& file,
                                             const fs::path& into) {
    if (!UpdateManifest::is_safe_name(file.name)) return Problem::ENTRY_MISSING;
    std::error_code ec;
    const auto archive_size = fs::file_size(archive, ec);
    if (ec || archive_size < 4 || !starts_with_pk(archive)) return Problem::NOT_ZIP;
    if (static_cast<std::int64_t>(archive_size) > UpdateManifest::archive_cap(file.size)) return Problem::TOO_LARGE;

    int error = 0;
    // ZIP_CHECKCONS adds libzip's stricter consistency checks, so an archive that contradicts
    // itself fails to open.
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip) return Problem::OPEN_FAILED;
    const zip_int64_t index = zip_name_locate(zip.get(), file.name.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) return Problem::ENTRY_MISSING;
    if (is_link_entry(zip.get(), index)) return Problem::LINK;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0) return Problem::OPEN_FAILED;
    // The stated size may be absent, so it only serves as an early refusal; the bytes counted in
    // the loop below decide.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size != static_cast<zip_uint64_t>(file.size)) return Problem::SIZE_MISMATCH;
    // Declared after zip, so it is destroyed first and the entry closes before its archive.
    std::unique_ptr<zip_file_t, ZipFileCloser> entry(zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(index), 0));
    if (!entry) return Problem::OPEN_FAILED;

    const fs::path target = into / fs::path(file.name);
    fs::create_directories(target.parent_path(), ec);
    if (ec) return Problem::WRITE_FAILED;
    // The path must still lie inside the unpack folder once links in it are followed.
    const fs::path real_into = fs::weakly_canonical(into, ec);
    // If the entry is a/b and a is a link to a sibling of the unpack folder, the relative path
    // starts with ".." and is refused. A parent equal to the folder gives ".", which passes.
    const fs::path real_parent = fs::weakly_canonical(target.parent_path(), ec);
    const auto rel = real_parent.lexically_relative(real_into);
    if (ec || rel.empty() || *rel.begin() == "..") return Problem::WRITE_FAILED;
    // The test above covers the parent only; a link at the target itself would be followed when
    // the stream opens it.
    if (fs::is_symlink(target, ec)) return Problem::WRITE_FAILED;

    Problem result = Problem::NONE;
    {
        // The inner scope closes the stream before a failed target is removed below.
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out) return Problem::WRITE_FAILED;
        engine::Sha256 hash;
        std::array<char, 65536> block{};
        std::int64_t written = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(entry.get(), block.data(), block.size());
            if (got < 0) {
                result = Problem::OPEN_FAILED;
                break;
            }
            if (got == 0) break;
            // Counted before the write: with a size of 100000, the first full block of 65536 is
            // written, and a second full one makes 131072 and ends the loop unwritten.
            written += got;
            if (written > file.size) {  // stops a bomb at the announced size
                result = Problem::TOO_LARGE;
                break;
            }
            out.write(block.data(), got);
            hash.update(std::string_view(block.data(), static_cast<std::size_t>(got)));
        }
        // Pushes buffered bytes out now, so that a full disk shows in the stream state before the
        // result is judged.
        out.flush();
        if (result == Problem::NONE && !out) result = Problem::WRITE_FAILED;
        if (result == Problem::NONE && written != file.size) result = Problem::SIZE_MISMATCH;
        if (result == Problem::NONE && hash.finish_hex() != file.sha256) result = Problem::HASH_MISMATCH;
    }
    if (result != Problem::NONE) fs::remove(target, ec);
    return result;
}

const char* UpdateArchive::status_key(Problem problem) {
    switch (problem) {
        case Problem::NONE: return "";
        case Problem::NOT_ZIP:
        case Problem::ENTRY_MISSING:
        case Problem::LINK:
        case Problem::TOO_LARGE: return "UPDATER_SERVER_FILE_BROKEN";
        case Problem::OPEN_FAILED:
        case Problem::WRITE_FAILED: return "UPDATER_EXTRACT_FAILED";
        case Problem::SIZE_MISMATCH:
        case Problem::HASH_MISMATCH: return "UPDATER_CORRUPTED";
    }
    // Reached only by a value outside the enum.
    return "UPDATER_EXTRACT_FAILED";
}

const char* UpdateArchive::problem_name(Problem problem) {
    // The enum value is the index, so the names must keep the enum's order: TOO_LARGE is 5 and
    // finds "too_large".
    static constexpr std::array<const char*, 9> NAMES{"none",     "not_zip",      "open_failed",   "entry_missing", "link",
                                                      "too_large", "write_failed", "size_mismatch", "hash_mismatch"};
    return NAMES[static_cast<std::size_t>(problem)];
}

}  // namespace game
