#pragma once

#include "foundation/data/Map.h"
#include "foundation/prefs/Prefs.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace BookStore::Structure {

// An avatar the user may pick, and the trophy that unlocks it.
class Avatar {
public:
    static std::shared_ptr<Avatar> FromMap(const DataTree::Map& map);

    std::string id;
    std::string title;
    std::string image;
    std::string trophyId;
    int version = 0;

    [[nodiscard]] std::string ImagePath() const;
    // Kept in the store preferences; a change stores the flag and its time, the same value writes nothing.
    [[nodiscard]] bool IsAchieved() const;
    void SetIsAchieved(bool value);
};

// A reading level: a number of books to read.
class Level {
public:
    static std::shared_ptr<Level> FromMap(const DataTree::Map& map);

    std::string id;
    std::string title;
    int booksCount = 0;
    // Where the completion flag is kept; nothing assigns one, so the flag reads false and a change goes nowhere.
    Prefs::Data* prefs = nullptr;

    [[nodiscard]] bool IsCompleted() const;
    void SetIsCompleted(bool value);
};

// A task of the profile. The file fills only its id and description.
class Task {
public:
    enum class Type {
        Default,
        EditProfile,
        LikeBook,
        RateBook,
        CompleteReadingBook,
        ReadingTime,
        ReadingDays,
        RepeatReading,
        ReadBookByID,
        ReadByType,
        ReadByCollection,
        ReadByCategory,
        ReadByTag,
    };
    static std::shared_ptr<Task> FromMap(const DataTree::Map& map);

    std::string id;
    std::string description;
    Type type = Type::Default;
    int count = 0;

    [[nodiscard]] bool IsCompleted() const { return false; }
};

class Trophy {
public:
    static std::shared_ptr<Trophy> FromMap(const DataTree::Map& map);

    std::string id;
    std::string title;
    int version = 0;

    [[nodiscard]] std::string ImagePath() const;
    [[nodiscard]] bool IsOpen() const { return false; }
    void SetIsOpen(bool /*value*/) {}
};

// The profile section of the catalogue; each list is none when the file has none.
class Profile {
public:
    // An absent or non-map section gives a profile with no lists.
    static std::shared_ptr<Profile> FromValue(const DataTree::Value* section);

    std::optional<std::vector<std::shared_ptr<Level>>> levels;
    std::optional<std::vector<std::shared_ptr<Task>>> tasks;
    std::optional<std::vector<std::shared_ptr<Avatar>>> avatars;
    std::optional<std::vector<std::shared_ptr<Trophy>>> trophies;
};

} // namespace BookStore::Structure
