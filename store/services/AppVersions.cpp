/*
 * Keeps the list of app versions on the user's devices and compares it with this build's own
 * version. LoadVersions fills the list from the preferences, then asks the server through the
 * account manager; a usable answer is saved, replaces the list and sets versionsLoaded.
 * GetMinVersion and CheckVersionThisOrGreater work on whatever list is current, turning version
 * texts into numbers through Number.
 */
#include "store/services/AppVersions.h"

#include "foundation/data/HashtableExtensions.h"
#include "store/services/AccountManager.h"
#include "store/services/UserPreferences.h"

#include <algorithm>
#include <charconv>

#ifndef STORYSHELF_VERSION
#error "the build gives the app's version"
#endif

namespace BookStore {
namespace {

std::string Text(const DataTree::Map& map, const char* key, std::string fallback) {
    return HashtableExtensions::Get<std::string>(map, key, std::move(fallback));
}

} // namespace

AppVersion::AppVersion(const DataTree::Map& map)
    : version(Text(map, "version", "0")), platform(Text(map, "platform", "")), deviceId(Text(map, "deviceId", "")) {
}

std::int32_t AppVersion::GetIntVersion() const {
    return AppVersions::Number(version);
}

// The whole text must be a number once the dots are gone: "1.2b" stops at the b and gives 0, and
// so does a value too large for 32 bits.
std::int32_t AppVersions::Number(std::string text) {
    std::erase(text, '.');
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return 0;
    return value;
}

const std::string& AppVersions::app_version() {
    static const std::string version = STORYSHELF_VERSION;
    return version;
}

std::int32_t AppVersions::CurrentAppVersion() {
    return Number(app_version());
}

bool AppVersions::VersionRegistred() {
    UserPreferences* user = UserPreferences::Instance();
    return user && user->prefs().Get<bool>("VersionRegistred" + std::to_string(CurrentAppVersion()), false);
}

// The key carries the version number, so version 1.2.3 is stored under "VersionRegistred123" and
// an update to another number starts unregistered.
void AppVersions::SetVersionRegistred(bool value) {
    UserPreferences* user = UserPreferences::Instance();
    if (!user) return;
    user->prefs().Set("VersionRegistred" + std::to_string(CurrentAppVersion()), value);
    user->prefs().dirty = true;
    user->Save();
}

void AppVersions::LoadVersions() {
    // Runs before the request, so the list is usable while the answer is pending and stays in
    // place if none comes.
    LoadSavedVersions();
    AccountManager* account = AccountManager::Instance();
    if (!account) return;
    // The list lives as long as the account manager, which owns it and its requests.
    account->SendDataRequestToServer({"user/get_versions"}, {}, true, [this](const DataTree::Value& reply) {
        const auto* map = reply.If<DataTree::MapPtr>();
        // A reply that is no map, or has no "result" list, leaves the saved list and
        // versionsLoaded as they were.
        if (!map || !*map) return;
        const auto versions = HashtableExtensions::Get<DataTree::ListPtr>(**map, "result", nullptr);
        if (!versions) return;
        SaveVersions(versions);
        FillVersions(versions);
        versionsLoaded = true;
    });
}

void AppVersions::LoadSavedVersions() {
    UserPreferences* user = UserPreferences::Instance();
    if (!user || !user->prefs().HasKey(KEY_VERSIONS)) return;
    FillVersions(user->prefs().Get<DataTree::ListPtr>(KEY_VERSIONS, nullptr));
}

void AppVersions::FillVersions(const DataTree::ListPtr& versions) {
    list.clear();
    if (!versions) return;
    for (const auto& element : *versions) {
        const auto* map = element.If<DataTree::MapPtr>();
        // An element that is no map still takes a place in the list, with version "0" and an empty
        // platform.
        list.emplace_back(map && *map ? **map : DataTree::Map());
    }
}

void AppVersions::SaveVersions(const DataTree::ListPtr& versions) {
    UserPreferences* user = UserPreferences::Instance();
    if (!user) return;
    user->prefs().Set(KEY_VERSIONS, DataTree::Value(versions));
    user->prefs().dirty = true;
    user->Save();
}

// Starts from this app's version, so the result never exceeds it and an empty list gives it
// unchanged: 123 here with 120 and 130 on the same platform gives 120.
std::int32_t AppVersions::GetMinVersion() const {
    std::int32_t lowest = CurrentAppVersion();
    for (const auto& entry : list)
        if (entry.platform == current_platform) lowest = std::min(lowest, entry.GetIntVersion());
    return lowest;
}

// As the minimum includes this version, the test holds exactly when no listed device on the
// platform has a lower number.
bool AppVersions::CheckVersionThisOrGreater() const {
    return GetMinVersion() >= CurrentAppVersion();
}

} // namespace BookStore
