#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Batcher.h"
#include "engine/render/CanvasGeometry.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/DrawnQuads.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/GLBackend.h"
#include "engine/render/LightPass.h"
#include "engine/render/RecordingCanvas.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RetainedItems.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/ShaderWarmUp.h"
#include "engine/render/SubViewport.h"
#include "engine/render/Viewport.h"
#include "engine/render/ViewportTexture.h"

namespace engine {
namespace {

// A frame's step this long (half a frame at 60 a second) leaves no room for large new storage.
constexpr double BUSY_STEP_USEC = 8000.0;

double now_usec() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count()) / 1000.0;
}

int view_depth(const Node* node) {
    int depth = 0;
    for (const Node* n = node->get_parent(); n; n = n->get_parent())
        if (dynamic_cast<const Viewport*>(n)) ++depth;
    return depth;
}

std::string gl_string(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

}  // namespace

struct Renderer::Impl {
    RenderContext* context = nullptr;
    std::shared_ptr<GLBackend> gl;
    std::size_t upload_share = SplitUploads::UNLIMITED;  // while the root view spreads new pictures
    std::unique_ptr<ShaderWarmUp> warm;  // goes before the backend it draws in
    Batcher batcher;
    CanvasGeometry geometry{batcher};
    CanvasDrawList list;
    LightPass lights;
    RenderStats stats;
    RenderInfo info;
    SceneTree* tree = nullptr;
    ObjectRef<Node> tree_alive;  // the tree's root view: gone once the tree is
    ConnectionId connection = 0;
    ObjectRef<Node> last_root;
    double time = 0.0;
    bool time_pinned = false;
    // Skipping repeated frames: the root view's batches are recorded before anything is drawn.
    bool skip_repeated = false;
    FrameRecorder recorder;
    Batcher record_batcher{
        [this](const BatchState& s, std::span<const CanvasVertex> v, std::span<const std::uint32_t> i) {
            recorder.record(s, v, i);
        },
        [this](const BatchState& s, const RetainedPlacement& p, std::span<const RetainedSpan> spans) {
            recorder.record_retained(s, p, spans);
        }};
    // Items whose drawing seldom changes, kept in the GL backend's buffers (none without GL).
    std::unique_ptr<RetainedItems> retained;
    CanvasGeometry record_geometry{record_batcher};
    // What each view last showed. A picture that keeps changing is drawn directly (no copy, no
    // signature) and only looked at again now and then, so a moving scene does not pay for the
    // comparison every frame.
    struct Shown {
        std::uint64_t signature = 0;  // 0: drawn without a signature
        int repeated_in_a_row = 0;
        int changed_in_a_row = 0;
        int direct_frames = 0;
        std::uint64_t seen = 0;  // the last frame that looked at it
        // The window: its kept picture is its own back buffer (RenderContext::keeps_back_buffer),
        // not the view's picture.
        bool kept_in_window = false;
        // An off-screen view: what it last drew, so a change redraws only where it shows.
        std::unique_ptr<FrameRecorder> drawn;
        Vector2i size;
        std::uint64_t clear = 0;
        const Texture* picture = nullptr;
        std::optional<Rect2i> part;  // the drawn part it was last drawn under
    };
    std::unordered_map<InstanceId, Shown> shown;
    // Where each off-screen view's picture changed in its last redraw (nullopt: all of it), by
    // the picture's change counts before and after: a view sampling it redraws only there.
    struct Redrawn {
        std::uint64_t from = 0, to = 0;
        std::optional<std::vector<Rect2>> where;
    };
    std::unordered_map<const Texture*, Redrawn> redrawn;
    // Above this share of its area a change redraws the whole view.
    static constexpr float PART_OF_VIEW = 0.6f;
    // A change is drawn again in at most this many scissored parts.
    static constexpr std::size_t MOST_PARTS = 4;
    std::uint64_t frames_seen = 0;
    // While kept: the quads of the frame being drawn, and of the last one that drew any.
    std::unique_ptr<DrawnQuads> quads_drawing, quads_drawn;

