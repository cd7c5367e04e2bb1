#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace BookPlayer {

// A bundle file of a book: a zip archive whose members are asset files, found by their names inside it
// ("assets/files/" followed by the file name). The archive stays in memory while the bundle is loaded.
class AssetBundle {
public:
    // Members larger than this are refused, before anything is allocated for them.
    static constexpr std::uint64_t MAX_MEMBER_BYTES = std::uint64_t{256} << 20;

    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // None, with the reason in `why`, for bytes that are not a zip archive.
    static std::shared_ptr<AssetBundle> Open(std::vector<std::uint8_t> bytes, std::string* why = nullptr);

    [[nodiscard]] bool Contains(std::string_view name) const;
    // The member's bytes; none for a missing, oversized or damaged member.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> Read(std::string_view name) const;

private:
    struct Archive;
    explicit AssetBundle(std::unique_ptr<Archive> archive);

    std::unique_ptr<Archive> archive_;
};

} // namespace BookPlayer
