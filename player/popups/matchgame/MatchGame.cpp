/*
 * Deals a board of paired cards and runs the game on it. Create has to come before the board is
 * enabled: OnEnable shows the dealt cards, hides them again and only then opens play. FlipCard
 * takes the first card of a turn into openCard and closes input on the second, whose finished flip
 * leads to Resolve, which turns both back or goes on towards the next turn or the end.
 * `interactable` is the gate shared by all these steps. Disabling releases the cards, sounds and
 * pictures, so each showing needs a new setup.
 */
#include "player/popups/matchgame/MatchGame.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/audio/AudioManager.h"
#include "player/popups/Shuffle.h"
#include "player/popups/matchgame/Card.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

namespace BookPlayer::Popups::MatchGame {
namespace {

// The card size in a cell of W x H board units for a card_width : card_height shape; a shape of 0 fills the cell.
glm::vec2 CardSize(float available, float availableHeight, float cardWidth, float cardHeight) {
    // Padding wider than the cell gives a size of zero, not a negative one.
    const float w = std::max(available, 0.0f);
    const float h = std::max(availableHeight, 0.0f);
    // With a zero shape the ratios are not numbers, both tests fail and the card fills the cell.
    if (h / w > cardHeight / cardWidth) return {w, cardHeight * w / cardWidth};
    // A cell of 300 x 200 with a 2:3 shape has w / h = 1.5, above 0.67, so the height limits it
    // and the card is 133.3 x 200.
    if (w / h > cardWidth / cardHeight) return {cardWidth * h / cardHeight, h};
    return {w, h};
}

// Pairs of record numbers in order, repeated when there are more slots than records, then shuffled; an odd last
// slot keeps record 0.
std::vector<std::int32_t> Deal(std::size_t slotCount, std::int32_t recordCount) {
    // Eight slots and three records give 0 0 1 1 2 2 0 0, so four cards carry record 0 and any two
    // of them match. recordCount must be above zero for the remainder; Create returns early when
    // there are no records.
    std::vector<std::int32_t> slots(slotCount, 0);
    for (std::size_t i = 0; i < slots.size() / 2; ++i) {
        slots[2 * i] = static_cast<std::int32_t>(i) % recordCount;
        slots[(2 * i) + 1] = static_cast<std::int32_t>(i) % recordCount;
    }
    Shuffle(std::span(slots));
    return slots;
}

} // namespace

void MatchGame::Create(const std::vector<std::shared_ptr<MatchGamePopup::Card>>& records, std::function<void()> onWin) {
    onComplete = std::move(onWin);
    if (Engine::UI::RawImage* picture = background.Get()) {
        picture->SetTexture(backgroundTexture);
        // Without a picture of its own the board shows the popup scene behind it.
        picture->SetEnabled(backgroundTexture != nullptr);
    }
    Engine::UI::Canvas* holder = board.Get();
    if (!holder || records.empty()) return;

    const std::vector<std::int32_t> slots = Deal(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows),
                                                 static_cast<std::int32_t>(records.size()));
    // Both counts have to be positive: they divide the area here, and `columns` also divides the
    // slot number in MakeCard.
    const glm::vec2 cell{AREA_WIDTH / static_cast<float>(columns), AREA_HEIGHT / static_cast<float>(rows)};
    // Taken once from each cell's width and height, so a centred card has half the gap on each
    // side.
    const float gap = static_cast<float>(padding) * PADDING_UNIT;
    const glm::vec2 size = CardSize(cell.x - gap, cell.y - gap, cardWidth, cardHeight);
    // This only drops the handles; the card objects are destroyed in Release, which therefore
    // belongs between two deals.
    cards.clear();
    cards.reserve(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const MatchGamePopup::Card& record = *records[static_cast<std::size_t>(slots[i])];
        cards.emplace_back(&MakeCard(holder->GetObject(), static_cast<std::int32_t>(i), slots[i], record, cell, size));
    }
    openCard = nullptr;
    interactable = false;
    won = false;
}

