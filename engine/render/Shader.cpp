/*
 * Finds shaders by name, reads their render state and properties from the source text, and
 * compiles a GL program for each set of keywords when it is first asked for. Find strips known
 * suffixes from the name until a file matches and turns them into defines, Load and ReadHeader
 * prepare the source without touching GL, and Program compiles or reuses a variant. The shader
 * registry and the table of property names are shared by the whole process and take no lock, so
 * calls that reach them must not overlap across threads.
 */
#include "engine/render/Shader.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Gl.h"
#include "engine/render/ShaderProgram.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_map>

namespace Engine {
namespace {

constexpr std::size_t MAX_NAME_LENGTH = 200;
// 1048576 bytes; a file of exactly this size still loads, as only larger ones are refused.
constexpr std::uintmax_t MAX_SOURCE_BYTES = 1 << 20;

// The engine's own suffixes, longest first like every registered one: blending over what is behind, blending
// colours that carry their alpha already, and adding light to it.
std::vector<std::pair<std::string, std::string>> BuiltinSuffixes() {
    return {{"Premultiplied", "PREMULTIPLIED"}, {"Transparent", "TRANSPARENT"}, {"Additive", "ADDITIVE"}};
}

// With `is_transparent` and `std::equal_to<>`, the id table can be searched by string_view without
// building a string.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// `ids` maps each name to its index in `names`. The two grow together and nothing is removed, so
// an id stays valid for the life of the process.
struct PropertyNames {
    std::vector<std::string> names;
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> ids;
};

// Built on first use, so that static initialisers in other source files can already ask for ids.
PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

struct Registry {
    // Empty until SetAssetsFolder is called; AssetsFolder then falls back on the resources folder.
    std::filesystem::path assetsFolder;
    std::vector<std::pair<std::string, std::string>> suffixes = BuiltinSuffixes();
    // Keyed by the full name asked for, suffixes included: "Glow" and "GlowAdditive" are two
    // shaders even when both come from Glow.glsl.
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    // Not reset by ResetRegistry, so that shaders still held by materials share no id with those
    // loaded afterwards.
    int nextInstanceId = 1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Names become paths, so each part between slashes must be non-empty and made of the allowed
// characters: "UI/Glow" passes, "/Glow", "UI//Glow" and "UI/" do not. Dots are refused, which
// rules out ".." as a part.
bool ValidName(std::string_view name) {
    if (name.empty() || name.size() > MAX_NAME_LENGTH) return false;
    bool componentStart = true;
    for (const char c : name) {
        if (c == '/') {
            if (componentStart) return false;
            componentStart = true;
            continue;
        }
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!allowed) return false;
        componentStart = false;
    }
    // Still true here after a trailing slash, when the last part is empty.
    return !componentStart;
}

bool ValidDefine(std::string_view name) {
    if (name.empty()) return false;
    return std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The words are views into `line`, so its text must outlive them. Carriage returns separate words
// too, so files with CRLF line ends read the same.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::optional<int> ParseQueue(std::string_view word) {
    static const std::pair<std::string_view, int> named[] = {
        {"Background", RenderQueue::BACKGROUND}, {"Geometry", RenderQueue::GEOMETRY},
        {"AlphaTest", RenderQueue::ALPHA_TEST},  {"Transparent", RenderQueue::TRANSPARENT},
        {"Overlay", RenderQueue::OVERLAY},
    };
    for (const auto& [name, value] : named) {
        if (word == name) return value;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be a number: "2450" is accepted, while "2450x" stops early and gives
    // nothing.
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

template <typename T, std::size_t N>
std::optional<T> Lookup(const std::pair<std::string_view, T> (&table)[N], std::string_view word) {
    for (const auto& [name, value] : table) {
        if (word == name) return value;
    }
    return std::nullopt;
}

constexpr std::pair<std::string_view, BlendMode> BLEND_NAMES[] = {
    {"off", BlendMode::Off},
    {"alpha", BlendMode::Alpha},
    {"premultiplied", BlendMode::Premultiplied},
    {"additive", BlendMode::Additive},
};
constexpr std::pair<std::string_view, CullMode> CULL_NAMES[] = {
    {"off", CullMode::Off},
    {"back", CullMode::Back},
    {"front", CullMode::Front},
};
constexpr std::pair<std::string_view, DepthTest> DEPTH_NAMES[] = {
    {"never", DepthTest::Never},         {"less", DepthTest::Less},       {"equal", DepthTest::Equal},
    {"lequal", DepthTest::LessEqual},    {"greater", DepthTest::Greater}, {"notequal", DepthTest::NotEqual},
    {"gequal", DepthTest::GreaterEqual}, {"always", DepthTest::Always},
};
constexpr std::pair<std::string_view, bool> SWITCH_NAMES[] = {{"on", true}, {"off", false}};

// The kind of a `uniform` declaration, and its name; nothing for other lines.
std::optional<ShaderProperty> ParseUniform(std::string_view line) {
    const auto words = Words(line);
    if (words.size() < 3 || words[0] != "uniform") return std::nullopt;
    std::size_t typeAt = 1;
    // A precision word moves the type along by one, as in "uniform highp vec4 _Color;".
    if (words[1] == "highp" || words[1] == "mediump" || words[1] == "lowp") typeAt = 2;
    if (typeAt + 1 >= words.size()) return std::nullopt;
    static const std::pair<std::string_view, PropertyKind> kinds[] = {
        {"float", PropertyKind::Float}, {"vec2", PropertyKind::Vector}, {"vec3", PropertyKind::Vector},
        {"vec4", PropertyKind::Vector}, {"mat4", PropertyKind::Matrix}, {"sampler2D", PropertyKind::Texture},
    };
    const auto kind = Lookup(kinds, words[typeAt]);
    if (!kind) return std::nullopt;
    std::string_view name = words[typeAt + 1];
    // Cuts the semicolon or array size stuck to the name: "_Color;" gives "_Color" and
    // "_Lights[4];" gives "_Lights". With neither, find_first_of returns npos and the name stays
    // whole.
    name = name.substr(0, name.find_first_of(";["));
    if (!ValidDefine(name)) return std::nullopt;
    return ShaderProperty{Shader::PropertyToId(name), *kind};
}

std::string OneLine(std::string text) {
    std::ranges::replace(text, '\n', ' ');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL's length counts the closing null and is 0 when there is no log, so at least one byte is
    // kept for the text to end in.
    std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    // Drops the closing null and whatever follows it, which would otherwise end up in the log
    // line.
    text.resize(std::strlen(text.c_str()));
    return OneLine(text);
}

// The attribute names and their fixed locations, shared with the draw path's vertex layout.
constexpr std::pair<const char*, GLuint> ATTRIBUTES[] = {
    {"in_Position", 0}, {"in_Normal", 1}, {"in_UV0", 2}, {"in_UV1", 3}, {"in_Color", 4},
};

constexpr std::string_view SCALE_OFFSET_SUFFIX = "_ScaleOffset";

} // namespace

Shader::~Shader() {
    // Programs of a lost context are skipped, since their numbers may name other programs in the
    // present one.
    for (const auto& program : programs_) {
        if (program->program != 0 && Gl::Alive(program->generation)) glDeleteProgram(program->program);
    }
}

// Ids are handed out from 0 in the order names are first asked for, so they depend on the run and
// are not fit to be stored in files.
int Shader::PropertyToId(std::string_view name) {
    auto& names = Names();
    if (const auto found = names.ids.find(name); found != names.ids.end()) return found->second;
    const int id = static_cast<int>(names.names.size());
    names.names.emplace_back(name);
    names.ids.emplace(std::string(name), id);
    return id;
}

// An unknown id gives an empty string. The reference points into the growing list of names: copy
// it if it must outlast the next new name.
const std::string& Shader::PropertyName(int id) {
    static const std::string none;
    const auto& names = Names().names;
    return id >= 0 && static_cast<std::size_t>(id) < names.size() ? names[static_cast<std::size_t>(id)] : none;
}

void Shader::RegisterSuffix(std::string suffix, std::string define) {
    if (suffix.empty() || !ValidDefine(define)) {
        Log::Error("Shader suffix \"{}\" not registered: bad define \"{}\"", suffix, define);
        return;
    }
    auto& suffixes = TheRegistry().suffixes;
    // Registering a suffix again replaces its define. Shaders already in the registry keep the
    // defines they were loaded with.
    std::erase_if(suffixes, [&](const auto& entry) { return entry.first == suffix; });
    suffixes.emplace_back(std::move(suffix), std::move(define));
    // Longest first, so that a suffix that ends another is tried after it.
    std::ranges::sort(suffixes, [](const auto& a, const auto& b) {
        return a.first.size() != b.first.size() ? a.first.size() > b.first.size() : a.first < b.first;
    });
}

// Affects later loads only: a name already found keeps its shader until ResetRegistry.
void Shader::SetAssetsFolder(std::filesystem::path folder) {
    TheRegistry().assetsFolder = std::move(folder);
}

std::filesystem::path Shader::AssetsFolder() {
    if (!TheRegistry().assetsFolder.empty()) return TheRegistry().assetsFolder;
    // The same folder as every other resource, so that a program started from anywhere finds its shaders.
    return Resources::DefaultRoot();
}

void Shader::ResetRegistry() {
    auto& registry = TheRegistry();
    // Materials may still hold some of them; the programs go now, while the context can delete them.
    for (auto& [name, shader] : registry.shaders) {
        for (auto& program : shader->programs_) {
            if (program->program != 0 && Gl::Alive(program->generation)) glDeleteProgram(program->program);
            // Zeroed so that the destructor of a shader still held elsewhere does not delete the
            // same number again.
            program->program = 0;
            program->generation = 0;
        }
    }
    registry.shaders.clear();
    // The assets folder and the property ids are kept: materials may go on using the ids.
    registry.suffixes = BuiltinSuffixes();
}

// Null for a bad name, for a name that matches no file, and for a file that cannot be loaded. Only
// successes are remembered, so a file added later is found by the next call.
std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    if (!ValidName(name)) return nullptr;
    auto& registry = TheRegistry();
    if (const auto found = registry.shaders.find(name); found != registry.shaders.end()) return found->second;

    // Step 1: the longest file name that exists, stripping known suffixes from the end one at a time.
    const auto folder = AssetsFolder() / "shaders";
    std::string base(name);
    std::vector<std::string> defines;
    // For "UI/GlowTransparent", tries UI/GlowTransparent.glsl, then strips the suffix and tries
    // UI/Glow.glsl with TRANSPARENT defined. Registered suffixes are never empty, so each round
    // shortens the name and the loop ends.
    while (true) {
        auto file = folder / (base + ".glsl");
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) {
            // Collected from the end of the name, so turned round to follow it:
            // "GlowTransparentAdditive" collects ADDITIVE, TRANSPARENT and loads with TRANSPARENT,
            // ADDITIVE.
            std::ranges::reverse(defines);
            auto shader = Load(std::string(name), file, std::move(defines));
            if (shader) registry.shaders.emplace(std::string(name), shader);
            return shader;
        }
        // Only the last part of the path is matched. Without a slash, rfind gives npos, and npos +
        // 1 wraps to 0, which takes the whole name.
        const auto stem = std::string_view(base).substr(base.rfind('/') + 1);
        const auto suffix = std::ranges::find_if(registry.suffixes, [&](const auto& entry) {
            // Strictly longer, so that something is left to name a file: "UI/Additive" is not cut
            // down to "UI/".
            return stem.size() > entry.first.size() && stem.ends_with(entry.first);
        });
        if (suffix == registry.suffixes.end()) return nullptr;
        base.resize(base.size() - suffix->first.size());
        defines.push_back(suffix->second);
    }
}

// Needs no GL context: compiling waits for Program. `name` is the full name asked for, while
// `file` may be that of a shorter one.
std::shared_ptr<Shader> Shader::Load(const std::string& name, const std::filesystem::path& file,
                                     std::vector<std::string> defines) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > MAX_SOURCE_BYTES) {
        Log::Error("Shader \"{}\" not read from {}", name, file.string());
        return nullptr;
    }
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    std::shared_ptr<Shader> shader(new Shader());
    shader->name_ = name;
    shader->source_ = text.str();
    shader->defines_ = std::move(defines);
    shader->instanceId_ = TheRegistry().nextInstanceId++;
    // Must come after the source, name and defines are set: it edits the first, logs the second
    // and tests its conditions against the third.
    shader->ReadHeader();
    return shader;
}

