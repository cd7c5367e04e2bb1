// The UI toolkit's graphics: main texture x vertex colour x _Color, blended over what is behind, both faces, no
// depth writes. With the keyword UI_CLIP, fragments outside _ClipRect (min x, min y, max x, max y) are dropped;
// the rectangle lies in the space into which _ClipMatrix maps world points (a mask's own), so a rotated mask clips
// exactly. As "UI/DefaultPremultiplied" the texture's colours carry their alpha (as a picture drawn over nothing
// with alpha blending has them), and so does the tint.
#pragma queue Transparent
#pragma blend alpha
#pragma blend premultiplied when PREMULTIPLIED
#pragma zwrite off
#pragma ztest lequal
#pragma cull off
#pragma default _Color 1 1 1 1

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ScaleOffset;
uniform vec4 _Color;
#ifdef UI_CLIP
uniform mat4 _ClipMatrix;
uniform vec4 _ClipRect;
#endif

#ifdef VERTEX
in vec3 in_Position;
in vec2 in_UV0;
in vec4 in_Color;
out vec2 uv;
out vec4 tint;
#ifdef UI_CLIP
out vec2 clipPosition;
#endif

void main() {
    vec4 world = _ModelMatrix * vec4(in_Position, 1.0);
    uv = in_UV0 * _MainTex_ScaleOffset.xy + _MainTex_ScaleOffset.zw;
    tint = in_Color * _Color;
#ifdef PREMULTIPLIED
    tint.rgb *= tint.a;
#endif
#ifdef UI_CLIP
    clipPosition = (_ClipMatrix * world).xy;
#endif
    gl_Position = _ViewProjectionMatrix * world;
}
#endif

#ifdef FRAGMENT
in vec2 uv;
in vec4 tint;
#ifdef UI_CLIP
in vec2 clipPosition;
#endif
out vec4 fragColor;

void main() {
#ifdef UI_CLIP
    if (any(lessThan(clipPosition, _ClipRect.xy)) || any(greaterThan(clipPosition, _ClipRect.zw))) discard;
#endif
    fragColor = texture(_MainTex, uv) * tint;
}
#endif
