/*
 * Fetches WebP pictures, caches downloads on disk and decodes them into textures. Load either
 * submits a pool job at once or starts a download; IsReady polls that download, and TakeDownload
 * writes it to the cache and submits the same job. The job raises loaded, and GetTextureFromWebp
 * then takes that flag back, reads the bytes and decodes them. The atomic flags are the state that
 * the pool and the main thread share, so the order in which they change decides who finishes a
 * load.
 */
#include "foundation/loaders/ImageLoader.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Platform.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <webp/decode.h>

namespace {

constexpr std::string_view DOWNLOAD_SUFFIX = "web";
// No picture file is larger; a larger one is refused before it is read.
constexpr std::uintmax_t MAX_FILE_BYTES = std::uintmax_t{256} << 20;

ImageLoader::TextureFormat FormatClass(Engine::TextureFormat format) {
    switch (format) {
    case Engine::TextureFormat::Alpha8:
        return ImageLoader::TextureFormat::A8;
    case Engine::TextureFormat::Rgba8:
    case Engine::TextureFormat::Depth:
        return ImageLoader::TextureFormat::RGBA;
    }
    // A value without a case of its own counts as RGBA.
    return ImageLoader::TextureFormat::RGBA;
}

std::filesystem::path CacheFolder() {
    return Engine::Runtime::Current().GetPlatform().CacheFolder() / ImageLoader::CACHE_FOLDER;
}

// The key as one file name of the cache folder: separators become "_", so it cannot lead out of it.
std::filesystem::path CacheFile(std::string key) {
    std::ranges::replace(key, '/', '_');
    return CacheFolder() / key;
}

bool IsRegularFile(const std::filesystem::path& path) {
    // With an error code the test does not throw: a missing or unreachable path simply reads as
    // false.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

std::shared_ptr<ImageLoader::Texture> ImageLoader::Get(const std::string& key, const std::string& path,
                                                       Engine::TextureFormat format) {
    // A new key gets a null pointer from the map, which the next line fills, so one lookup serves
    // both cases.
    auto& entry = textures[key];
    if (!entry) entry = std::make_shared<Texture>(key, path, format);
    return entry;
}

void ImageLoader::ClearCache() {
    // A caller may still hold an entry through its shared pointer, so each is unloaded before the
    // map lets go of it. Files already in the cache folder stay.
    for (auto& [key, entry] : textures)
        entry->Unload();
    textures.clear();
    std::error_code error;
    std::filesystem::create_directories(CacheFolder(), error);
    if (error) Engine::Log::Error("ImageLoader: cannot make the cache folder: {}", error.message());
}

ImageLoader::ImageLoader() {
    ClearCache();
}

void ImageLoader::OnDestroy() {
    for (auto& [key, entry] : textures)
        entry->Unload();
}

std::optional<Engine::Image> ImageLoader::DecodeWebp(std::span<const std::uint8_t> bytes, Error& error) {
    int width = 0;
    int height = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height)) {
        error = Error::InvalidHeader;
        return std::nullopt;
    }
    // Set ahead of the checks, so that each early return below reports a decoding error; success
    // replaces it at the end.
    error = Error::DecodingError;
    // The product is taken in 64 bits: sides of 65,536 by 65,536 give 2^32, which would overflow
    // an int.
    if (width > Engine::Image::MAX_SIDE || height > Engine::Image::MAX_SIDE ||
        std::int64_t{width} * height > Engine::Image::MAX_PIXELS)
        return std::nullopt;
    Engine::Image image(width, height, 4);
    std::span<std::uint8_t> pixels = image.Pixels();
    // Decoded straight into the image, bottom row first as textures want it, in one pass.
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return std::nullopt;
    config.options.flip = 1;
    config.output.colorspace = MODE_RGBA;
    // The decoder writes into the image's own memory, so the image must outlive the WebPDecode
    // call. The stride is in bytes, four to a pixel: a width of 100 gives 400.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.data();
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = pixels.size();
    const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
    // Frees what the decoder allocated itself, on failure too; external memory, here the image's
    // pixels, is left alone.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) return std::nullopt;
    error = Error::Success;
    return image;
}

std::string_view ImageLoader::ErrorName(Error error) {
    switch (error) {
    case Error::Success:
        return "Success";
    case Error::InvalidHeader:
        return "InvalidHeader";
    case Error::DecodingError:
        return "DecodingError";
    }
    return "DecodingError";
}

// The key parameter has been moved from by the time preparedPath is made, so that reads this->key.
// It relies on key being declared before preparedPath in the class.
ImageLoader::Texture::Texture(std::string key, std::string path, Engine::TextureFormat format)
    : key(std::move(key)), path(std::move(path)), preparedPath(CacheFile(this->key)),
      textureFormat(FormatClass(format)) {
}

ImageLoader::Texture::~Texture() = default;

void ImageLoader::Texture::Load() {
    if (flags->loading || flags->loaded) return;
    if (flags->preparing) {
        // The prepare job finishes the load when it finds autoload; it clears preparing before it looks, so once
        // preparing reads clear, whoever takes autoload back first decides who loads.
        flags->autoload = true;
        // Returns if preparing is still set, since the job has yet to look at autoload, or if
        // autoload is already gone, since the job took it and raises loaded. Otherwise this call
        // has taken the request back and goes on to load by itself.
        if (flags->preparing || !flags->autoload.exchange(false)) return;
    }
    failed = false;
    flags->loading = true;
    // Only a path that starts with "http" is downloaded, and not even that when a prepared file is
    // there. After a download, path names the cached copy, so a load after Unload reads it from
    // disk.
    if (!path.starts_with("http") || (flags->prepared && IsRegularFile(preparedPath))) {
        QueueLoad();
        return;
    }
    www = Engine::WebRequest::Get(path);
    www->SetBodyLimit(MAX_FILE_BYTES);
    www->Send(Engine::Runtime::Current().Net());
}

