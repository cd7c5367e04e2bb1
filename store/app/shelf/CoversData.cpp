#include "store/app/shelf/CoversData.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "store/app/shelf/BookStore.h"
#include "store/services/AssetsManager.h"
#include "store/services/UserPreferences.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace BookStore::Orv {

namespace {

std::size_t TexelBytes(const Engine::Texture& texture) {
    return texture.Format() == Engine::TextureFormat::Alpha8 ? 1 : 4;
}

std::size_t TextureBytes(const Engine::Texture& texture) {
    return static_cast<std::size_t>(texture.Width()) * static_cast<std::size_t>(texture.Height()) * TexelBytes(texture);
}

} // namespace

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

std::size_t CoversData::BytesOf(const Engine::TextureSheets::Cell& cover) {
    if (!cover.sheet) return 0;
    return static_cast<std::size_t>(cover.pixels.x) * static_cast<std::size_t>(cover.pixels.y) *
           TexelBytes(*cover.sheet);
}

void CoversData::Touch(const Entry& entry) const {
    recent.splice(recent.begin(), recent, entry.used);
}

CoversData::Cover CoversData::GetTexture2D(const std::string& path, int version) const {
    const auto found = dict.find(Key(path, version));
    if (found == dict.end()) return nullptr;
    Touch(found->second);
    return found->second.cover;
}

CoversData::Wait::Wait(Engine::Handle<CoversData> owner, std::string key, Callback callback)
    : owner_(std::move(owner)), key_(std::move(key)), callback_(std::move(callback)) {
}

CoversData::Wait::~Wait() {
    if (owner_) owner_->Forget(key_);
}

bool CoversData::Serves(glm::ivec2 had, glm::ivec2 pixels, glm::ivec2 wanted) {
    // A side came whole when it was asked at the file's own size or came smaller than asked.
    const auto side = [](int asked, int came, int want) {
        return asked <= 0 || came < asked || (want > 0 && want <= asked);
    };
    return side(had.x, pixels.x, wanted.x) && side(had.y, pixels.y, wanted.y);
}

glm::ivec2 CoversData::Larger(glm::ivec2 a, glm::ivec2 b) {
    const auto side = [](int one, int other) { return one <= 0 || other <= 0 ? 0 : std::max(one, other); };
    return {side(a.x, b.x), side(a.y, b.y)};
}

std::shared_ptr<CoversData::Wait> CoversData::LoadImage(const std::string& path, int version, Callback callback,
                                                        glm::ivec2 size) {
    // Reduced no smaller than a cover may be, so that one drawn at fewer pixels, on a very small screen, is not
    // taken for a picture too small to be a cover; a side of 0 stays the file's own.
    for (int side = 0; side < 2; ++side)
        if (size[side] > 0) size[side] = std::max(size[side], MIN_COVER_SIDE + 1);
    const std::string key = Key(path, version);
    // One kept at a smaller size whose larger load failed is handed out as it is: it is the best there will be.
    if (const auto found = dict.find(key);
        found != dict.end() && found->second.cover &&
        (Serves(found->second.size, found->second.cover->pixels, size) || failed.contains(key))) {
        Touch(found->second);
        // Held here, so that a trim that the callback sets off cannot take it from under the call.
        const Cover cover = found->second.cover;
        if (callback) callback(cover);
        return nullptr;
    }
    std::shared_ptr<Wait> wait(new Wait(Engine::Handle<CoversData>(this), key, std::move(callback)));
    // One that went under the budget is asked again, however its last load ended: what failed then (its copy on the
    // device gone and the server out of reach) may have passed, and an item asks only when it comes to want it.
    if (failed.contains(key) && !wentOut.contains(key)) return wait;
    if (const auto running = loading.find(key); running != loading.end()) {
        running->second.waiters.push_back(wait);
        // A load at a smaller size gives way to one at the size now asked; dropping its fetch cancels it.
        const glm::ivec2 larger = Larger(running->second.size, size);
        if (larger != running->second.size)
            LoadTexture(LoadPath(path), version, key, running->second.ignoreStreamingPath, larger);
        return wait;
    }
    const UserPreferences* user = UserPreferences::Instance();
    Loading& load = loading[key];
    load.waiters.push_back(wait);
    // A registered device never takes covers from the copy packed with the app.
    load.ignoreStreamingPath = user && !user->userKey().empty();
    LoadTexture(LoadPath(path), version, key, load.ignoreStreamingPath, size);
    return wait;
}

void CoversData::LoadTexture(const std::string& path, int version, const std::string& key, bool ignoreStreamingPath,
                             glm::ivec2 size) {
    Engine::Log::Info("Cover image path: " + path);
    AssetsManager* assets = AssetsManager::Instance();
    if (!assets) return;
    ++loadsStarted_;
    const Engine::Handle<CoversData> self(this);
    auto fetch = assets->LoadPicture(
        path, version, AssetsManager::OnTexture([self, key, size](const std::shared_ptr<Engine::Texture>& texture) {
            if (self) self->OnLoaded(key, texture, size);
        }),
        ignoreStreamingPath, size);
    if (const auto found = loading.find(key); found != loading.end()) {
        found->second.fetch = std::move(fetch);
        found->second.size = size;
    }
}

