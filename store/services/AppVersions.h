#pragma once

#include "foundation/data/Map.h"
#include "foundation/data/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace BookStore {

// One app version that runs on one of the user's devices.
class AppVersion {
public:
    explicit AppVersion(const DataTree::Map& map);

    std::string version = "0";
    std::string platform;
    std::string deviceId;

    // The version text without its dots, read as a decimal number; 0 when that is no number.
    [[nodiscard]] std::int32_t GetIntVersion() const;
};

// The app versions on the user's devices, as the server knows them, and how this app's version compares. Owned by
// the account manager; main thread only.
class AppVersions {
public:
    static constexpr const char* KEY_VERSIONS = "AppVersions";

    std::string current_platform = "android";
    bool versionsLoaded = false;
    std::vector<AppVersion> list;

    // This app's version text without its dots as a number: 1.2.3 gives 123.
    [[nodiscard]] static std::int32_t CurrentAppVersion();
    [[nodiscard]] static const std::string& app_version();
    // Whether this version was reported to the server; stored per version.
    [[nodiscard]] static bool VersionRegistred();
    static void SetVersionRegistred(bool value);

    // The stored list first, then the server's answer replaces it.
    void LoadVersions();
    void LoadSavedVersions();
    void FillVersions(const DataTree::ListPtr& versions);
    static void SaveVersions(const DataTree::ListPtr& versions);
    // The lowest version on this platform among the user's devices and this one.
    [[nodiscard]] std::int32_t GetMinVersion() const;
    // No device of the user on this platform runs an older version than this one.
    [[nodiscard]] bool CheckVersionThisOrGreater() const;
    [[nodiscard]] bool VersionThisOrGreater() const { return CheckVersionThisOrGreater(); }

    // A version text without its dots as a number; 0 when it is no number.
    [[nodiscard]] static std::int32_t Number(std::string text);
};

} // namespace BookStore
