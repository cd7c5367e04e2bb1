#pragma once

#include "engine/render/Color.h"
#include "engine/render/Shader.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Texture;

struct MaterialProperty {
    int id = 0;
    PropertyKind kind = PropertyKind::Float;
    // A float is value[0][0]; a vector or colour is value[0].
    glm::mat4 value{0.0F};
    std::shared_ptr<Texture> texture;
    // Texture scale (xy) and offset (zw).
    glm::vec4 scaleOffset{1.0F, 1.0F, 0.0F, 0.0F};

    friend bool operator==(const MaterialProperty&, const MaterialProperty&) = default;
};

// A shader with the values that it draws with, shared by every renderer that shows it. Properties are kept by
// name whatever the shader declares, so that they survive a change of shader. A property the material does not
// set reads the global of that name, else the shader's default; a texture that nobody sets samples white.
class Material {
public:
    static constexpr std::string_view MAIN_TEXTURE = "_MainTex";
    static constexpr std::string_view COLOR = "_Color";
    // The render queue that follows the shader's.
    static constexpr int SHADER_QUEUE = -1;

    explicit Material(std::shared_ptr<Shader> shader);
    // A copy: shader, properties, keywords and queue.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;
    ~Material();

    static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader);

    [[nodiscard]] const std::shared_ptr<Shader>& GetShader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader);

    void SetFloat(std::string_view name, float value);
    void SetVector(std::string_view name, const glm::vec4& value);
    void SetColor(std::string_view name, const Color& value);
    void SetMatrix(std::string_view name, const glm::mat4& value);
    // Null clears the texture (it then samples white).
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    void SetTextureScale(std::string_view name, glm::vec2 scale);
    void SetTextureOffset(std::string_view name, glm::vec2 offset);

    // What a draw would use: the material's value, else the global, else the shader's default.
    [[nodiscard]] float GetFloat(std::string_view name) const;
    [[nodiscard]] glm::vec4 GetVector(std::string_view name) const;
    [[nodiscard]] Color GetColor(std::string_view name) const;
    [[nodiscard]] std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    [[nodiscard]] glm::vec2 GetTextureScale(std::string_view name) const;
    [[nodiscard]] glm::vec2 GetTextureOffset(std::string_view name) const;
    // Set on this material, or declared by its shader.
    [[nodiscard]] bool HasProperty(std::string_view name) const;

    [[nodiscard]] std::shared_ptr<Texture> MainTexture() const { return GetTexture(MAIN_TEXTURE); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture(MAIN_TEXTURE, std::move(texture)); }

    // Keywords are defines of the shader's source; each set of them is a variant of its own.
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    [[nodiscard]] bool IsKeywordEnabled(std::string_view keyword) const;
    // Sorted.
    [[nodiscard]] const std::vector<std::string>& Keywords() const { return keywords_; }

    // The queue set here, else the shader's.
    [[nodiscard]] int RenderQueue() const;
    void SetRenderQueue(int queue) { queue_ = queue; }

    // Takes every property and keyword of the other material; keeps the shader.
    void CopyPropertiesFrom(const Material& other);
    // Takes only the other material's textures, with their scale and offset; every other value stays, so a copy
    // that a texture reaches late keeps what was set on it.
    void CopyTexturesFrom(const Material& other);
    // Draws the same way: same shader, keywords and property values (textures by identity).
    [[nodiscard]] bool SameState(const Material& other) const;
    // A digest of what SameState compares, for grouping draws: the same for materials that draw the same way, and
    // almost never the same for others. Worked out again only after a change.
    [[nodiscard]] std::uint64_t StateKey() const;
    // Rises with every change, and is never the same for two materials; lets the draw path skip uploads.
    [[nodiscard]] std::uint64_t Version() const { return version_; }

    // Seen by every material that does not set its own value of the name.
    static void SetGlobalVector(std::string_view name, const glm::vec4& value);
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture);
    static void ClearGlobals();

    static int LiveCount();

    // For the draw path: the set property of that id, on the material or among the globals; null when unset.
    [[nodiscard]] const MaterialProperty* FindProperty(int id) const;
    [[nodiscard]] static const MaterialProperty* FindGlobal(int id);
    // The compiled variant for the shader and keywords; null without a shader. Needs a current context.
    ShaderProgram* Program() const;

private:
    MaterialProperty& Slot(std::string_view name, PropertyKind kind);
    [[nodiscard]] const MaterialProperty* Resolve(std::string_view name) const;
    void Changed();

    std::shared_ptr<Shader> shader_;
    // Sorted by id.
    std::vector<MaterialProperty> properties_;
    std::vector<std::string> keywords_;
    int queue_ = SHADER_QUEUE;
    std::uint64_t version_ = 0;
    // The material last found to draw the same way, at its version and this one's then.
    mutable const Material* sameAs_ = nullptr;
    mutable std::uint64_t sameAsVersion_ = 0;
    mutable std::uint64_t sameAsOwnVersion_ = 0;
    mutable std::uint64_t stateKey_ = 0;
    // The version that stateKey_ was worked out for; none at first.
    mutable std::uint64_t stateKeyVersion_ = ~std::uint64_t{0};
    mutable ShaderProgram* program_ = nullptr;
};

} // namespace Engine