Card& MatchGame::MakeCard(Engine::Object& parent, std::int32_t slot, std::int32_t pair,
                          const MatchGamePopup::Card& record, glm::vec2 cell, glm::vec2 size) {
    Engine::Object& object = Engine::Object::Create("Card " + std::to_string(slot), &parent);
    object.SetLayer(parent.Layer());
    // Slots fill row by row: with four columns, slot 6 is column 2 of row 1.
    const auto column = static_cast<float>(slot % columns);
    const std::int32_t rowIndex = slot / columns;
    const auto row = static_cast<float>(rowIndex);
    Engine::UI::RectTransform::Of(object).SetSizeDelta(size);
    object.GetTransform().SetLocalScale(glm::vec3(1.0f));
    // The grid is centred on the parent's origin. With four columns of 200, column 0 lies at 0 -
    // 200 * 3 * 0.5 = -300 and column 3 at 600 - 300 = 300.
    object.GetTransform().SetLocalPosition({(cell.x * column) - (cell.x * static_cast<float>(columns - 1) * 0.5f),
                                            (cell.y * row) - (cell.y * static_cast<float>(rows - 1) * 0.5f), 0.0f});
    auto& card = object.AddBehaviour<Card>();
    // Drawn as the board's picture is: clipped to the popup's window.
    if (const Engine::UI::RawImage* picture = background.Get()) card.SetMaterial(picture->GetMaterial());
    card.matchGame = this;
    card.cardIndex = pair;
    card.backImage = backside;
    card.frontImage = record.image;
    card.audio1 = record.audio1;
    card.audio2 = record.audio2;
    card.matchAudio = record.matchAudio;
    card.winning = record.winning;
    return card;
}

void MatchGame::OnEnable() {
    interactable = false;
    for (const auto& card : cards) {
        if (Card* shown = card.Get()) shown->FlipTo(true);
    }
    const Engine::Handle<MatchGame> self(this);
    // SHOW_SECONDS counts from the start of the turn, not its end, and has to outlast the 0.44 s
    // flip, since FlipTo ignores a card that is still turning.
    Tween::Delay(SHOW_SECONDS,
                 [self] {
                     MatchGame* game = self.Get();
                     if (!game) return;
                     for (const auto& card : game->cards) {
                         if (Card* shown = card.Get()) shown->FlipTo(false);
                     }
                     // Targeted at the game like the outer delay, so that Release stops whichever
                     // of the two is pending.
                     Tween::Delay(PLAY_DELAY,
                                  [self] {
                                      if (MatchGame* again = self.Get()) again->interactable = true;
                                  })
                         ->Target(TweenTarget(game))
                         ->Start();
                 })
        ->Target(TweenTarget(this))
        ->Start();
}

void MatchGame::OnDisable() {
    Release();
}

void MatchGame::Release() {
    // Stopped first, so that no pending delay acts on a board whose cards are gone.
    Tween::Stop(TweenTarget(this));
    for (Engine::Handle<Engine::AudioSource>* kept :
         {&flip1audioSource, &flip2audioSource, &matchAudioSource, &victoryAudioSource}) {
        if (Engine::AudioSource* source = kept->Get()) {
            Tween::Stop(TweenTarget(source));
            source->Destroy();
        }
        *kept = nullptr;
    }
    for (const auto& card : cards) {
        if (Card* shown = card.Get()) shown->GetObject().Destroy();
    }
    cards.clear();
    openCard = nullptr;
    // The board outlives the books that show it: the book's pictures and sounds go with the game.
    if (Engine::UI::RawImage* picture = background.Get()) picture->SetTexture(nullptr);
    // Only this object's shares are given up, and they have to be assigned again before the next
    // Create.
    backgroundTexture = nullptr;
    backside = nullptr;
    victoryAudio = nullptr;
    matchAudio = nullptr;
    rotationAudio = nullptr;
}

Engine::AudioSource* MatchGame::PlayShot(const std::shared_ptr<Engine::AudioClip>& clip) {
    Player* host = player.Get();
    AudioManager* audio = host ? host->audioManager.Get() : nullptr;
    // A missing player or audio manager means silence: the result is null and the caller's handle
    // stays empty.
    return audio ? audio->PlaySoundShot(clip, 1.0f, nullptr) : nullptr;
}

