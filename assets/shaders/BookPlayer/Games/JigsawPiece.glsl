// A jigsaw piece: the picture (_ImageTex, read through the second texture coordinates) cut out by the piece's mask in
// its atlas (_MainTex, the first coordinates). The atlas's alpha is the piece's outline; its colour shades the
// picture, darker along the edge, so that neighbouring pieces read as separate. Times the vertex colour, blended,
// both faces, no depth writes; drawn only inside the open popup's window, and inside a mask's rectangle with UI_CLIP.
#pragma queue Transparent
#pragma blend alpha
#pragma zwrite off
#pragma ztest lequal
#pragma cull off
#pragma default _Color 1 1 1 1
#pragma default _PopupClipRect -1 -1 1 1

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ScaleOffset;
uniform sampler2D _ImageTex;
uniform vec4 _Color;
uniform vec4 _PopupClipRect;
#ifdef UI_CLIP
uniform mat4 _ClipMatrix;
uniform vec4 _ClipRect;
#endif

#ifdef VERTEX
in vec3 in_Position;
in vec2 in_UV0;
in vec2 in_UV1;
in vec4 in_Color;
out vec2 maskUv;
out vec2 pictureUv;
out vec4 tint;
out vec2 device;
#ifdef UI_CLIP
out vec2 clipPosition;
#endif

void main() {
    vec4 world = _ModelMatrix * vec4(in_Position, 1.0);
    maskUv = in_UV0 * _MainTex_ScaleOffset.xy + _MainTex_ScaleOffset.zw;
    pictureUv = in_UV1;
    tint = in_Color * _Color;
#ifdef UI_CLIP
    clipPosition = (_ClipMatrix * world).xy;
#endif
    gl_Position = _ViewProjectionMatrix * world;
    device = gl_Position.xy / gl_Position.w;
}
#endif

#ifdef FRAGMENT
in vec2 maskUv;
in vec2 pictureUv;
in vec4 tint;
in vec2 device;
#ifdef UI_CLIP
in vec2 clipPosition;
#endif
out vec4 fragColor;

void main() {
    if (any(lessThan(device, _PopupClipRect.xy)) || any(greaterThan(device, _PopupClipRect.zw))) discard;
#ifdef UI_CLIP
    if (any(lessThan(clipPosition, _ClipRect.xy)) || any(greaterThan(clipPosition, _ClipRect.zw))) discard;
#endif
    vec4 mask = texture(_MainTex, maskUv);
    vec4 picture = texture(_ImageTex, pictureUv);
    fragColor = vec4(picture.rgb * mask.rgb, picture.a * mask.a) * tint;
}
#endif
