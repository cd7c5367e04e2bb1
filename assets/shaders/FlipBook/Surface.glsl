// The 3D book's solid surfaces: its boards, spine and page edges, the table, the floor and the wall. The main
// texture times _Color, lit by one soft light from above and in front of the reader; both sides of a face are lit
// alike, since the boards are seen from both sides as they turn. Opaque, and not culled.
#pragma queue Geometry
#pragma cull off
#pragma default _Color 1 1 1 1

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ScaleOffset;
uniform vec4 _Color;

#ifdef VERTEX
in vec3 in_Position;
in vec3 in_Normal;
in vec2 in_UV0;
out vec2 uv;
out vec3 normal;

void main() {
    uv = in_UV0 * _MainTex_ScaleOffset.xy + _MainTex_ScaleOffset.zw;
    normal = mat3(_ModelMatrix) * in_Normal;
    gl_Position = _ViewProjectionMatrix * (_ModelMatrix * vec4(in_Position, 1.0));
}
#endif

#ifdef FRAGMENT
in vec2 uv;
in vec3 normal;
out vec4 fragColor;

// Up, a little toward the reader and to the left, as a lamp over the reader's shoulder.
const vec3 LIGHT = vec3(-0.3, 0.9, -0.8);
const float AMBIENT = 0.6;

void main() {
    vec3 n = normalize(gl_FrontFacing ? normal : -normal);
    float light = AMBIENT + (1.0 - AMBIENT) * max(dot(n, normalize(LIGHT)), 0.0);
    vec4 color = texture(_MainTex, uv) * _Color;
    fragColor = vec4(color.rgb * light, 1.0);
}
#endif
