#include "src/world/zlib_inflate.h"

#include <limits>

#include <zlib.h>

namespace game {

namespace {

// Inflates `stream` into exactly `raw_size` bytes at `out`; `zs` is freshly initialised or reset.
bool inflate_into(z_stream& zs, std::span<const std::uint8_t> stream, std::uint8_t* out, std::uint64_t raw_size) {
    zs.next_in = const_cast<Bytef*>(stream.data());
    zs.avail_in = static_cast<uInt>(stream.size());
    // One spare byte tells a stream that would overrun the raw size from one that fits.
    std::uint8_t spare = 0;
    zs.next_out = raw_size == 0 ? &spare : out;
    zs.avail_out = raw_size == 0 ? 1 : static_cast<uInt>(raw_size);
    int rc = ::inflate(&zs, Z_FINISH);
    if (rc == Z_BUF_ERROR && zs.avail_out == 0 && raw_size != 0) {
        zs.next_out = &spare;
        zs.avail_out = 1;
        rc = ::inflate(&zs, Z_FINISH);
    }
    return rc == Z_STREAM_END && zs.total_out == raw_size;
}

bool fits_zlib(std::span<const std::uint8_t> stream, std::uint64_t raw_size) {
    return stream.size() <= std::numeric_limits<uInt>::max() && raw_size <= std::numeric_limits<uInt>::max();
}

}  // namespace

bool inflate_exact(std::span<const std::uint8_t> stream, std::uint64_t raw_size, std::vector<std::uint8_t>& out) {
    if (!fits_zlib(stream, raw_size)) return false;
    out.assign(static_cast<std::size_t>(raw_size), 0);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    const bool ok = inflate_into(zs, stream, out.data(), raw_size);
    inflateEnd(&zs);
    if (!ok) out.clear();
    return ok;
}

struct ZlibInflater::State {
    z_stream zs{};
    ~State() { inflateEnd(&zs); }
};

ZlibInflater::ZlibInflater() = default;
ZlibInflater::~ZlibInflater() = default;

std::optional<std::span<const std::uint8_t>> ZlibInflater::inflate(std::span<const std::uint8_t> stream,
                                                                   std::uint64_t raw_size) {
    if (!fits_zlib(stream, raw_size)) return std::nullopt;
    if (!_state) {
        auto state = std::make_unique<State>();
        // A failed init leaves no zlib state, which inflateEnd then ignores.
        if (inflateInit(&state->zs) != Z_OK) return std::nullopt;
        _state = std::move(state);
    } else if (inflateReset(&_state->zs) != Z_OK) {
        return std::nullopt;
    }
    if (raw_size > _capacity) {
        // Grown only and never cleared: a stream is accepted only when it has written every
        // byte handed out.
        _buffer = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(raw_size));
        _capacity = raw_size;
    }
    if (!inflate_into(_state->zs, stream, _buffer.get(), raw_size)) return std::nullopt;
    return std::span<const std::uint8_t>(_buffer.get(), static_cast<std::size_t>(raw_size));
}

}  // namespace game
