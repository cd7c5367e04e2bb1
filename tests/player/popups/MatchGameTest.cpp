/*
 * Plays the card-matching popup by tapping cards on the screen and checks the deal, the turning of
 * pairs, the ways to win, clean-up and the drawn picture. Game and ASSETS supply the description
 * of the book; the tests then tap through TapCard and read the state from the board and its cards.
 * WaitForTaps separates the steps, because taps are ignored during the opening show and while a
 * pair resolves. The board stays with the player from one showing to the next while its cards do
 * not, so the cards are fetched again after each opening.
 */
#include "player/popups/matchgame/MatchGame.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tween.h"
#include "player/PopupCanvas.h"
#include "player/components/CameraComponent.h"
#include "player/model/Scene.h"
#include "player/popups/GameFixture.h"
#include "player/popups/matchgame/Card.h"

#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using BookPlayer::Popups::MatchGamePopup;
using BookPlayer::Popups::MatchGame::Card;
using BookPlayer::Popups::MatchGame::MatchGame;

// Flat colours, so that any pixel inside a picture identifies it. The keys are the names by which
// Game and the card records refer to these entries.
constexpr const char* ASSETS = R"("pictures": {
        "back": {"color": "#2040c0", "width": 4, "height": 4, "format": "png"},
        "red": {"color": "#e02020", "width": 4, "height": 4, "format": "png"},
        "green": {"color": "#20c020", "width": 4, "height": 4, "format": "png"},
        "table": {"color": "#806040", "width": 4, "height": 4, "format": "png"}},
    "sounds": {"flip": {"tone": 600, "seconds": 0.05}, "match": {"tone": 800, "seconds": 0.1},
               "win": {"tone": 1000, "seconds": 0.3}})";

// `cards` is placed inside the array as it is and may be empty, for a deck without records.
// `extra` follows the array and must begin with a comma.
std::string Game(int columns, int rows, const char* cards, const char* extra = "") {
    return fmt::format(R"("popup": "match_game", "columns": {}, "rows": {}, "card_backside": "back", "image": "table",
        "rotation_audio": "flip", "match_audio": "match", "victory_audio": "win", "cards": [{}] {})",
                       columns, rows, cards, extra);
}

// Shared steps for the tests of this game: finding the cards, tapping them and waiting until the
// board listens again.
class MatchPairs : public Testing::GameFixture {
protected:
    using GameFixture::GameFixture;

    MatchGame& Board() { return *Player().popupCanvas->matchGame; }
    // A snapshot in the board's order. The pointers do not keep the cards alive, so they are good
    // for one showing.
    std::vector<Card*> Cards() {
        std::vector<Card*> dealt;
        for (const auto& card : Board().cards)
            dealt.push_back(card.Get());
        return dealt;
    }
    void TapCard(const Card& card) { Tap(Screen(card.GetObject())); }
    // Until taps are taken again (the board allows them and no card is turning), or the popup has closed.
    bool WaitForTaps() {
        // A closed popup also ends the wait, because after a win the board may never take taps
        // again. `interactable` is not enough by itself: it stays true while the first card of a
        // pair is still turning. The result is false if ten seconds pass first.
        return RunUntil(
            [this] {
                const auto cards = Cards();
                return !Player().GetCurrentPopup() ||
                       (Board().interactable &&
                        std::ranges::none_of(cards, [](const Card* card) { return card->animationPlaying; }));
            },
            10.0);
    }
    // Taps both cards of every pair, a pair of each index in turn, in the order the indexes come.
    void MatchEveryPair() {
        // Cards with the same index match each other. The map keeps the indexes sorted, so the
        // order of play does not depend on where the cards lie.
        std::map<int, std::vector<Card*>> byIndex;
        for (Card* card : Cards())
            byIndex[card->cardIndex].push_back(card);
        for (auto& [index, cards] : byIndex) {
            // Stops before a card without a partner: of five cards it taps 0 with 1 and 2 with 3,
            // and leaves the fifth alone.
            for (std::size_t i = 0; i + 1 < cards.size(); i += 2) {
                TapCard(*cards[i]);
                TapCard(*cards[i + 1]);
                ASSERT_TRUE(WaitForTaps());
            }
        }
    }
    // What lives once the popup has been shown and closed: the player keeps what a first showing makes.
    int ObjectsAfterAShowing() {
        OpenPopup();
        Player().HidePopup();
        EXPECT_TRUE(Settle());
        Frames(2);
        return Engine::Object::LiveCount();
    }
    // Counts matched cards as well as one just turned, since a found pair stays face up.
    int FaceUp() {
        return static_cast<int>(std::ranges::count_if(Cards(), [](const Card* card) { return card->frontSide; }));
    }
};

