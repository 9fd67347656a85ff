// Tint of outfit and monster sheets. The right half of the sheet holds a colour
// mask of every frame, half the sheet's width to the right of the frame; where
// the mask is visible and exactly pure red (body), yellow (head), green (legs) or
// blue (feet) the picture is multiplied by that region's tint, as the baked still
// pictures are. White leaves a region as drawn; a mask colour only near a pure one
// tints nothing. The tints arrive already lifted to their least brightness, one
// per vertex word (body, head, legs, feet): bit 0 says tinted, then 10 bits each of
// red, green and blue, so looks of one sheet draw in one batch. The uniforms hold
// the same values, for effects that copy a character's look and for copies of a
// material that carry no words.
uniform bool outfit_tinted = false;
uniform vec3 outfit_body = vec3(1.0, 1.0, 1.0);
uniform vec3 outfit_head = vec3(1.0, 1.0, 1.0);
uniform vec3 outfit_legs = vec3(1.0, 1.0, 1.0);
uniform vec3 outfit_feet = vec3(1.0, 1.0, 1.0);

bool mask_is(vec4 mask, vec3 pure) {
    return mask.a > 0.0 && all(lessThan(abs(mask.rgb - pure), vec3(0.5 / 255.0)));
}

vec3 tint_of(uint word) {
    if ((word & 1u) == 0u) return vec3(1.0);
    return vec3(float((word >> 2u) & 1023u), float((word >> 12u) & 1023u), float((word >> 22u) & 1023u)) / 1023.0;
}

void fragment() {
    vec4 tint_color = vec4(1.0);
    // Words on the vertices, else (a copy made without them) the uniforms.
    bool from_words = (DRAW_PARAMS.x & 1u) != 0u;
    if (from_words || outfit_tinted) {
        vec4 mask = texture(TEXTURE, UV + vec2(0.5, 0.0));
        if (mask_is(mask, vec3(1.0, 0.0, 0.0))) tint_color.rgb = from_words ? tint_of(DRAW_PARAMS.x) : outfit_body;
        else if (mask_is(mask, vec3(1.0, 1.0, 0.0))) tint_color.rgb = from_words ? tint_of(DRAW_PARAMS.y) : outfit_head;
        else if (mask_is(mask, vec3(0.0, 1.0, 0.0))) tint_color.rgb = from_words ? tint_of(DRAW_PARAMS.z) : outfit_legs;
        else if (mask_is(mask, vec3(0.0, 0.0, 1.0))) tint_color.rgb = from_words ? tint_of(DRAW_PARAMS.w) : outfit_feet;
    }
    COLOR = vec4(COLOR.rgb * tint_color.rgb, COLOR.a);
}
