#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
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
// decoded on the engine's pool, and handed to every item that still waits for it, in the order they asked. An item
// waits while it holds the wait that it was given; when the last waiter lets go, the load is cancelled. A cover that
// fails, or is too small to be one, leaves its waiters waiting and is not asked again while the cache lives.
// Covers are kept under a byte budget: when the covers held exceed it, those that no item shows any more go, the
// least recently asked for first. A cover on screen is never taken away, so the budget may be passed while more
// covers show than it holds.
class CoversData final : public Engine::Behaviour {
public:
    using Callback = std::function<void(const std::shared_ptr<Engine::Texture>& texture)>;
    // One item's wait for a cover; letting go of it takes the item off the cover's waiters.
    class Wait {
    public:
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;
        ~Wait();

    private:
        friend class CoversData;
        Wait(Engine::Handle<CoversData> owner, std::string key, Callback callback);
        Engine::Handle<CoversData> owner_;
        std::string key_;
        Callback callback_;
    };

    // A picture of this many pixels or fewer on a side is no cover.
    static constexpr int MIN_COVER_SIDE = 10;
    // Four covers of 1024 x 768 beyond those shown: most of a row that comes back soon after it went finds its
    // covers, and the others come again from the remote-file cache on the device.
    static constexpr std::size_t DEFAULT_BUDGET_BYTES = std::size_t{12} << 20U;

    [[nodiscard]] static ::BookStore::BookStore* Store();

    [[nodiscard]] static std::string Key(const std::string& path, int version);
    // The path asked of the server: "@2x" before ".jpg" unless the path already names that form.
    [[nodiscard]] static std::string LoadPath(const std::string& path);
    // What a texture's pixels take, on the GPU and in a CPU copy alike.
    [[nodiscard]] static std::size_t BytesOf(const Engine::Texture& texture);

    [[nodiscard]] std::shared_ptr<Engine::Texture> GetTexture2D(const std::string& path, int version) const;
    // Calls back at once with a cover that the cache holds, and gives no wait; else the wait to hold until the
    // cover comes.
    [[nodiscard]] std::shared_ptr<Wait> LoadImage(const std::string& path, int version, Callback callback);
    void LoadTexture(const std::string& path, int version, const std::string& key, bool ignoreStreamingPath);
    void Clear();
    // A picture file decoded into a new texture; none when it is missing or does not decode.
    [[nodiscard]] static std::shared_ptr<Engine::Texture> LoadPNG(const std::string& filePath);

    // Lets go of the covers that no item shows, oldest first, while the cache holds more than its budget. An item
    // that lets go of its cover calls it.
    void Trim();

    void OnDestroy() override;

    // Bytes the cache may keep of covers that no item shows.
    std::size_t budgetBytes = DEFAULT_BUDGET_BYTES;

    [[nodiscard]] std::size_t CachedCount() const { return dict.size(); }
    [[nodiscard]] std::size_t CachedBytes() const { return cachedBytes_; }
    // Covers loaded since the cache was made, a cover loaded again after it went counting again.
    [[nodiscard]] int LoadsStarted() const { return loadsStarted_; }
    // Covers on their way for which some item still waits.
    [[nodiscard]] std::size_t LoadsRunning() const { return loading.size(); }

private:
    struct Entry {
        std::shared_ptr<Engine::Texture> texture;
        std::size_t bytes = 0;
        // Its place in `recent`.
        std::list<std::string>::iterator used;
    };

    struct Loading {
        // Held while some waiter is left; dropping it cancels the fetch's decode.
        std::shared_ptr<void> fetch;
        std::vector<std::weak_ptr<Wait>> waiters;
    };

    void OnLoaded(const std::string& key, const std::shared_ptr<Engine::Texture>& texture);
    // A waiter let go: with none left, the load goes.
    void Forget(const std::string& key);
    void Touch(const Entry& entry) const;

    bool destroyed = false;
    std::map<std::string, Entry> dict;
    std::map<std::string, Loading> loading;
    // Covers that failed, never asked again while the cache lives.
    std::set<std::string> failed;
    // Cache keys, the most recently asked for at the front.
    mutable std::list<std::string> recent;
    std::size_t cachedBytes_ = 0;
    int loadsStarted_ = 0;
};

} // namespace BookStore::Orv
