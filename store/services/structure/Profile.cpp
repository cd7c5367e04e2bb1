/*
 * Reads the profile section of the catalogue into levels, tasks, avatars and trophies, and keeps
 * the earned state of avatars and levels. That state lives in preference stores under a prefix
 * followed by the record's id, not in the records, so it carries over when a new catalogue
 * replaces them. Changing an id therefore loses the state stored under the old one.
 */
#include "store/services/structure/Profile.h"

#include "foundation/data/HashtableExtensions.h"
#include "store/services/Preferences.h"
#include "store/services/UserPreferences.h"
#include "store/services/structure/Data.h"
#include "store/services/structure/Records.h"

namespace BookStore::Structure {
namespace {

std::string Text(const DataTree::Map& map, const char* key) {
    return HashtableExtensions::Get<std::string>(map, key).value_or(std::string());
}

} // namespace

std::shared_ptr<Avatar> Avatar::FromMap(const DataTree::Map& map) {
    auto avatar = std::make_shared<Avatar>();
    avatar->id = Text(map, "id");
    avatar->title = Text(map, "title");
    avatar->image = Text(map, "image");
    avatar->trophyId = Text(map, "trophy_id");
    avatar->version = HashtableExtensions::Get<std::int32_t>(map, "version");
    return avatar;
}

std::string Avatar::ImagePath() const {
    return "/avatars/" + id + Data::RetinaSuffix() + ".png";
}

bool Avatar::IsAchieved() const {
    const Preferences* preferences = Preferences::Instance();
    return preferences && preferences->prefs().Get<bool>("is-avatar-achieved-" + id, false);
}

void Avatar::SetIsAchieved(bool value) {
    Preferences* preferences = Preferences::Instance();
    // Returning on an equal value preserves the time of the first achievement when the same avatar
    // is awarded again. Clearing the flag is a change too and overwrites that time.
    if (!preferences || value == IsAchieved()) return;
    preferences->prefs().Set("is-avatar-achieved-" + id, value);
    preferences->prefs().Set("avatar-achieve-time-" + id, UserPreferences::UnixTimeNow());
}

std::shared_ptr<Level> Level::FromMap(const DataTree::Map& map) {
    auto level = std::make_shared<Level>();
    level->id = Text(map, "id");
    level->title = Text(map, "title");
    level->booksCount = HashtableExtensions::Get<std::int32_t>(map, "books_count");
    return level;
}

bool Level::IsCompleted() const {
    return prefs && prefs->Get<bool>("is-level-complete-" + id, false);
}

void Level::SetIsCompleted(bool value) {
    // The null test is needed even though IsCompleted copes with null: it would report false, and
    // setting true would go on to use the pointer.
    if (!prefs || value == IsCompleted()) return;
    prefs->Set("is-level-complete-" + id, value);
    prefs->Set("level-complete-time-" + id, UserPreferences::UnixTimeNow());
}

// `type` and `count` keep their defaults, Default and 0.
std::shared_ptr<Task> Task::FromMap(const DataTree::Map& map) {
    auto task = std::make_shared<Task>();
    task->id = Text(map, "id");
    task->description = Text(map, "description");
    return task;
}

std::shared_ptr<Trophy> Trophy::FromMap(const DataTree::Map& map) {
    auto trophy = std::make_shared<Trophy>();
    trophy->id = Text(map, "id");
    trophy->title = Text(map, "title");
    trophy->version = HashtableExtensions::Get<std::int32_t>(map, "version");
    return trophy;
}

std::string Trophy::ImagePath() const {
    return "/trophy/" + id + Data::RetinaSuffix() + ".png";
}

// Lenient about the section but strict inside it: a section that is no map yields an empty
// profile, while a malformed list or record throws and so refuses the whole catalogue.
std::shared_ptr<Profile> Profile::FromValue(const DataTree::Value* section) {
    auto profile = std::make_shared<Profile>();
    const auto* map = section ? section->If<DataTree::MapPtr>() : nullptr;
    if (!map || !*map) return profile;
    profile->levels = ReadRecords<Level>(**map, "Levels");
    profile->tasks = ReadRecords<Task>(**map, "Tasks");
    profile->avatars = ReadRecords<Avatar>(**map, "Avatars");
    // This key is singular, unlike the other three.
    profile->trophies = ReadRecords<Trophy>(**map, "Trophy");
    return profile;
}

} // namespace BookStore::Structure
