/*
 * Turns a book's painting picture into a grey PNG on disk. The packed project table is fetched,
 * decompressed and decoded, and its file list yields the picture's name, which a second fetch from
 * the same folder needs. The pixels are then recoloured and encoded in memory, so a failure up to
 * that point returns before the disk is touched.
 */
#include "player/PlayerMisc.h"

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/net/Network.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Image.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/BOR.h"
#include "foundation/data/codecs/LZF.h"
#include "player/assets/AssetsManager.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view PAINT_SUFFIX = "-ar-paint.png";
constexpr std::chrono::milliseconds WAIT_STEP{20};

// The body of the location, or none when the request fails.
std::optional<std::vector<std::uint8_t>> Fetch(const std::string& location) {
    auto request = Engine::WebRequest::Get(BookPlayer::AssetsManager::Location(location));
    Engine::Network& network = Engine::Runtime::Current().Net();
    request->Send(network);
    // Send does not wait for the answer, so this loop keeps the function here, polling the network
    // after each wait, until the request is done.
    while (!request->IsDone()) {
        network.Wait(WAIT_STEP);
        network.Poll();
    }
    if (!request->Succeeded()) return std::nullopt;
    return request->Body();
}

// The first file of the project's list that is a painting picture, when its name stays inside the book folder.
std::optional<std::string> PaintingOf(const DataTree::Map& project) {
    const auto files = HashtableExtensions::Get<DataTree::ListPtr>(project, "files", nullptr);
    if (!files) return std::nullopt;
    for (const auto& entry : *files) {
        // An entry that is not a string gives null here and is passed over.
        const auto* name = entry.If<std::string>();
        if (!name || !name->ends_with(PAINT_SUFFIX)) continue;
        // The name comes from the book's own data and is joined to a path later. A matching name
        // that leaves the folder ends the search, even if a later entry would fit.
        if (!Engine::IsContainedPath(*name)) return std::nullopt;
        return *name;
    }
    return std::nullopt;
}

} // namespace

bool PlayerMisc::GetARColoringImage(const std::string& projectPath, const std::string& outFilePath) {
    const auto packed = Fetch(projectPath + "/out.datalzf");
    if (!packed) return false;
    const auto bytes = LZF::Decompress(*packed);
    if (!bytes) return false;
    const DataTree::Decoded decoded = BOR::Decode(*bytes);
    const auto* table = decoded.Ok() ? decoded.value.If<DataTree::MapPtr>() : nullptr;
    // Two checks: the decoded value may not be a map at all, or may hold a null map pointer.
    if (!table || !*table) return false;
    const auto name = PaintingOf(**table);
    if (!name) return false;
    const auto picture = Fetch(projectPath + "/" + *name);
    if (!picture) return false;
    auto image = Engine::Image::Decode(*picture);
    if (!image || image->Channels() < 3) return false;
    for (int y = 0; y < image->Height(); ++y) {
        for (int x = 0; x < image->Width(); ++x) {
            Engine::Color32 texel = image->Pixel(x, y);
            // Blue is the source and stays unchanged, as does alpha: (10, 20, 200, 128) becomes
            // (200, 200, 200, 128).
            texel.r = texel.b;
            texel.g = texel.b;
            image->SetPixel(x, y, texel);
        }
    }
    const std::vector<std::uint8_t> png = image->EncodePng();
    if (png.empty()) return false;
    // Written beside the target and moved over it, so that a failed write leaves no half file.
    const std::filesystem::path target(outFilePath);
    std::filesystem::path partial = target;
    // Appends to the file name itself, so "a/pic.png" gives "a/pic.png.partial" in the same
    // folder.
    partial += ".partial";
    {
        // The enclosing block closes the stream before the rename below.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, target, error);
    if (error) std::filesystem::remove(partial, error);
    return !error;
}