void MatchGame::FlipCard(Card& card) {
    // frontSide is set as soon as a flip begins, so this ignores the open card clicked again as
    // well as cards already matched.
    if (card.frontSide) return;
    if (!openCard) {
        flip1audioSource = PlayShot(card.audio1 ? card.audio1 : rotationAudio);
        // Input stays open, so the second card may be chosen while the first is still turning.
        openCard = &card;
        card.FlipTo(true);
        return;
    }
    flip2audioSource = PlayShot(card.audio2 ? card.audio2 : rotationAudio);
    // Closed before the flip, so no third card can be turned while the pair is judged. Resolve
    // waits until the second card lies flat; the first started earlier with the same timings and
    // is down by then.
    interactable = false;
    card.FlipTo(true, [self = Engine::Handle<MatchGame>(this), second = Engine::Handle<Card>(&card)] {
        MatchGame* game = self.Get();
        if (game && second) game->Resolve(*second);
    });
}

void MatchGame::Resolve(Card& second) {
    Card* first = openCard.Get();
    const Engine::Handle<MatchGame> self(this);
    // An open card that no longer exists counts as a mismatch, which turns the second card back.
    if (!first || first->cardIndex != second.cardIndex) {
        const Engine::Handle<Card> held(&second);
        Tween::Delay(MISMATCH_SECONDS,
                     [self, held] {
                         MatchGame* game = self.Get();
                         if (!game) return;
                         if (Card* earlier = game->openCard.Get()) earlier->FlipTo(false);
                         if (Card* later = held.Get()) {
                             // Play reopens only after the second card is face down again.
                             // openCard is held until that moment, because clearing it marks the
                             // start of a new turn.
                             later->FlipTo(false, [self] {
                                 if (MatchGame* again = self.Get()) {
                                     again->interactable = true;
                                     again->openCard = nullptr;
                                 }
                             });
                         }
                     })
            ->Target(TweenTarget(this))
            ->Start();
        return;
    }
    // Has to run before the lines below, which read `won` to choose the victory sound, the wait
    // and what GoOn does.
    CheckWinCondition(second);
    if (won) victoryAudioSource = PlayShot(victoryAudio);
    openCard = nullptr;
    const std::shared_ptr<Engine::AudioClip>& sound = second.matchAudio ? second.matchAudio : matchAudio;
    // With no match sound there is nothing to wait for, and the game goes on at once, even when it
    // is won.
    if (!sound) {
        GoOn();
        return;
    }
    matchAudioSource = PlayShot(sound);
    double wait = sound->Length();
    // The longer sound decides: a match sound of 1.2 s and a victory sound of 3 s delay the end by
    // 3 s.
    if (won && victoryAudio) wait = std::max(wait, victoryAudio->Length());
    Tween::Delay(static_cast<float>(wait),
                 [self] {
                     if (MatchGame* game = self.Get()) game->GoOn();
                 })
        ->Target(TweenTarget(this))
        ->Start();
}

void MatchGame::GoOn() {
    if (won) {
        GameComplete();
    } else {
        interactable = true;
    }
}

void MatchGame::CheckWinCondition(const Card& card) {
    won = false;
    // A matched pair without the winning mark falls through to the count below, so clearing the
    // board wins under this condition too.
    if (winCondition == MatchGamePopup::WinCondition::One && card.winning) {
        won = true;
        return;
    }
    // An odd grid deals a third copy of the first card, which no pair can take: it may stay face down.
    const std::size_t leftOver = cards.size() % 2;
    // The pair just matched is already face up here. On a 3 x 3 board, four pairs leave one card
    // down, which equals leftOver and wins; a board of eight needs none down. A card that no
    // longer exists counts as face down.
    const auto faceDown = static_cast<std::size_t>(
        std::ranges::count_if(cards, [](const Engine::Handle<Card>& dealt) { return !dealt || !dealt->frontSide; }));
    won = faceDown <= leftOver;
}

void MatchGame::GameComplete() {
    // Once: the callback goes with the call.
    if (std::function<void()> complete = std::exchange(onComplete, nullptr)) complete();
}

void MatchGame::SetSortingOrder(int sortingOrder) {
    if (Engine::UI::Canvas* holder = board.Get()) holder->SetSortingOrder(sortingOrder);
}

} // namespace BookPlayer::Popups::MatchGame
