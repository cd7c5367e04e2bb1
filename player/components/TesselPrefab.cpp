/*
 * Keeps the templates in a table held by the engine's runtime service, filled by Register and read
 * by Load.
 */
#include "player/components/TesselPrefab.h"

#include "engine/core/RuntimeService.h"

namespace BookPlayer {

void TesselPrefabLibrary::Register(std::string path, Template make) {
    auto& library = Engine::RuntimeService<TesselPrefabLibrary>::Get();
    library.templates_[std::move(path)] = std::make_shared<const Template>(std::move(make));
}

std::shared_ptr<const TesselPrefabLibrary::Template> TesselPrefabLibrary::Load(std::string_view path) {
    // Without a table the answer is none, before Get is reached.
    if (!Engine::RuntimeService<TesselPrefabLibrary>::Exists()) return nullptr;
    const auto& templates = Engine::RuntimeService<TesselPrefabLibrary>::Get().templates_;
    // The table's transparent comparator accepts the view without building a string.
    const auto found = templates.find(path);
    return found == templates.end() ? nullptr : found->second;
}

} // namespace BookPlayer
