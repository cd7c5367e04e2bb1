// Unlit: main texture x vertex colour x _Color. The name "Engine/UnlitTransparent" blends it over what is behind,
// without writing depth; the keyword ALPHA_TEST drops fragments whose alpha is below _Cutoff.
#pragma queue Geometry
#pragma default _Color 1 1 1 1
#pragma default _Cutoff 0.5
#pragma queue Transparent when TRANSPARENT
#pragma blend alpha when TRANSPARENT
#pragma zwrite off when TRANSPARENT

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ScaleOffset;
uniform vec4 _Color;
uniform float _Cutoff;

#ifdef VERTEX
in vec3 in_Position;
in vec2 in_UV0;
in vec4 in_Color;
out vec2 uv;
out vec4 tint;

void main() {
    uv = in_UV0 * _MainTex_ScaleOffset.xy + _MainTex_ScaleOffset.zw;
    tint = in_Color * _Color;
    gl_Position = _ViewProjectionMatrix * (_ModelMatrix * vec4(in_Position, 1.0));
}
#endif

#ifdef FRAGMENT
in vec2 uv;
in vec4 tint;
out vec4 fragColor;

void main() {
    vec4 color = texture(_MainTex, uv) * tint;
#ifdef ALPHA_TEST
    if (color.a < _Cutoff) discard;
#endif
    fragColor = color;
}
#endif