// Reads the pragmas and uniform declarations, and blanks the pragma lines so that the compiler never sees them
// while the line numbers of its messages stay those of the file.
void Shader::ReadHeader() {
    std::size_t lineStart = 0;
    int lineNumber = 0;
    while (lineStart < source_.size()) {
        ++lineNumber;
        std::size_t lineEnd = source_.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = source_.size();
        const std::string_view line(source_.data() + lineStart, lineEnd - lineStart);
        auto words = Words(line);
        // The first declaration of a name wins, so a uniform declared for both stages is listed
        // once. Lines are read as text, so one inside an `#if` block counts whatever the defines.
        if (auto property = ParseUniform(line);
            property && std::ranges::none_of(properties_, [&](const auto& p) { return p.id == property->id; })) {
            properties_.push_back(*property);
        }
        // GLSL's own pragmas (optimize, debug, STDGL) go to the compiler.
        const bool glslPragma = words.size() >= 2 && (words[1].starts_with("optimize") ||
                                                      words[1].starts_with("debug") || words[1] == "STDGL");
        if (words.size() >= 2 && words[0] == "#pragma" && !glslPragma) {
            bool applies = true;
            if (words.size() >= 4 && words[words.size() - 2] == "when") {
                applies = std::ranges::find(defines_, words.back()) != defines_.end();
                words.resize(words.size() - 2);
            }
            const auto key = words[1];
            const auto value = words.size() >= 3 ? words[2] : std::string_view();
            // Judged even when the condition does not hold, so that a misspelt value is reported
            // whichever variant is loaded.
            bool understood = true;
            if (key == "queue") {
                const auto queue = ParseQueue(value);
                understood = queue.has_value();
                if (applies && queue) queue_ = *queue;
            } else if (key == "blend") {
                const auto blend = Lookup(BLEND_NAMES, value);
                understood = blend.has_value();
                if (applies && blend) state_.blend = *blend;
            } else if (key == "cull") {
                const auto cull = Lookup(CULL_NAMES, value);
                understood = cull.has_value();
                if (applies && cull) state_.cull = *cull;
            } else if (key == "ztest") {
                const auto test = Lookup(DEPTH_NAMES, value);
                understood = test.has_value();
                if (applies && test) state_.depthTest = *test;
            } else if (key == "zwrite") {
                const auto write = Lookup(SWITCH_NAMES, value);
                understood = write.has_value();
                if (applies && write) state_.depthWrite = *write;
            } else if (key == "default" && words.size() >= 4) {
                glm::vec4 number(0.0F);
                for (std::size_t i = 3; i < words.size() && i < 7; ++i)
                    number[static_cast<int>(i - 3)] = std::strtof(std::string(words[i]).c_str(), nullptr);
                const int id = PropertyToId(words[2]);
                std::erase_if(defaults_, [&](const auto& entry) { return entry.first == id; });
                if (applies) defaults_.emplace_back(id, number);
            } else {
                understood = false;
            }
            if (!understood) Log::Warning("Shader \"{}\" line {}: pragma not understood", name_, lineNumber);
            // Must be the last step for the line, because `words`, `key` and `value` are views
            // into this same text. The newline is outside the range, and the length does not
            // change, so later offsets hold.
            std::fill(source_.begin() + static_cast<std::ptrdiff_t>(lineStart),
                      source_.begin() + static_cast<std::ptrdiff_t>(lineEnd), ' ');
        }
        lineStart = lineEnd + 1;
    }
}

