// Tint of outfit and monster sheets. The right half of the sheet holds a colour
// mask of every frame, half the sheet's width to the right of the frame; where
// the mask is pure red (body), yellow (head), green (legs) or blue (feet) the
// picture is multiplied by that region's tint. White leaves a region as drawn,
// and a mask colour that is only near a pure one tints nothing.
uniform vec4 body : source_color = vec4(1.0, 1.0, 1.0, 1.0);
uniform vec4 head : source_color = vec4(1.0, 1.0, 1.0, 1.0);
uniform vec4 legs : source_color = vec4(1.0, 1.0, 1.0, 1.0);
uniform vec4 feet : source_color = vec4(1.0, 1.0, 1.0, 1.0);

bool mask_is(vec4 mask, vec3 pure) {
    return mask.a > 0.5 && all(lessThan(abs(mask.rgb - pure), vec3(0.5 / 255.0)));
}

void fragment() {
    vec4 mask = texture(TEXTURE, UV + vec2(0.5, 0.0));
    vec4 tint = vec4(1.0);
    if (mask_is(mask, vec3(1.0, 0.0, 0.0))) tint = body;
    else if (mask_is(mask, vec3(1.0, 1.0, 0.0))) tint = head;
    else if (mask_is(mask, vec3(0.0, 1.0, 0.0))) tint = legs;
    else if (mask_is(mask, vec3(0.0, 0.0, 1.0))) tint = feet;
    COLOR = vec4(COLOR.rgb * tint.rgb, COLOR.a);
}