    Impl() : batcher(Batcher::Submit{}) {}

    void use_gl(std::shared_ptr<GLBackend> backend) {
        gl = std::move(backend);
        GLBackend* raw = gl.get();
        batcher = Batcher(
            [raw](const BatchState& s, std::span<const CanvasVertex> v, std::span<const std::uint32_t> i) {
                raw->submit(s, v, i);
            },
            [raw](const BatchState& s, const RetainedPlacement& p, std::span<const RetainedSpan> spans) {
                raw->submit_retained(s, p, spans);
            });
        retained = std::make_unique<RetainedItems>(gl->retained_store());
    }

    ~Impl() { retained.reset(); }  // before the backend whose buffer holds the kept spans

    // Draws the view's items through `into`: kept spans where an item has them, else streamed.
    // With `seen_from`, the items of lower layers are drawn unseen (GLBackend::set_unseen).
    void draw_items(const std::vector<DrawItem>& items, CanvasGeometry& with, Batcher& into, bool snap,
                    std::optional<int> seen_from = std::nullopt) {
        if (retained) retained->reset_counts();
        bool unseen = seen_from.has_value();
        for (std::size_t i = 0; i < items.size(); ++i) {
            DrawItem item = items[i];
            if (seen_from && gl && (item.layer < *seen_from) != unseen) {
                into.flush();
                unseen = !unseen;
                gl->set_unseen(unseen);
            }
            lights.apply(item, i);
            if (retained && retained->draw(item, into, snap)) continue;
            with.draw_item(item);
        }
        if (unseen && gl) {
            into.flush();
            gl->set_unseen(false);
        }
    }

    void count_items(RenderStats& frame, const CanvasGeometry& with) const {
        const GeometryCounts& streamed = with.counts();
        const RetainedItems::Counts kept = retained ? retained->counts() : RetainedItems::Counts{};
        frame.objects += streamed.items + kept.items;
        frame.primitives += streamed.triangles + kept.triangles;
        frame.commands += streamed.commands + kept.commands;
        frame.retained_items += kept.items;
        frame.retained_builds += kept.builds;
    }

    // The root view is drawn straight into the window unless a shader of the frame copies
    // the screen (it needs the view's own picture); a capture draws it into its target.
    bool root_to_window = false;
    // Where the window's frame was drawn again straight into a back buffer it keeps (empty: all of it).
    std::vector<Rect2i> window_parts;

    // The window keeps its own picture: a change is drawn straight into its back buffer, and
    // only the changed parts are shown (no copy of a whole picture every frame).
    [[nodiscard]] bool window_keeps(const Viewport& view, const std::vector<DrawItem>& items) const {
        return context && context->keeps_back_buffer() && context->get_drawable_size() == view.get_size() &&
               window_can_take(items);
    }

    [[nodiscard]] bool window_can_take(const std::vector<DrawItem>& items) const {
        if (!gl || !context || !context->has_window()) return false;
        const Material* last = nullptr;
        for (const DrawItem& item : items) {
            if (!item.material || item.material == last) continue;
            last = item.material;
            if (gl->reads_screen(dynamic_cast<const ShaderMaterial*>(item.material))) return false;
        }
        return true;
    }

    // `direct`: the root view is drawn straight into the window; else into its own picture, which
    // the window is given a copy of, so the next frame can draw again only where it changed.
    void begin_gl_view(Viewport& view, bool root, bool direct, const Rect2i* only = nullptr) {
        if (root) root_to_window = direct;
        gl->begin_view(view, time, direct, direct ? context->get_drawable_size() : Vector2i{}, only);
    }

