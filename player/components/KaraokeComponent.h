#pragma once

#include "engine/render/Color.h"
#include "player/components/BaseComponent.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace BookPlayer {
class Scene;
}

namespace BookPlayer::Components {

// Read-along highlighting of a text whose narration is the node's audio component. Every frame the word timings
// of the reading locale are matched against the narration's clock, and the range of words to highlight, [from, to)
// in indices of the timing list, is written into the text's materials ("_From", "_To", "_HighlightColor", with the
// keyword KARAOKE turned on), or on a read page into the 3D book's page materials with the region "_Index". Nothing
// is highlighted while the narration is paused by its voice switch, nor a word once the narration has stopped. How
// shaders tie drawn words to those indices is told in docs/book-format.md.
class KaraokeComponent : public BaseComponent {
public:
    enum class HighlightType { Word = 0, Fill = 1 };

    struct Item {
        // The position in the timing list.
        int index = 0;
        // Seconds of the narration; the word is current for from <= t < to.
        float from = 0.0f;
        float to = 0.0f;
    };

    static constexpr std::string_view KEYWORD = "KARAOKE";
    static constexpr std::string_view HIGHLIGHT_COLOR = "_HighlightColor";
    static constexpr std::string_view FROM = "_From";
    static constexpr std::string_view TO = "_To";
    static constexpr std::string_view INDEX = "_Index";

    // Word: the current word only. Fill: every word from the first up to the current one.
    HighlightType highlightType = HighlightType::Word;
    // Called once when the narration stops playing. It is cleared before it runs, so that it may set its successor.
    std::function<void()> onComplete;

    // "highlight_color" (its alpha is always full) and "timings": a list of maps with "from" and "to", or a map
    // from locale to such a list (else its "default" list). The timings are removed from the data once read.
    void Initialize(const DataTree::MapPtr& data) override;
    // Nothing highlighted, no completion pending.
    void Reset() override;

    [[nodiscard]] const std::optional<std::vector<Item>>& Items() const { return items_; }
    [[nodiscard]] Engine::Color32 HighlightColor() const { return highlightColor_; }
    // The range last written, in indices of the timing list.
    [[nodiscard]] float HighlightFrom() const { return from_; }
    [[nodiscard]] float HighlightTo() const { return to_; }
    // The region number on a read page; -1 until first needed.
    [[nodiscard]] int KaraokeIndex() const { return karaokeIndex_; }

    // After the updates, so that the narration's clock has already moved for the frame.
    void LateUpdate() override;
    void OnDisable() override;

private:
    void ReadTimings(const DataTree::Value* timings);
    void UpdateMaterial(float from, float to);
    // Nothing highlighted, and the current word forgotten, so that the next word read is written again.
    void ClearHighlight();
    void NumberRegion(const Scene& page);

    std::optional<std::vector<Item>> items_;
    Engine::Color32 highlightColor_{255, 255, 255, 255};
    // The audio's playing state as last seen.
    bool isPlaying_ = false;
    std::optional<std::size_t> currentItem_;
    int karaokeIndex_ = -1;
    float from_ = 0.0f;
    float to_ = 0.0f;
};

} // namespace BookPlayer::Components
