// Soft shadows of the 3D book: under the book on the table, and of the turning page on the page it falls on. The
// main texture's alpha times _Color, blended over what lies beneath, writing no depth.
#pragma queue Transparent
#pragma blend alpha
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
out vec2 uv;

void main() {
    uv = in_UV0 * _MainTex_ScaleOffset.xy + _MainTex_ScaleOffset.zw;
    gl_Position = _ViewProjectionMatrix * (_ModelMatrix * vec4(in_Position, 1.0));
}
#endif

#ifdef FRAGMENT
in vec2 uv;
out vec4 fragColor;

void main() {
    fragColor = texture(_MainTex, uv) * _Color;
}
#endif
