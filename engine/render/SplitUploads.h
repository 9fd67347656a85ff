#pragma once
// First uploads of large pictures spread over frames. A software GL copies (and converts)
// every byte of a new texture on the calling thread: the world's first frames make tens of
// megabytes of atlas pages, enough for one frame of 100 ms. A picture that does not fit the
// frame's share is sent a band of rows at a time, and drawn only once all its rows are there,
// so nothing shows half a picture. A picture changed while on its way starts again; one that
// keeps changing goes whole, as before. Re-uploads of a picture already shown go whole too
// (what shows must not vanish for frames). A new texture's storage costs as much as its bytes
// (the driver clears every one, and in a fresh process each new page of memory faults): a large
// one is made only in a frame that has spent little yet and then counts against that frame's
// share, as storage made that must not wait does. No GL here: the backend does the copying.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace engine {

class SplitUploads {
public:
    static constexpr std::size_t FRAME_BYTES = std::size_t{4} << 20;  // the frame's share, whole ones included
    static constexpr std::size_t WHOLE_BYTES = std::size_t{1} << 20;  // smaller pictures always go whole
    static constexpr int MAX_RESTARTS = 2;
    // The share while none is set: every picture goes whole in the frame that first draws it
    // (a capture of one frame shows everything). The client sets FRAME_BYTES.
    static constexpr std::size_t UNLIMITED = SIZE_MAX;

    // The rows of the picture `id` to send now. `whole`: all of it in one call, the old way;
    // else rows [first, first + count) (count may be 0: nothing left this frame), `allocate`
    // when its storage must be made first, `done` when these rows complete it.
    struct Rows {
        bool whole = false;
        bool allocate = false;
        bool done = false;
        int first = 0;
        int count = 0;
    };
    Rows next(std::uint32_t id, std::uint64_t version, int width, int height, int bytes_per_pixel);

    // A new picture that goes up whole or not at all (a blank page, its fill sent at once): now
    // when it is small, fits what is left of the frame's share or is the frame's first; else it
    // waits, pending, for a later frame's share.
    bool goes_whole(std::uint32_t id, std::size_t bytes);
    // Storage made this frame that could not wait (a page grown, a view's target): past the small
    // size, the frame's later new pictures have that much less.
    void made(std::size_t bytes);
    // The frame's step already took much of its time: nothing past the small size starts in it
    // and bands pause, but never in the frame after one that held a picture back, so every
    // picture still gets there.
    void busy_frame();

    // A picture not drawn in the frame that ended is not waited for: its rows are forgotten,
    // and it starts again when it is drawn again (its storage is made again then).
    void new_frame();
    // The picture is gone (its storage freed): its rows are forgotten.
    void forget(std::uint32_t id) { _pending.erase(id); }
    [[nodiscard]] bool pending(std::uint32_t id) const { return _pending.contains(id); }
    // Pictures drawn in the frame that ended (or this one) and not all there yet.
    [[nodiscard]] std::size_t pending_count() const { return _pending.size(); }
    // The frame's share (tests use a small one).
    void set_frame_bytes(std::size_t bytes) { _frame_bytes = bytes; }

private:
    struct Pending {
        std::uint64_t version = 0;
        int width = 0, height = 0;
        int rows_done = 0;
        int restarts = 0;
        bool touched = true;  // asked for in this frame
        bool made = false;    // its storage is there
    };
    std::unordered_map<std::uint32_t, Pending> _pending;  // by GL name: at most the textures alive
    std::size_t _frame_bytes = UNLIMITED;
    std::size_t _spent = 0;
    bool _put_off = false, _put_off_before = false;  // by busy_frame, this frame and the one before
};

}  // namespace engine
