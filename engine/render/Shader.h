#pragma once

#include <filesystem>
#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct ShaderProgram;

enum class BlendMode { Off, Alpha, Premultiplied, Additive };
enum class CullMode { Off, Back, Front };
enum class DepthTest { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

// Where items of a queue are drawn: queues up to OPAQUE_LAST count as opaque (drawn first, front to back), the
// rest as transparent (sorted back to front).
namespace RenderQueue {
constexpr int BACKGROUND = 1000;
constexpr int GEOMETRY = 2000;
constexpr int ALPHA_TEST = 2450;
constexpr int OPAQUE_LAST = 2500;
constexpr int TRANSPARENT = 3000;
constexpr int OVERLAY = 4000;
} // namespace RenderQueue

struct RenderState {
    BlendMode blend = BlendMode::Off;
    CullMode cull = CullMode::Back;
    DepthTest depthTest = DepthTest::LessEqual;
    bool depthWrite = true;

    friend bool operator==(const RenderState&, const RenderState&) = default;
};

enum class PropertyKind { Float, Vector, Matrix, Texture };

struct ShaderProperty {
    int id;
    PropertyKind kind;
};

// A GLSL ES 3.00 source file, `<assets>/shaders/<Name>.glsl`, that holds both stages: the vertex stage is compiled
// with VERTEX defined, the fragment stage with FRAGMENT. A name's registered suffixes and a material's keywords
// become further defines; each combination is compiled on its first draw and kept. Lines of the form
//     #pragma queue Transparent        (a number, or Background, Geometry, AlphaTest, Transparent, Overlay)
//     #pragma blend alpha              (off, alpha, premultiplied, additive)
//     #pragma zwrite off               (on, off)
//     #pragma ztest lequal             (never, less, equal, lequal, greater, notequal, gequal, always)
//     #pragma cull off                 (back, front, off; clockwise triangles face front)
//     #pragma default _Color 1 1 1 1   (value of a property that no material or global sets)
// set the queue and the fixed state; any of them may end in `when DEFINE`, so that it holds only for the names
// whose suffixes define DEFINE. Later lines win; GLSL's own pragmas pass through to the compiler. Uniforms are the
// properties: float, vec2..4, mat4 and sampler2D;
// `<texture>_ScaleOffset` (vec4) receives a texture's scale (xy) and offset (zw). The draw path sets
// `_ModelMatrix` and `_ViewProjectionMatrix`; attributes are in_Position, in_Normal, in_UV0, in_UV1, in_Color.
class Shader {
public:
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    ~Shader();

    // The shader of that name, read on the first request and kept until the context goes; nothing when no file
    // matches (no log: callers say what was missing). "BookPlayer/DefaultPopup" is BookPlayer/DefaultPopup.glsl
    // when it exists, else BookPlayer/Default.glsl with POPUP defined when "Popup" is a registered suffix. Names
    // are folders and files of letters, digits, '_' and '-' only; anything else (such as "..") finds nothing.
    static std::shared_ptr<Shader> Find(std::string_view name);

    // A suffix of shader names and the define it stands for, e.g. ("Popup", "POPUP"). The engine registers
    // ("Premultiplied", "PREMULTIPLIED"), ("Transparent", "TRANSPARENT") and ("Additive", "ADDITIVE"); the table
    // goes back to that when the context goes.
    static void RegisterSuffix(std::string suffix, std::string define);

    // The folder under which `shaders/` lies: the last value set, else the environment's STORYSHELF_ASSETS, else
    // "assets" in the working folder.
    static void SetAssetsFolder(std::filesystem::path folder);
    static std::filesystem::path AssetsFolder();

    // Forgets every shader, its compiled variants and the suffixes registered above the engine's own.
    static void ResetRegistry();

    // Property names as small integers, the same for the life of the process.
    static int PropertyToId(std::string_view name);
    static const std::string& PropertyName(int id);

    [[nodiscard]] const std::string& Name() const { return name_; }
    // Unique for the run, never reused.
    [[nodiscard]] int InstanceId() const { return instanceId_; }
    [[nodiscard]] int DefaultRenderQueue() const { return queue_; }
    [[nodiscard]] const RenderState& State() const { return state_; }
    // The defines that the name's suffixes gave.
    [[nodiscard]] const std::vector<std::string>& Defines() const { return defines_; }
    // Declared by the source (any variant).
    [[nodiscard]] bool HasProperty(std::string_view name) const;
    [[nodiscard]] const std::vector<ShaderProperty>& Properties() const { return properties_; }
    // The value used when nobody sets the property: from a `default` pragma, else zero.
    [[nodiscard]] glm::vec4 DefaultValue(int propertyId) const;

    // The compiled variant for a sorted keyword list; its failure is logged once and then nothing is drawn. Used by
    // the draw path; needs a current context.
    ShaderProgram* Program(std::span<const std::string> keywords);

private:
    Shader() = default;
    static std::shared_ptr<Shader> Load(const std::string& name, const std::filesystem::path& file,
                                        std::vector<std::string> defines);
    void ReadHeader();
    void Compile(ShaderProgram& program, std::span<const std::string> keywords);

    std::string name_;
    std::string source_;
    std::vector<std::string> defines_;
    int instanceId_ = 0;
    int queue_ = RenderQueue::GEOMETRY;
    RenderState state_;
    std::vector<ShaderProperty> properties_;
    std::vector<std::pair<int, glm::vec4>> defaults_;
    std::vector<std::unique_ptr<ShaderProgram>> programs_;
};

} // namespace Engine
