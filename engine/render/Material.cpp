/*
 * Keeps the shader, named values, textures and keywords that a draw uses, and works out which
 * value is in effect for a name. Names become ids through Shader::PropertyToId, and both the
 * per-material list and the shared global list stay sorted by id, so a lookup is a binary search.
 * Reads try the material's own list, then the globals, then for floats and vectors the shader's
 * default. Edits to shader, properties or keywords take a fresh version, which outdates the
 * results cached by SameState and StateKey; the cached program is dropped separately, where shader
 * or keywords may have changed.
 */
#include "engine/render/Material.h"

#include "engine/render/Gl.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <glm/gtc/type_ptr.hpp>

namespace Engine {
namespace {

std::atomic<int> liveMaterials{0};
// Versions are drawn from one count for all materials, so that no two states of any materials, now or since, share
// one: a material's address and version tell its state apart even from one freed before it at the same address.
std::atomic<std::uint64_t> versions{0};

// The first version handed out is 1, so the zeros that the SameState cache starts with match no
// real version. Relaxed order is enough: the numbers only have to be unique, and no other data is
// published through them.
std::uint64_t NextVersion() {
    return versions.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Holds a shared_ptr for each global texture, so such a texture stays alive until it is replaced
// or ClearGlobals runs.
std::vector<MaterialProperty>& Globals() {
    static std::vector<MaterialProperty> globals;
    return globals;
}

// Finds or makes the property of that id with the wanted kind. The reference points into the
// vector, so the next insertion or clear may leave it dangling: write through it at once.
MaterialProperty& SlotIn(std::vector<MaterialProperty>& properties, int id, PropertyKind kind) {
    auto at = std::ranges::lower_bound(properties, id, {}, &MaterialProperty::id);
    if (at == properties.end() || at->id != id) {
        // Inserting at the lower bound keeps the list sorted, which every later search relies on:
        // id 5 going into {2, 9} lands before 9.
        at = properties.insert(at, MaterialProperty{});
        at->id = id;
    }
    if (at->kind != kind) {
        // A name used with another kind starts over rather than reinterpreting the old value.
        *at = MaterialProperty{};
        at->id = id;
        at->kind = kind;
    }
    return *at;
}

// The pointer is good only until the list next changes; null means that the id is not set.
const MaterialProperty* FindIn(const std::vector<MaterialProperty>& properties, int id) {
    const auto at = std::ranges::lower_bound(properties, id, {}, &MaterialProperty::id);
    return at != properties.end() && at->id == id ? &*at : nullptr;
}

glm::vec4 ToVector(const Color& color) {
    return {color.r, color.g, color.b, color.a};
}

} // namespace

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)), version_(NextVersion()) {
    ++liveMaterials;
}

// The caches are not copied: the new material looks up its program on first use, and has a version
// of its own even though its state equals the other's.
Material::Material(const Material& other)
    : shader_(other.shader_), properties_(other.properties_), keywords_(other.keywords_), queue_(other.queue_),
      version_(NextVersion()) {
    ++liveMaterials;
}

Material::~Material() {
    --liveMaterials;
}

std::shared_ptr<Material> Material::Create(std::shared_ptr<Shader> shader) {
    return std::make_shared<Material>(std::move(shader));
}

int Material::LiveCount() {
    return liveMaterials.load();
}

void Material::Changed() {
    version_ = NextVersion();
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    shader_ = std::move(shader);
    // The cached program belongs to the old shader; Program looks up a new one when next asked.
    program_ = nullptr;
    Changed();
}

// Every property setter comes through here, so each call takes a new version, even one that writes
// the value already there.
MaterialProperty& Material::Slot(std::string_view name, PropertyKind kind) {
    Changed();
    return SlotIn(properties_, Shader::PropertyToId(name), kind);
}

void Material::SetFloat(std::string_view name, float value) {
    Slot(name, PropertyKind::Float).value[0][0] = value;
}

void Material::SetVector(std::string_view name, const glm::vec4& value) {
    Slot(name, PropertyKind::Vector).value[0] = value;
}

void Material::SetColor(std::string_view name, const Color& value) {
    SetVector(name, ToVector(value));
}

