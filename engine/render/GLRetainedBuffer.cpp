/*
 * Keeps vertices and indices in two GPU buffers, each with its own list of free ranges. keep()
 * takes a range from both, growing a buffer that has no gap large enough, then writes the data.
 * release() only queues a range with the current frame number, and end_frame() later puts it back
 * in the free lists. Growing replaces the buffer object, so the vertex array has to be attached
 * again before the next draw. All of it needs the GL context current.
 */
#include "engine/render/GLRetainedBuffer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace engine {
namespace {

constexpr std::uint32_t INITIAL_VERTICES = 1u << 16;
constexpr std::uint32_t INITIAL_INDICES = 3u << 15;

}  // namespace

// Attribute pointers record the buffer bound to GL_ARRAY_BUFFER at the time of the call, so this
// has to run again whenever that buffer is replaced.
void bind_canvas_vertex_layout() {
    constexpr GLsizei stride = sizeof(CanvasVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CanvasVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CanvasVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CanvasVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CanvasVertex, ru)));
    glEnableVertexAttribArray(4);
    glVertexAttribIPointer(4, 4, GL_UNSIGNED_INT, stride, reinterpret_cast<void*>(offsetof(CanvasVertex, params)));
}

// Takes the first gap that is large enough and leaves its tail free: with gaps {0: 10, 50: 30},
// take(20) returns 50 and leaves {0: 10, 70: 10}.
std::optional<std::uint32_t> GLRetainedBuffer::Space::take(std::uint32_t count) {
    for (auto it = free.begin(); it != free.end(); ++it) {
        if (it->second < count) continue;
        const std::uint32_t at = it->first, left = it->second - count;
        free.erase(it);
        if (left > 0) free.emplace(at + count, left);
        return at;
    }
    return std::nullopt;
}

// Merges with the gap after and the gap before, so that a later large request can use them as one.
// With {0: 10, 20: 5}, give(10, 10) first joins the gap at 20 to make 15 elements, then the one at
// 0, leaving {0: 25}.
void GLRetainedBuffer::Space::give(std::uint32_t offset, std::uint32_t count) {
    if (count == 0) return;
    auto next = free.lower_bound(offset);
    if (next != free.end() && offset + count == next->first) {
        count += next->second;
        next = free.erase(next);
    }
    if (next != free.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == offset) {
            prev->second += count;
            return;
        }
    }
    free.emplace(offset, count);
}

bool GLRetainedBuffer::Space::grow(std::uint32_t count, std::size_t max_elements) {
    // At least doubles, and adds no less than `count`, so a take() of `count` right after
    // succeeds: from 65536 with 100000 asked, it becomes 165536. Over the limit it returns with
    // nothing changed.
    const std::size_t wanted = std::max<std::size_t>(std::size_t{capacity} * 2, std::size_t{capacity} + count);
    if (wanted > max_elements) return false;
    const auto grown = static_cast<std::uint32_t>(wanted);
    GLuint bigger = 0;
    glGenBuffers(1, &bigger);
    // The copy targets are not part of vertex array state, so the bound array's index buffer stays
    // as it is.
    glBindBuffer(GL_COPY_WRITE_BUFFER, bigger);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(grown * element), nullptr, GL_STATIC_DRAW);
    if (capacity > 0) {
        glBindBuffer(GL_COPY_READ_BUFFER, id);
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0,
                            static_cast<GLsizeiptr>(capacity * element));
    }
    glDeleteBuffers(1, &id);
    id = bigger;
    // `capacity` is still the old one here: the new tail starts there, and joins a gap that
    // reached the old end.
    give(capacity, grown - capacity);
    capacity = grown;
    return true;
}

void GLRetainedBuffer::Space::write(std::uint32_t offset, const void* data, std::size_t bytes) const {
    glBindBuffer(GL_COPY_WRITE_BUFFER, id);
    // Nothing still drawn reads this range (released ranges wait): write without waiting.
    void* out = glMapBufferRange(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset * element),
                                 static_cast<GLsizeiptr>(bytes),
                                 GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (out) {
        std::memcpy(out, data, bytes);
        glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    } else {
        glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset * element), static_cast<GLsizeiptr>(bytes),
                        data);
    }
}