// Goes through a whole game twice on one loaded book, with a wrong pair before the right ones.
// Each round must add exactly one win and one close, and bring the number of live objects back to
// where it was.
TEST_F(MatchPairs, IsPlayedToItsWinByTapsClosesOnceAndPlaysAgain) {
    LoadGame(Game(2, 2, R"({"image": "red"}, {"image": "green"})"), ASSETS);
    const int objectsBefore = ObjectsAfterAShowing();
    // The showing made for the object count has already fired a Close, so the later counts start
    // from this value instead of zero.
    const int closedBefore = Closes();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        OpenPopup();
        ASSERT_TRUE(WaitForTaps());
        ASSERT_EQ(Cards().size(), 4U);
        EXPECT_EQ(ButtonPassed(), round > 0) << "the HUD button shows a won game from its first win on";
        EXPECT_EQ(FaceUp(), 0) << "the opening show ends face down";
        // Two cards that differ turn back.
        const auto cards = Cards();
        // Searches by index, because the position of a differing card in the deal is not assumed.
        // With two records on four slots there are two such cards.
        const auto other =
            std::ranges::find_if(cards, [&](const Card* card) { return card->cardIndex != cards[0]->cardIndex; });
        TapCard(*cards[0]);
        TapCard(**other);
        EXPECT_FALSE(Board().interactable) << "the pair resolves";
        ASSERT_TRUE(WaitForTaps());
        EXPECT_EQ(FaceUp(), 0);
        MatchEveryPair();
        // `won` can still be read here because the board outlives the showing.
        EXPECT_TRUE(Board().won);
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(Player().GetCurrentPopup()) << "the win closed the popup";
        EXPECT_FALSE(Board().onComplete) << "the win is reported once";
        EXPECT_TRUE(ButtonPassed());
        EXPECT_EQ(Wins(), round + 1) << "the page's popup action completed once for the win";
        EXPECT_EQ(Closes(), closedBefore + round + 1) << "and fired its Close once";
        EXPECT_FALSE(Board().GetObject().ActiveSelf());
        Frames(1);
        EXPECT_EQ(Engine::Object::LiveCount(), objectsBefore) << "cards and sounds are gone";
    }
}

TEST_F(MatchPairs, TheBoardSlidesInWithItsPopup) {
    LoadGame(Game(2, 2, R"({"image": "red"}, {"image": "green"})"), ASSETS);
    // Shows the popup directly, as OpenPopup would run frames until the slide is over and leave
    // nothing to observe.
    Player().ShowPopup(&Popup());
    // Half way through the slide the camera is still below the scene; the board keeps to the scene, not the camera.
    ASSERT_TRUE(RunUntil([this] {
        return Board().GetObject().ActiveInHierarchy() && PopupCamera().GetTransform().LocalPosition().y < -5.0f;
    }));
    Frames(2);
    // Makes sure that the frames just run did not finish the slide; otherwise the comparison below
    // would pass without testing anything.
    ASSERT_LT(PopupCamera().GetTransform().LocalPosition().y, -1.0f) << "still sliding";
    const glm::vec3 board = Board().GetTransform().Position();
    // This is the scene's own camera, which marks where the view comes to rest, while
    // PopupCamera() is the one still moving. The board must already match it in x and y; depth is
    // not compared.
    const glm::vec3 rest = Popup().sceneCamera->GetTransform().Position();
    EXPECT_NEAR(board.x, rest.x, 0.01f);
    EXPECT_NEAR(board.y, rest.y, 0.01f);
    ASSERT_TRUE(Settle());
}