// True for uniforms found in the source, whether or not GL keeps them when linking. Asking about a
// new name gives it an id.
bool Shader::HasProperty(std::string_view name) const {
    const int id = PropertyToId(name);
    return std::ranges::any_of(properties_, [id](const auto& property) { return property.id == id; });
}

// Zero both for a property without a default and for one whose default is zero.
glm::vec4 Shader::DefaultValue(int propertyId) const {
    for (const auto& [id, value] : defaults_) {
        if (id == propertyId) return value;
    }
    return glm::vec4(0.0F);
}

// The pointer stays good as more variants are added, since the list holds each program through a
// unique_ptr. A program is returned even when it failed to compile, so callers must look at
// `failed`.
ShaderProgram* Shader::Program(std::span<const std::string> keywords) {
    ShaderProgram* program = nullptr;
    for (const auto& candidate : programs_) {
        // Compared in order, so {A, B} and {B, A} are two variants. Each keyword must be a single
        // non-empty word, since they are stored joined by spaces and split again here.
        if (std::ranges::equal(Words(candidate->keywords), keywords)) {
            program = candidate.get();
            break;
        }
    }
    if (program == nullptr) {
        auto made = std::make_unique<ShaderProgram>();
        made->shader = this;
        for (const auto& keyword : keywords)
            made->keywords += (made->keywords.empty() ? "" : " ") + keyword;
        program = programs_.emplace_back(std::move(made)).get();
    }
    // Covers both a new variant and one whose context was lost. A failed compile records its
    // generation too, so it is not tried again, nor logged again, while that context lives.
    if (!Gl::Alive(program->generation)) Compile(*program, keywords);
    return program;
}