void Material::SetMatrix(std::string_view name, const glm::mat4& value) {
    Slot(name, PropertyKind::Matrix).value = value;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    // Only the texture is replaced; a scale and offset set earlier under this name stay.
    Slot(name, PropertyKind::Texture).texture = std::move(texture);
}

// May come before SetTexture: the slot is then made with a null texture and a zero offset, and
// waits for its texture.
void Material::SetTextureScale(std::string_view name, glm::vec2 scale) {
    auto& slot = Slot(name, PropertyKind::Texture);
    slot.scaleOffset.x = scale.x;
    slot.scaleOffset.y = scale.y;
}

void Material::SetTextureOffset(std::string_view name, glm::vec2 offset) {
    auto& slot = Slot(name, PropertyKind::Texture);
    slot.scaleOffset.z = offset.x;
    slot.scaleOffset.w = offset.y;
}

// The material's own entry hides the global of that id whatever its kind, even a texture entry
// whose texture is null.
const MaterialProperty* Material::FindProperty(int id) const {
    if (const auto* own = FindIn(properties_, id)) return own;
    return FindGlobal(id);
}

const MaterialProperty* Material::FindGlobal(int id) {
    return FindIn(Globals(), id);
}

const MaterialProperty* Material::Resolve(std::string_view name) const {
    return FindProperty(Shader::PropertyToId(name));
}

// An entry of another kind is not converted. It also hides the global, so a name set here as a
// vector reads as the shader's default float, or 0 without a shader.
float Material::GetFloat(std::string_view name) const {
    if (const auto* property = Resolve(name); property && property->kind == PropertyKind::Float)
        return property->value[0][0];
    return shader_ ? shader_->DefaultValue(Shader::PropertyToId(name)).x : 0.0F;
}

glm::vec4 Material::GetVector(std::string_view name) const {
    if (const auto* property = Resolve(name); property && property->kind == PropertyKind::Vector)
        return property->value[0];
    return shader_ ? shader_->DefaultValue(Shader::PropertyToId(name)) : glm::vec4(0.0F);
}

Color Material::GetColor(std::string_view name) const {
    const auto vector = GetVector(name);
    return {vector.x, vector.y, vector.z, vector.w};
}

// Null covers three cases: the name is unset, it holds another kind, or its texture was cleared.
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    if (const auto* property = Resolve(name); property && property->kind == PropertyKind::Texture)
        return property->texture;
    return nullptr;
}

glm::vec2 Material::GetTextureScale(std::string_view name) const {
    if (const auto* property = Resolve(name); property && property->kind == PropertyKind::Texture)
        return {property->scaleOffset.x, property->scaleOffset.y};
    return {1.0F, 1.0F};
}

glm::vec2 Material::GetTextureOffset(std::string_view name) const {
    if (const auto* property = Resolve(name); property && property->kind == PropertyKind::Texture)
        return {property->scaleOffset.z, property->scaleOffset.w};
    return {0.0F, 0.0F};
}

// Globals do not count here, so a getter can return a global's value for a name that this denies.
bool Material::HasProperty(std::string_view name) const {
    return FindIn(properties_, Shader::PropertyToId(name)) != nullptr || (shader_ && shader_->HasProperty(name));
}

void Material::EnableKeyword(std::string_view keyword) {
    // The list is kept sorted and free of duplicates, so enabling A then B gives the same list as
    // B then A, and SameState can compare lists directly.
    const auto at = std::ranges::lower_bound(keywords_, keyword);
    if (at != keywords_.end() && *at == keyword) return;
    keywords_.insert(at, std::string(keyword));
    program_ = nullptr;
    Changed();
}

void Material::DisableKeyword(std::string_view keyword) {
    const auto at = std::ranges::lower_bound(keywords_, keyword);
    // Leaving early when nothing changes keeps the version and the cached program.
    if (at == keywords_.end() || *at != keyword) return;
    keywords_.erase(at);
    program_ = nullptr;
    Changed();
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::ranges::binary_search(keywords_, keyword);
}

int Material::RenderQueue() const {
    if (queue_ != SHADER_QUEUE) return queue_;
    return shader_ ? shader_->DefaultRenderQueue() : RenderQueue::GEOMETRY;
}

