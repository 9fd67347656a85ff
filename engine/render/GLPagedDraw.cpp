// Draws over several atlas pages (BatchState::extra): each page on its own unit, the
// vertices naming theirs.
#include <vector>

#include "engine/render/GLBackend.h"

namespace engine {
unsigned GLBackend::bind_extra_pages(const BatchState& state) {
    unsigned pending = _picture_pending ? 1u : 0u;
    unsigned pages = 1;
    for (std::size_t k = 0; k < BatchState::EXTRA_PAGES; ++k) {
        const ExtraPage& page = state.extra[k];
        const int unit = FIRST_EXTRA_UNIT + static_cast<int>(k);
        // A unit the draw leaves unused holds the white picture, so the driver's build of the
        // program depends on the draw's own pages only (and a warm-up can meet it).
        _picture_pending = false;
        bind_texture(page.texture, unit);
        if (_picture_pending) pending |= 1u << (k + 1);
        if (page.texture) pages |= 1u << (k + 1);
        glBindSampler(static_cast<GLuint>(unit),
                      page.filter == TextureFilter::NEAREST ? _sampler_nearest : _sampler_linear);
    }
    glActiveTexture(GL_TEXTURE0);
    _picture_pending = pending == pages;
    return _picture_pending ? 0u : pending;
}

void GLBackend::draw_ready_pages(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices,
                                 std::size_t voffset, unsigned pending) {
    // Rare (a page's first upload spread over frames): the other pages' triangles still show.
    std::vector<std::uint32_t> ready;
    ready.reserve(indices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t page = vertices[indices[i]].params[ExtraPage::PARAM];
        if (pending & (1u << page)) continue;
        ready.insert(ready.end(), indices.begin() + static_cast<std::ptrdiff_t>(i),
                     indices.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
    if (ready.empty()) return;
    const std::size_t ioffset = stream(_indices, ready.data(), ready.size() * sizeof(std::uint32_t),
                                       sizeof(std::uint32_t));
    glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(ready.size()), GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(ioffset),
                             static_cast<GLint>(voffset / sizeof(CanvasVertex)));
}

}  // namespace engine
