// Particles: main texture x vertex colour (each particle's colour over life) x _Color, blended over what is behind
// without writing depth, both faces drawn so that turned particles stay visible. Names ending in "Additive" add
// their light to what is behind instead.
#pragma queue Transparent
#pragma blend alpha
#pragma blend additive when ADDITIVE
#pragma zwrite off
#pragma cull off
#pragma default _Color 1 1 1 1

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ScaleOffset;
uniform vec4 _Color;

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
    fragColor = texture(_MainTex, uv) * tint;
}
#endif