void Material::CopyPropertiesFrom(const Material& other) {
    // Copying from itself would change nothing but still take a new version and drop the program.
    if (&other == this) return;
    properties_ = other.properties_;
    keywords_ = other.keywords_;
    program_ = nullptr;
    Changed();
}

void Material::CopyTexturesFrom(const Material& other) {
    if (&other == this) return;
    for (const MaterialProperty& theirs : other.properties_) {
        if (theirs.kind != PropertyKind::Texture) continue;
        // Goes to SlotIn rather than Slot, as the id is already known and one Changed after the
        // loop covers all the textures. An entry here of another kind under the same id is
        // replaced.
        MaterialProperty& mine = SlotIn(properties_, theirs.id, PropertyKind::Texture);
        mine.texture = theirs.texture;
        mine.scaleOffset = theirs.scaleOffset;
    }
    Changed();
}

bool Material::SameState(const Material& other) const {
    if (&other == this) return true;
    // Neighbouring draws compare the same pairs frame after frame; a pair found the same stays so while neither
    // changes.
    if (sameAs_ == &other && sameAsVersion_ == other.version_ && sameAsOwnVersion_ == version_) return true;
    // The queue is not compared, so materials that differ only in queue count as the same. Cheap
    // comparisons come first, the property lists last.
    const bool same = shader_ == other.shader_ && keywords_ == other.keywords_ && properties_ == other.properties_;
    // Only a match is remembered; a pair that differs is compared again each time.
    if (same) {
        sameAs_ = &other;
        sameAsVersion_ = other.version_;
        sameAsOwnVersion_ = version_;
    }
    return same;
}

std::uint64_t Material::StateKey() const {
    if (stateKeyVersion_ == version_) return stateKey_;
    // FNV-1a over the bytes that SameState compares.
    std::uint64_t key = 14695981039346656037ULL;
    const auto mix = [&key](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i)
            key = (key ^ bytes[i]) * 1099511628211ULL;
    };
    // Values by what they compare as: a zero of either sign is the same zero.
    const auto mixFloats = [&mix](const float* values, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            // Without this, 0.0 and -0.0 would compare equal in SameState yet give different keys,
            // as their bytes differ.
            const float value = values[i] == 0.0F ? 0.0F : values[i];
            mix(&value, sizeof value);
        }
    };
    const auto shader = reinterpret_cast<std::uintptr_t>(shader_.get());
    mix(&shader, sizeof shader);
    for (const std::string& keyword : keywords_)
        mix(keyword.data(), keyword.size() + 1);
    for (const MaterialProperty& property : properties_) {
        // Fields are mixed one by one rather than as a whole struct, whose padding bytes could
        // differ between equal properties. A field added to MaterialProperty that equality
        // compares can be mixed in here too, to keep the keys apart.
        mix(&property.id, sizeof property.id);
        mix(&property.kind, sizeof property.kind);
        mixFloats(glm::value_ptr(property.value), 16);
        const auto texture = reinterpret_cast<std::uintptr_t>(property.texture.get());
        mix(&texture, sizeof texture);
        mixFloats(glm::value_ptr(property.scaleOffset), 4);
    }
    stateKey_ = key;
    stateKeyVersion_ = version_;
    return key;
}

ShaderProgram* Material::Program() const {
    if (!shader_) return nullptr;
    // Looked up when the cache was dropped, or when the program's context generation is no longer
    // alive; otherwise the cached pointer is returned without touching the shader.
    if (program_ == nullptr || !Gl::Alive(program_->generation)) program_ = shader_->Program(keywords_);
    return program_;
}

// No material's version moves here, since globals are not part of a material's state; a reader
// that watches only Version does not notice the change.
void Material::SetGlobalVector(std::string_view name, const glm::vec4& value) {
    SlotIn(Globals(), Shader::PropertyToId(name), PropertyKind::Vector).value[0] = value;
}

void Material::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    SlotIn(Globals(), Shader::PropertyToId(name), PropertyKind::Texture).texture = std::move(texture);
}

void Material::ClearGlobals() {
    Globals().clear();
}

} // namespace Engine
