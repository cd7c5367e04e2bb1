#pragma once

#include "player/actions/BaseAction.h"

#include <optional>
#include <string>

namespace BookPlayer::Actions {

// Asks for the book in another language: the player adopts the locale at the next switch to a page and reloads
// the book there.
class ChangeLocaleAction : public BaseAction {
public:
    // The locale asked for by the last change-language action, until the player adopts it; none otherwise.
    static inline std::optional<std::string> Locale;

    std::optional<std::string> locale;

    void Initialize(const DataTree::Map& data) override;
    void Start() override;
    void ResetAction() override;
};

} // namespace BookPlayer::Actions
