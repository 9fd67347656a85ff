// blend: replace
// Sun shadows from the height picture, at half the screen's resolution. A point
// of height h is drawn h x 0.509 pixels above its ground point, and its shadow
// falls sun_vector x h from there; so a pixel of height h0 lies in shadow when
// some pixel (sun_vector + (0, 0.509)) x rise x zoom back stands higher than
// h0 + rise. r = shadow strength, g = the pixel's own height / 512.
uniform sampler2D height_tex;
uniform vec2 view_size = vec2(1.0, 1.0);
uniform vec2 margin = vec2(192.0, 192.0);
uniform vec2 height_size = vec2(385.0, 385.0);
uniform float zoom = 1.0;
uniform vec2 sun_vector = vec2(0.0, 0.22);
uniform float sun_opacity = 0.0;
uniform float sun_softness = 1.0;
// Per cell of 16 x 16 height pixels, the highest any ray from it can read, in steps of 4
// (red = level / 255), and the first and last step that can meet a caster (green, blue);
// unknown, the march takes all its steps.
uniform sampler2D reach_tex;
uniform vec2 reach_cells = vec2(1.0, 1.0);
uniform bool reach_known = false;

float height_at(vec2 screen) {
    vec4 h = texture(height_tex, (screen + margin) / height_size);
    return h.a > 0.5 ? h.r * 512.0 : 0.0;
}

bool is_actor(vec2 screen) {
    vec4 h = texture(height_tex, (screen + margin) / height_size);
    return h.a > 0.5 && h.g > 0.75;
}

const float RISE = 5.0;

// Step i of the march from p: adds what a caster there shades; false once no later step can add
// any (past the top no caster the ray can still meet stands above it, or the shade is full).
bool march_step(int i, vec2 p, vec2 back, float top, float h0, bool actor, inout float shade) {
    float rise = float(i) * RISE;
    if (rise >= top - h0) return false;
    vec2 q = p - back * rise;
    float over = height_at(q) - (h0 + rise);
    if (over > 0.0 && !(actor && is_actor(q))) {
        // Soft at the tips: a caster only just above the ray shades a little.
        shade = max(shade, clamp(over / (RISE * sun_softness), 0.0, 1.0));
        if (shade >= 1.0) return false;
    }
    return true;
}

void fragment() {
    vec2 p = SCREEN_UV * view_size;
    float h0 = height_at(p);
    // A character is shaded by the ground and by standing things, never by a body.
    bool actor = is_actor(p);
    float shade = 0.0;
    if (sun_opacity > 0.0) {
        const int STEPS = 40;
        vec2 back = (sun_vector + vec2(0.0, 0.509)) * zoom;
        float top = 1.0e9;
        int first = 1;
        int last = STEPS;
        if (reach_known) {
            ivec2 cell = clamp(ivec2(floor((p + margin) / 16.0)), ivec2(0), ivec2(reach_cells) - 1);
            vec4 reach = texelFetch(reach_tex, cell, 0);
            top = floor(reach.r * 255.0 + 0.5) * 4.0;
            // The steps before and after these read only ground that cannot shade.
            first = int(reach.g * 255.0 + 0.5);
            last = min(int(reach.b * 255.0 + 0.5), STEPS);
        }
        // Four steps a round: the software rasteriser pays for every round of a loop on top of its
        // steps, about a fifth of the march's time with one a round.
        for (int i = first; i <= last; ++i) {
            if (!march_step(i, p, back, top, h0, actor, shade)) break;
            if (++i > last || !march_step(i, p, back, top, h0, actor, shade)) break;
            if (++i > last || !march_step(i, p, back, top, h0, actor, shade)) break;
            if (++i > last || !march_step(i, p, back, top, h0, actor, shade)) break;
        }
    }
    COLOR = vec4(shade * sun_opacity, h0 / 512.0, 0.0, 1.0);
}
