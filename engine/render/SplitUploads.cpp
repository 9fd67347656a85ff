#include "engine/render/SplitUploads.h"

#include <algorithm>

namespace engine {

SplitUploads::Rows SplitUploads::next(std::uint32_t id, std::uint64_t version, int width, int height,
                                      int bytes_per_pixel) {
    const std::size_t row_bytes = static_cast<std::size_t>(std::max(width, 1)) * static_cast<std::size_t>(bytes_per_pixel);
    const std::size_t total = row_bytes * static_cast<std::size_t>(std::max(height, 0));
    const std::size_t left = _frame_bytes > _spent ? _frame_bytes - _spent : 0;
    auto whole = [&] {
        _pending.erase(id);
        _spent += total;
        return Rows{true, true, true, 0, height};
    };
    auto found = _pending.find(id);
    if (found == _pending.end()) {
        if (total <= WHOLE_BYTES || total <= left) return whole();
        found = _pending.emplace(id, Pending{version, width, height, 0, 0, true, false}).first;
    } else if (Pending& p = found->second; p.version != version || p.width != width || p.height != height) {
        // Changed on its way: the rows sent may be stale, so it starts again.
        if (++p.restarts > MAX_RESTARTS) return whole();
        p = Pending{version, width, height, 0, p.restarts, true, false};
    }
    Pending& p = found->second;
    p.touched = true;
    // Its storage, past the share, waits for a frame that has spent at most a small picture's
    // bytes; once made it counts, after this frame's rows, so nothing large joins it.
    if (!p.made && (_spent > WHOLE_BYTES || _put_off)) return Rows{false, false, false, p.rows_done, 0};
    // At least one row a frame, so the picture always gets there.
    std::size_t rows = left / row_bytes;
    if (_spent == 0) rows = std::max<std::size_t>(rows, 1);
    const int count = static_cast<int>(std::min<std::size_t>(rows, static_cast<std::size_t>(height - p.rows_done)));
    Rows out{false, !p.made, false, p.rows_done, count};
    _spent += static_cast<std::size_t>(count) * row_bytes;
    if (!p.made) _spent += total;
    p.made = true;
    p.rows_done += count;
    if (p.rows_done >= height) {
        out.done = true;
        _pending.erase(found);
    }
    return out;
}

bool SplitUploads::goes_whole(std::uint32_t id, std::size_t bytes) {
    const std::size_t left = _frame_bytes > _spent ? _frame_bytes - _spent : 0;
    if (bytes <= WHOLE_BYTES || bytes <= left || _spent == 0) {
        _pending.erase(id);
        _spent += bytes;
        return true;
    }
    _pending[id].touched = true;
    return false;
}

void SplitUploads::made(std::size_t bytes) {
    if (bytes > WHOLE_BYTES) _spent += bytes;
}

void SplitUploads::busy_frame() {
    if (_put_off_before || _frame_bytes == UNLIMITED) return;
    _spent = std::max(_spent, _frame_bytes);
    _put_off = true;
}

void SplitUploads::new_frame() {
    _spent = 0;
    std::erase_if(_pending, [](const auto& entry) { return !entry.second.touched; });
    // Put off only if it held back a picture asked for in it.
    _put_off_before = _put_off && !_pending.empty();
    _put_off = false;
    for (auto& [id, pending] : _pending) pending.touched = false;
}

}  // namespace engine
