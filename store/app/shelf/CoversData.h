#pragma once

#include "engine/core/Behaviour.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Texture;
}

namespace BookStore {
class BookStore;
}

namespace BookStore::Orv {

// The store scene's cover cache: each cover is loaded once, in its "@2x" form, through the store's remote files,
// and handed to every item that waits for it, in the order they asked. Covers stay until the cache goes with the
// store scene. A cover that fails, or is too small to be one, leaves its waiters waiting and is not asked again
// while the cache lives.
class CoversData final : public Engine::Behaviour {
public:
    using Callback = std::function<void(const std::shared_ptr<Engine::Texture>& texture)>;

    // A picture of this many pixels or fewer on a side is no cover.
    static constexpr int MIN_COVER_SIDE = 10;

    [[nodiscard]] static ::BookStore::BookStore* Store();

    [[nodiscard]] static std::string Key(const std::string& path, int version);
    // The path asked of the server: "@2x" before ".jpg" unless the path already names that form.
    [[nodiscard]] static std::string LoadPath(const std::string& path);

    [[nodiscard]] std::shared_ptr<Engine::Texture> GetTexture2D(const std::string& path, int version) const;
    void LoadImage(const std::string& path, int version, Callback callback);
    void LoadTexture(const std::string& path, int version, const std::string& key, bool ignoreStreamingPath);
    void Clear();
    // A picture file decoded into a new texture; none when it is missing or does not decode.
    [[nodiscard]] static std::shared_ptr<Engine::Texture> LoadPNG(const std::string& filePath);

    void OnDestroy() override;

    [[nodiscard]] std::size_t CachedCount() const { return dict.size(); }

private:
    void OnLoaded(const std::string& key, const std::shared_ptr<Engine::Texture>& texture);

    bool destroyed = false;
    std::map<std::string, std::shared_ptr<Engine::Texture>> dict;
    std::map<std::string, std::vector<Callback>> callbacks;
};

} // namespace BookStore::Orv
