#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/input/InputLock.h"
#include "engine/ui/Graphic.h"
#include "player/components/SwfData.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
class Texture;
}
namespace Engine::UI {
class CanvasGroup;
}

namespace BookStore {

// The store's loading animation: a converted vector animation, the same frame-by-frame data that book timelines
// play, drawn from three packed resources (the shapes' meshes, the animation and their atlas texture). The
// animation is cut into segments that are played one at a time, each looping until Stop. Built once when it wakes;
// the atlas texture is held only while it plays. Main thread only; its waits are tweens of its own.
class SWF final : public Engine::Behaviour {
public:
    static constexpr const char* ATLAS_RESOURCE = "LoadingSWF/atlas.bor";
    static constexpr const char* DATA_RESOURCE = "LoadingSWF/data.bor";
    static constexpr const char* TEXTURE_RESOURCE = "LoadingSWF/0";
    // Seconds.
    static constexpr float FADE_IN_TIME = 0.5F;
    static constexpr float FADE_OUT_TIME = 1.0F;
    // The animation data keeps positions and pivots divided by this; the file's own units are canvas units.
    static constexpr float UNITS = BookPlayer::Components::TimelineComponent::SwfData::UNITS_PER_SCENE_UNIT;

    struct MeshData {
        std::vector<glm::vec3> vertices;
        std::vector<glm::vec2> uv;
        // Three a triangle, each checked against the points when read.
        std::vector<int> indices;
    };

    // One shape of the animation, drawn with its own transformed copy of the shape's points.
    class Character final : public Engine::UI::Graphic {
    public:
        std::shared_ptr<const MeshData> meshData;
        std::shared_ptr<Engine::Texture> texture;
        int depthOrder = 0;
        std::vector<glm::vec3> vertices;

        [[nodiscard]] std::shared_ptr<Engine::Texture> MainTexture() const override;

    protected:
        void OnPopulateMesh(Engine::UI::VertexHelper& helper) override;
    };

    // The animation that woke last.
    static inline Engine::Handle<SWF> instance;

    // Set where it is made, before it wakes.
    Engine::Handle<Engine::UI::CanvasGroup> canvasGroup;
    Engine::Handle<Engine::Object> swfParent;
    // Frame counts of the segments, in order.
    std::vector<int> animations;

    std::unique_ptr<BookPlayer::Components::TimelineComponent::SwfData> swfData;
    // By timeline name, in the animation's order.
    std::vector<std::pair<std::string, Engine::Handle<Character>>> characters;
    std::vector<Character*> charactersOrder;
    std::shared_ptr<Engine::Texture> texture;
    int animationIndex = 0;
    int startFrame = 0;
    int endFrame = 0;

    // Fades in and loops a segment: `index`, or the next one when it is negative (both wrap). With
    // `disableEventSystem` input is off until Stop.
    void Play(int index, bool disableEventSystem);
    void TestPlay() { Play(-1, true); }
    void SetFrame(int frame);
    // Gives input back, lets the texture go and fades out; the object is inactive at the end.
    void Stop();

    void Awake() override;
    void OnDestroy() override;

private:
    void ReadAtlas(std::vector<std::pair<int, std::shared_ptr<const MeshData>>>& meshes) const;
    void ReadAnimation();
    void MakeCharacters(const std::vector<std::pair<int, std::shared_ptr<const MeshData>>>& meshes);
    void LoopSegment();

    // Input held off since a Play that asked for it.
    Engine::InputLock eventSystem_;
};

} // namespace BookStore
