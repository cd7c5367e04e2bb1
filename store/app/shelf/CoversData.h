#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/render/TextureSheets.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
class Texture;
}

namespace BookStore {
class BookStore;
}

namespace BookStore::Orv {

// The store scene's cover cache: each cover is loaded once, in its "@2x" form, through the store's remote files,
// decoded on the engine's pool, reduced there to the pixels it is drawn at when the item says how many, and handed to
// every item that still waits for it, in the order they asked. Covers reduced to the size their items ask for are
// gathered onto shared sheets, so that a screenful of them draws as one; a cover of another shape, or kept at the
// file's own size, keeps a texture of its own. A cover kept at a smaller size than an item asks for is loaded again
// at the larger one, and the larger takes its place; when that load fails, the smaller is handed out as it is. An
// item waits while it holds the wait that it was given; when the last waiter lets go, the load is cancelled. A cover
// that fails, or is too small to be one, leaves its waiters waiting and is not asked again while the cache lives,
// unless it was kept once and went under the budget: such a cover is asked again when an item next wants it.
// Covers that no item shows any more are kept under a budget of bytes, counted as they hold them reduced, and of
// covers: past it, they go, the least recently asked for first. A texture that holds only such covers, a sheet of
// an earlier size or one whose covers all scrolled away, counts whole, since it goes with them. A cover on screen is
// never taken away and is not counted.
class CoversData final : public Engine::Behaviour {
public:
    // A cover as the cache hands it out: its texture and the part of it that is the cover. Items hold it while they
    // show it.
    using Cover = std::shared_ptr<const Engine::TextureSheets::Cell>;
    using Callback = std::function<void(const Cover& cover)>;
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
    // Beyond those shown: on a 1280 x 800 screen, where a cover is drawn at 157 x 118, some 28 covers (five rows and
    // more), so that rows that come back soon after a scroll find their covers; the others come again from the
    // remote-file cache on the device.
    static constexpr std::size_t DEFAULT_BUDGET_BYTES = std::size_t{2} << 20U;
    // And at most this many of them, however small the covers are drawn.
    static constexpr std::size_t DEFAULT_BUDGET_COVERS = 30;
    // Texels by which a cover may exceed the size asked on a side and still go on a sheet: reducing it to cover
    // that size rounds each side on its own.
    static constexpr int SHEET_SLACK = 2;

    [[nodiscard]] static ::BookStore::BookStore* Store();

    [[nodiscard]] static std::string Key(const std::string& path, int version);
    // The path asked of the server: "@2x" before ".jpg" unless the path already names that form.
    [[nodiscard]] static std::string LoadPath(const std::string& path);
    // What a cover's texels take, on a sheet or in a texture of its own.
    [[nodiscard]] static std::size_t BytesOf(const Engine::TextureSheets::Cell& cover);

    [[nodiscard]] Cover GetTexture2D(const std::string& path, int version) const;
    // Calls back at once with a cover that the cache holds, and gives no wait; else the wait to hold until the
    // cover comes. `size`: the pixels the cover is drawn at, which it is reduced to when larger, though to no fewer
    // than MIN_COVER_SIDE + 1 on a side; a side of 0 keeps the file's own.
    [[nodiscard]] std::shared_ptr<Wait> LoadImage(const std::string& path, int version, Callback callback,
                                                  glm::ivec2 size = {});
    void LoadTexture(const std::string& path, int version, const std::string& key, bool ignoreStreamingPath,
                     glm::ivec2 size = {});
    void Clear();
    // A picture file decoded into a new texture; none when it is missing or does not decode.
    [[nodiscard]] static std::shared_ptr<Engine::Texture> LoadPNG(const std::string& filePath);

    // Lets go of the covers that no item shows, oldest first, while they are more or hold more than the budget.
    void Trim();
    // Trims at the end of the frame, once: an item that lets go of its cover, and a cover that comes, ask for it so.
    // Items bound to other books let go of theirs before they ask for the new ones, which may be kept here; trimmed
    // at once, a search that binds a whole screen of items anew would find the cache emptied of the covers it wants.
    void TrimSoon() { trimWanted_ = true; }

    void LateUpdate() override;
    void OnDestroy() override;

    // Bytes and covers that the cache may keep of covers that no item shows.
    std::size_t budgetBytes = DEFAULT_BUDGET_BYTES;
    std::size_t budgetCovers = DEFAULT_BUDGET_COVERS;

    [[nodiscard]] std::size_t CachedCount() const { return dict.size(); }
    [[nodiscard]] std::size_t CachedBytes() const { return cachedBytes_; }
    // The textures that hold them: sheets and covers of their own.
    [[nodiscard]] std::size_t CachedTextures() const;
    // Of those, the covers that items show, and the bytes kept for the others: what the budget bounds. A texture
    // none of whose covers is shown counts whole.
    [[nodiscard]] std::size_t ShownCount() const;
    [[nodiscard]] std::size_t SpareBytes() const;
    // Covers loaded since the cache was made, a cover loaded again after it went counting again.
    [[nodiscard]] int LoadsStarted() const { return loadsStarted_; }
    // Covers on their way for which some item still waits.
    [[nodiscard]] std::size_t LoadsRunning() const { return loading.size(); }

private:
    struct Entry {
        Cover cover;
        std::size_t bytes = 0;
        // The size it was asked at.
        glm::ivec2 size{};
        // Its place in `recent`.
        std::list<std::string>::iterator used;
    };

    struct Loading {
        // Held while some waiter is left; dropping it cancels the fetch's decode.
        std::shared_ptr<void> fetch;
        std::vector<std::weak_ptr<Wait>> waiters;
        glm::ivec2 size{};
        bool ignoreStreamingPath = false;
    };

    // Whether a cover asked at `had`, that came `pixels` large, is as large as one asked at `wanted`.
    [[nodiscard]] static bool Serves(glm::ivec2 had, glm::ivec2 pixels, glm::ivec2 wanted);
    // The larger of two asked sizes, a side of 0 (the file's own) being the largest.
    [[nodiscard]] static glm::ivec2 Larger(glm::ivec2 a, glm::ivec2 b);

    void OnLoaded(const std::string& key, const std::shared_ptr<Engine::Texture>& texture, glm::ivec2 size);
    // The cover on a sheet for covers asked at `size`, else in its own texture.
    [[nodiscard]] Cover Place(const std::shared_ptr<Engine::Texture>& texture, glm::ivec2 size);
    void Keep(const std::string& key, const Cover& cover, glm::ivec2 size);
    // A waiter let go: with none left, the load goes.
    void Forget(const std::string& key);
    void Touch(const Entry& entry) const;
    [[nodiscard]] static bool Shown(const Entry& entry);

    bool destroyed = false;
    std::map<std::string, Entry> dict;
    std::map<std::string, Loading> loading;
    // Covers that failed, never asked again while the cache lives unless they went under the budget once.
    std::set<std::string> failed;
    // Covers that were kept and went under the budget: asked again when an item next wants them, even after a
    // load of theirs failed.
    std::set<std::string> wentOut;
    // Cache keys, the most recently asked for at the front.
    mutable std::list<std::string> recent;
    std::size_t cachedBytes_ = 0;
    int loadsStarted_ = 0;
    bool trimWanted_ = false;
    // The sheets of covers asked at one size; those of an earlier size go once they hold none.
    std::map<std::pair<int, int>, std::unique_ptr<Engine::TextureSheets>> sheets_;
};

} // namespace BookStore::Orv