namespace {

using Stages = std::array<GLuint, 2>;

// The defines that a variant puts before the source: the shader's own, then its keywords.
std::string VariantDefines(std::span<const std::string> shaderDefines, std::span<const std::string> keywords) {
    std::string defines;
    for (const auto& define : shaderDefines)
        defines += "#define " + define + " 1\n";
    for (const auto& keyword : keywords) {
        // A keyword that cannot be a define is left out of the source, but still counts in telling
        // variants apart.
        if (ValidDefine(keyword)) defines += "#define " + keyword + " 1\n";
    }
    return defines;
}

// Both stages from the one source; false, with an error line, when one does not compile. The stages made are in
// `stages` either way, for the caller to delete.
bool CompileStages(const std::string& source, const std::string& defines, std::string_view what, Stages& stages) {
    constexpr GLenum STAGE_TYPES[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    constexpr const char* STAGE_NAMES[2] = {"vertex", "fragment"};
    constexpr const char* STAGE_DEFINES[2] = {"#define VERTEX 1\n", "#define FRAGMENT 1\nprecision highp float;\n"};
    for (std::size_t i = 0; i < stages.size(); ++i) {
        // GLSL wants `#version` ahead of everything else, so the defines are put after it.
        std::string text = "#version 300 es\n";
        text.append(STAGE_DEFINES[i]).append(defines).append("#line 1\n").append(source);
        const char* pointer = text.c_str();
        stages[i] = glCreateShader(STAGE_TYPES[i]);
        glShaderSource(stages[i], 1, &pointer, nullptr);
        glCompileShader(stages[i]);
        GLint ok = GL_FALSE;
        glGetShaderiv(stages[i], GL_COMPILE_STATUS, &ok);
        if (ok != GL_TRUE) {
            Log::Error("Shader {} does not compile ({} stage): {}", what, STAGE_NAMES[i], InfoLog(stages[i], false));
            // When the vertex stage fails, the fragment entry keeps the 0 that the caller put
            // there, and the caller skips it when deleting.
            return false;
        }
    }
    return true;
}

// The program of the two stages with the fixed attribute locations; 0, with an error line, when it does not link.
GLuint LinkStages(const Stages& stages, std::string_view what) {
    const GLuint linked = glCreateProgram();
    for (const GLuint stage : stages)
        glAttachShader(linked, stage);
    // Must come before linking: a location bound afterwards takes effect only at the next link.
    for (const auto& [attribute, location] : ATTRIBUTES)
        glBindAttribLocation(linked, location, attribute);
    glLinkProgram(linked);
    GLint ok = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return linked;
    Log::Error("Shader {} does not link: {}", what, InfoLog(linked, true));
    // The log is read just above, before the program it belongs to is deleted.
    glDeleteProgram(linked);
    return 0;
}

// Sets the slot of a uniform by its GL type; false for types the draw path does not feed (they keep GL's zero).
bool SetSlot(ShaderProgram::Uniform& uniform, std::string_view uniformName, GLenum type) {
    switch (type) {
    case GL_FLOAT:
        uniform.slot = ShaderProgram::Slot::Float;
        return true;
    case GL_FLOAT_VEC2:
    case GL_FLOAT_VEC3:
    case GL_FLOAT_VEC4:
        uniform.slot = ShaderProgram::Slot::Vector;
        uniform.components = type == GL_FLOAT_VEC2 ? 2 : type == GL_FLOAT_VEC3 ? 3 : 4;
        // A vec4 named "_MainTex_ScaleOffset" is filed under the id of "_MainTex", so that its
        // value comes from the texture property rather than from one of its own. Other types with
        // this ending are ordinary properties.
        if (type == GL_FLOAT_VEC4 && uniformName.ends_with(SCALE_OFFSET_SUFFIX)) {
            uniform.slot = ShaderProgram::Slot::ScaleOffset;
            uniform.propertyId =
                Shader::PropertyToId(uniformName.substr(0, uniformName.size() - SCALE_OFFSET_SUFFIX.size()));
        }
        return true;
    case GL_FLOAT_MAT4:
        uniform.slot = ShaderProgram::Slot::Matrix;
        return true;
    case GL_SAMPLER_2D:
        uniform.slot = ShaderProgram::Slot::Texture;
        return true;
    default:
        return false;
    }
}

// The uniforms that the draw path feeds, samplers on units in declaration order. Leaves the program in use.
void ReadUniforms(ShaderProgram& program) {
    GLint count = 0;
    glGetProgramiv(program.program, GL_ACTIVE_UNIFORMS, &count);
    // glUniform1i below sets the samplers of the program in use, so this one must be current
    // first.
    glUseProgram(program.program);
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        char buffer[128];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program.program, static_cast<GLuint>(i), sizeof(buffer), &length, &size, &type, buffer);
        std::string_view uniformName(buffer, static_cast<std::size_t>(length));
        // GL reports an array as "_Lights[0]"; the property is plain "_Lights", while the location
        // is looked up by the full name.
        uniformName = uniformName.substr(0, uniformName.find('['));
        const GLint location = glGetUniformLocation(program.program, buffer);
        // GL gives -1 for active uniforms that have no location, such as members of uniform
        // blocks.
        if (location < 0) continue;
        // The two matrices get locations of their own and stay out of the property list. Declared
        // with another type, they are treated as ordinary uniforms.
        if (uniformName == "_ModelMatrix" && type == GL_FLOAT_MAT4) {
            program.modelLocation = location;
            continue;
        }
        if (uniformName == "_ViewProjectionMatrix" && type == GL_FLOAT_MAT4) {
            program.viewProjectionLocation = location;
            continue;
        }
        ShaderProgram::Uniform uniform{Shader::PropertyToId(uniformName), location, ShaderProgram::Slot::Float, 0, 1};
        if (!SetSlot(uniform, uniformName, type)) continue;
        if (uniform.slot == ShaderProgram::Slot::Texture) {
            // Samplers take units 0, 1, 2 in the order GL lists them. The unit is set once here,
            // since uniform values stay with the program.
            uniform.unit = nextUnit++;
            glUniform1i(location, uniform.unit);
        }
        program.uniforms.push_back(uniform);
    }
}

} // namespace

