#pragma once

#include "engine/core/Handle.h"
#include "player/actions/BaseAction.h"

#include <glm/vec2.hpp>
#include <memory>
#include <string_view>
#include <vector>

namespace Engine {
class Camera;
class Material;
class Texture;
struct PointerEventData;
} // namespace Engine

namespace BookPlayer::Actions {

class PaintLayers;

// A colouring picture. In tap mode a tap fills the tapped target ("unique") or every target with the chosen colour
// through a short transition, shaped by a picture; "Start", "Changed" (when a colour changed) and "Complete" fire at
// each tap. In brush mode ("brush") the child paints with a finger: strokes go into paint textures, one per
// picture texture, shared by every brush picture of that texture, drawn under the picture's lines; brush mode
// fires nothing. The targets are "objects"; the handlers are on them from Start to a stop or reset.
class ColoringAction : public BaseAction {
public:
    static constexpr std::string_view SHADER = "BookPlayer/Coloring";
    static constexpr std::string_view ANIMATION_TEXTURE = "Textures/coloring_animation";
    static constexpr std::string_view BRUSH_KEYWORD = "BRUSH";
    static constexpr std::string_view COLOR = "_Color";
    static constexpr std::string_view OLD_COLOR = "_OldColor";
    static constexpr std::string_view TRANSITION = "_Transition";
    static constexpr std::string_view ANIMATION_TEX = "_AnimationTex";
    static constexpr float FILL_SECONDS = 0.25f;

    bool eventAssigned = false;
    bool unique = false;
    bool brush = false;
    // Every target material it drives, set up at wake.
    std::vector<std::shared_ptr<Engine::Material>> materials;
    // The node a stroke began on; strokes stay on it until the next press.
    Engine::Handle<Node> brushingNode;
    // The pointer at the last stroke, screen pixels.
    glm::vec2 brushPoint{0.0f};

    void Initialize(const DataTree::Map& data) override;
    void Awake() override;
    void Start() override;
    void StopPlaying() override;
    // Clears every paint texture, for every colouring picture, then drops what this action holds.
    void ResetAction() override;

private:
    void PrepareMaterial(Engine::Material& material);
    // Per vertex, the screen position over the screen's size: the picture's place on screen.
    void WriteScreenCoordinates(Node& node) const;
    void Fill(const std::vector<std::shared_ptr<Engine::Material>>& filled);

    void TapEvent(Engine::PointerEventData& data);
    void PointerDownEvent(Engine::PointerEventData& data);
    void DragEvent(Engine::PointerEventData& data);
    void DrawStroke(glm::vec2 from, glm::vec2 to);

    std::shared_ptr<PaintLayers> layers_;
    std::shared_ptr<Engine::Texture> animationTexture_;
    // The camera that saw the stroke's press.
    Engine::Handle<Engine::Camera> strokeCamera_;
    // Scratch: the painted mesh's vertices on screen.
    std::vector<glm::vec2> screen_;
};

} // namespace BookPlayer::Actions
