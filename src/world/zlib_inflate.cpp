#include "src/world/zlib_inflate.h"

#include <limits>

#include <zlib.h>

namespace game {

bool inflate_exact(std::span<const std::uint8_t> stream, std::uint64_t raw_size, std::vector<std::uint8_t>& out) {
    if (stream.size() > std::numeric_limits<uInt>::max() || raw_size > std::numeric_limits<uInt>::max()) return false;
    out.assign(static_cast<std::size_t>(raw_size), 0);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(stream.data());
    zs.avail_in = static_cast<uInt>(stream.size());
    // One spare byte tells a stream that would overrun the raw size from one that fits.
    std::uint8_t spare = 0;
    zs.next_out = out.empty() ? &spare : out.data();
    zs.avail_out = out.empty() ? 1 : static_cast<uInt>(out.size());
    int rc = inflate(&zs, Z_FINISH);
    if (rc == Z_BUF_ERROR && zs.avail_out == 0 && !out.empty()) {
        zs.next_out = &spare;
        zs.avail_out = 1;
        rc = inflate(&zs, Z_FINISH);
    }
    const bool ok = rc == Z_STREAM_END && zs.total_out == raw_size;
    inflateEnd(&zs);
    if (!ok) out.clear();
    return ok;
}

}  // namespace game
