// Highlight of a hovered or selected map object: a soft pulse of light over the
// picture's own pixels, animated from the renderer's clock so the material is never touched.
uniform vec4 highlight_color : source_color = vec4(1.0, 0.95, 0.7, 1.0);
uniform float pulse_speed = 3.0;
uniform float strength = 0.35;

void fragment() {
    float pulse = 0.5 + 0.5 * sin(TIME * pulse_speed);
    vec3 lit = mix(COLOR.rgb, highlight_color.rgb, strength * (0.6 + 0.4 * pulse));
    COLOR = vec4(lit, COLOR.a);
}
