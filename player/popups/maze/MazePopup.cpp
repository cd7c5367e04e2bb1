/*
 * Connects a maze popup scene to the player's one maze board. Initialize registers the background
 * picture, PreparePlaying checks the grid size, fills the board and then activates it, and
 * StopPlaying deactivates and releases it. The board is reached through the scene's player and
 * canvas; if a link is missing, playing and stopping leave the board alone.
 */
#include "player/popups/maze/MazePopup.h"

#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Player.h"
#include "player/PopupCanvas.h"
#include "player/model/BookData.h"
#include "player/model/Scene.h"
#include "player/popups/GameGrid.h"
#include "player/popups/PopupAssets.h"
#include "player/popups/maze/Maze.h"
#include "player/popups/maze/MazeComponent.h"

#include <string>

namespace BookPlayer::Popups {
namespace {

Maze::Maze* BoardOf(const Scene* owner) {
    const Player* host = owner ? owner->player.Get() : nullptr;
    const PopupCanvas* canvas = host ? host->popupCanvas.Get() : nullptr;
    return canvas ? canvas->maze.Get() : nullptr;
}

} // namespace

void MazePopup::Initialize() {
    BasePopup::Initialize();
    const Scene* owner = scene.Get();
    if (!owner || !owner->data) return;
    const auto picture = HashtableExtensions::Get<std::string>(*owner->data, "image", std::string());
    RegisterAsset(*this, picture.empty() ? std::nullopt : std::optional(picture), &MazePopup::image, true);
}

void MazePopup::PreparePlaying() {
    BasePopup::PreparePlaying();
    Scene* owner = scene.Get();
    Maze::Maze* board = BoardOf(owner);
    // A board is found only through a scene, so owner needs no null test of its own here.
    if (!board || !owner->data) return;
    const DataTree::Map& data = *owner->data;
    const auto grid =
        GameGrid::Checked("maze", BookData::Integer(data, "columns", 0), BookData::Integer(data, "rows", 0));
    if (!grid) {
        // Nothing of the scene may move on the board of another game.
        board->Clear();
        for (BaseBehaviour* object : owner->ChildrenEnumerator()) {
            if (Components::MazeComponent* entity = object->mazeComponent.Get()) entity->maze = nullptr;
        }
        return;
    }
    // The callback holds a handle instead of a bare pointer, so a win reported after the popup is
    // gone does nothing.
    board->Create(*owner, image, grid->columns, grid->rows,
                  HashtableExtensions::Get<DataTree::MapPtr>(data, "map", nullptr),
                  HashtableExtensions::Get<bool>(data, "joystick", false), [self = Engine::Handle<MazePopup>(this)] {
                      if (MazePopup* popup = self.Get()) popup->PopupComplete();
                  });
    board->GetObject().SetActive(true);
}

void MazePopup::StopPlaying() {
    BasePopup::StopPlaying();
    if (Maze::Maze* board = BoardOf(scene.Get())) {
        // Deactivated before it is emptied, the reverse of the order in PreparePlaying.
        board->GetObject().SetActive(false);
        board->Release();
    }
}

} // namespace BookPlayer::Popups
