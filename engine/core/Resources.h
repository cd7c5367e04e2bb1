#pragma once

#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Engine {

// Files that ship with the app, found by a relative path under the assets folder ($STORYSHELF_ASSETS, else the
// "assets" folder beside the program's "bin"). A path never leaves that folder. Typed loads go through loaders that
// the subsystems register (textures, clips) and are shared while anybody holds them.
class Resources {
public:
    template <typename T>
    using Loader = std::function<std::shared_ptr<T>(const std::filesystem::path& file)>;

    static std::filesystem::path DefaultRoot();

    explicit Resources(std::filesystem::path root = DefaultRoot());

    [[nodiscard]] const std::filesystem::path& Root() const { return root_; }
    void SetRoot(std::filesystem::path root) { root_ = std::move(root); }

    // The file for a relative path, or none when the path is absolute, climbs out of the folder or is missing.
    [[nodiscard]] std::optional<std::filesystem::path> Resolve(std::string_view relative) const;
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view relative) const;
    [[nodiscard]] std::optional<std::string> ReadText(std::string_view relative) const;

    // A path without one of the extensions finds the first file that adds one, so that a name like
    // "Textures/spark" needs no knowledge of the format the build chose for it.
    template <typename T>
    void RegisterLoader(Loader<T> loader, std::vector<std::string> extensions = {}) {
        loaders_[std::type_index(typeid(T))] = LoaderEntry{std::move(loader), std::move(extensions)};
    }

    // The shared resource for the path; none, with one error line, when it is missing or does not load.
    template <typename T>
    std::shared_ptr<T> Load(std::string_view relative) {
        const std::string key = std::string(typeid(T).name()) + ":" + std::string(relative);
        if (auto cached = cache_.find(key); cached != cache_.end()) {
            if (auto alive = std::static_pointer_cast<T>(cached->second.lock())) return alive;
        }
        auto loader = loaders_.find(std::type_index(typeid(T)));
        if (loader == loaders_.end()) {
            ReportMissingLoader(relative);
            return nullptr;
        }
        const auto file = ResolveOrReport(relative, loader->second.extensions);
        if (!file) return nullptr;
        auto loaded = std::any_cast<Loader<T>&>(loader->second.loader)(*file);
        if (loaded) cache_[key] = loaded;
        return loaded;
    }

private:
    struct LoaderEntry {
        std::any loader;
        std::vector<std::string> extensions;
    };

    [[nodiscard]] std::optional<std::filesystem::path> ResolveOrReport(std::string_view relative,
                                                                       std::span<const std::string> extensions) const;
    static void ReportMissingLoader(std::string_view relative);

    std::filesystem::path root_;
    std::map<std::type_index, LoaderEntry> loaders_;
    std::map<std::string, std::weak_ptr<void>, std::less<>> cache_;
};

// Whether a relative name from data stays inside its folder: no root, no "..", compared by path components.
bool IsContainedPath(std::string_view relative);
// Where a contained name leads inside the folder once every symbolic link on the way is followed; none when the
// name is not contained or a link takes it out of the folder (the folder itself may be reached through links).
// A missing file, or folder, resolves to where it would be.
std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& folder, std::string_view relative);

} // namespace Engine