    // The parts of a view to draw again: nullopt for all of it, none when what changed does not show.
    std::optional<std::vector<Rect2i>> parts_to_redraw(const Shown& last, Vector2i size, std::uint64_t clear) const {
        // A picture still on its way was left out of the last drawing: all of it is drawn again.
        if (!last.drawn || last.size != size || last.clear != clear || !recorder.repeatable() || !lights.maps().empty() ||
            (gl && gl->uploads_pending() > 0))
            return std::nullopt;
        const auto where = recorder.changed_parts(
            *last.drawn,
            [this](const Texture* picture, std::uint64_t from, std::uint64_t to) -> std::optional<std::vector<Rect2>> {
                const auto it = redrawn.find(picture);
                if (it == redrawn.end() || it->second.from != from || it->second.to != to) return std::nullopt;
                return it->second.where;
            },
            MOST_PARTS);
        if (!where) return std::nullopt;
        std::vector<Rect2i> parts;
        float covered = 0.0f;
        for (const Rect2& one : *where) {
            const Rect2 inside = one.intersection(Rect2{Vector2{}, size.to_float()});
            if (!inside.has_area()) continue;
            const Vector2i low{static_cast<int>(std::floor(inside.position.x)),
                               static_cast<int>(std::floor(inside.position.y))};
            const Vector2i high{static_cast<int>(std::ceil(inside.end().x)), static_cast<int>(std::ceil(inside.end().y))};
            parts.push_back(Rect2i{low, high - low});
            covered += static_cast<float>(parts.back().size.x) * static_cast<float>(parts.back().size.y);
        }
        if (covered > PART_OF_VIEW * static_cast<float>(size.x) * static_cast<float>(size.y)) return std::nullopt;
        return parts;
    }

    // Every part of `parts`, or the whole view, from the recording.
    void replay_recorded(Viewport& view, bool root, const std::vector<Rect2i>* parts, bool direct) {
        const auto submit = [this](const BatchState& s, std::span<const CanvasVertex> v,
                                   std::span<const std::uint32_t> i) { gl->submit(s, v, i); };
        const auto submit_retained = [this](const BatchState& s, const RetainedPlacement& p,
                                            std::span<const RetainedSpan> spans) { gl->submit_retained(s, p, spans); };
        if (!parts) {
            begin_gl_view(view, root, direct);
            gl->render_light_maps(lights);
            recorder.replay(submit, submit_retained);
            gl->end_view();
            return;
        }
        for (const Rect2i& part : *parts) {
            begin_gl_view(view, root, direct, &part);
            recorder.replay_part(Rect2{part.position.to_float(), part.size.to_float()}, submit, submit_retained);
            gl->end_view();
        }
    }

    // The part of an off-screen view that is drawn, inside the view (nullopt: all of it).
    static std::optional<Rect2i> drawn_part(const Viewport& view, bool root) {
        const auto* sub = root ? nullptr : dynamic_cast<const SubViewport*>(&view);
        if (!sub || !sub->get_drawn_part()) return std::nullopt;
        return sub->get_drawn_part()->intersection(Rect2i{Vector2i{}, view.get_size()});
    }

    // `parts` (nullopt: all of the view) kept inside the view's drawn part; a drawn part that moved
    // since the view was last drawn leaves pixels of older frames in what it takes in: all of it.
    static std::optional<std::vector<Rect2i>> within_part(std::optional<std::vector<Rect2i>> parts,
                                                          const std::optional<Rect2i>& part,
                                                          const std::optional<Rect2i>& last) {
        if (!part) return last ? std::nullopt : parts;
        if (!parts || part != last) return std::vector<Rect2i>{*part};
        std::vector<Rect2i> inside;
        for (const Rect2i& one : *parts)
            if (const Rect2i in = one.intersection(*part); in.has_area()) inside.push_back(in);
        return inside;
    }