GLRetainedBuffer::GLRetainedBuffer() {
    _vertices.target = GL_ARRAY_BUFFER;
    _vertices.element = sizeof(CanvasVertex);
    _indices.target = GL_ELEMENT_ARRAY_BUFFER;
    _indices.element = sizeof(std::uint32_t);
    glGenVertexArrays(1, &_vao);
    _vertices.grow(INITIAL_VERTICES, INITIAL_VERTICES);
    _indices.grow(INITIAL_INDICES, INITIAL_INDICES);
    attach_vertices();
}

GLRetainedBuffer::~GLRetainedBuffer() {
    glDeleteBuffers(1, &_vertices.id);
    glDeleteBuffers(1, &_indices.id);
    glDeleteVertexArrays(1, &_vao);
}

void GLRetainedBuffer::attach_vertices() const {
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices.id);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices.id);
    bind_canvas_vertex_layout();
}

std::optional<RetainedStore::Range> GLRetainedBuffer::keep(std::span<const CanvasVertex> vertices,
                                                           std::span<const std::uint32_t> indices) {
    if (vertices.empty() || indices.empty()) return std::nullopt;
    const auto nv = static_cast<std::uint32_t>(vertices.size()), ni = static_cast<std::uint32_t>(indices.size());
    // The cap is shared: a buffer may grow into what the other does not use.
    auto room = [this](const Space& own, const Space& other) {
        const std::size_t used_other = std::size_t{other.capacity} * other.element;
        return used_other >= MAX_BYTES ? 0 : (MAX_BYTES - used_other) / own.element;
    };
    std::optional<std::uint32_t> v = _vertices.take(nv);
    bool moved = false;
    if (!v && _vertices.grow(nv, room(_vertices, _indices))) {
        v = _vertices.take(nv);
        moved = true;
    }
    if (!v) return std::nullopt;
    std::optional<std::uint32_t> i = _indices.take(ni);
    if (!i && _indices.grow(ni, room(_indices, _vertices))) {
        i = _indices.take(ni);
        moved = true;
    }
    // Runs even when the indices found no room: the vertex buffer may already have been replaced,
    // and the array must not go on using the deleted one.
    if (moved) {
        // Building happens amid a view's draws: leave the vertex array that was bound.
        GLint bound = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
        attach_vertices();
        glBindVertexArray(static_cast<GLuint>(bound));
    }
    if (!i) {
        _vertices.give(*v, nv);
        return std::nullopt;
    }
    // Indices are stored from the buffer's start, so items kept one after the other draw as one range.
    _scratch.resize(indices.size());
    // Adds the vertex offset: index 2 of an item whose vertices start at 100 is stored as 102.
    for (std::size_t k = 0; k < indices.size(); ++k) _scratch[k] = indices[k] + *v;
    _vertices.write(*v, vertices.data(), vertices.size_bytes());
    _indices.write(*i, _scratch.data(), indices.size_bytes());
    return Range{*v, nv, *i, ni, 0};
}

void GLRetainedBuffer::release(const Range& range) {
    if (range.vertex_count == 0 && range.index_count == 0) return;
    _released.push_back({range, _frame});
}

void GLRetainedBuffer::end_frame() {
    ++_frame;
    // A range released at frame 5 goes back when the counter reaches 8, at the third end_frame()
    // after.
    std::erase_if(_released, [this](const Released& r) {
        if (_frame - r.frame < REUSE_AFTER_FRAMES) return false;
        _vertices.give(r.range.first_vertex, r.range.vertex_count);
        _indices.give(r.range.first_index, r.range.index_count);
        return true;
    });
}

std::uint64_t GLRetainedBuffer::bytes() const {
    return std::uint64_t{_vertices.capacity} * _vertices.element + std::uint64_t{_indices.capacity} * _indices.element;
}

}  // namespace engine
