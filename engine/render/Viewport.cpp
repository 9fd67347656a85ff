/*
 * Holds one view's settings and works out which source applies at each read: the camera's
 * transform or the stored one, a given world or its own. The camera and the cover are kept as
 * references and tested whenever asked for, so one that is disabled, hidden or out of the tree
 * simply stops counting. The texture's size follows the view's.
 */
#include "engine/render/Viewport.h"

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Camera2D.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/ViewportTexture.h"
#include "engine/render/World2D.h"

namespace engine {

Viewport::Viewport(std::string name)
    : Node(std::move(name)), _world(std::make_shared<World2D>(this)), _texture(std::make_shared<ViewportTexture>()) {
    _texture->set_size_without_upload(_size);
}

Viewport::~Viewport() = default;

// The first call makes the view and gives the tree ownership; later calls find that one, so the
// returned pointer is not the caller's to delete.
Viewport* Viewport::of_tree(SceneTree* tree) {
    if (!tree) return nullptr;
    if (auto* view = dynamic_cast<Viewport*>(tree->get_root_view())) return view;
    auto view = std::make_unique<Viewport>("RootView");
    Viewport* raw = view.get();
    // The root view draws the whole tree: its world is the tree's root node.
    raw->_world = std::make_shared<World2D>(tree);
    tree->set_root_view(std::move(view));
    return raw;
}

void Viewport::set_size(Vector2i size) {
    // A size of (0, 600) becomes (1, 600). The texture is resized before the signal, so listeners
    // see both sizes agree.
    size = {std::max(size.x, 1), std::max(size.y, 1)};
    if (size == _size) return;
    _size = size;
    _texture->set_size_without_upload(size);
    size_changed.emit();
}

Rect2 Viewport::get_world_visible_rect() const {
    // With a canvas scaled by 2, a 1152 x 648 view shows 576 x 324 world units.
    return get_canvas_transform().affine_inverse().xform_rect(get_visible_rect());
}

Transform2D Viewport::get_canvas_transform() const {
    // The camera wins over the stored transform, which is kept and applies again once no camera
    // does.
    if (const Camera2D* camera = get_camera_2d()) return camera->canvas_transform_for(_size.to_float());
    return _canvas_transform;
}

void Viewport::set_canvas_cull_mask_bit(int bit, bool on) {
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such bits are
    // ignored.
    if (bit < 0 || bit > 31) return;
    if (on) _cull_mask |= 1u << bit;
    else _cull_mask &= ~(1u << bit);
}

bool Viewport::get_canvas_cull_mask_bit(int bit) const {
    return bit >= 0 && bit <= 31 && (_cull_mask & (1u << bit)) != 0;
}

void Viewport::set_default_texture_filter(TextureFilter filter) {
    // The default is where inheriting ends, so PARENT_NODE cannot be stored.
    _default_filter = filter == TextureFilter::PARENT_NODE ? TextureFilter::LINEAR : filter;
}

void Viewport::set_world_2d(std::shared_ptr<World2D> world) {
    // Null gives the view a fresh world of its own.
    _world = world ? std::move(world) : std::make_shared<World2D>(this);
}

Camera2D* Viewport::get_camera_2d() const {
    // The cast relies on _set_current_camera being the only place that stores a node here.
    auto* camera = static_cast<Camera2D*>(_camera.get());
    return camera && camera->is_inside_tree() && camera->is_enabled() ? camera : nullptr;
}

void Viewport::_set_current_camera(Camera2D* camera) { _camera = camera; }

void Viewport::set_opaque_cover(const CanvasLayer* cover) { _cover = cover; }

const CanvasLayer* Viewport::get_opaque_cover() const {
    const auto* cover = static_cast<const CanvasLayer*>(_cover.get());
    return cover && cover->is_inside_tree() && cover->is_visible() ? cover : nullptr;
}

void Viewport::_clear_camera(const Camera2D* camera) {
    // A camera that was already replaced must not unset its successor.
    if (_camera.get() == camera) _camera = ObjectRef<Node>{};
}

}  // namespace engine
