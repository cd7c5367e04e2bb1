/*
 * Builds the world-space canvas that carries the mini-game boards, points it at a popup's camera
 * and hides its boards. Build runs first and stores the canvas handle that Prepare later uses; the
 * boards are made once and then only switched off here, not destroyed.
 */
#include "player/popups/PopupCanvas.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "player/components/CameraComponent.h"
#include "player/model/Constants.h"
#include "player/model/Scene.h"
#include "player/popups/jigsaw/Jigsaw.h"
#include "player/popups/matchgame/MatchGame.h"
#include "player/popups/maze/Maze.h"
#include "player/popups/pipe/Pipe.h"

namespace BookPlayer::Popups {
namespace {

constexpr std::string_view BOARD_SHADER = "BookPlayer/Games/Board";
// 1536 x 4 / 3 = 2048 units, a 4:3 canvas at full camera height.
constexpr float UNITS_WIDE = PopupCanvas::UNITS_HIGH * 4.0f / 3.0f;

} // namespace

PopupCanvas& PopupCanvas::Build(Engine::Object& holder, Player& player) {
    holder.SetLayer(Constants::LayerIndex(Constants::Layer::Popup));
    Engine::UI::RectTransform::Of(holder).SetSizeDelta({UNITS_WIDE, UNITS_HIGH});
    holder.GetTransform().SetLocalPosition(glm::vec3(0.0f));
    // 35 / 1536 is about 0.0228, so the 2048 x 1536 canvas spans about 46.7 x 35 world units.
    holder.GetTransform().SetLocalScale(glm::vec3(WORLD_SCALE));
    auto& drawing = holder.AddBehaviour<Engine::UI::Canvas>();
    drawing.SetMode(Engine::UI::CanvasMode::WorldSpace);
    holder.AddBehaviour<Engine::UI::GraphicRaycaster>();
    auto& self = holder.AddBehaviour<PopupCanvas>();
    self.canvas = &drawing;
    // Must precede the boards, which are handed this canvas while they are built.
    self.boardMaterial = Engine::Material::Create(Engine::Shader::Find(BOARD_SHADER));
    // The board shader's white silhouette, for a jigsaw's picture.
    Engine::Shader::RegisterSuffix("White", "WHITE");
    self.jigsaw = &Jigsaw::Jigsaw::Build(holder, player, self);
    self.matchGame = &MatchGame::MatchGame::Build(holder, player, self);
    self.pipe = &Pipe::Pipe::Build(holder, player, self);
    self.maze = &Maze::Maze::Build(holder, player, self);
    return self;
}

void PopupCanvas::Prepare(const Scene& popupScene) {
    const Components::CameraComponent* camera = popupScene.sceneCamera.Get();
    // A scene without a camera sets null, so the camera of the popup shown before does not stay
    // attached.
    if (Engine::UI::Canvas* drawing = canvas.Get())
        drawing->SetWorldCamera(camera ? camera->renderCamera.Get() : nullptr);
}

void PopupCanvas::Hide() {
    // Goes through the direct children, not the four handles, so a board added below the holder is
    // hidden too.
    for (const auto& board : GetObject().Children())
        board->SetActive(false);
}

} // namespace BookPlayer::Popups
