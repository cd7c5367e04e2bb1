// Page texts: the glyph atlas's coverage in the vertex colour, blended, both faces, no depth writes.
//
// The glyphs are clipped to the text's area, _TextClipRect (left, bottom, right, top in normalised device
// coordinates), as the area lies before the text is turned about the view axis; _Angle (degrees) turns each
// fragment back about the text's origin before the test, so a turned text clips along its own edges. _ClipFade
// (left, bottom, right, top) is how sharp each edge is: coverage falls to 0 over 1 / _ClipFade of half the view's
// height, so 15 is a soft fade where more text lies beyond an edge and 1000 a hard cut.
//
// Variants:
//   ...Popup   POPUP: drawn only inside _PopupClipRect (normalised device coordinates), a sliding popup's window.
// The keyword KARAOKE draws the glyphs of the words [_From, _To) in _HighlightColor, keeping their coverage; each
// vertex carries its word's number in the x of its second texture coordinates.
#pragma queue Transparent
#pragma blend alpha
#pragma zwrite off
#pragma cull off
#pragma default _TextClipRect -100 -100 100 100
#pragma default _ClipFade 1000 1000 1000 1000
#pragma default _PopupClipRect -1 -1 1 1
#pragma default _HighlightColor 1 1 1 1

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;
uniform vec4 _TextClipRect;
uniform float _Angle;
uniform vec4 _ClipFade;
uniform vec4 _PopupClipRect;
uniform vec4 _HighlightColor;
uniform float _From;
uniform float _To;

#ifdef VERTEX
in vec3 in_Position;
in vec2 in_UV0;
in vec2 in_UV1;
in vec4 in_Color;
out vec2 uv;
out vec4 tint;
out vec2 device;
flat out vec2 origin;
flat out float word;

void main() {
    uv = in_UV0;
    tint = in_Color;
    word = in_UV1.x;
    vec4 position = _ViewProjectionMatrix * (_ModelMatrix * vec4(in_Position, 1.0));
    vec4 pivot = _ViewProjectionMatrix * (_ModelMatrix * vec4(0.0, 0.0, 0.0, 1.0));
    device = position.xy / position.w;
    origin = pivot.xy / pivot.w;
    gl_Position = position;
}
#endif

#ifdef FRAGMENT
in vec2 uv;
in vec4 tint;
in vec2 device;
flat in vec2 origin;
flat in float word;
out vec4 fragColor;

void main() {
#ifdef POPUP
    if (device.x < _PopupClipRect.x || device.y < _PopupClipRect.y || device.x > _PopupClipRect.z ||
        device.y > _PopupClipRect.w)
        discard;
#endif
    // Device coordinates grow by 2 / pixels across the view, so this is the view's size in pixels; the test runs in
    // half-heights, which are square on screen.
    vec2 pixels = 2.0 / vec2(abs(dFdx(device.x)) + 1e-9, abs(dFdy(device.y)) + 1e-9);
    vec2 square = vec2(pixels.x / pixels.y, 1.0);
    float turn = radians(_Angle);
    mat2 back = mat2(cos(turn), sin(turn), -sin(turn), cos(turn));
    vec2 local = back * ((device - origin) * square) + origin * square;
    vec4 edges = vec4(local.x - _TextClipRect.x * square.x, local.y - _TextClipRect.y,
                      _TextClipRect.z * square.x - local.x, _TextClipRect.w - local.y);
    vec4 keep = clamp(edges * _ClipFade, 0.0, 1.0);
    float clip = keep.x * keep.y * keep.z * keep.w;
    if (clip <= 0.0) discard;

    vec4 color = tint;
#ifdef KARAOKE
    if (word >= _From && word < _To) color.rgb = _HighlightColor.rgb;
#endif
    fragColor = vec4(color.rgb, color.a * texture(_MainTex, uv).a * clip);
}
#endif
