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
    float lamp_shade = 0.0;
    for (int i = 0; i < 16; ++i) {
        if (i >= lamp_count) break;
        vec4 lp = lamp_pos[i];
        vec2 base = lp.xy + vec2(0.0, lamp_light[i].w);  // the foot of the lamp's stem
        float d = distance(p, base);
        if (d >= lp.z || lp.w <= h0) continue;
        float strength = clamp(dot(lamp_light[i].rgb, vec3(0.33)), 0.0, 1.0) * (1.0 - d / lp.z);
        // March from the pixel towards the lamp; anything above the ray blocks it.
        const int STEPS = 16;
        float blocked = 0.0;
        for (int s = 1; s < STEPS; ++s) {
            float f = float(s) / float(STEPS);
            vec2 q = mix(p, base, f);
            float ray = mix(h0, lp.w, f);
            float over = height_at(q) - ray;
            if (over > 1.0) {
                blocked = clamp(over / (4.0 * sun_softness), 0.0, 1.0);
                break;
            }
        }
        lamp_shade = max(lamp_shade, blocked * strength * 0.6);
    }
    float night = 1.0 - clamp(dot(ambient, vec3(0.333)), 0.0, 1.0);
    float alpha = clamp(sun + lamp_shade * night, 0.0, 0.85);
    COLOR = vec4(ambient * 0.18, alpha);
}