void CoversData::Forget(const std::string& key) {
    const auto found = loading.find(key);
    if (found == loading.end()) return;
    std::erase_if(found->second.waiters, [](const std::weak_ptr<Wait>& wait) { return wait.expired(); });
    if (found->second.waiters.empty()) loading.erase(found);
}

void CoversData::OnLoaded(const std::string& key, const std::shared_ptr<Engine::Texture>& texture, glm::ivec2 size) {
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
    const Cover cover = Place(texture, size);
    Keep(key, cover, size);
    for (const std::weak_ptr<Wait>& weak : served)
        if (const std::shared_ptr<Wait> wait = weak.lock(); wait && wait->callback_) wait->callback_(cover);
    // After the waiters took it: the new cover is the most recent and one of theirs, so others go first.
    TrimSoon();
}

CoversData::Cover CoversData::Place(const std::shared_ptr<Engine::Texture>& texture, glm::ivec2 size) {
    // Of the size asked, a sheet is kept empty: as the shelf scrolls, the covers of the rows passed empty their
    // sheets while those that come fill new ones, and each new sheet would be a texture made and cleared anew.
    // Sheets of another size go as they empty.
    const std::pair<int, int> asked{size.x, size.y};
    for (const auto& [cell, sheets] : sheets_)
        if (cell != asked) sheets->KeepOneEmpty(false);
    std::erase_if(sheets_, [](const auto& each) { return each.second->SheetCount() == 0; });
    if (size.x > 0 && size.y > 0) {
        auto& sheets = sheets_[asked];
        if (!sheets) {
            sheets = std::make_unique<Engine::TextureSheets>(size + SHEET_SLACK);
            sheets->KeepOneEmpty(true);
        }
        if (Cover placed = sheets->Place(*texture)) return placed;
    }
    return std::make_shared<const Engine::TextureSheets::Cell>(
        Engine::TextureSheets::Cell{.sheet = texture, .pixels = glm::ivec2(texture->Width(), texture->Height())});
}

void CoversData::Keep(const std::string& key, const Cover& cover, glm::ivec2 size) {
    const std::size_t bytes = BytesOf(*cover);
    const auto found = dict.find(key);
    if (found == dict.end()) {
        recent.push_front(key);
        dict.emplace(key, Entry{.cover = cover, .bytes = bytes, .size = size, .used = recent.begin()});
        cachedBytes_ += bytes;
        return;
    }
    // Kept at a smaller size than this one: the larger takes its place. Items that show the smaller keep it.
    if (Serves(found->second.size, found->second.cover->pixels, size)) return;
    cachedBytes_ = cachedBytes_ - found->second.bytes + bytes;
    found->second.cover = cover;
    found->second.bytes = bytes;
    found->second.size = size;
    Touch(found->second);
}

bool CoversData::Shown(const Entry& entry) {
    // An item holds it beside the cache.
    return entry.cover.use_count() > 1;
}

std::size_t CoversData::ShownCount() const {
    return static_cast<std::size_t>(std::ranges::count_if(dict, [](const auto& each) { return Shown(each.second); }));
}

std::size_t CoversData::SpareBytes() const {
    // Per texture: whether it holds a cover shown, and the bytes of those it holds that are not.
    struct Held {
        bool shown = false;
        std::size_t spare = 0;
    };
    std::unordered_map<const Engine::Texture*, Held> textures;
    for (const auto& [key, entry] : dict) {
        Held& held = textures[entry.cover->sheet.get()];
        if (Shown(entry)) {
            held.shown = true;
        } else {
            held.spare += entry.bytes;
        }
    }
    std::size_t spare = 0;
    for (const auto& [texture, held] : textures) {
        // A texture that holds only covers not shown is kept for them alone, a sheet with all its free cells.
        const std::size_t whole = texture ? TextureBytes(*texture) : 0;
        spare += held.shown ? held.spare : std::max(held.spare, whole);
    }
    return spare;
}

std::size_t CoversData::CachedTextures() const {
    std::unordered_set<const Engine::Texture*> textures;
    for (const auto& [key, entry] : dict)
        textures.insert(entry.cover->sheet.get());
    return textures.size();
}

void CoversData::Trim() {
    std::size_t spare = SpareBytes();
    std::size_t spareCovers = dict.size() - ShownCount();
    for (auto at = recent.end(); at != recent.begin() && (spare > budgetBytes || spareCovers > budgetCovers);) {
        --at;
        const auto found = dict.find(*at);
        if (Shown(found->second)) continue;
        --spareCovers;
        cachedBytes_ -= found->second.bytes;
        dict.erase(found);
        wentOut.insert(*at);
        at = recent.erase(at);
        // Counted again: the last cover of a sheet that shows none takes the whole sheet with it.
        spare = SpareBytes();
    }
}

void CoversData::LateUpdate() {
    if (!trimWanted_) return;
    trimWanted_ = false;
    Trim();
}

void CoversData::Clear() {
    loading.clear();
    dict.clear();
    sheets_.clear();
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
