#pragma once

#include "engine/core/Handle.h"
#include "engine/render/Color.h"
#include "foundation/data/Map.h"
#include "player/components/TimelineComponent.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace BookPlayer::Components {

class MeshComponent;

// A vector animation converted by the authoring tools: characters, and for every placed instance of a character
// one timeline of frames (translation, a 2 x 2 matrix, stacking depth and colour). Read from a data-tree map whose
// frame entries are delta-coded; the store's loading animation reads the same format.
//
// The file is untrusted: entries of the wrong kind are read as the format's defaults or skipped, never trusted
// for a size or an index.
class TimelineComponent::SwfData {
public:
    // Sizes and pivots in scene units: the file's values divided by UNITS_PER_SCENE_UNIT.
    static constexpr float UNITS_PER_SCENE_UNIT = 50.0f;

    struct Character {
        float width = 0.0f;
        float height = 0.0f;
        float pivotX = 0.0f;
        float pivotY = 0.0f;
    };

    // Where one instance is in one frame.
    struct Frame {
        std::int16_t depth = 0;
        float translateX = 0.0f;
        float translateY = 0.0f;
        // The off-diagonal and the diagonal terms of the instance's matrix.
        float rotate0 = 0.0f;
        float rotate1 = 0.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        Engine::Color32 color{0, 0, 0, 0};
    };

    struct Timeline {
        // The decimal id of its character; later instances of the same id add "_1", "_2", ...
        std::string name;
        // Into characters.
        std::size_t character = 0;
        // Bound at reset to the mesh of the node of this name; none draws nothing.
        Engine::Handle<MeshComponent> meshComponent;
        // One slot per frame entry; none where the instance is not shown.
        std::vector<std::optional<Frame>> frames;
    };

    explicit SwfData(const DataTree::Map& h);

    // The frame last shown; -1 for none, so that the next request is applied whatever it names.
    int currentFrame = -1;
    int framesCount = 0;
    int minDepth = 0;
    int maxDepth = 0;
    float frameRate = 0.0f;
    std::vector<Character> characters;
    // Characters in data order, each character's timelines in data order.
    std::vector<Timeline> timelines;

    // The instance's frame, or none when it is not shown in that frame (or its list is shorter).
    [[nodiscard]] static const Frame* FrameOf(const Timeline& timeline, int frame);
};

} // namespace BookPlayer::Components
