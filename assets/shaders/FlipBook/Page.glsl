// The pages of the 3D book: the page picture (_MainTex), lit like the book's other surfaces, so that the pages'
// curve shows. Variants, from the name's suffixes:
//   ...Text            PAGE_TEXT: a layer of text (_TextTex, straight alpha) lies over the picture. Text layers
//                      are drawn for the whole spread; each page shows its half through the texture's scale and
//                      offset.
//   ...Karaoke         PAGE_KARAOKE: the text layer, read along. _KaraokeTex tells for each texel of the text which
//                      region it belongs to (red, times 255) and which word of the region's narration (green, times
//                      255); texels of region _Index whose word lies in _From <= word < _To take _HighlightColor.
//   ...KaraokeActive   PAGE_KARAOKE and PAGE_ACTIVE: _ActiveTex marks the buttons drawn on the page by their region
//                      (red, times 255); the region _Active, the button under a finger, glows. -1 is none.
//   ...Flipping        PAGE_FLIPPING: the same, culling back faces, for the turning page, whose two sides are two
//                      copies of one sheet, so that each shows only its own page and neither flickers.
#pragma queue Geometry
#pragma cull off
#pragma cull back when PAGE_FLIPPING
#pragma default _Color 1 1 1 1
#pragma default _HighlightColor 0.95 0.45 0.2 1
#pragma default _Index -1
#pragma default _From 0
#pragma default _To 0
#pragma default _Active -1

uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ScaleOffset;
uniform vec4 _Color;
uniform sampler2D _TextTex;
uniform vec4 _TextTex_ScaleOffset;
uniform sampler2D _KaraokeTex;
uniform vec4 _KaraokeTex_ScaleOffset;
uniform sampler2D _ActiveTex;
uniform vec4 _ActiveTex_ScaleOffset;
uniform vec4 _HighlightColor;
uniform float _Index;
uniform float _From;
uniform float _To;
uniform float _Active;

#if defined(PAGE_TEXT) || defined(PAGE_KARAOKE)
#define PAGE_HAS_TEXT
#endif

#ifdef VERTEX
in vec3 in_Position;
in vec3 in_Normal;
in vec2 in_UV0;
out vec2 uv;
out vec2 layerUv;
out vec2 karaokeUv;
out vec2 activeUv;
out vec3 normal;

void main() {
    uv = in_UV0 * _MainTex_ScaleOffset.xy + _MainTex_ScaleOffset.zw;
    layerUv = in_UV0 * _TextTex_ScaleOffset.xy + _TextTex_ScaleOffset.zw;
    karaokeUv = in_UV0 * _KaraokeTex_ScaleOffset.xy + _KaraokeTex_ScaleOffset.zw;
    activeUv = in_UV0 * _ActiveTex_ScaleOffset.xy + _ActiveTex_ScaleOffset.zw;
    normal = mat3(_ModelMatrix) * in_Normal;
    gl_Position = _ViewProjectionMatrix * (_ModelMatrix * vec4(in_Position, 1.0));
}
#endif

#ifdef FRAGMENT
in vec2 uv;
in vec2 layerUv;
in vec2 karaokeUv;
in vec2 activeUv;
in vec3 normal;
out vec4 fragColor;

const vec3 LIGHT = vec3(-0.3, 0.9, -0.8);
const float AMBIENT = 0.6;
// The glow of a pressed button drawn on the page.
const vec3 GLOW = vec3(1.0, 0.93, 0.62);

// A number stored in a channel of a point-sampled texel.
float Stored(float channel) {
    return floor(channel * 255.0 + 0.5);
}

void main() {
    vec4 color = texture(_MainTex, uv) * _Color;
#ifdef PAGE_ACTIVE
    vec4 button = texture(_ActiveTex, activeUv);
    if (_Active >= 0.0 && button.a > 0.5 && Stored(button.r) == _Active) color.rgb = mix(color.rgb, GLOW, 0.45);
#endif
#ifdef PAGE_HAS_TEXT
    vec4 text = texture(_TextTex, layerUv);
#ifdef PAGE_KARAOKE
    vec4 word = texture(_KaraokeTex, karaokeUv);
    float index = Stored(word.g);
    if (word.a > 0.5 && Stored(word.r) == _Index && index >= _From && index < _To) text.rgb = _HighlightColor.rgb;
#endif
    color.rgb = mix(color.rgb, text.rgb, text.a);
#endif
    vec3 n = normalize(gl_FrontFacing ? normal : -normal);
    float light = AMBIENT + (1.0 - AMBIENT) * max(dot(n, normalize(LIGHT)), 0.0);
    fragColor = vec4(color.rgb * light, 1.0);
}
#endif