// Closes the popup while a card is half turned, then compares objects and tweens with the numbers
// taken after an earlier complete showing.
TEST_F(MatchPairs, ClosingInTheMiddleOfAFlipLeavesNothingAlive) {
    LoadGame(Game(2, 2, R"({"image": "red"}, {"image": "green"})"), ASSETS);
    const int objectsBefore = ObjectsAfterAShowing();
    int tweensBefore = 0;
    Tween::GetTweens(tweensBefore);
    OpenPopup();
    ASSERT_TRUE(WaitForTaps());
    TapCard(*Cards()[0]);
    // Five frames bring the card into its turn but not to the end of it, and the assertion after
    // them confirms that.
    Frames(5);
    ASSERT_TRUE(Cards()[0]->animationPlaying);
    Player().HidePopup();
    ASSERT_TRUE(Settle());
    Frames(2);
    // One Close comes from the showing that set the baseline and one from this one.
    EXPECT_EQ(Closes(), 2);
    EXPECT_EQ(Wins(), 0) << "closed, not won";
    EXPECT_EQ(Engine::Object::LiveCount(), objectsBefore);
    int tweensAfter = 0;
    Tween::GetTweens(tweensAfter);
    EXPECT_EQ(tweensAfter, tweensBefore) << "the board's timers and the cards' flips are stopped";
}

// Tries a tap at each moment when it must have no effect: during the opening show, on a card that
// is already turning, and after the second card of a pair.
TEST_F(MatchPairs, TapsOnAFaceUpOrTurningCardOrDuringAPairAreIgnored) {
    // The first and third records use the same picture but are separate records, so six cards make
    // three pairs with three indexes.
    LoadGame(Game(3, 2, R"({"image": "red"}, {"image": "green"}, {"image": "red"})"), ASSETS);
    OpenPopup();
    // The opening show: every card face up, taps off.
    TapCard(*Cards()[0]);
    EXPECT_FALSE(Board().openCard);
    ASSERT_TRUE(WaitForTaps());
    const auto cards = Cards();
    TapCard(*cards[0]);
    ASSERT_EQ(Board().openCard.Get(), cards[0]);
    TapCard(*cards[0]);
    EXPECT_EQ(Board().openCard.Get(), cards[0]) << "the turning card is not the second of the pair";
    // Turning the first card does not lock the board; it is the second that does, until the pair
    // has been resolved.
    EXPECT_TRUE(Board().interactable);
    // Whether these two cards match does not matter: either way the pair has to resolve first, so
    // the third tap is refused.
    TapCard(*cards[1]);
    TapCard(*cards[2]);
    EXPECT_FALSE(cards[2]->frontSide) << "a third card waits for the pair";
    ASSERT_TRUE(WaitForTaps());
}

TEST_F(MatchPairs, AnOddGridIsWonWhenOnlyTheOddCardIsLeft) {
    // Three slots of the one record: two of them pair, the third cannot.
    LoadGame(Game(3, 1, R"({"image": "red"})"), ASSETS);
    OpenPopup();
    ASSERT_TRUE(WaitForTaps());
    // All three cards have the same index, so any two of them match. One card is left over, and
    // the game must count as won without it.
    TapCard(*Cards()[2]);
    TapCard(*Cards()[0]);
    ASSERT_TRUE(WaitForTaps());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Board().won);
    EXPECT_FALSE(Player().GetCurrentPopup());
}

// A single pair can end this game, provided its record is marked as winning. The green pair is
// found first to show that an ordinary match does not.
TEST_F(MatchPairs, UnderOneAWinningPairWinsAndAnUnknownConditionIsKept) {
    LoadGame(Game(2, 2, R"({"image": "red", "winning": true}, {"image": "green"})", R"(, "win_condition": "one")"),
             ASSETS);
    OpenPopup();
    ASSERT_TRUE(WaitForTaps());
    std::vector<Card*> red;
    std::vector<Card*> green;
    for (Card* card : Cards())
        (card->cardIndex == 0 ? red : green).push_back(card);
    TapCard(*green[0]);
    TapCard(*green[1]);
    ASSERT_TRUE(WaitForTaps());
    EXPECT_FALSE(Board().won) << "a pair that is not winning goes on";
    EXPECT_TRUE(Player().GetCurrentPopup());
    TapCard(*red[1]);
    TapCard(*red[0]);
    ASSERT_TRUE(WaitForTaps());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Board().won);
    EXPECT_FALSE(Player().GetCurrentPopup());

    // Changes the loaded scene's data in place, and the next opening reads it. The unknown word
    // must leave the condition set by the earlier showing, so the board still holds One.
    Popup().data->Set("win_condition", std::string("sometimes"));
    OpenPopup();
    EXPECT_EQ(Board().winCondition, MatchGamePopup::WinCondition::One);
}

