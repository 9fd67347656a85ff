// A fading copy of a fast walker's frame: the frame's colours (outfit tints
// applied when `outfit_tinted` is on) mixed toward `tint_color` by `mix_amount`,
// at the frame's alpha times `opacity`.
uniform vec4 tint_color : source_color = vec4(0.463, 0.788, 0.416, 1.0);
uniform float mix_amount = 0.68;
uniform float opacity = 0.0;
uniform bool outfit_tinted = false;
uniform vec3 outfit_body = vec3(1.0, 1.0, 1.0);
uniform vec3 outfit_head = vec3(1.0, 1.0, 1.0);
uniform vec3 outfit_legs = vec3(1.0, 1.0, 1.0);
uniform vec3 outfit_feet = vec3(1.0, 1.0, 1.0);

bool mask_is(vec4 mask, vec3 pure) {
    return mask.a > 0.0 && all(lessThan(abs(mask.rgb - pure), vec3(0.5 / 255.0)));
}

void fragment() {
    vec4 tint = vec4(1.0);
    if (outfit_tinted) {
        vec4 mask = texture(TEXTURE, UV + vec2(0.5, 0.0));
        if (mask_is(mask, vec3(1.0, 0.0, 0.0))) tint.rgb = outfit_body;
        else if (mask_is(mask, vec3(1.0, 1.0, 0.0))) tint.rgb = outfit_head;
        else if (mask_is(mask, vec3(0.0, 1.0, 0.0))) tint.rgb = outfit_legs;
        else if (mask_is(mask, vec3(0.0, 0.0, 1.0))) tint.rgb = outfit_feet;
    }
    vec3 color = mix(COLOR.rgb * tint.rgb, tint_color.rgb, clamp(mix_amount, 0.0, 1.0));
    COLOR = vec4(color, COLOR.a * clamp(opacity, 0.0, 1.0));
}
