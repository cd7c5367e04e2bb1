#include "store/app/shelf/CoversData.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "store/app/shelf/BookStore.h"
#include "store/services/AssetsManager.h"
#include "store/services/UserPreferences.h"

#include <filesystem>
#include <utility>

namespace BookStore::Orv {

::BookStore::BookStore* CoversData::Store() {
    return ::BookStore::BookStore::Instance();
}

std::string CoversData::Key(const std::string& path, int version) {
    return path + "-" + std::to_string(version);
}

std::string CoversData::LoadPath(const std::string& path) {
    if (path.find("@2x") != std::string::npos) return path;
    std::string load = path;
    for (std::size_t at = load.find(".jpg"); at != std::string::npos; at = load.find(".jpg", at + 7))
        load.replace(at, 4, "@2x.jpg");
    return load;
}

std::shared_ptr<Engine::Texture> CoversData::GetTexture2D(const std::string& path, int version) const {
    const auto found = dict.find(Key(path, version));
    return found == dict.end() ? nullptr : found->second;
}

void CoversData::LoadImage(const std::string& path, int version, Callback callback) {
    const std::string key = Key(path, version);
    if (const auto found = dict.find(key); found != dict.end() && found->second) {
        if (callback) callback(found->second);
        return;
    }
    const bool loading = callbacks.contains(key);
    callbacks[key].push_back(std::move(callback));
    if (loading) return;
    const UserPreferences* user = UserPreferences::Instance();
    // A registered device never takes covers from the copy packed with the app.
    const bool ignoreStreamingPath = user && !user->userKey().empty();
    LoadTexture(LoadPath(path), version, key, ignoreStreamingPath);
}

void CoversData::LoadTexture(const std::string& path, int version, const std::string& key, bool ignoreStreamingPath) {
    Engine::Log::Info("Cover image path: " + path);
    AssetsManager* assets = AssetsManager::Instance();
    if (!assets) return;
    const Engine::Handle<CoversData> self(this);
    assets->Load(path, version, AssetsManager::OnTexture([self, key](std::shared_ptr<Engine::Texture> texture) {
                     if (self) self->OnLoaded(key, texture);
                 }),
                 false, ignoreStreamingPath);
}

void CoversData::OnLoaded(const std::string& key, const std::shared_ptr<Engine::Texture>& texture) {
    if (destroyed || !texture || texture->Width() <= MIN_COVER_SIDE || texture->Height() <= MIN_COVER_SIDE) return;
    texture->SetWrap(Engine::WrapMode::Clamp);
    dict.try_emplace(key, texture);
    const auto waiting = callbacks.find(key);
    if (waiting == callbacks.end()) return;
    // Taken out first: a callback may ask for the same cover again, which the cache now answers.
    std::vector<Callback> served = std::move(waiting->second);
    callbacks.erase(waiting);
    for (const Callback& callback : served)
        if (callback) callback(texture);
}

void CoversData::Clear() {
    dict.clear();
}

std::shared_ptr<Engine::Texture> CoversData::LoadPNG(const std::string& filePath) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(filePath, error)) return nullptr;
    return Engine::Texture::Load(filePath);
}

void CoversData::OnDestroy() {
    destroyed = true;
    Clear();
}

} // namespace BookStore::Orv