TEST_F(MatchPairs, DealsRepeatTheRecordsInPairsAndCardsKeepTheirShape) {
    LoadGame(Game(2, 2, R"({"image": "red"}, {"image": "green"})", R"(, "card_width": 3, "card_height": 4)"), ASSETS);
    OpenPopup();
    ASSERT_TRUE(WaitForTaps());
    // The width and height given as 3 and 4 act as a ratio, not as a size: 365.7 / 487.6 is 0.75.
    const auto size = Engine::UI::RectTransform::Of(Cards()[0]->GetObject()).SizeDelta();
    EXPECT_NEAR(size.x, 365.7f, 0.05f);
    EXPECT_NEAR(size.y, 487.6f, 0.05f);
    Player().HidePopup();
    ASSERT_TRUE(Settle());

    // One grid with a number of records, and how many cards each record should get.
    struct Deal {
        int columns, rows, records;
        std::vector<int> copies; // of each record
    };
    // Slots are filled with pairs, record after record and then from the start again. Nine slots
    // for four records take four pairs and one single card, which goes to the first record: 3, 2,
    // 2, 2. Eight slots for two records go round twice: 4 and 4. One slot leaves the second record
    // without a card.
    const std::vector<Deal> deals{{3, 3, 4, {3, 2, 2, 2}}, {4, 2, 2, {4, 4}}, {1, 1, 2, {1, 0}}, {5, 1, 1, {5}}};
    for (const Deal& deal : deals) {
        std::vector<std::shared_ptr<MatchGamePopup::Card>> records(static_cast<std::size_t>(deal.records));
        for (auto& record : records)
            record = std::make_shared<MatchGamePopup::Card>();
        Board().columns = deal.columns;
        Board().rows = deal.rows;
        // Deals directly on the board with no popup open. The grid size is read from the fields
        // set just before, and the null argument stands in for a callback that this test does not
        // need.
        Board().Create(records, nullptr);
        std::vector<int> copies(static_cast<std::size_t>(deal.records), 0);
        for (const Card* card : Cards())
            ++copies[static_cast<std::size_t>(card->cardIndex)];
        EXPECT_EQ(copies, deal.copies) << deal.columns << " x " << deal.rows;
        // The popup is closed, so the board is inactive. Switching it on and off takes each deal
        // through a showing and its end before the next one is made.
        Board().GetObject().SetActive(true);
        Board().GetObject().SetActive(false);
    }
}

// A grid that cannot be dealt must be refused with a warning that gives its size, and the popup
// must still open and close around the missing board.
TEST_F(MatchPairs, ImpossibleGridsAndEmptyDecksShowNoBoardAndThePopupStillCloses) {
    LoadGame(Game(2, 2, R"({"image": "red"})"), ASSETS);
    struct Refusal {
        int columns, rows;
        const char* warning;
    };
    // Covers zero, a negative side and a side of 65. In the last entry both numbers fit an int but
    // their product, 4 * 10^18, is beyond 32 bits, so a check on a wrapped product could let it
    // through.
    for (const Refusal& refusal : {Refusal{0, 2, "0 x 2"}, Refusal{2, -1, "2 x -1"}, Refusal{65, 1, "65 x 1"},
                                   Refusal{2000000000, 2000000000, "2000000000 x 2000000000"}}) {
        // The sizes are written into the loaded scene, so one book serves for all the refusals;
        // each opening reads them again.
        Popup().data->Set("columns", refusal.columns);
        Popup().data->Set("rows", refusal.rows);
        log.Expect(refusal.warning);
        OpenPopup();
        EXPECT_FALSE(Board().GetObject().ActiveSelf());
        Player().HidePopup();
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(Player().GetCurrentPopup());
    }
}

// The grid is valid here but the list of records is empty, so there is nothing to repeat over the
// slots.
TEST_F(MatchPairs, AnEmptyDeckShowsNoBoard) {
    LoadGame(Game(2, 2, ""), ASSETS);
    log.Expect("deals no cards");
    OpenPopup();
    EXPECT_FALSE(Board().GetObject().ActiveSelf());
    Player().HidePopup();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Player().GetCurrentPopup());
}

// Mid-play at the two ends of the screen shapes: one pair found, one card turned, the rest face down.
class MatchPairsPicture : public MatchPairs, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    // The parameter is already set when the fixture is constructed, so it can serve as the screen
    // size.
    MatchPairsPicture() : MatchPairs(GetParam()) {}
};