    // `seen_from`: only the items of that layer and above write pixels (a cover hides the rest).
    void render_view(Viewport& view, RenderStats& frame, bool root = false, std::optional<int> seen_from = std::nullopt) {
        const double start = now_usec();
        list.build(view);
        geometry.set_snap_vertices(view.is_snap_2d_vertices_to_pixel());
        geometry.reset_counts();
        batcher.reset_counts();
        lights.prepare(view, list.items());
        // A view unseen all over is not even cleared; the root is, under its cover.
        if (gl && seen_from == std::numeric_limits<int>::max()) gl->set_unseen(true);
        const std::optional<Rect2i> part = drawn_part(view, root);
        if (gl) begin_gl_view(view, root, root && window_can_take(list.items()), part ? &*part : nullptr);
        if (gl && seen_from) gl->set_unseen(true);
        if (gl) gl->render_light_maps(lights);
        draw_items(list.items(), geometry, batcher, view.is_snap_2d_vertices_to_pixel(), seen_from);
        batcher.flush();
        if (gl) gl->end_view();
        frame.draw_calls += batcher.draw_calls() + lights.draw_calls();
        frame.texture_switches += batcher.texture_changes();
        frame.material_switches += batcher.material_changes();
        count_items(frame, geometry);
        frame.lights += lights.lights_in_view();
        frame.light_maps += lights.maps().size();
        ++frame.views;
        if (!root) view.get_texture()->mark_redrawn();
        view._set_render_cpu_usec(now_usec() - start);
    }

    // A view when repeated pictures may be skipped; false when it was not drawn. A skipped
    // off-screen view keeps its picture in its texture; the window keeps the root's.
    bool render_recorded(Viewport& view, RenderStats& frame, bool root) {
        Shown& last = shown[view.get_instance_id()];
        last.seen = frames_seen;
        // Off-screen views are always compared: a change there often redraws only a part. The
        // window is drawn straight in, without comparing, after frames that changed all over.
        if (root && last.changed_in_a_row >= CHANGED_BEFORE_DIRECT && last.direct_frames < DIRECT_FRAMES_BETWEEN_LOOKS) {
            ++last.direct_frames;
            last.signature = 0;
            last.drawn.reset();  // its kept picture is behind the window's now
            last.kept_in_window = false;
            render_view(view, frame, root);
            return true;
        }
        if (last.changed_in_a_row >= CHANGED_BEFORE_DIRECT) {
            // A look: this frame and the next are compared, so a picture that came to rest is seen.
            last.changed_in_a_row = CHANGED_BEFORE_DIRECT - 2;
            last.direct_frames = 0;
        }
        const double start = now_usec();
        list.build(view);
        record_geometry.set_snap_vertices(view.is_snap_2d_vertices_to_pixel());
        record_geometry.reset_counts();
        record_batcher.reset_counts();
        recorder.clear();
        recorder.set_time(time);
        lights.prepare(view, list.items());
        draw_items(list.items(), record_geometry, record_batcher, view.is_snap_2d_vertices_to_pixel());
        record_batcher.flush();
        const Vector2i size = view.get_size();
        const Color clear = view.has_transparent_background() ? Color{0, 0, 0, 0} : view.get_clear_color();
        recorder.note(static_cast<std::uint64_t>(size.x) << 32 | static_cast<std::uint32_t>(size.y));
        recorder.note(static_cast<std::uint64_t>(clear.to_rgba32()));
        const std::optional<Rect2i> part = drawn_part(view, root);
        if (part) {
            recorder.note(static_cast<std::uint64_t>(static_cast<std::uint32_t>(part->position.x)) << 32 |
                          static_cast<std::uint32_t>(part->position.y));
            recorder.note(static_cast<std::uint64_t>(static_cast<std::uint32_t>(part->size.x)) << 32 |
                          static_cast<std::uint32_t>(part->size.y));
        }
        // Only the window can lose its picture (uncovered): it alone is painted again now and then.
        // A frame that left a new picture out is drawn again: the picture shows once it is all there.
        const bool same = recorder.repeatable() && lights.maps().empty() && !(gl && gl->uploads_pending() > 0) &&
                          recorder.signature() == last.signature;
        // The window is given its kept picture again now and then: it may have lost what it showed.
        const bool show_kept = same && root && last.repeated_in_a_row >= MAX_REPEATED_FRAMES && last.drawn;
        const bool repeat = same && (!root || last.repeated_in_a_row < MAX_REPEATED_FRAMES);
        frame.draw_calls += record_batcher.draw_calls() + lights.draw_calls();
        frame.texture_switches += record_batcher.texture_changes();
        frame.material_switches += record_batcher.material_changes();
        count_items(frame, record_geometry);
        frame.lights += lights.lights_in_view();
        frame.light_maps += lights.maps().size();
        ++frame.views;
        if (show_kept) {
            last.repeated_in_a_row = 0;
            root_to_window = last.kept_in_window;
            view._set_render_cpu_usec(now_usec() - start);
            return true;
        }
        if (repeat) {
            ++last.repeated_in_a_row;
            last.changed_in_a_row = 0;
            if (root) frame.repeated = true;
            else ++frame.repeated_views;
            view._set_render_cpu_usec(now_usec() - start);
            return false;
        }
        const std::uint64_t clear_key = static_cast<std::uint64_t>(clear.to_rgba32());
        // The picture kept where this frame is drawn (the window's back buffer, or the view's
        // own) must be the one drawn last for a part to be drawn alone.
        const bool in_window = root && window_keeps(view, list.items());
        const std::optional<std::vector<Rect2i>> changed =
            last.kept_in_window == in_window ? parts_to_redraw(last, size, clear_key) : std::nullopt;
        const std::optional<std::vector<Rect2i>> parts = within_part(changed, part, last.part);
        // Only frames drawn again all over lead the window to be drawn without comparing.
        if (recorder.signature() != last.signature && !(root && parts)) ++last.changed_in_a_row;
        else if (parts) last.changed_in_a_row = 0;
        if (parts && parts->empty()) {
            // Nothing that shows changed: the picture stands, under the new signature (the
            // window is given it again now and then, as for a frame that did not change).
            last.signature = recorder.signature();
            std::swap(*last.drawn, recorder);  // cleared before the next recording
            view._set_render_cpu_usec(now_usec() - start);
            if (root && ++last.repeated_in_a_row > MAX_REPEATED_FRAMES) {
                last.repeated_in_a_row = 0;
                root_to_window = last.kept_in_window;
                return true;
            }
            if (root) frame.repeated = true;
            else ++frame.repeated_views;
            return false;
        }
        // The window takes it straight when it keeps its picture (its items were looked at for that).
        replay_recorded(view, root, parts ? &*parts : nullptr, in_window);
        last.kept_in_window = in_window && root_to_window;
        if (last.kept_in_window && parts) window_parts = *parts;
        last.signature = recorder.repeatable() ? recorder.signature() : 0;
        last.repeated_in_a_row = 0;
        if (!last.drawn) last.drawn = std::make_unique<FrameRecorder>();
        std::swap(*last.drawn, recorder);  // cleared before the next recording
        last.size = size;
        last.clear = clear_key;
        last.part = part;
        if (root) {
            if (parts) frame.window_parts = parts->size();
        } else {
            ViewportTexture* picture = view.get_texture().get();
            Redrawn& change = redrawn[picture];
            change.from = picture->get_version();
            picture->mark_redrawn();
            change.to = picture->get_version();
            change.where = std::nullopt;
            if (parts) {
                change.where.emplace();
                for (const Rect2i& part : *parts) change.where->push_back(Rect2{part.position.to_float(), part.size.to_float()});
            }
            last.picture = picture;
            if (changed && parts) ++frame.partly_redrawn_views;
        }
        view._set_render_cpu_usec(now_usec() - start);
        return true;
    }

