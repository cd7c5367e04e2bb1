/*
 * Connects a popup scene's data to the player's single tile board. Initialize registers the
 * picture and sounds, which are filled in later as assets load; PreparePlaying hands them to the
 * board, builds the tiles and activates it; StopPlaying deactivates and empties it. While enabled,
 * the popup also takes part in render ordering and passes the order it gets on to the board's
 * canvas. The board is looked up through scene and player at each use, and a missing link simply
 * skips the step.
 */
#include "player/popups/pipe/PipePopup.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Player.h"
#include "player/PopupCanvas.h"
#include "player/model/BookData.h"
#include "player/model/Scene.h"
#include "player/popups/GameGrid.h"
#include "player/popups/PopupAssets.h"
#include "player/popups/pipe/Pipe.h"
#include "player/render/RenderOrder.h"
#include "player/render/RenderOrderManager.h"

#include <string>
#include <vector>

namespace BookPlayer::Popups {
namespace {

Pipe::Pipe* BoardOf(const Scene* owner) {
    const Player* host = owner ? owner->player.Get() : nullptr;
    const PopupCanvas* canvas = host ? host->popupCanvas.Get() : nullptr;
    return canvas ? canvas->pipe.Get() : nullptr;
}

RenderOrderManager* OrdersOf(const Scene* owner) {
    Player* host = owner ? owner->player.Get() : nullptr;
    return host ? host->renderOrderManager.Get() : nullptr;
}

// The fixed tiles: numbers from 1 inside the grid; others are skipped after a warning.
std::vector<std::int32_t> FixedTiles(const DataTree::Map& data, const GameGrid& grid) {
    std::vector<std::int32_t> cells;
    const DataTree::Value* value = data.Find("empty_cells");
    if (!value) return cells;
    // Takes 64 bits, so that subtracting 1 cannot overflow even for the lowest 32-bit number.
    const auto keep = [&](std::int64_t number) {
        // The data counts tiles from 1, the grid test from 0; the kept number stays 1-based, as
        // Create expects.
        if (grid.Contains(number - 1)) {
            cells.push_back(static_cast<std::int32_t>(number));
        } else {
            Engine::Log::Warning("rotating tiles: tile {} lies outside the grid of {} x {}; skipped", number,
                                 grid.columns, grid.rows);
        }
    };
    // The numbers may arrive as a typed integer array or as a list of mixed values. List entries
    // that are not 32-bit integers are passed over without a warning.
    if (const auto* typed = value->If<DataTree::ArrayPtr<std::int32_t>>(); typed && *typed) {
        for (const std::int32_t number : **typed)
            keep(number);
    } else if (const auto* list = value->If<DataTree::ListPtr>(); list && *list) {
        for (const DataTree::Value& entry : **list) {
            if (const auto* number = entry.If<std::int32_t>()) keep(*number);
        }
    }
    return cells;
}

} // namespace

PipePopup::PipePopup() = default;
PipePopup::~PipePopup() = default;

void PipePopup::Initialize() {
    BasePopup::Initialize();
    const Scene* owner = scene.Get();
    if (!owner || !owner->data) return;
    const DataTree::Map& data = *owner->data;
    RegisterAsset(*this, GetAudioKey(data.Find("victory_audio")), &PipePopup::victoryAudio);
    RegisterAsset(*this, GetAudioKey(data.Find("match_audio")), &PipePopup::matchAudio);
    RegisterAsset(*this, GetAudioKey(data.Find("rotation_audio")), &PipePopup::rotationAudio);
    const auto picture = HashtableExtensions::Get<std::string>(data, "image", std::string());
    // An empty picture name is handed on as no key at all.
    RegisterAsset(*this, picture.empty() ? std::nullopt : std::optional(picture), &PipePopup::image, true);
}

void PipePopup::PreparePlaying() {
    BasePopup::PreparePlaying();
    Scene* owner = scene.Get();
    Pipe::Pipe* board = BoardOf(owner);
    if (!board || !owner->data) return;
    const DataTree::Map& data = *owner->data;
    // Checked before the board is touched, because Create divides by both numbers; without a
    // usable grid the board stays inactive.
    const auto grid =
        GameGrid::Checked("rotating tiles", BookData::Integer(data, "columns", 0), BookData::Integer(data, "rows", 0));
    if (!grid) return;
    // Set anew for each showing, since Release drops the board's sounds.
    board->victoryAudio = victoryAudio;
    board->matchAudio = matchAudio;
    board->rotationAudio = rotationAudio;
    board->Create(image, grid->columns, grid->rows, BookData::Integer(data, "width", 0),
                  BookData::Integer(data, "height", 0), FixedTiles(data, *grid),
                  [self = Engine::Handle<PipePopup>(this)] {
                      if (PipePopup* popup = self.Get()) popup->PopupComplete();
                  });
    // Comes last: activation starts the countdown to the scramble, which needs the finished tiles.
    board->GetObject().SetActive(true);
}

void PipePopup::StopPlaying() {
    BasePopup::StopPlaying();
    if (Pipe::Pipe* board = BoardOf(scene.Get())) {
        board->GetObject().SetActive(false);
        board->Release();
    }
}

void PipePopup::OnEnable() {
    RenderOrderManager* orders = OrdersOf(scene.Get());
    if (!orders) return;
    renderOrder5 = std::make_unique<RenderOrder>(RENDER_ORDER, [self = Engine::Handle<PipePopup>(this)](int order) {
        const PipePopup* popup = self.Get();
        if (Pipe::Pipe* board = popup ? BoardOf(popup->scene.Get()) : nullptr) board->SetSortingOrder(order);
    });
    orders->Register(*renderOrder5);
}

void PipePopup::OnDisable() {
    // Unregistered before it is destroyed, because the manager keeps a plain pointer to it. The
    // pointer is null if OnEnable found no manager, and UnRegister ignores null.
    if (RenderOrderManager* orders = OrdersOf(scene.Get())) orders->UnRegister(renderOrder5.get());
    renderOrder5.reset();
}

} // namespace BookPlayer::Popups
