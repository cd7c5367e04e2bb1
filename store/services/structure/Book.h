#pragma once

#include "engine/core/Event.h"
#include "foundation/data/Map.h"
#include "foundation/prefs/Prefs.h"

#include <memory>
#include <string>
#include <vector>

namespace BookStore::Structure {

class Language;

// One catalogue book: what the catalogue file says of it, and the user's state for it (new, tapped, read, liked,
// rated, downloaded version and progress, pages seen, reads), which lives in the per-book preference store under a
// prefix followed by the book key, so that a new catalogue sees the same state at once. Main thread only.
class Book {
public:
    // The kinds of book. The kinds' names are fixed: `InteractiveСartoon` is spelled with a Cyrillic Es.
    enum class Type { Book3D = 0, Book2D = 1, InteractiveСartoon = 2, AllBooks = 3, AudioBook = 4, Undefined = 5 };
    // The kind a text names; "all" names AllBooks only where `allowAll` (collections and categories).
    static Type TypeFrom(const DataTree::Value& value, bool allowAll);

    // Reads one book map of the catalogue; throws InvalidCast when a text or whole-number field holds another kind.
    static std::shared_ptr<Book> FromMap(const DataTree::Map& map);

    std::string key;
    std::string title;
    std::string description;
    int screensCount = 0;
    Type type = Type::Undefined;
    std::string author;
    std::string keywords;
    int version = 0;
    int imagesVersion = 0;
    bool is_webp = false;
    // The book's download progress as it changes, with the value as written (sentinels included).
    Engine::Event<float> OnBookDownloadProgress;
    Engine::Event<> onLikeChange;
    std::weak_ptr<Language> language;
    // Screenshot and thumbnail paths, 0 to screensCount - 1.
    std::vector<std::string> screens;
    std::vector<std::string> screensLite;
    std::vector<std::string> _platforms;

    // The platform list names the platform this runs on.
    [[nodiscard]] bool IsAvailable() const;

    [[nodiscard]] bool IsNew() const;
    void SetIsNew(bool value);
    [[nodiscard]] bool IsClicked() const;
    void SetIsClicked(bool value);
    [[nodiscard]] bool IsLowQuality() const;
    void SetIsLowQuality(bool value);
    // Capped at 1, so that the sentinels 1.1 and 2 read as 1 (and -1 as -1).
    [[nodiscard]] float DownloadProgress() const;
    // Stores the value as given and tells OnBookDownloadProgress.
    void SetDownloadProgress(float value);
    [[nodiscard]] float Rate() const;
    [[nodiscard]] float UserRate() const;
    // A new rating stores its time, queues "book/rate" and, online, sends it.
    void SetUserRate(float value);
    [[nodiscard]] bool IsReadBook() const;
    // Marks the book read (whatever the value) and stores the time.
    void SetIsReadBook(bool value);
    [[nodiscard]] int ReadTime() const;
    [[nodiscard]] bool IsLiked() const;
    // A change stores its time, sends it, tells onLikeChange and queues "book/favorite".
    void SetIsLiked(bool value);
    [[nodiscard]] int LikedTime() const;
    [[nodiscard]] int DownloadedVersion() const;
    // Stores the version and the time, and saves the per-book store at once.
    void SetDownloadedVersion(int value);
    [[nodiscard]] int DownloadedTime() const;
    // A version was downloaded and the catalogue now names another one.
    [[nodiscard]] bool IsUpdated() const;
    [[nodiscard]] int ReadsCount() const;
    void SetReadsCount(int value);
    // Adds the page to the pages seen (once) and returns how many distinct pages were seen.
    int GetReadPagesCount(int page);
    [[nodiscard]] std::string CoverPath() const;
    // The per-book store of the user preferences; none while they do not exist, when the state reads as its
    // defaults and changes go nowhere.
    [[nodiscard]] static Prefs::Data* BookPrefs();
};

using BookPtr = std::shared_ptr<Book>;

} // namespace BookStore::Structure
