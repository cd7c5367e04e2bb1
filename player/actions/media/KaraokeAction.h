#pragma once

#include "engine/core/Event.h"
#include "player/actions/BaseAction.h"
#include "player/components/KaraokeComponent.h"

#include <optional>
#include <string>

namespace BookPlayer::Actions {

// Read-along: plays the target's narration (its audio component) while its karaoke component highlights the text,
// word by word or as a growing fill ("highlight_type"), and completes when the narration ends. One read-along of a
// scene plays at a time: starting one silences the others without completing them. A target without both
// components gives "Start" and nothing more.
class KaraokeAction : public BaseAction {
public:
    // None: the narration cannot be switched off.
    std::optional<std::string> tag;
    bool playing = false;
    Components::KaraokeComponent::HighlightType highlightType = Components::KaraokeComponent::HighlightType::Fill;

    void Initialize(const DataTree::Map& data) override;
    void StopPlaying() override;
    void Start() override;
    void Pause() override;
    void Unpause() override;

    void OnTagStateChange(const std::string& changed, bool on);

private:
    void NarrationEnded();
    [[nodiscard]] bool TagIsOn() const;

    Engine::Connection tagChanges_;
};

} // namespace BookPlayer::Actions
