// A dying monster's last frame: whitened by `flash`, then eaten away block by
// block as `progress` goes from 0 (whole) to 1 (gone), with a pale ember rim on
// the pixels about to go. The frame's own 0..1 coordinate comes from
// `atlas_uv_rect`, so the pattern is the same wherever the frame lies in its atlas;
// `texture_size` turns it into whole frame pixels. Outfit tints as the tint shader
// applies them: the colour mask lies half the sheet's width to the right.
uniform vec2 texture_size = vec2(32.0, 32.0);
uniform vec4 atlas_uv_rect = vec4(0.0, 0.0, 1.0, 1.0);
uniform float progress = 0.0;
uniform float flash = 0.0;
uniform bool outfit_tinted = false;
uniform vec3 outfit_body = vec3(1.0, 1.0, 1.0);
uniform vec3 outfit_head = vec3(1.0, 1.0, 1.0);
uniform vec3 outfit_legs = vec3(1.0, 1.0, 1.0);
uniform vec3 outfit_feet = vec3(1.0, 1.0, 1.0);

bool mask_is(vec4 mask, vec3 pure) {
    return mask.a > 0.0 && all(lessThan(abs(mask.rgb - pure), vec3(0.5 / 255.0)));
}

float cell_noise(vec2 cell) {
    return fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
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
    vec2 size = max(atlas_uv_rect.zw, vec2(1e-6));
    vec2 local = clamp((UV - atlas_uv_rect.xy) / size, 0.0, 1.0);
    vec2 pixel = floor(local * max(texture_size, vec2(1.0)));
    // Blocks of two pixels go together, and the top goes a little before the feet.
    float n = cell_noise(floor(pixel / 2.0)) * 0.8 + (1.0 - local.y) * 0.2;
    float p = clamp(progress, 0.0, 1.0);
    float gone = p > 0.0 && n < p * 1.05 ? 1.0 : 0.0;
    float rim = p > 0.0 ? 1.0 - smoothstep(0.0, 0.12, n - p * 1.05) : 0.0;
    color.rgb = mix(color.rgb, vec3(1.0, 0.86, 0.62), rim * 0.7);
    color.rgb = mix(color.rgb, vec3(1.0), clamp(flash, 0.0, 1.0));
    COLOR = vec4(color.rgb, color.a * (1.0 - gone));
}
