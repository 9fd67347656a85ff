// The frozen look over an entity's body: the frame's colours mixed toward a pale
// ice blue by `mix_amount`, at `opacity` of the frame's alpha, with a bright band
// that slides diagonally across the frame as `shimmer_phase` runs from 0 to 1.
// Outfit tints as the tint shader applies them, when `outfit_tinted` is on.
uniform float mix_amount = 0.78;
uniform float opacity = 0.62;
uniform float shimmer_phase = 0.0;
uniform bool outfit_tinted = false;
uniform vec3 outfit_body = vec3(1.0, 1.0, 1.0);
uniform vec3 outfit_head = vec3(1.0, 1.0, 1.0);
uniform vec3 outfit_legs = vec3(1.0, 1.0, 1.0);
uniform vec3 outfit_feet = vec3(1.0, 1.0, 1.0);

bool mask_is(vec4 mask, vec3 pure) {
    return mask.a > 0.0 && all(lessThan(abs(mask.rgb - pure), vec3(0.5 / 255.0)));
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
    vec3 base = COLOR.rgb * tint_color.rgb;
    float light = dot(base, vec3(0.299, 0.587, 0.114));
    vec3 ice = mix(vec3(0.55, 0.78, 0.98), vec3(0.9, 0.97, 1.0), light);
    vec3 color = mix(base, ice, clamp(mix_amount, 0.0, 1.0));
    // A band about a fifth of the frame wide, crossing it once a cycle.
    float along = fract((UV.x + UV.y) * 4.0 - shimmer_phase * 2.0);
    float band = 1.0 - smoothstep(0.0, 0.2, abs(along - 0.5));
    color = mix(color, vec3(1.0), band * 0.35);
    COLOR = vec4(color, COLOR.a * clamp(opacity, 0.0, 1.0));
}
