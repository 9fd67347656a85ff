// Foam where a waterfall lands: the water tile's pixels again, whitened by the strength
// mask (half the world's resolution, laid over `impact_rect` in world pixels) and moved
// by the flow noise; nothing where the mask is 0. Over a shore showing the ground the
// tile's colour comes with a lower alpha (WaterImpactFoam), so every cell shares one material.
uniform sampler2D flow_noise;
uniform vec4 foam_color : source_color = vec4(0.69, 0.86, 0.85, 1.0);
uniform float animation_time = -1.0;
uniform sampler2D impact_texture;
uniform vec4 impact_rect = vec4(0.0, 0.0, 1.0, 1.0);
// `impact_rect` as the view draws it this frame (the patch keeps it up to date), so the
// mask lines up with the world whatever the camera does.
uniform vec4 impact_view_rect = vec4(0.0, 0.0, 1.0, 1.0);

void fragment() {
    float t = animation_time >= 0.0 ? animation_time : TIME;
    vec2 m = (VIEW_POS - impact_view_rect.xy) / impact_view_rect.zw;
    vec2 world = impact_rect.xy + m * impact_rect.zw;
    float strength = (m.x < 0.0 || m.y < 0.0 || m.x > 1.0 || m.y > 1.0) ? 0.0 : texture(impact_texture, m).r;
    float n = texture(flow_noise, fract(world / 96.0 + vec2(t * 0.05, -t * 0.21))).r;
    float froth = smoothstep(0.2, 0.7, n) * 0.5 + 0.5;
    float a = clamp(strength * froth * 1.6, 0.0, 0.95) * COLOR.a;
    COLOR = vec4(foam_color.rgb, a);
}
