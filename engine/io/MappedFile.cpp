/*
 * Opens a file, checks its type and size, and maps it whole; the returned object owns the mapping
 * and unmaps it on destruction, so spans from bytes() must not outlive it.
 */
#include "engine/io/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::unique_ptr<MappedFile> MappedFile::open(const std::filesystem::path& path, std::size_t max_bytes,
                                             std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<MappedFile> {
        if (error) *error = why + ": " + path.string();
        return nullptr;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot open (") + std::strerror(errno) + ")");
    struct stat st {};
    // A folder can be opened read-only as well, so the type is tested on the open descriptor.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    // mmap refuses a length of zero, so an empty file gets its own message here.
    if (size == 0) {
        ::close(fd);
        return fail("empty file");
    }
    if (size > max_bytes) {
        ::close(fd);
        return fail("file too large");
    }
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);  // the mapping keeps the file
    if (data == MAP_FAILED) return fail(std::string("cannot map (") + std::strerror(errno) + ")");
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<MappedFile>(new MappedFile(static_cast<const std::uint8_t*>(data), size));
}

// Needs no null test: objects are built only by open(), after a successful mapping, and cannot be
// copied.
MappedFile::~MappedFile() {
    ::munmap(const_cast<std::uint8_t*>(_data), _size);
}

}  // namespace engine
