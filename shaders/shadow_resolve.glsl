// The shadow of the moment at half resolution: the sun's shadow and the shadows
// the nearest lamps cast, as a tint (the ambient colour, darkened) and its
// strength in alpha, for the composite to lay over the world.
uniform sampler2D height_tex;
uniform sampler2D sun_tex;
uniform vec2 view_size = vec2(1.0, 1.0);
uniform vec2 margin = vec2(192.0, 192.0);
uniform vec2 height_size = vec2(385.0, 385.0);
uniform float zoom = 1.0;
uniform float sun_softness = 1.0;
uniform vec3 ambient = vec3(1.0, 1.0, 1.0);
uniform int lamp_count = 0;
uniform vec4 lamp_pos[16];
uniform vec4 lamp_light[16];

float height_at(vec2 screen) {
    vec4 h = texture(height_tex, (screen + margin) / height_size);
    return h.a > 0.5 ? h.r * 512.0 : 0.0;
}

void fragment() {
    vec2 p = SCREEN_UV * view_size;
    float sun = texture(sun_tex, SCREEN_UV).r;
    float h0 = height_at(p);
    vec4 here = texture(height_tex, (p + margin) / height_size);
    // Characters stay lit by their lamps: only ground and standing objects receive lamp shadows.
    bool actor = here.a > 0.5 && here.g > 0.75;
    float lamp_shade = 0.0;
    for (int i = 0; i < 16; ++i) {
        if (i >= lamp_count || actor) break;
        vec4 lp = lamp_pos[i];
        vec2 base = lp.xy + vec2(0.0, lamp_light[i].w);  // the foot of the lamp's stem
        vec2 ground = p + vec2(0.0, h0 * 0.509 * zoom);  // the receiver's ground point
        float d = distance(ground, base);
        if (d >= lp.z || lp.w <= h0) continue;
        float strength = clamp(dot(lamp_light[i].rgb, vec3(0.5)), 0.3, 1.0) * sqrt(1.0 - d / lp.z);
        // March along the ray from the receiver up to the flame; anything standing above it blocks it.
        const int STEPS = 16;
        float blocked = 0.0;
        for (int s = 1; s < STEPS; ++s) {
            float f = float(s) / float(STEPS);
            float ray = mix(h0, lp.w, f);
            vec2 q = mix(ground, base, f) - vec2(0.0, ray * 0.509 * zoom);
            float over = height_at(q) - ray;
            if (over > 1.0) {
                blocked = clamp(over / (4.0 * sun_softness), 0.0, 1.0);
                break;
            }
        }
        lamp_shade = max(lamp_shade, blocked * strength * 0.8);
    }
    float night = 1.0 - clamp(dot(ambient, vec3(0.333)), 0.0, 1.0);
    float alpha = clamp(sun + lamp_shade * night, 0.0, 0.85);
    COLOR = vec4(ambient * 0.18, alpha);
}
