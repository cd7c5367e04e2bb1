/*
 * Turns a match scene's data into card records and asset requests, and sets up the player's one
 * board from them when the scene prepares to play. Initialize registers the assets, whose
 * callbacks fill the popup's fields and the records; PreparePlaying copies these to the board,
 * deals, and activates it last. StopPlaying switches the board off and empties it. The board is
 * looked up through scene, player and popup canvas on each use, and a missing link makes the step
 * do nothing.
 */
#include "player/popups/matchgame/MatchGamePopup.h"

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
#include "player/popups/matchgame/MatchGame.h"
#include "player/render/RenderOrder.h"
#include "player/render/RenderOrderManager.h"

#include <algorithm>
#include <string>

namespace BookPlayer::Popups {
namespace {

constexpr int RENDER_ORDER = 30;

// A missing key and a value of another type both give nullopt, so a number under "image" counts as
// no image.
std::optional<std::string> Text(const DataTree::Map& data, const char* key) {
    const auto* value = data.Find(key);
    const auto* text = value ? value->If<std::string>() : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

MatchGame::MatchGame* BoardOf(const Scene* owner) {
    const Player* host = owner ? owner->player.Get() : nullptr;
    const PopupCanvas* canvas = host ? host->popupCanvas.Get() : nullptr;
    return canvas ? canvas->matchGame.Get() : nullptr;
}

} // namespace

MatchGamePopup::MatchGamePopup() = default;
MatchGamePopup::~MatchGamePopup() = default;

void MatchGamePopup::Initialize() {
    BasePopup::Initialize();
    const Scene* owner = scene.Get();
    if (!owner || !owner->data) return;
    const DataTree::Map& data = *owner->data;
    RegisterAsset(*this, GetAudioKey(data.Find("victory_audio")), &MatchGamePopup::victoryAudio);
    RegisterAsset(*this, GetAudioKey(data.Find("match_audio")), &MatchGamePopup::matchAudio);
    RegisterAsset(*this, GetAudioKey(data.Find("rotation_audio")), &MatchGamePopup::rotationAudio);
    RegisterAsset(*this, Text(data, "image"), &MatchGamePopup::backgroundTexture);
    RegisterAsset(*this, Text(data, "card_backside"), &MatchGamePopup::backside, true);
    ReadCards();
}

// Dereferences the scene and its data unchecked; Initialize has tested both before it calls this.
void MatchGamePopup::ReadCards() {
    cards.clear();
    const DataTree::Map& data = *scene->data;
    const auto list = HashtableExtensions::Get<DataTree::ListPtr>(data, "cards", nullptr);
    if (!list) return;
    for (const DataTree::Value& entry : *list) {
        const auto* table = entry.If<DataTree::MapPtr>();
        // An entry that is no table makes no record, so a record's index can be lower than its
        // position in the data.
        if (!table || !*table) continue;
        const DataTree::Map& fields = **table;
        auto& record = cards.emplace_back(std::make_shared<Card>());
        record->winning = HashtableExtensions::Get<bool>(fields, "winning", false);
        // The callbacks hold the record weakly: an asset that arrives after the list was cleared
        // is dropped, and a waiting callback keeps no old record alive.
        const std::weak_ptr<Card> held = record;
        // Makes the callback for one clip field, chosen by member pointer, so the three sounds of
        // a record share the same code.
        const auto into = [held](std::shared_ptr<Engine::AudioClip> Card::* field) {
            return [held, field](const std::shared_ptr<Engine::AudioClip>& clip) {
                if (const auto target = held.lock()) (*target).*field = clip;
            };
        };
        RegisterAsset<Engine::AudioClip>(*this, GetAudioKey(fields.Find("match_audio")), into(&Card::matchAudio));
        RegisterAsset<Engine::AudioClip>(*this, GetAudioKey(fields.Find("audio1")), into(&Card::audio1));
        RegisterAsset<Engine::AudioClip>(*this, GetAudioKey(fields.Find("audio2")), into(&Card::audio2));
        RegisterAsset<Engine::Texture>(
            *this, Text(fields, "image"),
            [held](const std::shared_ptr<Engine::Texture>& texture) {
                if (const auto target = held.lock()) target->image = texture;
            },
            true);
    }
    // Without a winning card every pair wins.
    if (std::ranges::none_of(cards, [](const auto& card) { return card->winning; })) {
        // Under "one" only a winning pair ends the game, so a deal with no winning record could
        // not be won that way.
        for (const auto& card : cards)
            card->winning = true;
    }
}

void MatchGamePopup::PreparePlaying() {
    BasePopup::PreparePlaying();
    Scene* owner = scene.Get();
    MatchGame::MatchGame* board = BoardOf(owner);
    // A board implies an owner, since BoardOf gives null for a null scene; that is why only the
    // data is tested here.
    if (!board || !owner->data) return;
    const DataTree::Map& data = *owner->data;
    const auto grid =
        GameGrid::Checked("match pairs", BookData::Integer(data, "columns", 1), BookData::Integer(data, "rows", 1));
    // Both early returns come before the first write to the board, so a bad grid or an empty deal
    // leaves its settings untouched.
    if (!grid) return;
    if (cards.empty()) {
        Engine::Log::Warning("match pairs: the scene deals no cards; no board is shown");
        return;
    }
    board->columns = grid->columns;
    board->rows = grid->rows;
    board->padding = BookData::Integer(data, "padding", 1);
    board->cardWidth = HashtableExtensions::GetFloat(data, "card_width", 0.0f);
    board->cardHeight = HashtableExtensions::GetFloat(data, "card_height", 0.0f);
    const std::string condition = HashtableExtensions::Get<std::string>(data, "win_condition", std::string("all"));
    // A missing key has already become "all"; any other unknown word matches neither line and the
    // board keeps its value.
    if (condition == "all") board->winCondition = WinCondition::All;
    if (condition == "one") board->winCondition = WinCondition::One;
    board->victoryAudio = victoryAudio;
    board->matchAudio = matchAudio;
    board->rotationAudio = rotationAudio;
    board->backgroundTexture = backgroundTexture;
    board->backside = backside;
    // The board outlives a single popup, so the callback holds a handle and does nothing once the
    // popup is gone.
    board->Create(cards, [self = Engine::Handle<MatchGamePopup>(this)] {
        if (MatchGamePopup* popup = self.Get()) popup->PopupComplete();
    });
    // Where this scene sorted when it last showed; a change reaches UpdateRenderOrder.
    board->SetSortingOrder(owner->RendererSortingOrder());
    // Activated only after the deal and the sorting order, so the board is complete when its
    // OnEnable runs.
    board->GetObject().SetActive(true);
}

void MatchGamePopup::StopPlaying() {
    BasePopup::StopPlaying();
    if (MatchGame::MatchGame* board = BoardOf(scene.Get())) {
        board->GetObject().SetActive(false);
        board->Release();
    }
}

void MatchGamePopup::UpdateRenderOrder(int sortingOrder) {
    BasePopup::UpdateRenderOrder(sortingOrder);
    if (MatchGame::MatchGame* board = BoardOf(scene.Get())) board->SetSortingOrder(sortingOrder);
}

void MatchGamePopup::OnEnable() {
    const Scene* owner = scene.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    RenderOrderManager* orders = host ? host->renderOrderManager.Get() : nullptr;
    if (!orders) return;
    // It sorts in front of the popup scene; the cards follow the scene itself, and the board's picture lies on the
    // cards' canvas, so it has nothing to order.
    renderOrder30 = std::make_unique<RenderOrder>(RENDER_ORDER, nullptr);
    orders->Register(*renderOrder30);
}

void MatchGamePopup::OnDisable() {
    const Scene* owner = scene.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    // Unregistered while the object still exists, because the manager was given a reference to it;
    // the reset has to come second.
    if (RenderOrderManager* orders = host ? host->renderOrderManager.Get() : nullptr)
        orders->UnRegister(renderOrder30.get());
    renderOrder30.reset();
}

} // namespace BookPlayer::Popups
