// Action look of an object in use (a campfire being tended): a warm light pulses
// over the picture. It is added here rather than by an additive blend so that the
// picture's transparent pixels stay clear.
// blend: mix
uniform vec4 glow_color : source_color = vec4(1.0, 0.62, 0.25, 1.0);
uniform float pulse_speed = 4.0;
uniform float strength = 0.45;

void fragment() {
    float pulse = 0.5 + 0.5 * sin(TIME * pulse_speed);
    float amount = strength * glow_color.a * (0.4 + 0.6 * pulse);
    COLOR.rgb = min(COLOR.rgb + glow_color.rgb * amount * COLOR.a, vec3(1.0));
}
