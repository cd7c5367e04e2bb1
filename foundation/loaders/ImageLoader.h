#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Texture.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class WebRequest;
}

// Turns WebP pictures into textures, one cache entry per asset key. An entry loads its file from a folder, from a
// location with a scheme (file://) or from the network (downloaded once into the "ilcache" folder of the cache
// folder), and is polled: Load once, IsReady every frame until it is true (or Failed), then GetTextureFromWebp,
// which reads and decodes on the main thread. Pool jobs only raise flags that the entry shares with them, so an
// entry may go while its job is still queued.
class ImageLoader : public Engine::Behaviour {
public:
    // The pixel layout the caller asked for; the decoded texture is RGBA whatever it is.
    enum class TextureFormat : std::int32_t {
        Unsupported = 0,
        RGBA = 1,
        BGRA = 2,
        RGBA4444 = 3,
        ABGR4444 = 4,
        RGB565 = 5,
        BGR565 = 6,
        A8 = 7,
    };
    // Why a picture did not decode.
    enum class Error : std::int32_t { Success = 0, InvalidHeader = 1, DecodingError = 2 };

    class Texture;

    static constexpr const char* CACHE_FOLDER = "ilcache";

    // Makes the cache folder, as ClearCache does.
    ImageLoader();

    // The entry of the key; made with this path and format when there is none. An existing entry is returned as it
    // is, whatever path is given.
    std::shared_ptr<Texture> Get(const std::string& key, const std::string& path, Engine::TextureFormat format);
    // Unloads and forgets every entry, and makes the cache folder when it is missing.
    void ClearCache();
    [[nodiscard]] const std::map<std::string, std::shared_ptr<Texture>>& Textures() const { return textures; }

    // The picture as RGBA with its rows bottom-up, or nothing with the reason.
    static std::optional<Engine::Image> DecodeWebp(std::span<const std::uint8_t> bytes, Error& error);
    // The picture as an entry makes it, whatever format its key asks for: in colour, kept on the GPU only. None,
    // with an error line, when the bytes do not decode. Pictures that are no file of their own (a bundle's
    // member) are made here too, so that they look as the file would.
    static std::shared_ptr<Engine::Texture> TextureFromWebp(std::span<const std::uint8_t> bytes);
    [[nodiscard]] static std::string_view ErrorName(Error error);

    void OnDestroy() override;

private:
    std::map<std::string, std::shared_ptr<Texture>> textures;
};

// One cached picture. Idle, then loading (a pool job queued, or a download running until a poll of IsReady finds it
// finished), then ready, then decoded (the texture is held and IsReady reads false). Main thread only.
class ImageLoader::Texture {
public:
    Texture(std::string key, std::string path, Engine::TextureFormat format);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Starts loading; nothing while loading or ready. A load after a failure tries again.
    void Load();
    // True once the file can be decoded; advances a download. A failed download logs its error once, makes
    // Failed() true and never becomes ready.
    bool IsReady();
    // The decoded texture, kept for later calls; none (with an error line) when the file is missing, unreadable
    // or not WebP, and none while the entry is not ready.
    std::shared_ptr<Engine::Texture> GetTextureFromWebp();
    // Back to idle: drops a running download, a queued job's outcome and the texture (others who hold it keep it).
    void Unload();
    [[nodiscard]] bool IsBusy();
    // Marks the entry prepared on the pool, when it is idle.
    void Prepare();

    // The download of this entry failed; Load tries again.
    [[nodiscard]] bool Failed() const { return failed; }
    [[nodiscard]] const std::string& Key() const { return key; }
    // Where the data comes from; the cached copy once a download is done.
    [[nodiscard]] const std::string& Path() const { return path; }
    // The cache file of the key: the key with every "/" made "_", in the cache folder.
    [[nodiscard]] const std::filesystem::path& PreparedPath() const { return preparedPath; }
    [[nodiscard]] ImageLoader::TextureFormat Format() const { return textureFormat; }
    [[nodiscard]] bool Loading() const { return flags->loading; }
    [[nodiscard]] bool Loaded() const { return flags->loaded; }
    [[nodiscard]] bool Prepared() const { return flags->prepared; }

private:
    // What pool jobs write and the main thread reads; shared, so that a job outlives the entry safely.
    struct Flags {
        std::atomic<bool> loading{false};
        std::atomic<bool> loaded{false};
        std::atomic<bool> preparing{false};
        std::atomic<bool> prepared{false};
        std::atomic<bool> autoload{false};
    };

    void QueueLoad();
    void TakeDownload();
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadSource(const std::string& source) const;

    std::string key;
    std::string path;
    std::filesystem::path preparedPath;
    ImageLoader::TextureFormat textureFormat;
    std::shared_ptr<Engine::Texture> texture;
    std::shared_ptr<Engine::WebRequest> www;
    std::shared_ptr<Flags> flags = std::make_shared<Flags>();
    bool failed = false;
};
