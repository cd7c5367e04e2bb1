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

std::size_t CoversData::BytesOf(const Engine::Texture& texture) {
    const std::size_t texel = texture.Format() == Engine::TextureFormat::Alpha8 ? 1 : 4;
    return static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height()) * texel;
}

void CoversData::Touch(const Entry& entry) const {
    recent.splice(recent.begin(), recent, entry.used);
}

std::shared_ptr<Engine::Texture> CoversData::GetTexture2D(const std::string& path, int version) const {
    const auto found = dict.find(Key(path, version));
    if (found == dict.end()) return nullptr;
    Touch(found->second);
    return found->second.texture;
}

CoversData::Wait::Wait(Engine::Handle<CoversData> owner, std::string key, Callback callback)
    : owner_(std::move(owner)), key_(std::move(key)), callback_(std::move(callback)) {
}

CoversData::Wait::~Wait() {
    if (owner_) owner_->Forget(key_);
}

std::shared_ptr<CoversData::Wait> CoversData::LoadImage(const std::string& path, int version, Callback callback) {
    const std::string key = Key(path, version);
    if (const auto found = dict.find(key); found != dict.end() && found->second.texture) {
        Touch(found->second);
        // Held here, so that a trim that the callback sets off cannot take it from under the call.
        const std::shared_ptr<Engine::Texture> texture = found->second.texture;
        if (callback) callback(texture);
        return nullptr;
    }
    std::shared_ptr<Wait> wait(new Wait(Engine::Handle<CoversData>(this), key, std::move(callback)));
    if (failed.contains(key)) return wait;
    const bool running = loading.contains(key);
    loading[key].waiters.push_back(wait);
    if (running) return wait;
    const UserPreferences* user = UserPreferences::Instance();
    // A registered device never takes covers from the copy packed with the app.
    const bool ignoreStreamingPath = user && !user->userKey().empty();
    LoadTexture(LoadPath(path), version, key, ignoreStreamingPath);
    return wait;
}

void CoversData::LoadTexture(const std::string& path, int version, const std::string& key, bool ignoreStreamingPath) {
    Engine::Log::Info("Cover image path: " + path);
    AssetsManager* assets = AssetsManager::Instance();
    if (!assets) return;
    ++loadsStarted_;
    const Engine::Handle<CoversData> self(this);
    auto fetch = assets->LoadPicture(
        path, version, AssetsManager::OnTexture([self, key](const std::shared_ptr<Engine::Texture>& texture) {
            if (self) self->OnLoaded(key, texture);
        }),
        ignoreStreamingPath);
    if (const auto found = loading.find(key); found != loading.end()) found->second.fetch = std::move(fetch);
}

void CoversData::Forget(const std::string& key) {
    const auto found = loading.find(key);
    if (found == loading.end()) return;
    std::erase_if(found->second.waiters, [](const std::weak_ptr<Wait>& wait) { return wait.expired(); });
    if (found->second.waiters.empty()) loading.erase(found);
}

void CoversData::OnLoaded(const std::string& key, const std::shared_ptr<Engine::Texture>& texture) {
    if (destroyed) return;
    const auto waiting = loading.find(key);
    // Taken out first: a callback may ask for the same cover again, or let go of its wait.
    std::vector<std::weak_ptr<Wait>> served;
    if (waiting != loading.end()) {
        served = std::move(waiting->second.waiters);
        loading.erase(waiting);
    }
    if (!texture || texture->Width() <= MIN_COVER_SIDE || texture->Height() <= MIN_COVER_SIDE) {
        failed.insert(key);
        return;
    }
    if (!dict.contains(key)) {
        recent.push_front(key);
        const std::size_t bytes = BytesOf(*texture);
        dict.emplace(key, Entry{.texture = texture, .bytes = bytes, .used = recent.begin()});
        cachedBytes_ += bytes;
    }
    for (const std::weak_ptr<Wait>& weak : served)
        if (const std::shared_ptr<Wait> wait = weak.lock(); wait && wait->callback_) wait->callback_(texture);
    // After the waiters took it: the new cover is the most recent and one of theirs, so others go first.
    Trim();
}

void CoversData::Trim() {
    for (auto at = recent.end(); at != recent.begin() && cachedBytes_ > budgetBytes;) {
        --at;
        const auto found = dict.find(*at);
        // Shown by an item while the cache's own reference is not the only one.
        if (found->second.texture.use_count() > 1) continue;
        cachedBytes_ -= found->second.bytes;
        dict.erase(found);
        at = recent.erase(at);
    }
}

void CoversData::Clear() {
    loading.clear();
    dict.clear();
    recent.clear();
    cachedBytes_ = 0;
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
