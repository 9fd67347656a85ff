// A relocated actor's frame dissolving away (reveal_mode 0) or building itself up
// (reveal_mode 1) as `progress` goes from 0 to 1, in blocks of two frame pixels in
// an order set by `noise_seed`, with a bright front along the moving edge. The
// copy is coloured toward `body_tint`, scaled by `body_alpha`, and brightened by a
// vertical beam of `beam_strength`. Outfit tints as the tint shader applies them.
uniform vec4 atlas_uv_rect = vec4(0.0, 0.0, 1.0, 1.0);
uniform vec2 frame_size = vec2(32.0, 32.0);
uniform float reveal_mode = 0.0;
uniform vec4 body_tint = vec4(1.0, 1.0, 1.0, 1.0);
uniform float noise_seed = 0.0;
uniform float progress = 0.0;
uniform float body_alpha = 1.0;
uniform float beam_strength = 0.0;
uniform bool outfit_tinted = false;
uniform vec3 outfit_body = vec3(1.0, 1.0, 1.0);
uniform vec3 outfit_head = vec3(1.0, 1.0, 1.0);
uniform vec3 outfit_legs = vec3(1.0, 1.0, 1.0);
uniform vec3 outfit_feet = vec3(1.0, 1.0, 1.0);

bool mask_is(vec4 mask, vec3 pure) {
    return mask.a > 0.0 && all(lessThan(abs(mask.rgb - pure), vec3(0.5 / 255.0)));
}

float cell_noise(vec2 cell) {
    return fract(sin(dot(cell + vec2(noise_seed, noise_seed * 0.37), vec2(12.9898, 78.233))) * 43758.5453);
}

void fragment() {
    vec4 tint_color = vec4(1.0);
    if (outfit_tinted) {
        vec4 mask = texture(TEXTURE, UV + vec2(0.5, 0.0));
        if (mask_is(mask, vec3(1.0, 0.0, 0.0))) tint_color.rgb = outfit_body;
        else if (mask_is(mask, vec3(1.0, 1.0, 0.0))) tint_color.rgb = outfit_head;
        else if (mask_is(mask, vec3(0.0, 1.0, 0.0))) tint_color.rgb = outfit_legs;
        else if (mask_is(mask, vec3(0.0, 0.0, 1.0))) tint_color.rgb = outfit_feet;
    }
    vec4 color = vec4(COLOR.rgb * tint_color.rgb, COLOR.a);
    color.rgb = mix(color.rgb, body_tint.rgb, 0.45);
    vec2 size = max(atlas_uv_rect.zw, vec2(1e-6));
    vec2 local = clamp((UV - atlas_uv_rect.xy) / size, 0.0, 1.0);
    vec2 pixel = floor(local * max(frame_size, vec2(1.0)));
    float n = cell_noise(floor(pixel / 2.0));
    float p = clamp(progress, 0.0, 1.0);
    // Dissolve: a block is gone once the front has passed it; reveal: shown once it has.
    float passed = n < p ? 1.0 : 0.0;
    float shown = reveal_mode > 0.5 ? passed : 1.0 - passed;
    float front = (p > 0.0 && p < 1.0) ? 1.0 - smoothstep(0.0, 0.1, abs(n - p)) : 0.0;
    color.rgb = mix(color.rgb, vec3(1.0), front * 0.8);
    float beam = clamp(beam_strength, 0.0, 1.0) * (1.0 - abs(local.x - 0.5) * 2.0);
    color.rgb = mix(color.rgb, vec3(1.0), clamp(beam, 0.0, 1.0) * 0.5);
    COLOR = vec4(color.rgb, color.a * max(shown, front * shown) * clamp(body_alpha, 0.0, 1.0));
}
