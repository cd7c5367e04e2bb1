// Copies a picture drawn over nothing, whose colours carry their alpha (as alpha blending over a clear target leaves
// them), with its colours divided back by it, so that the copy blends over the screen as any graphic does. Pixel for
// pixel, with no blending.
#pragma queue Transparent
#pragma blend off
#pragma zwrite off
#pragma ztest always
#pragma cull off

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;

#ifdef VERTEX
in vec3 in_Position;
in vec2 in_UV0;
out vec2 uv;

void main() {
    uv = in_UV0;
    gl_Position = _ViewProjectionMatrix * (_ModelMatrix * vec4(in_Position, 1.0));
}
#endif

#ifdef FRAGMENT
in vec2 uv;
out vec4 fragColor;

void main() {
    vec4 texel = texture(_MainTex, uv);
    fragColor = texel.a > 0.0 ? vec4(texel.rgb / texel.a, texel.a) : vec4(0.0);
}
#endif
