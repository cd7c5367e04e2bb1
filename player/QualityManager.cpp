/*
 * Answers whether soft particles may be used from a shader level and a renderer name. The member
 * overload supplies the current context's name and a fixed level; the static one holds the whole
 * rule and needs no context, so it can be called with any pair.
 */
#include "player/QualityManager.h"

#include "engine/render/GlContext.h"

#include <charconv>
#include <string>

namespace BookPlayer {

bool QualityManager::SoftParticlesEnabled() const {
    const Engine::GlContext* context = Engine::GlContext::Current();
    return SoftParticlesEnabled(context ? context->RendererName() : std::string(), GLES3_SHADER_LEVEL);
}

bool QualityManager::SoftParticlesEnabled(std::string_view graphicsDeviceName, int shaderLevel) {
    if (shaderLevel < SOFT_PARTICLES_SHADER_LEVEL) return false;
    std::string name(graphicsDeviceName);
    for (char& c : name)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    constexpr std::string_view SGX = "powervr sgx";
    const auto at = name.find(SGX);
    if (at == std::string::npos) return true;
    // "PowerVR SGX 540" leaves " 540", trimmed to "540", and 540 < 543 gives false.
    name.erase(at, SGX.size());
    const auto first = name.find_first_not_of(" \t");
    const auto last = name.find_last_not_of(" \t");
    if (first == std::string::npos) return true;
    const std::string_view model = std::string_view(name).substr(first, last - first + 1);
    int number = 0;
    const auto [end, error] = std::from_chars(model.data(), model.data() + model.size(), number);
    // The whole rest must be a number: for "544MP" parsing stops at "M", so the chip counts as
    // capable without a comparison.
    if (error != std::errc() || end != model.data() + model.size()) return true;
    return number >= FIRST_CAPABLE_SGX;
}

} // namespace BookPlayer
