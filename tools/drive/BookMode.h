#pragma once

#include "DriveRunner.h"

#include <filesystem>
#include <optional>
#include <string>

// `drive --book DIR`: the player's scene alone, with the book folder (or the web address of one) loaded into it and
// no panels over it. The state tells the screen ("starting", then "book", or "failed" when the load failed), whether
// the player is idle, the last load error, the current scene, popup and page; `page N` switches pages, `popup ID`
// opens a popup scene and `popup close` closes it.
class BookMode {
public:
    [[nodiscard]] static DriveRunner::Mode Make(std::filesystem::path book, std::optional<std::string> locale);
};