void Shader::Compile(ShaderProgram& program, std::span<const std::string> keywords) {
    // Everything from an earlier compile is cleared, since a variant is compiled again after its
    // context is lost. The old program is not deleted: it went with that context.
    program.program = 0;
    program.failed = false;
    program.uniforms.clear();
    program.modelLocation = -1;
    program.viewProjectionLocation = -1;
    // Set before anything can fail, so that a failure is remembered for this context. Generation 0
    // means there is no context, and the variant fails without an error line.
    program.generation = Gl::Generation();
    if (program.generation == 0) {
        program.failed = true;
        return;
    }
    const std::string what =
        fmt::format("\"{}\"{}", name_, program.keywords.empty() ? "" : " [" + program.keywords + "]");
    Stages stages{0, 0};
    const bool compiled = CompileStages(source_, VariantDefines(defines_, keywords), what, stages);
    const GLuint linked = compiled ? LinkStages(stages, what) : 0;
    // Done after a successful link too: GL keeps a deleted shader alive for as long as it is
    // attached to a program.
    for (const GLuint stage : stages) {
        if (stage != 0) glDeleteShader(stage);
    }
    if (linked == 0) {
        program.failed = true;
        return;
    }
    program.program = linked;
    ReadUniforms(program);
}

} // namespace Engine