// Brings the board to a state that shows a matched pair, a turned card and cards face down
// together, and then samples pixels of each.
TEST_P(MatchPairsPicture, ShowsFacesTheRightWayRoundBacksAndTheTableInsideThePopupWindow) {
    // Red on the left half, white on the right: a face shown mirrored would put the white on the left.
    folder.Write("half.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">
        <rect width="4" height="8" fill="#e02020"/><rect x="4" width="4" height="8" fill="#ffffff"/></svg>)");
    // Two green records give four green cards of two indexes, next to the two cards with the half
    // picture. Turning a single green card therefore leaves three face down.
    LoadGame(Game(3, 2, R"({"image": "half"}, {"image": "green"}, {"image": "green"})"),
             R"("pictures": {"back": {"color": "#2040c0", "width": 4, "height": 4, "format": "png"},
                  "half": {"svg": "half.svg", "width": 8, "height": 8, "format": "png"},
                  "green": {"color": "#20c020", "width": 4, "height": 4, "format": "png"},
                  "table": {"color": "#806040", "width": 4, "height": 4, "format": "png"}})");
    OpenPopup();
    ASSERT_TRUE(WaitForTaps());
    std::vector<Card*> half;
    std::vector<Card*> green;
    for (Card* card : Cards())
        (card->cardIndex == 0 ? half : green).push_back(card);
    TapCard(*half[0]);
    TapCard(*half[1]);
    ASSERT_TRUE(WaitForTaps());
    TapCard(*green[0]);
    // Waits for the turn itself to end, so that the card is drawn flat when the picture is taken.
    ASSERT_TRUE(RunUntil([&] { return !green[0]->animationPlaying; }));
    const std::string name = fmt::format("match-pairs-{}x{}", GetParam().x, GetParam().y);
    const Engine::Image shot = Shot(name);

    // Allows a difference below 24 in each channel, which absorbs filtering and rounding but keeps
    // the colours used here apart.
    const auto near = [](Engine::Color32 pixel, int r, int g, int b) {
        return std::abs(pixel.r - r) < 24 && std::abs(pixel.g - g) < 24 && std::abs(pixel.b - b) < 24;
    };
    const auto at = [&](const Card& card, float across) {
        const auto corners = Engine::UI::RectTransform::Of(card.GetObject()).WorldCorners();
        // Starts at corner 0, goes the given share of the way to corner 3 and half of the way to
        // corner 1. So 0.2 and 0.8 fall well inside the two halves at mid-height, away from the
        // seam in the middle.
        const glm::vec3 point = corners[0] + ((corners[3] - corners[0]) * across) + ((corners[1] - corners[0]) * 0.5f);
        const glm::vec2 pixel = Screen(point);
        return shot.Pixel(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    };
    for (const Card* found : half) {
        EXPECT_TRUE(near(at(*found, 0.2f), 224, 32, 32)) << "the red half on the left";
        EXPECT_TRUE(near(at(*found, 0.8f), 255, 255, 255)) << "the white half on the right";
    }
    EXPECT_TRUE(near(at(*green[0], 0.5f), 32, 192, 32)) << "the turned card";
    // Starts at 1 because green[0] is the card that was turned; the others must show the blue of
    // the back, 32, 64, 192.
    for (std::size_t i = 1; i < green.size(); ++i)
        EXPECT_TRUE(near(at(*green[i], 0.5f), 32, 64, 192)) << "a card face down";
    // Between the two rows of cards lies the table; beside the window, the page.
    const glm::vec2 gap = Screen(glm::vec3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(near(shot.Pixel(static_cast<int>(gap.x), static_cast<int>(gap.y)), 128, 96, 64)) << "the table";
    // One pixel in from the left edge at half height lies outside the popup's window at both
    // screen sizes.
    const Engine::Color32 page = shot.Pixel(1, GetParam().y / 2);
    EXPECT_LT(std::max({page.r, page.g, page.b}), 70) << "the page beside the window, dimmed";
}

// One screen has sides of 4 to 3 and the other is more than twice as wide as it is high, so the
// window has to fit both.
INSTANTIATE_TEST_SUITE_P(Screens, MatchPairsPicture, ::testing::Values(glm::ivec2{160, 120}, glm::ivec2{200, 90}));

} // namespace
