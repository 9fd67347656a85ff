#pragma once
// The GPU buffers kept triangles live in (private to engine/render: includes GL): one vertex
// and one index buffer, handed out in ranges, grown by copying when full up to a cap, with
// their own vertex array. A released range is reused only after the frames that may still
// read it are done, so writes into a range never wait for the GPU.

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/CanvasGeometry.h"
#include "engine/render/RetainedItems.h"

namespace engine {

// Points the bound vertex array's attributes at CanvasVertex fields of the bound array buffer.
void bind_canvas_vertex_layout();

class GLRetainedBuffer : public RetainedStore {
public:
    // Bytes of vertices and indices together past which items stream instead.
    static constexpr std::size_t MAX_BYTES = std::size_t{96} << 20;
    // Frames a released range waits before it is reused.
    static constexpr std::uint64_t REUSE_AFTER_FRAMES = 3;

    GLRetainedBuffer();
    ~GLRetainedBuffer() override;
    GLRetainedBuffer(const GLRetainedBuffer&) = delete;
    GLRetainedBuffer& operator=(const GLRetainedBuffer&) = delete;

    std::optional<Range> keep(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices) override;
    void release(const Range& range) override;
    // Ranges released long enough ago become free.
    void end_frame();
    void bind() const { glBindVertexArray(_vao); }
    [[nodiscard]] std::uint64_t bytes() const;

private:
    // First-fit ranges of one buffer, in elements.
    struct Space {
        GLuint id = 0;
        GLenum target = 0;
        std::size_t element = 0;   // bytes per element
        std::uint32_t capacity = 0;
        std::map<std::uint32_t, std::uint32_t> free;  // offset -> count, never touching
        std::optional<std::uint32_t> take(std::uint32_t count);
        void give(std::uint32_t offset, std::uint32_t count);
        bool grow(std::uint32_t count, std::size_t max_elements);
        void write(std::uint32_t offset, const void* data, std::size_t bytes) const;
    };
    struct Released {
        Range range;
        std::uint64_t frame = 0;
    };
    void attach_vertices() const;

    GLuint _vao = 0;
    Space _vertices, _indices;
    std::vector<Released> _released;
    std::vector<std::uint32_t> _scratch;
    std::uint64_t _frame = 0;
};

}  // namespace engine