    // Forgets the views that were not looked at this frame (gone, or not drawn).
    void forget_unseen_views() {
        std::erase_if(shown, [this](const auto& entry) {
            if (entry.second.seen == frames_seen) return false;
            redrawn.erase(entry.second.picture);
            return true;
        });
    }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

Renderer::~Renderer() { detach(); }

std::unique_ptr<Renderer> Renderer::create_recording() {
    return std::unique_ptr<Renderer>(new Renderer(std::make_unique<Impl>()));
}

std::unique_ptr<Renderer> Renderer::create_gl(RenderContext& context, std::string* error) {
    auto backend = std::make_shared<GLBackend>();
    if (!backend->init(error)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->context = &context;
    impl->use_gl(std::move(backend));
    impl->info.renderer_name = gl_string(GL_RENDERER);
    impl->info.adapter_name = gl_string(GL_VENDOR);
    impl->info.api_version = gl_string(GL_VERSION);
    impl->info.gpu = true;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

void Renderer::attach(SceneTree& tree) {
    detach();
    _impl->tree = &tree;
    Viewport* root = Viewport::of_tree(&tree);
    _impl->tree_alive = root;
    // Services that report the renderer at start read it before the first frame is drawn.
    root->_publish_render(root->get_render_stats(), _impl->info);
    _impl->connection = tree.draw_frame.connect([this, &tree] { draw_frame(tree); });
}

void Renderer::detach() {
    if (_impl->tree && _impl->tree_alive.get()) _impl->tree->draw_frame.disconnect(_impl->connection);
    _impl->tree = nullptr;
}

void Renderer::draw_frame(SceneTree& tree) {
    Viewport* root = Viewport::of_tree(&tree);
    _impl->last_root = root;
    if (!_impl->time_pinned) _impl->time = tree.get_time();
    root->frame_pre_draw.emit();
    const double start = now_usec();
    if (_impl->gl) {
        _impl->gl->set_upload_frame_bytes(root->spreads_new_pictures() ? _impl->upload_share : SplitUploads::UNLIMITED);
        // Spread, a frame whose step took half its time starts no large new picture (SplitUploads::busy_frame).
        if (tree.get_last_process_usec() + tree.get_last_physics_usec() >= BUSY_STEP_USEC) _impl->gl->upload_frame_busy();
    }
    // Before the warm-up: its window looks are drawn into the framebuffer the window's frames go to.
    if (_impl->gl) _impl->gl->set_window_framebuffer(_impl->context ? _impl->context->window_framebuffer() : 0);
    if (_impl->warm && _impl->gl) {
        _impl->warm->step(*_impl->gl);
        _impl->info.warm_up_left = _impl->warm->left();
        if (_impl->info.warm_up_left == 0) _impl->warm.reset();
    }
    if (_impl->quads_drawing) _impl->quads_drawing->clear();
    RenderStats frame;
    frame.frame = _impl->stats.frame + 1;
    _impl->window_parts.clear();
    if (_impl->gl) _impl->gl->begin_gpu_timer();

    // Off-screen views first, deepest first, so a view can show another's picture.
    std::vector<SubViewport*> views;
    for (Node* node : tree.get_nodes_in_group(SubViewport::GROUP))
        if (auto* view = dynamic_cast<SubViewport*>(node); view && view->wants_redraw()) views.push_back(view);
    std::stable_sort(views.begin(), views.end(),
                     [](const Node* a, const Node* b) { return view_depth(a) > view_depth(b); });
    const bool skipping = _impl->skip_repeated && _impl->gl;
    ++_impl->frames_seen;
    // Under an opaque cover the world is drawn unseen, each view straight (not recorded): what it
    // last showed is forgotten at the end of the frame, so it is drawn whole once the cover goes.
    const CanvasLayer* cover = _impl->gl ? root->get_opaque_cover() : nullptr;
    const auto unseen = [cover](const SubViewport& view) {
        return cover && view.get_update_mode() == SubViewport::UpdateMode::ALWAYS && !cover->is_ancestor_of(&view);
    };
    for (SubViewport* view : views) {
        if (unseen(*view)) {
            _impl->render_view(*view, frame, false, std::numeric_limits<int>::max());
        } else if (skipping) {
            _impl->render_recorded(*view, frame, false);
        } else {
            _impl->render_view(*view, frame);
        }
        view->_mark_drawn();
    }
    bool drawn = true;
    if (cover) {
        _impl->render_view(*root, frame, true, cover->get_layer());
    } else if (skipping) {
        drawn = _impl->render_recorded(*root, frame, true);
    } else {
        _impl->render_view(*root, frame, true);
    }
    if (skipping) _impl->forget_unseen_views();

    if (_impl->gl) {
        frame.gpu_usec = _impl->gl->end_gpu_timer();
        if (drawn) {
            const double presenting = now_usec();
            _impl->gl->present(*root, *_impl->context, _impl->root_to_window, _impl->window_parts);
            frame.present_usec = now_usec() - presenting;
        }
        frame.drawn_to_window = drawn && _impl->root_to_window;
        _impl->gl->collect_targets();
        _impl->gl->end_frame();
        _impl->retained->end_frame();
        frame.texture_bytes = _impl->gl->texture_bytes();
        _impl->info.uploads_pending = _impl->gl->uploads_pending();
        frame.buffer_bytes = _impl->gl->buffer_bytes();
    }
    frame.nodes = tree.get_node_count();
    frame.cpu_usec = now_usec() - start;
    // A frame that drew nothing (a tool's closing one) leaves the last that drew: a floor of no quads says nothing.
    if (_impl->quads_drawing && !_impl->quads_drawing->empty()) std::swap(*_impl->quads_drawing, *_impl->quads_drawn);
    _impl->stats = frame;
    root->_publish_render(frame, _impl->info);
    root->frame_post_draw.emit();
}

void Renderer::render_view(Viewport& view) {
    RenderStats scratch;
    _impl->render_view(view, scratch);
}

Image Renderer::capture_frame() {
    Viewport* root = static_cast<Viewport*>(_impl->last_root.get());
    if (!root || !_impl->gl) return Image{};
    if (_impl->root_to_window) {
        // The window holds the picture: draw the same frame again into the view's own target.
        RenderStats scratch;
        _impl->render_view(*root, scratch);
    }
    return root->get_texture()->get_image();
}

const RenderStats& Renderer::get_stats() const { return _impl->stats; }

void Renderer::finish() {
    if (_impl->gl) glFinish();
}
const RenderInfo& Renderer::get_info() const { return _impl->info; }
bool Renderer::is_gpu() const { return _impl->gl != nullptr; }
void Renderer::set_time(double seconds) {
    _impl->time = seconds;
    _impl->time_pinned = true;
}
void Renderer::forget_shown() {
    if (Node* root = _impl->last_root.get()) _impl->shown.erase(root->get_instance_id());
}
void Renderer::set_skip_repeated_frames(bool skip) {
    _impl->skip_repeated = skip;
    _impl->shown.clear();
}
void Renderer::warm_up(std::vector<WarmUpLook> looks) {
    if (!_impl->gl || looks.empty()) return;
    _impl->warm = std::make_unique<ShaderWarmUp>(std::move(looks), _impl->context && _impl->context->has_window());
    _impl->info.warm_up_left = _impl->warm->left();
}
std::size_t Renderer::warm_up_left() const { return _impl->warm ? _impl->warm->left() : 0; }
std::size_t Renderer::uploads_pending() const { return _impl->gl ? _impl->gl->uploads_pending() : 0; }
void Renderer::set_upload_frame_bytes(std::size_t bytes) { _impl->upload_share = bytes; }
std::uint64_t Renderer::programs_built() const { return _impl->gl ? _impl->gl->programs_built() : 0; }
std::size_t Renderer::looks_drawn() const { return _impl->gl ? _impl->gl->looks_drawn() : 0; }
void Renderer::set_keep_drawn_quads(bool keep) {
    if (keep && !_impl->quads_drawing) {
        _impl->quads_drawing = std::make_unique<DrawnQuads>();
        _impl->quads_drawn = std::make_unique<DrawnQuads>();
    }
    DrawnQuads* into = keep ? _impl->quads_drawing.get() : nullptr;
    _impl->batcher.set_drawn_quads(into);
    _impl->record_batcher.set_drawn_quads(into);
    if (_impl->retained) _impl->retained->set_drawn_quads(into);
    if (!keep) {
        _impl->quads_drawing.reset();
        _impl->quads_drawn.reset();
    }
}
std::vector<Rect2> Renderer::get_drawn_quads() const {
    return _impl->quads_drawn ? _impl->quads_drawn->rects() : std::vector<Rect2>{};
}
std::string Renderer::get_shader_errors() const { return _impl->gl ? _impl->gl->shader_errors() : std::string{}; }

}  // namespace engine
