#pragma once

#include <vector>

namespace Engine {
class Font;
}

namespace BookPlayer::UI {

class ITextTrack;

// The texts of each font that must rebuild when its atlas is rebuilt. It listens to the engine's atlas
// announcement only while it tracks at least one text. The lists belong to the running engine and go with it.
// Main thread only.
class FontUpdateTracker {
public:
    FontUpdateTracker() = delete;

    // Nothing for a text without a font; a text is listed once however often it is tracked.
    static void TrackText(ITextTrack& text);
    static void UntrackText(ITextTrack& text);
    // Tells every text of the font, in the order they were tracked; a text may untrack itself meanwhile.
    static void RebuildForFont(const Engine::Font& font);

    // The texts tracked for a font, for tests.
    [[nodiscard]] static std::vector<ITextTrack*> Tracked(const Engine::Font& font);
    [[nodiscard]] static bool Listening();
};

} // namespace BookPlayer::UI