bool ImageLoader::Texture::IsReady() {
    if (!flags->loaded && www) {
        if (!www->IsDone()) return false;
        // This poll still answers false: the download has only now been handed to the pool, and a
        // later poll sees loaded once the job has run. After a failure www is empty, so later
        // polls just return the clear flag.
        TakeDownload();
        return false;
    }
    return flags->loaded;
}

// The finished download goes to the cache and on to the pool; a failure is reported once and ends the load.
void ImageLoader::Texture::TakeDownload() {
    // Moving www out first ensures that no later poll takes the same download twice, while the
    // request lives on here for its body, URL and error.
    const std::shared_ptr<Engine::WebRequest> request = std::move(www);
    std::string problem;
    if (!request->Succeeded()) {
        // An empty error text means that the server answered with an unsuccessful status, so the
        // status is reported instead, as in "HTTP status 404".
        problem = request->Error().empty() ? "HTTP status " + std::to_string(request->StatusCode()) : request->Error();
    } else {
        std::filesystem::path cached = preparedPath;
        // Appends to the file name without a separator: the key "a/b.webp" is downloaded to
        // "a_b.webpweb", apart from preparedPath itself.
        cached += DOWNLOAD_SUFFIX;
        try {
            Engine::AtomicFile::Replace(cached, request->Body());
            // Changed only after the file is written: if the write throws, path still holds the
            // URL and the next Load downloads again.
            path = cached.string();
            QueueLoad();
            return;
        } catch (const std::filesystem::filesystem_error& error) {
            problem = error.what();
        }
    }
    Engine::Log::Error("ImageLoader: cannot download {}: {}", request->Url(), problem);
    flags->loading = false;
    failed = true;
}

// Reading and decoding stay on the main thread, which owns GL: the job only raises the flags.
void ImageLoader::Texture::QueueLoad() {
    Engine::Runtime::Current().Pool().Submit([shared = flags] {
        shared->loading = false;
        shared->loaded = true;
    });
}

void ImageLoader::Texture::Prepare() {
    if (flags->loading || flags->loaded || flags->preparing || flags->prepared) return;
    flags->preparing = true;
    Engine::Runtime::Current().Pool().Submit([shared = flags] {
        // Raised before preparing clears, so a Load that finds preparing clear can already rely on
        // prepared.
        shared->prepared = true;
        shared->preparing = false;
        if (shared->autoload.exchange(false)) {
            shared->loading = false;
            shared->loaded = true;
        }
    });
}

bool ImageLoader::Texture::IsBusy() {
    // A running download keeps loading set, so this returns before reaching IsReady and does not
    // advance the download; the owner still has to poll IsReady.
    if (flags->loading || flags->preparing) return true;
    if (flags->loaded) return !IsReady();
    return false;
}

std::shared_ptr<Engine::Texture> ImageLoader::Texture::GetTextureFromWebp() {
    if (texture) return texture;
    if (!flags->loaded) return nullptr;
    // Cleared before reading, so a picture that cannot be read or decoded is not tried again on
    // each call; it takes a new Load to make the entry ready.
    flags->loaded = false;
    const std::string source = flags->prepared && IsRegularFile(preparedPath) ? preparedPath.string() : path;
    const auto bytes = ReadSource(source);
    if (!bytes || bytes->empty()) return nullptr;
    texture = TextureFromWebp(*bytes);
    return texture;
}

std::shared_ptr<Engine::Texture> ImageLoader::TextureFromWebp(std::span<const std::uint8_t> bytes) {
    Error error = Error::Success;
    auto image = DecodeWebp(bytes, error);
    if (!image) {
        Engine::Log::Error("GetTextureFromWebp error: {}", ErrorName(error));
        return nullptr;
    }
    auto made = Engine::Texture::FromImage(std::move(*image));
    if (made) made->Apply(false);
    return made;
}

std::optional<std::vector<std::uint8_t>> ImageLoader::Texture::ReadSource(const std::string& source) const {
    // Anything with a scheme goes through a web request that blocks the calling thread until it
    // ends; other sources are read as plain files.
    if (source.find("://") != std::string::npos) {
        const auto request = Engine::WebRequest::Get(source);
        request->SetBodyLimit(MAX_FILE_BYTES);
        if (!request->SendAndWait()) {
            Engine::Log::Error("LoadFileWithWebRequestForAndroid error: {}", request->Error());
            return std::nullopt;
        }
        return request->Body();
    }
    if (!IsRegularFile(source)) {
        Engine::Log::Error("\t !File.Exists: {}", source);
        return std::nullopt;
    }
    std::error_code sizeError;
    if (const auto size = std::filesystem::file_size(source, sizeError); sizeError || size > MAX_FILE_BYTES) {
        Engine::Log::Error("ImageLoader: {} is too large to be a picture", source);
        return std::nullopt;
    }
    std::ifstream file(source, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        Engine::Log::Error("\t !File.Exists: {}", source);
        return std::nullopt;
    }
    return bytes;
}

void ImageLoader::Texture::Unload() {
    www.reset();
    texture.reset();
    if (flags->loading || flags->preparing) {
        // A queued job keeps the old flags and raises them for nobody.
        auto fresh = std::make_shared<Flags>();
        // Only prepared carries over. The other flags start clear, so a new Load or Prepare can
        // begin at once, even while the old job is still queued.
        fresh->prepared = flags->prepared.load();
        flags = std::move(fresh);
    }
    flags->loaded = false;
    failed = false;
}
