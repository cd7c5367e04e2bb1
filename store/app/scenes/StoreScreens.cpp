/*
 * Assembles the store scene in code: the shelf with its banners and bars, the settings panel, the
 * book popup and the other windows. One function builds it from the top down, while smaller
 * builders make a part, wire its handles into the behaviour that runs it and return it. They share
 * one kit of skin, sounds and pictures; the templates that make books, rows and banners later hold
 * it by shared pointer, so it outlives the building. Objects whose behaviours need their handles
 * on waking are made inactive and switched on at the end. Callbacks hold weak handles and check
 * them, so a tap that comes after its target is gone does nothing.
 */
#include "store/app/scenes/StoreScreens.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/localization/Localization.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StillGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/build/Build.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "foundation/helpers/TextExtensions.h"
#include "foundation/layout/AnimatedGridLayoutGroup.h"
#include "foundation/layout/SpringVerticalLayoutGroup.h"
#include "foundation/scroll/CustomScrollRect.h"
#include "foundation/scroll/ScrollRectDotsSprite.h"
#include "store/app/account/AccountScreens.h"
#include "store/app/banners/BannerLayoutElement.h"
#include "store/app/banners/BannerScroll.h"
#include "store/app/banners/BannerScrollItem.h"
#include "store/app/banners/BannerWindow.h"
#include "store/app/banners/BannersView.h"
#include "store/app/buttons/CustomButton.h"
#include "store/app/buttons/CustomButtonColor.h"
#include "store/app/buttons/StoreButtons.h"
#include "store/app/mascot/OwlAnimator.h"
#include "store/app/menus/SettingsView.h"
#include "store/app/menus/TopMenu.h"
#include "store/app/misc/BackgroundMusic.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/popups/BuyBookPopupZel.h"
#include "store/app/popups/LanguagePopup.h"
#include "store/app/popups/RatePopup.h"
#include "store/app/scenes/MascotScreens.h"
#include "store/app/scenes/ScreenParts.h"
#include "store/app/scenes/ScreenText.h"
#include "store/app/shelf/BookGlow.h"
#include "store/app/shelf/BookStore.h"
#include "store/app/shelf/BookZel.h"
#include "store/app/shelf/BooksZel.h"
#include "store/app/shelf/CoversData.h"
#include "store/app/shelf/ObserverOnCanvas.h"
#include "store/app/shelf/Sparkle.h"
#include "store/app/shelf/TiledPicture.h"
#include "store/services/StoreHost.h"
#include "store/services/structure/Data.h"
#include "store/services/structure/Language.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace BookStore::Scenes {
namespace {

namespace Build = Engine::UI::Build;
using Engine::Object;
using Engine::UI::Skin;
using Sprite = std::shared_ptr<Engine::UI::Sprite>;

// Coral-dark under the palette's shadow (ink at 20 %): a held coral button.
constexpr Engine::Color CORAL_PRESSED = RGB(0xA7422A);
// The ink of DIMMER at 55 % instead of 60 %. RGB splits the hex into bytes: 0x3B is 59, and 59 /
// 255 gives about 0.23 of red.
constexpr Engine::Color VEIL = RGB(0x3B2414, 0.55F);

// Canvas units of the 2048-unit-high store. The smallest thing a finger must hit is 150 units.
constexpr float TOP_BAR = 230;
// Also the height that a bar leaves for its row: the bar is TOP_BAR + 40 = 270 high, and its
// padding takes 30 above and 70 below, which leaves 170.
constexpr float BAR_BUTTON = 170;
// From the top down a cell holds the 340 of the frame, a gap of 70 and the 150 of the title, which
// add up to the 560 here. A change to one of them has to be made up by another.
constexpr glm::vec2 CELL{440, 560};
// The 170 between rows is the plank's height and lift together, 150 + 20, so a cell's lower edge
// meets the top of the plank.
constexpr glm::vec2 CELL_SPACING{60, 170};
// One step of the book grid, 560 + 170 = 730. The row backs and fronts take this as their height,
// so the three layers stay level with each other however many rows there are.
constexpr float ROW_HEIGHT = CELL.y + CELL_SPACING.y;
constexpr float FRAME_HEIGHT = 340;
// The cover inside the rim is 440 - 40 by 340 - 40, that is 400 x 300.
constexpr float FRAME_RIM = 20;
// How far a waiting book's glow reaches beyond its frame.
constexpr float GLOW_SPREAD = 70;
constexpr float TITLE_HEIGHT = 150;
// With five books a row: 5 * 440 + 4 * 60 = 2440 for the books, and 160 more so that the board and
// plank reach 80 beyond them at either end.
constexpr float SHELF_WIDTH =
    (CELL.x * BooksZel::BOOKS_PER_ROW) + (CELL_SPACING.x * (BooksZel::BOOKS_PER_ROW - 1)) + 160;
constexpr float GRID_WIDTH = SHELF_WIDTH - 160;
constexpr float PLANK_HEIGHT = 150;
constexpr float PLANK_LIFT = 20;
constexpr float SHELF_GAP = 60;
constexpr float BADGE = 130;
// The download's ring over a cover, and its figure.
constexpr float RING = 230;
constexpr int RING_FIGURE_SIZE = 48;
constexpr float OWL = 380;
// The owl stands above the plank's lip.
constexpr float OWL_LIFT = 100;
constexpr float SETTINGS_WIDTH = 2300;
// The panel is placed by its centre, so it has to travel half the screen and half its own width,
// plus 100 to spare: (4551 + 2300) / 2 + 100 = 3525.5. Its right edge then lies at -3525.5 + 1150
// = -2375.5, past the screen's left edge at -2275.5.
constexpr float SETTINGS_HIDDEN_X = (4551 + SETTINGS_WIDTH) / 2 + 100;
constexpr glm::vec2 POPUP_SIZE{2420, 1880};
constexpr float POPUP_BUTTON_WIDTH = 620;
constexpr float POPUP_BUTTON_HEIGHT = 190;
constexpr float ICON_BUTTON = 170;
// The banner header above the rows: one page and its margins, the pages a gap apart.
constexpr float BANNER_HEADER = 620;
constexpr float DELETE_HINT_HEIGHT = 150;
constexpr float BANNER_TOP = 60;
// From the start of one page to the start of the next: a page's width and a gap of 70. It is a
// whole number, so a fraction in the page's width would be cut off.
constexpr int BANNER_STEP = static_cast<int>(UI::BannerScrollItem::SIZE.x) + 70;
constexpr float BANNER_PRESSED_SCALE = 0.97F;
// The width of the note over the book popup's screenshots.
constexpr float NOTE_WIDTH = 1500;
constexpr int TITLE_SIZE = 46;
// Two lines of it fill the title's box; about 14 pixels at 1280 x 720.
constexpr int TITLE_MIN_SIZE = 40;
constexpr int BAR_TITLE_SIZE = 80;

constexpr const char* PRESENT_SOUND = "sounds/store/present.wav";
constexpr const char* STORE_MUSIC = "sounds/music/shelf.wav";

// What the builders share: the skin, the sounds, the pictures not in the skin and the settings.
struct Kit {
    Skin skin;
    std::shared_ptr<Engine::AudioClip> tap;
    std::shared_ptr<Engine::AudioClip> present;
    std::shared_ptr<Engine::Texture> wall;
    std::shared_ptr<Engine::Texture> plank;
    std::shared_ptr<Engine::Texture> shelfBack;
    // The frame is held twice: `frame` keeps its nine-slice border for the banner pages, while
    // `coverFrame` is stretched beforehand to the one size of a book's cover.
    Sprite topBar, frame, coverFrame, placeholder, glow, gift, star, owl, moreSoon, badgeNew, badgeUpdate, ringTrack,
        ringFill, arrow, search, settings, back, trash, pause, resume, close;

    explicit Kit(const Skin& look) : skin(look) {
        Engine::Resources& assets = Engine::Runtime::Current().Assets();
        tap = assets.Load<Engine::AudioClip>(TAP_SOUND);
        present = assets.Load<Engine::AudioClip>(PRESENT_SOUND);
        // The textures are made to repeat because Tiled draws them over areas larger than a single
        // tile. One that fails to load is passed on as null.
        const auto tiles = [&assets](const char* file) {
            auto texture = assets.Load<Engine::Texture>(file);
            if (texture) texture->SetWrap(Engine::WrapMode::Repeat);
            return texture;
        };
        wall = tiles("store/wall");
        plank = tiles("store/shelf-plank");
        shelfBack = tiles("store/shelf-back");
        topBar = LoadSprite("store/top-bar", {0, 40, 0, 0});
        // What a book on the shelf shows shares one texture, so that a screen of books draws its frames, glows,
        // stars and badges in a few draws between them rather than a few each; its frame and glow, which have one
        // size, come already stretched to it.
        const glm::vec2 frameSize{CELL.x, FRAME_HEIGHT};
        // Pairs a member with the file that fills it, so that a picture is added in one place. The
        // frame comes stretched to 440 x 340, and the glow to that plus 70 on every side, 580 x
        // 480. If the cell or the glow's spread changes, these follow, since they are computed
        // from the same constants.
        const std::array<std::pair<Sprite*, SpriteFile>, 12> book{{
            {&frame, {"store/cover-frame", glm::vec4(48)}},
            {&coverFrame, {"store/cover-frame", glm::vec4(48), frameSize}},
            {&placeholder, {"store/cover-placeholder"}},
            {&glow, {"store/book-glow", glm::vec4(96), frameSize + (2 * GLOW_SPREAD)}},
            {&gift, {"store/present"}},
            {&star, {"store/star"}},
            {&badgeNew, {"store/badge-new"}},
            {&badgeUpdate, {"store/badge-update"}},
            {&ringTrack, {"store/download-ring-track"}},
            {&ringFill, {"store/download-ring-fill"}},
            {&arrow, {"store/download-arrow"}},
            {&resume, {"store/resume"}},
        }};
        // The files keep the order of the pairs, and LoadSprites answers in the order given, so
        // packed[i] belongs to the member that book[i] points to.
        std::array<SpriteFile, book.size()> files{};
        std::ranges::transform(book, files.begin(), [](const auto& entry) { return entry.second; });
        const std::vector<Sprite> packed = LoadSprites(files);
        for (std::size_t i = 0; i < book.size(); ++i)
            *book[i].first = packed[i];
        owl = LoadSprite("store/owl-wave");
        moreSoon = LoadSprite("store/more-soon");
        search = LoadSprite("store/search-icon");
        settings = LoadSprite("store/settings-icon");
        back = LoadSprite("store/back-arrow");
        trash = LoadSprite("store/trash");
        pause = LoadSprite("store/pause");
        close = LoadSprite("ui/close-icon");
    }

    // Every button under the object shrinks while held and taps when clicked; the sound plays on the holder,
    // which outlives it.
    void AddTapSounds(Object& root, Engine::Behaviour& holder) const { UI::DressButtons(root, holder, tap); }
};

template <typename T>
Engine::Handle<T> HandleOf(Object* object) {
    // Gives an empty handle both for no object and for an object without such a behaviour, so the
    // result of a FindChild can be passed in unchecked.
    return Engine::Handle<T>(object ? object->GetBehaviour<T>() : nullptr);
}

// A picture that repeats over its rectangle.
Object& Tiled(Object& parent, const std::string& name, const Build::Place& place,
              const std::shared_ptr<Engine::Texture>& texture, glm::vec2 tile) {
    Object& object = Build::MakeObject(&parent, name, place, {.ignoreLayout = true});
    auto& picture = object.AddBehaviour<Engine::UI::RawImage>();
    picture.SetTexture(texture);
    // The tiled pictures are decoration: taps and drags go through them to what lies behind.
    picture.SetRaycastTarget(false);
    auto& tiles = object.AddBehaviour<UI::TiledPicture>();
    tiles.tile = tile;
    // The object had its size before the tile size was set, so the repeat is worked out once by
    // hand here; later changes of size come through the same method.
    tiles.OnRectTransformDimensionsChange();
    return object;
}

// A round picture button of a finger's size.
Object& IconButton(Object& parent, const Kit& kit, const std::string& name, const Sprite& icon,
                   const Build::Place& place, Build::Hints hints, std::function<void()> onClick) {
    return MakePictureButton(parent, kit.skin,
                             {.name = name, .place = place, .custom = icon, .preserveAspect = true, .hints = hints},
                             std::move(onClick));
}

Build::Hints Square(float side) {
    // The zero flexible sizes keep a layout from handing the square its spare room, which would
    // stretch it.
    return {.preferredWidth = side, .preferredHeight = side, .flexibleWidth = 0, .flexibleHeight = 0};
}

Build::Label BarTitle(std::string text, const std::string& name = "bar-title") {
    // The flexible width takes what the row has left over, and so pushes whatever follows the
    // title to the far end of the bar.
    return Build::Label{.name = name,
                        .text = std::move(text),
                        .style = &Skin::title,
                        .color = CREAM,
                        .size = BAR_TITLE_SIZE,
                        .hints = {.flexibleWidth = 1}};
}

// Stars of `star` at `places` (fractions of the object's rectangle) that swell and shrink in turn.
void AddSparkle(Object& object, const Sprite& star, std::vector<glm::vec2> places, glm::vec2 size) {
    auto& sparkle = object.AddBehaviour<UI::Sparkle>();
    sparkle.SetSprite(star);
    // The stars lie over things that are tapped, so they must not catch the touch themselves.
    sparkle.SetRaycastTarget(false);
    sparkle.places = std::move(places);
    sparkle.starSize = size;
}

// The glow of a book never tapped, with its sparkles; the present's sign sits on it.
UI::BookGlow& AddBookGlow(Object& item, const Kit& kit, BookZel& zel, const Build::Place& framePlace) {
    // The holder stays active and carries the BookGlow, while the glow picture inside it is
    // switched off. With both on one object, hiding the picture would put the behaviour to sleep
    // as well.
    Object& glowHolder = Build::MakeObject(&item, "glow-holder", framePlace, {});
    Object& glow = Build::Picture{.name = "glow",
                                  .place = Build::Fill({-GLOW_SPREAD, -GLOW_SPREAD, -GLOW_SPREAD, -GLOW_SPREAD}),
                                  .custom = kit.glow}
                       .Make(&glowHolder, kit.skin);
    glow.SetActive(false);
    auto& bookGlow = glowHolder.AddBehaviour<UI::BookGlow>();
    bookGlow.glowImage = HandleOf<Engine::UI::Graphic>(&glow);
    zel.bookGlow = Engine::Handle<UI::BookGlow>(&bookGlow);
    // Copies the star out of the kit, since the kit is a reference here and the template is run
    // later. The area reaches 40 beyond the frame, 520 x 420, so the place {0.05, 0.9} lies 26
    // units across and 378 along its height.
    bookGlow.particlePrefab = [star = kit.star](Object& holder) -> Object& {
        Object& sparkles = Build::MakeObject(&holder, "sparkles", Build::Fill({-40, -40, -40, -40}), {});
        AddSparkle(sparkles, star, {{0.05F, 0.9F}, {0.95F, 0.75F}, {0.1F, 0.15F}, {0.9F, 0.05F}}, {70, 70});
        return sparkles;
    };

    return bookGlow;
}

// The wooden frame with the placeholder, and the cover that fades in over it. The frame takes the taps.
Object& AddCover(Object& item, const Kit& kit, BookZel& zel, const Build::Place& framePlace) {
    Object& frame =
        Build::Picture{.name = "cover-frame", .place = framePlace, .custom = kit.coverFrame}.Make(&item, kit.skin);
    // The one picture of the item that is set here to take raycasts; the item's button gets its
    // taps through it.
    frame.GetBehaviour<Engine::UI::Image>()->SetRaycastTarget(true);
    Build::Picture{.name = "cover-empty",
                   .place = Build::Fill({FRAME_RIM, FRAME_RIM, FRAME_RIM, FRAME_RIM}),
                   .custom = kit.placeholder}
        .Make(&frame, kit.skin);
    zel.bgGo = Engine::Handle<Object>(&frame);

    // The cover is a sibling of the frame and not its child, so fading its group leaves the frame
    // and the placeholder as they are. It has the same place as the frame, and the picture keeps
    // clear of the rim in the same way.
    Object& cover = Build::MakeObject(&item, "cover", framePlace, {});
    zel.coverGroup = Engine::Handle<Engine::UI::CanvasGroup>(&cover.AddBehaviour<Engine::UI::CanvasGroup>());
    Object& coverPicture =
        Build::MakeObject(&cover, "cover-image", Build::Fill({FRAME_RIM, FRAME_RIM, FRAME_RIM, FRAME_RIM}), {});
    auto& coverImage = coverPicture.AddBehaviour<Engine::UI::RawImage>();
    coverImage.SetRaycastTarget(false);
    // A cover of another shape than the frame's fills it, cut rather than stretched.
    coverImage.SetCropToFill(true);
    zel.coverImage = Engine::Handle<Engine::UI::RawImage>(&coverImage);
    // Until the cover is switched on, the placeholder in the frame is what shows.
    cover.SetActive(false);

    return frame;
}

// The title below the cover and the badges on its corners; returns the cover's area of them.
Object& AddLabels(Object& item, const Kit& kit, BookZel& zel, const Build::Place& framePlace) {
    Object& labels = Build::MakeObject(&item, "labels", Build::Fill(), {});
    // The title, the badges and the download's state all sit under this one group, so they fade
    // together.
    zel.itemsGroup = Engine::Handle<Engine::UI::CanvasGroup>(&labels.AddBehaviour<Engine::UI::CanvasGroup>());
    Engine::Handle<Engine::UI::Text> title;
    Build::Label{.name = "title",
                 .place = Build::Pin({0.5F, 0}, {CELL.x, TITLE_HEIGHT}),
                 .style = &Skin::title,
                 .color = INK,
                 .size = TITLE_SIZE,
                 .alignment = Engine::TextAnchor::MiddleCenter,
                 .out = &title}
        .Make(&labels, kit.skin);
    // A title may shrink from 46 to 40 and no further, where FitText alone would let it go down to
    // 23.
    FitTitle(title.Get(), TITLE_SIZE, TITLE_MIN_SIZE);
    zel.titleText = title;
    // An area with the frame's own rectangle, so that the badges are pinned to the corners of the
    // cover and not to those of the taller cell.
    Object& coverArea = Build::MakeObject(&labels, "badges", framePlace, {});
    // The offset of 40 pushes the badge outwards, so a part of its 130 units hangs over the
    // corner. The new and the update badge have different corners and would not cover each other.
    zel.newGoText = Engine::Handle<Object>(&Build::Picture{
        .name = "badge-new", .place = Build::Pin({1, 1}, {BADGE, BADGE}, {40, 40}), .custom = kit.badgeNew}
                                                .Make(&coverArea, kit.skin));
    zel.updateGoText = Engine::Handle<Object>(&Build::Picture{
        .name = "badge-update", .place = Build::Pin({0, 1}, {BADGE, BADGE}, {-40, 40}), .custom = kit.badgeUpdate}
                                                   .Make(&coverArea, kit.skin));
    // The arrow is a child of the ring, so the single handle shows or hides both.
    Object& download = Build::Picture{.name = "badge-download",
                                      .place = Build::Pin({1, 0}, {150, 150}, {30, -30}),
                                      .custom = kit.ringTrack}
                           .Make(&coverArea, kit.skin);
    Build::Picture{.name = "arrow", .custom = kit.arrow}.Make(&download, kit.skin);
    zel.allowDownloadGo = Engine::Handle<Object>(&download);

    return coverArea;
}

// The state of a download over the cover, hidden until one runs: a veil that lifts as the book arrives, and on it a
// ring that fills clockwise with the figure inside, or, while the download is paused, a play sign (a pause sign there
// would read as running). The ring's cream disc keeps both legible on a dark cover.
void AddDownloadState(Object& coverArea, const Kit& kit, BookZel& zel) {
    // Keeps to the area inside the rim, so the wooden frame stays bright while the cover is
    // veiled. The veil's image is itself the progress display: how much of it is filled says how
    // much of the cover is still dark.
    Object& state = Build::Picture{.name = "download-state",
                                   .place = Build::Fill({FRAME_RIM, FRAME_RIM, FRAME_RIM, FRAME_RIM}),
                                   .color = VEIL}
                        .Make(&coverArea, kit.skin);
    auto* veil = state.GetBehaviour<Engine::UI::Image>();
    veil->SetType(Engine::UI::ImageType::Filled);
    veil->SetFillMethod(Engine::UI::FillMethod::Vertical);
    veil->SetFillOrigin(1); // from the top: the cover shows from below as the book arrives
    zel.downloadProgress = Engine::Handle<Engine::UI::Image>(veil);
    // The ring is a child of the veil's object. The filling of the veil cuts only the veil's own
    // picture, and so the ring stays whole while the veil shrinks.
    Object& ring =
        Build::Picture{.name = "progress-ring", .place = Build::Centre({RING, RING}), .custom = kit.ringTrack}.Make(
            &state, kit.skin);
    Object& arc = Build::Picture{.name = "progress-arc", .custom = kit.ringFill}.Make(&ring, kit.skin);
    auto* fill = arc.GetBehaviour<Engine::UI::Image>();
    fill->SetType(Engine::UI::ImageType::Filled);
    fill->SetFillMethod(Engine::UI::FillMethod::Radial360);
    // Starts empty, so that the ring does not flash full before the first progress arrives.
    fill->SetFillAmount(0);
    zel.progressRing = Engine::Handle<Engine::UI::Image>(fill);
    Engine::Handle<Engine::UI::Text> figure;
    Build::Label{.name = "progress-figure",
                 .place = Build::Centre({RING * 0.6F, RING * 0.4F}),
                 .style = &Skin::title,
                 .color = INK,
                 .size = RING_FIGURE_SIZE,
                 .alignment = Engine::TextAnchor::MiddleCenter,
                 .out = &figure}
        .Make(&ring, kit.skin);
    FitText(figure.Get(), RING_FIGURE_SIZE);
    zel.progressFigure = figure;
    // The handle is for the figure's object alone, so that the figure can be hidden in favour of
    // the play sign while the ring stays. The label must have been made by now, as its handle is
    // followed here without a check.
    zel.downloadProgressBar = Engine::Handle<Object>(&figure->GetObject());
    Object& paused = Build::Picture{.name = "progress-paused",
                                    .place = Build::Centre({RING * 0.55F, RING * 0.55F}),
                                    .custom = kit.resume}
                         .Make(&ring, kit.skin);
    paused.SetActive(false);
    zel.pausedGo = Engine::Handle<Object>(&paused);
    // Switched off as a whole: the veil, the ring, the figure and the play sign come and go with
    // this one object.
    state.SetActive(false);
    zel.downloadState = Engine::Handle<Object>(&state);
}

// The delete mode's tick box over the cover. Hidden.
void AddDeleteFrame(Object& item, const Kit& kit, BookZel& zel, const Build::Place& framePlace) {
    // A thin cream wash over the cover, with the tick box 20 units in from the top right corner.
    // It is a child of the item and not of the labels, so it is not affected when their group
    // fades.
    Object& deleteFrame =
        Build::Panel{.name = "delete-frame", .place = framePlace, .color = RGB(0xFFF6E5, 0.35F)}.Make(&item, kit.skin);
    Engine::Handle<Engine::UI::Toggle> check;
    Build::Toggle{.name = "delete-check", .place = Build::Pin({1, 1}, {190, 170}, {-20, -20}), .out = &check}.Make(
        &deleteFrame, kit.skin);
    zel.checkBox = check;
    deleteFrame.SetActive(false);
}

// The present shown before the book first opens, and its sign on the glow. Hidden.
void AddPresent(Object& item, const Kit& kit, BookZel& zel, const Build::Place& framePlace, UI::BookGlow& bookGlow) {
    // Made hidden, so that its stars start nothing until a book is opened.
    Object& present = Build::MakeObject(&item, "present", framePlace, {});
    present.SetActive(false);
    Build::Picture{.name = "present-box", .place = Build::Centre({240, 240}), .custom = kit.gift}.Make(&present,
                                                                                                       kit.skin);
    Object& stars = Build::MakeObject(&present, "present-stars", Build::Fill(), {});
    AddSparkle(stars, kit.star, {{0.2F, 0.8F}, {0.8F, 0.85F}, {0.5F, 0.95F}, {0.15F, 0.3F}, {0.85F, 0.25F}}, {90, 90});
    zel.presentAnimator = Engine::Handle<Object>(&present);
    zel.freeSound = kit.present;
    // The sign hangs on the glow's holder, so it goes wherever the glow goes, and it has a switch
    // of its own because a glow can show without a present.
    Object& sign =
        Build::Picture{.name = "present-sign", .place = Build::Pin({0, 0}, {130, 130}, {-30, -30}), .custom = kit.gift}
            .Make(&bookGlow.GetObject(), kit.skin);
    sign.SetActive(false);
    bookGlow.presentImage = HandleOf<Engine::UI::Graphic>(&sign);
}

// The book item: a cover in its wooden frame with the title below it, the badges on its corners, the veil of a
// download, the delete tick box, the glow of a book never tapped and the present shown before it first opens.
Object& MakeBookItem(Object& parent, const Kit& kit) {
    // The order of the calls below is the order of drawing, from the glow at the back over the
    // frame, the cover, the labels and the delete frame to the present in front. It is also an
    // order of need: the present puts its sign on the glow, and the button at the end uses the
    // frame.
    Object& item = Build::MakeObject(&parent, "book", Build::Centre(CELL), {});
    // What holds still of a book (most of it, most of the time) is drawn from one picture.
    item.AddBehaviour<Engine::UI::StillGroup>();
    auto& zel = item.AddBehaviour<BookZel>();
    // Shared by the glow, the frame, the cover, the badges, the delete frame and the present,
    // which therefore lie exactly over one another. It is pinned to the top of the cell, and the
    // title has the bottom.
    const Build::Place framePlace = Build::Pin({0.5F, 1}, {CELL.x, FRAME_HEIGHT});
    UI::BookGlow& bookGlow = AddBookGlow(item, kit, zel, framePlace);
    Object& frame = AddCover(item, kit, zel, framePlace);
    // The labels are made first, as the download's state goes into the badge area that they
    // return. As the last child there, it is drawn over the badges.
    AddDownloadState(AddLabels(item, kit, zel, framePlace), kit, zel);
    AddDeleteFrame(item, kit, zel, framePlace);
    AddPresent(item, kit, zel, framePlace, bookGlow);

    auto& observer = item.AddBehaviour<UI::ObserverOnCanvas>();
    // The observer watches the whole cell, title included, and not just the cover.
    observer.rect = Engine::Handle<Engine::UI::RectTransform>(&Engine::UI::RectTransform::Of(item));
    zel.observerOnCanvas = Engine::Handle<UI::ObserverOnCanvas>(&observer);

    // The button belongs to the item, while the graphic that it reacts with is the frame.
    auto& button = item.AddBehaviour<Engine::UI::Button>();
    button.SetTargetGraphic(frame.GetBehaviour<Engine::UI::Image>());
    button.OnClick().Add(Engine::Bind(&zel, &BookZel::OpenBook));
    // Comes after the button is added, since it dresses the buttons that it finds under the item.
    kit.AddTapSounds(item, zel);
    return item;
}

// The last cell of a full row: more books are on their way.
Object& MakeEndCell(Object& parent, const Kit& kit) {
    // Has the size of a book's cell and the same places for picture and text, so that it lines up
    // with the books beside it in the grid.
    Object& cell = Build::MakeObject(&parent, "shelf-end", Build::Centre(CELL), {});
    Build::Picture{.name = "more-soon", .place = Build::Pin({0.5F, 1}, {CELL.x, FRAME_HEIGHT}), .custom = kit.moreSoon}
        .Make(&cell, kit.skin);
    Engine::Handle<Engine::UI::Text> text;
    Build::Label{.name = "more-soon-text",
                 .place = Build::Pin({0.5F, 0}, {CELL.x, TITLE_HEIGHT}),
                 .text = Term("shelf_more_soon"),
                 .style = &Skin::title,
                 .color = WOOD_DEEP,
                 .size = TITLE_SIZE,
                 .alignment = Engine::TextAnchor::MiddleCenter,
                 .out = &text}
        .Make(&cell, kit.skin);
    // The terms differ in length from language to language, so the text may shrink from 46 down to
    // 23 to stay in its box.
    FitText(text.Get(), TITLE_SIZE);
    return cell;
}

Object& MakeShelfBack(Object& parent, const Kit& kit) {
    Object& row = Build::MakeObject(&parent, "shelf-back", Build::Fill(), {.preferredHeight = ROW_HEIGHT});
    // The board ends behind the middle of the plank, so that no gap shows between them: 730 - 20 -
    // 75 = 635 from the top of the row leaves 95 below it, and the plank spans 20 to 170.
    Tiled(row, "board", Build::Pin({0.5F, 1}, {SHELF_WIDTH, ROW_HEIGHT - PLANK_LIFT - (PLANK_HEIGHT / 2)}),
          kit.shelfBack, {512, 256});
    return row;
}

Object& MakeShelfFront(Object& parent, const Kit& kit) {
    Object& row = Build::MakeObject(&parent, "shelf-row", Build::Fill(), {.preferredHeight = ROW_HEIGHT});
    // The plank reaches from 20 to 170 above the bottom of the row, and the row's cell ends 730 -
    // 560 = 170 above it, so the books stand on the plank's upper edge. A tile is as high as the
    // plank, 600 x 150, so the wood repeats sideways only.
    Tiled(row, "plank", Build::Pin({0.5F, 0}, {SHELF_WIDTH, PLANK_HEIGHT}, {0, PLANK_LIFT}), kit.plank,
          {PLANK_HEIGHT * 4, PLANK_HEIGHT});
    return row;
}

// The owl stands on the plank of the last row, at the end where no book stands.
Object& MakeOwl(Object& row, const Kit& kit) {
    // The Scenes:: is needed: within this namespace the plain name finds this very function first
    // and hides the one declared outside.
    OwlAnimator& owl = Scenes::MakeOwl(row, kit.skin, Build::Pin({0.5F, 0}, {OWL, OWL}, {0, OWL_LIFT}), OWL);
    return owl.GetObject();
}

Object& MakeLayer(Object& parent, const std::string& name, float top) {
    // Stretched over the parent but left out of its layout, so a layer follows the content's size
    // without adding to it.
    Object& layer = Build::MakeObject(&parent, name, Build::Fill({0, 0, top, 0}), {.ignoreLayout = true});
    return layer;
}

Engine::UI::VerticalLayoutGroup& Stack(Object& layer) {
    // Children get the full width and the height that they ask for. Without the switch for forced
    // height, spare room would be shared out among the rows, and they would drift away from the
    // grid's steps of 730.
    auto& stack = layer.AddBehaviour<Engine::UI::VerticalLayoutGroup>();
    stack.SetChildForceExpandHeight(false);
    stack.SetChildControlHeight(true);
    stack.SetChildControlWidth(true);
    return stack;
}

// Whether the catalogue's current language has banners: the shelf leaves room for them above its rows.
bool CatalogueHasBanners() {
    // A missing host, catalogue, language or list counts as having no banners, the same as an
    // empty list.
    const StoreHost* host = StoreHost::Instance();
    const auto language = host && host->data ? host->data->CurrentLanguageData() : nullptr;
    if (!language) return false;
    const auto& banners = language->banners;
    return banners && !banners->empty();
}

// One banner page: the picture in a wooden frame, a button that shrinks a little while held.
Object& MakeBannerPage(Object& strip, const Kit& kit) {
    Object& page =
        Build::Picture{.name = "banner", .place = Build::Centre(UI::BannerScrollItem::SIZE), .custom = kit.frame}.Make(
            &strip, kit.skin);
    // The frame catches the touch for the page's button; the picture inside lets it through.
    page.GetBehaviour<Engine::UI::Image>()->SetRaycastTarget(true);
    Object& picture =
        Build::MakeObject(&page, "banner-image", Build::Fill({FRAME_RIM, FRAME_RIM, FRAME_RIM, FRAME_RIM}), {});
    auto& image = picture.AddBehaviour<Engine::UI::RawImage>();
    image.SetColor(CREAM);
    // The button sits on the page, not on this picture, which is why the picture takes no part in
    // raycasts.
    image.SetRaycastTarget(false);
    picture.SetSiblingIndex(0);
    auto& button = page.AddBehaviour<UI::CustomButton>();
    button.scale = true;
    button.scaleFactor = BANNER_PRESSED_SCALE;
    button.clickSound = kit.tap;
    auto& item = page.AddBehaviour<UI::BannerScrollItem>();
    item.customButton = Engine::Handle<UI::CustomButton>(&button);
    return page;
}

// The banner header: a spring element beside the shelf's content that follows its scroll, so that the banners
// lag and fade as the rows pass over them. Drawn under the content.
UI::BannersView& MakeBanners(Object& view, Engine::UI::RectTransform& content, CustomScrollRect& scroll,
                             const std::shared_ptr<const Kit>& kit) {
    // Hangs from the top edge of the view at full width, beside the content and not in it; the
    // layout group sizes what is inside.
    Object& group = Build::MakeObject(&view, "banner-header-group", {{0, 1}, {1, 1}, {0.5F, 1}, {0, 0}, {0, 0}},
                                      {.ignoreLayout = true});
    auto& spring = group.AddBehaviour<SpringVerticalLayoutGroup>();
    spring.SetChildForceExpandHeight(false);
    spring.SetChildControlHeight(true);
    spring.SetChildControlWidth(true);
    spring.SetSpringEffect(false);
    // The spring reads its motion from these two, which is why the content and its scroll have to
    // be made before the banners.
    spring.SetContents(&content);
    spring.SetScrollRect(&scroll);
    // The header asks for 620 units, the same amount that ShelfTop leaves free above the rows. The
    // two have to stay equal, or the rows would overlap the banners or leave a gap below them.
    Object& header = Build::MakeObject(&group, "banner-header", {{0, 1}, {1, 1}, {0.5F, 1}, {0, 0}, {0, 0}},
                                       {.preferredHeight = BANNER_HEADER});
    Engine::UI::RectTransform::Of(header).SetPivot({0.5F, 1});
    auto& fade = header.AddBehaviour<Engine::UI::CanvasGroup>();
    Object& banners = Build::MakeObject(&header, "banners", Build::Fill(), {});
    // Anchored to the top and stretched sideways, with the height of one page and 60 units of room
    // above it.
    Object& strip = Build::MakeObject(
        &banners, "banner-strip", {{0, 1}, {1, 1}, {0.5F, 1}, {0, -BANNER_TOP}, {0, UI::BannerScrollItem::SIZE.y}}, {});
    strip.AddBehaviour<Engine::UI::RectMask>();
    auto& window = banners.AddBehaviour<UI::BannerWindow>();
    window.strip = Engine::Handle<Engine::UI::RectTransform>(&Engine::UI::RectTransform::Of(strip));
    window.bannerWidth = UI::BannerScrollItem::SIZE.x;
    // What is left of a step once the page's own width is taken off, so the window and the
    // carousel agree on the distance between pages.
    window.gap = static_cast<float>(BANNER_STEP) - UI::BannerScrollItem::SIZE.x;
    // The window had no strip, width or gap when it was added, so it is told to lay itself out
    // again now that it has them.
    window.OnRectTransformDimensionsChange();
    auto& carousel = strip.AddBehaviour<UI::BannerScroll>();
    carousel.step = BANNER_STEP;
    auto& element = header.AddBehaviour<UI::BannerLayoutElement>();
    // The element gets the banners and the group on the header, the two things that it needs to
    // move and to fade them.
    element.bannersContent = Engine::Handle<Engine::UI::RectTransform>(&Engine::UI::RectTransform::Of(banners));
    element.bannersCanvas = Engine::Handle<Engine::UI::CanvasGroup>(&fade);
    auto& filler = header.AddBehaviour<UI::BannersView>();
    filler.scroll = Engine::Handle<UI::BannerScroll>(&carousel);
    filler.header = Engine::Handle<Object>(&header);
    // Holds a shared pointer to the kit, because the pages are made when the banners arrive, long
    // after this function has returned.
    filler.bannerPrefab = [kit](Object& parent) -> Object& { return MakeBannerPage(parent, *kit); };
    // The group was made after the content and would be drawn over it; as the first child of the
    // view it goes behind.
    group.SetSiblingIndex(0);
    return filler;
}

// Where the shelf's rows begin below the top of its content: lower by the banner header while it shows.
float ShelfTop(bool banners) {
    // 60 without banners and 60 + 620 = 680 with them.
    return SHELF_GAP + (banners ? BANNER_HEADER : 0);
}

// What moves when the room above the rows changes: the rows' three layers and the delete mode's hint.
struct ShelfLayers {
    // Copied into the callback of the banners, so it holds handles and checks them one by one: a
    // part that is gone is passed over and the rest still moves.
    Engine::Handle<Engine::UI::VerticalLayoutGroup> column;
    Engine::Handle<Engine::UI::RectTransform> grid;
    Engine::Handle<Engine::UI::RectTransform> fronts;
    Engine::Handle<Engine::UI::RectTransform> hint;

    // The rows begin `top` units below the top of the shelf's content, the hint in the delete mode's room there.
    void SetTop(float top) const {
        // The backs are the layer that the column lays out, so they move by its padding. The grid
        // and the fronts ignore the layout and are moved by hand below, by the same amount.
        if (column) column->SetPadding({0, 0, top, SHELF_GAP});
        if (grid) {
            grid->SetAnchoredPosition({0, -top});
            // The grid is anchored to the top and bottom of the content, so a height of -top means
            // the content's height less that much. With the position moved down by the same
            // amount, its lower edge stays at the bottom of the content.
            grid->SetSizeDelta({GRID_WIDTH, -top});
        }
        // Only the upper edge moves; the lower one stays at the bottom of the content, as with the
        // grid.
        if (fronts) fronts->SetOffsetMax({0, -top});
        // Centres the hint in the room of the delete mode: half of what the 150 units of the hint
        // leave free lies above it and half below.
        if (hint) hint->SetAnchoredPosition({0, -top - ((BooksZel::DELETE_MODE_PADDING - DELETE_HINT_HEIGHT) / 2)});
    }
};

// The delete mode's hint, in the room that the mode opens above the rows. Hidden.
Engine::UI::RectTransform& MakeDeleteHint(Object& content, const Kit& kit, BooksZel& shelf) {
    Engine::Handle<Engine::UI::Text> hint;
    Build::Label{.name = "delete-hint",
                 .place = Build::Pin({0.5F, 1}, {2400, DELETE_HINT_HEIGHT}),
                 .text = Term("delete_mode_hint"),
                 .style = &Skin::title,
                 .color = WOOD_DEEP,
                 .size = 64,
                 .alignment = Engine::TextAnchor::MiddleCenter,
                 .hints = {.ignoreLayout = true},
                 .out = &hint}
        .Make(&content, kit.skin);
    FitText(hint.Get(), 64);
    // Followed without a check here and again below, so the label must have been made by this
    // point.
    hint->GetObject().SetActive(false);
    shelf.deleteText = hint;
    return Engine::UI::RectTransform::Of(hint->GetObject());
}

// The shelf's scroll view: its content holds the row backs, the books and the row fronts, drawn in that order,
// under the banner header while the catalogue's language has banners.
void MakeShelf(Object& screen, const std::shared_ptr<const Kit>& shared, BooksZel& shelf) {
    const Kit& kit = *shared;
    // A first guess from the catalogue as it is now, which saves the rows a jump when the banners
    // come up. The callback at the end corrects it whenever the header is shown or hidden.
    const float top = ShelfTop(CatalogueHasBanners());
    Object& view =
        Build::Panel{.name = "shelf-view", .place = Build::Fill({0, 0, TOP_BAR, 0}), .color = CLEAR, .clip = true}.Make(
            &screen, kit.skin);
    // The panel is transparent but still catches the touch, so a drag that starts between the
    // books scrolls the shelf.
    view.GetBehaviour<Engine::UI::Image>()->SetRaycastTarget(true);
    // Anchored along the top of the view and as wide as it, with no height of its own; the fitter
    // below gives it one.
    Object& content = Build::MakeObject(&view, "shelf-content", {{0, 1}, {1, 1}, {0.5F, 1}, {0, 0}, {0, 0}}, {});
    auto& column = Stack(content);
    column.SetPadding({0, 0, top, SHELF_GAP});
    // Of the content's layers only the backs take part in the column, so they set its height.
    // Three rows without banners make 60 + 3 * 730 + 60 = 2310.
    content.AddBehaviour<Engine::UI::ContentSizeFitter>().SetVerticalFit(
        Engine::UI::ContentSizeFitter::FitMode::PreferredSize);

    // Must not ignore the layout as the other two layers do, or the content would have no rows to
    // measure and nothing to scroll.
    Object& backs = Build::MakeObject(&content, "shelf-backs", Build::Fill(), {});
    shelf.shelvesVertical = Engine::Handle<Engine::UI::VerticalLayoutGroup>(&Stack(backs));
    shelf.shelvesContainer = Engine::Handle<Object>(&backs);

    // As wide as five cells, so that a short row starts at the left end of its plank.
    Object& grid = Build::MakeObject(
        &content, "books", {{0.5F, 0}, {0.5F, 1}, {0.5F, 1}, {0, -top}, {GRID_WIDTH, -top}}, {.ignoreLayout = true});
    auto& cells = grid.AddBehaviour<AnimatedGridLayoutGroup>();
    cells.SetCellSize(CELL);
    // Cell and spacing together have to come to ROW_HEIGHT, or the books would slip off their
    // planks a little more with every row.
    cells.SetSpacing(CELL_SPACING);
    cells.SetConstraint(Engine::UI::GridLayoutGroup::Constraint::FixedColumnCount);
    // The same constant sets the width of the grid, so the columns fill it exactly.
    cells.SetConstraintCount(BooksZel::BOOKS_PER_ROW);
    cells.SetChildAlignment(Engine::TextAnchor::UpperLeft);
    shelf.booksGridLayout = Engine::Handle<AnimatedGridLayoutGroup>(&cells);

    // Made after the grid, so that the planks are drawn in front of the books' lower edges.
    Object& fronts = MakeLayer(content, "shelf-fronts", top);
    shelf.shelvesTopVertical = Engine::Handle<Engine::UI::VerticalLayoutGroup>(&Stack(fronts));
    shelf.shelvesContainerTop = Engine::Handle<Object>(&fronts);

    auto& scroll = view.AddBehaviour<CustomScrollRect>();
    scroll.SetContent(&Engine::UI::RectTransform::Of(content));
    scroll.SetHorizontal(false);
    scroll.SetMovement(CustomScrollRect::MovementType::Elastic);
    shelf.booksScrool = Engine::Handle<CustomScrollRect>(&scroll);
    // The hint is made right here, as the last child of the content, and so is drawn over the
    // rows.
    const ShelfLayers layers{.column = Engine::Handle<Engine::UI::VerticalLayoutGroup>(&column),
                             .grid = Engine::Handle<Engine::UI::RectTransform>(&Engine::UI::RectTransform::Of(grid)),
                             .fronts =
                                 Engine::Handle<Engine::UI::RectTransform>(&Engine::UI::RectTransform::Of(fronts)),
                             .hint = Engine::Handle<Engine::UI::RectTransform>(&MakeDeleteHint(content, kit, shelf))};
    // The backs, the grid and the fronts already begin at `top`; it is the hint that gets its
    // proper place from this call.
    layers.SetTop(top);
    UI::BannersView& banners = MakeBanners(view, Engine::UI::RectTransform::Of(content), scroll, shared);
    // Keeps its own copy of the handles, since the local one ends with this function.
    banners.onHeaderShown = [layers](bool shown) { layers.SetTop(ShelfTop(shown)); };
}

// The shelf's templates keep the kit for as long as the shelf has them.
void SetPrefabs(BooksZel& shelf, const std::shared_ptr<const Kit>& kit) {
    // Each template captures the shared pointer by value and follows it when it runs. A reference
    // to the kit would be left dangling, because the shelf makes books and rows after the scene
    // has been built.
    shelf.bookPrefab = [kit](Object& parent) -> Object& { return MakeBookItem(parent, *kit); };
    shelf.owlEmptyGo = [kit](Object& parent) -> Object& { return MakeEndCell(parent, *kit); };
    shelf.shelfPrefab = [kit](Object& parent) -> Object& { return MakeShelfBack(parent, *kit); };
    shelf.shelfPrefabTop = [kit](Object& parent) -> Object& { return MakeShelfFront(parent, *kit); };
    shelf.prefabOwl = [kit](Object& parent) -> Object& { return MakeOwl(parent, *kit); };
}

// A bar is 270 high while the shelf below starts at 230, so its lowest 40 units lie over the rows.
// The bottom padding of 70 keeps the buttons out of that strip.
Object& MakeBar(Object& screen, const Kit& kit, const std::string& name, std::vector<Build::Node> children) {
    Object& bar = Build::Panel{.name = name,
                               .place = {{0, 1}, {1, 1}, {0.5F, 1}, {0, 0}, {0, TOP_BAR + 40}},
                               .arrange = Build::Row{.padding = {80, 80, 30, 70}, .spacing = 50, .fill = false},
                               .children = std::move(children)}
                      .Make(&screen, kit.skin);
    // The ground is a child like the buttons, so it has to ignore the row's layout to cover the
    // bar, and to go first among the children to be drawn behind them.
    Object& ground = Build::Picture{.name = "bar-ground", .custom = kit.topBar, .hints = {.ignoreLayout = true}}.Make(
        &bar, kit.skin);
    ground.SetSiblingIndex(0);
    return bar;
}

Build::Node Icon(const Kit& kit, const std::string& name, const Sprite& icon, std::function<void()> onClick) {
    // The node keeps the kit by reference, unlike the name, the icon and the action, which it
    // owns. It must therefore be made while the kit is alive, as the builders here do before they
    // return.
    return Build::Node([&kit, name, icon, onClick = std::move(onClick)](Object* parent, const Skin&) -> Object& {
        return IconButton(*parent, kit, name, icon, Build::Fill(), Square(ICON_BUTTON), onClick);
    });
}

// A bar slides up out of view to hide; a bar that starts hidden starts there.
TopMenu& AddTopMenu(Object& bar, bool hidden) {
    auto& menu = bar.AddBehaviour<TopMenu>();
    // Above the top edge: the bar is 270 high and moves up by 310, so it clears the screen with 40
    // to spare.
    menu.hidePosition = {0, TOP_BAR + 80, 0};
    if (hidden) {
        bar.SetActive(false);
        // The bar is put at its hidden place as well as switched off, so that the first time it is
        // shown it slides in from there and does not start in full view.
        Engine::UI::RectTransform::Of(bar).SetAnchoredPosition(glm::vec2(menu.hidePosition));
    }
    return menu;
}

// The shelf's own bar: the owl, the title, the search field and the settings.
Object& MakeShelfBar(Object& screen, const Kit& kit, BooksZel& shelf) {
    // The callbacks check this handle, so a tap or a change of the text after the shelf has gone
    // is ignored.
    const Engine::Handle<BooksZel> self(&shelf);
    Engine::Handle<Engine::UI::InputField> field;
    // The title between the logo and the search takes the spare width. The search has a fixed 980
    // and zero flexible width, so it keeps its size on wider screens.
    Object& top = MakeBar(screen, kit, "top-menu",
                          {Build::Picture{
                               .name = "logo", .custom = kit.owl, .preserveAspect = true, .hints = Square(BAR_BUTTON)},
                           BarTitle(Term("store_title")),
                           Build::Panel{
                               .name = "search",
                               .background = &Skin::inputField,
                               .arrange = Build::Row{.padding = {30, 20, 10, 10}, .spacing = 10, .fill = true},
                               .hints = {.preferredWidth = 980, .preferredHeight = 150, .flexibleWidth = 0},
                               .children = {Build::Picture{.name = "search-icon",
                                                           .custom = kit.search,
                                                           .preserveAspect = true,
                                                           .hints = {.preferredWidth = 90, .flexibleWidth = 0}},
                                            Build::Field{.name = "search-field",
                                                         .placeholder = Term("search_placeholder"),
                                                         .characterLimit = 60,
                                                         .hints = {.flexibleWidth = 1},
                                                         .onChange =
                                                             [self](const std::string&) {
                                                                 if (self) self->Search();
                                                             },
                                                         .out = &field}}},
                           Icon(kit, "settings", kit.settings, [self] {
                               if (self) self->ShowSettings(true);
                           })});
    shelf.searchField = field;
    // The field's own frame is the search panel's: the field inside draws no second one.
    if (Object* fieldObject = top.FindChild("search") ? top.FindChild("search")->FindChild("search-field") : nullptr) {
        // Made transparent and not removed, so that the field still has its graphic. A search
        // panel without such a child is left as it is.
        if (auto* ground = fieldObject->GetBehaviour<Engine::UI::Image>()) ground->SetColor(CLEAR);
    }
    shelf.topMenu = Engine::Handle<TopMenu>(&AddTopMenu(top, false));
    return top;
}

// The settings' bar: the way back and the title. Hidden.
Object& MakeSettingsBar(Object& screen, const Kit& kit, BooksZel& shelf) {
    const Engine::Handle<BooksZel> self(&shelf);
    Object& settings = MakeBar(screen, kit, "top-settings",
                               {Icon(kit, "settings-back", kit.back,
                                     [self] {
                                         if (self) self->HideSettings();
                                     }),
                                BarTitle(Term("settings_title"))});
    // Starts hidden, out of view above the screen, because the shelf's own bar is the one shown
    // first.
    shelf.topSettings = Engine::Handle<TopMenu>(&AddTopMenu(settings, true));
    return settings;
}

// The delete mode's bar: the title, the way out and the coral delete button, whose ground and label darken
// together while it is held. Hidden.
Object& MakeDeleteBar(Object& screen, const Kit& kit, BooksZel& shelf) {
    const Engine::Handle<BooksZel> self(&shelf);
    // The title takes the spare width, and the two actions keep their fixed 520 and 560 at the end
    // of the bar.
    Object& deleting =
        MakeBar(screen, kit, "delete-menu",
                {BarTitle(Term("delete_mode_title")),
                 Build::Button{.name = "delete-cancel",
                               .label = Term("delete_mode_cancel"),
                               .hints = {.preferredWidth = 520, .preferredHeight = BAR_BUTTON, .flexibleWidth = 0},
                               .onClick =
                                   [self] {
                                       if (self) self->SetDeleteMode(false);
                                   }},
                 Build::Panel{.name = "delete-books",
                              .color = CORAL_DARK,
                              .arrange = Build::Row{.padding = {40, 50, 10, 10}, .spacing = 20, .fill = true},
                              .hints = {.preferredWidth = 560, .preferredHeight = BAR_BUTTON, .flexibleWidth = 0},
                              .children = {Build::Picture{.name = "trash",
                                                          .custom = kit.trash,
                                                          .preserveAspect = true,
                                                          .hints = {.preferredWidth = 110, .flexibleWidth = 0}},
                                           Build::Label{.name = "delete-books-label",
                                                        .text = Term("delete_mode_ok"),
                                                        .style = &Skin::button,
                                                        .color = WHITE,
                                                        .hints = {.flexibleWidth = 1}}}}});
    if (Object* button = deleting.FindChild("delete-books")) {
        // The delete button is a plain panel, since it holds a picture and a label side by side.
        // It becomes a button here: the ground takes the touch and a Button is added to the same
        // object.
        auto* ground = button->GetBehaviour<Engine::UI::Image>();
        ground->SetRaycastTarget(true);
        auto& press = button->AddBehaviour<Engine::UI::Button>();
        press.SetTargetGraphic(ground);
        press.OnClick().Add([self] {
            if (self) self->DeleteBooks();
        });
        // The button's own transition is off, so that it does not colour the ground as well while
        // CustomButtonColor does so below.
        press.SetTransition(Engine::UI::Transition::None);
        auto& colours = button->AddBehaviour<UI::CustomButtonColor>();
        // One entry for the ground and one for the label, and the two change at the same moment.
        // If the label is not found, its entry holds an empty handle.
        colours.images = {{.colorNormal = CORAL_DARK,
                           .colorPressed = CORAL_PRESSED,
                           .image = Engine::Handle<Engine::UI::Graphic>(ground)},
                          {.colorNormal = WHITE,
                           .colorPressed = CREAM_SHADE,
                           .text = HandleOf<Engine::UI::Graphic>(button->FindChild("delete-books-label"))}};
    }
    shelf.deleteMenu = Engine::Handle<TopMenu>(&AddTopMenu(deleting, true));
    return deleting;
}

// The three bars over the shelf: the shelf's own, the settings' and the delete mode's.
void MakeTopBars(Object& screen, const Kit& kit, BooksZel& shelf) {
    // The braces are evaluated from left to right, so the bars are made, and thus stacked, in this
    // order. All three exist before the loop touches the first.
    for (Object* bar : {&MakeShelfBar(screen, kit, shelf), &MakeSettingsBar(screen, kit, shelf),
                        &MakeDeleteBar(screen, kit, shelf)}) {
        // Reaches the hidden bars too, as inactive texts are included. A bar's title may shrink
        // from 80 to 40.
        FitLabels(*bar);
        kit.AddTapSounds(*bar, shelf);
    }
}

// Over the room that the delete mode makes above the rows; the wall behind it is light.
Build::Button PanelButton(const std::string& name, const std::string& label, std::function<void()> onClick) {
    return Build::Button{.name = name,
                         .label = label,
                         .hints = {.preferredWidth = 1500, .preferredHeight = 190, .flexibleWidth = 0},
                         .onClick = std::move(onClick)};
}

SettingsView& MakeSettings(Object& screen, const Kit& kit, const StoreSceneSettings& settings) {
    // Centred, so that its local position is its place: in view at the centre, out of view far to the left.
    Object& panel =
        Build::Panel{.name = "settings-panel",
                     .place = {{0.5F, 0}, {0.5F, 1}, {0.5F, 0.5F}, {0, -TOP_BAR / 2}, {SETTINGS_WIDTH, -TOP_BAR}},
                     .background = &Skin::panel}
            .Make(&screen, kit.skin);
    // Keeps taps on the panel's margins from reaching the books behind it.
    panel.GetBehaviour<Engine::UI::Image>()->SetRaycastTarget(true);
    auto& view = panel.AddBehaviour<SettingsView>();
    const Engine::Handle<SettingsView> self(&view);
    Object& viewport =
        Build::Panel{.name = "settings-view", .place = Build::Fill({80, 80, 80, 80}), .color = CLEAR, .clip = true}
            .Make(&panel, kit.skin);
    // The view takes a drag wherever it starts, also on labels and cards that take no taps of their own, whose
    // presses would otherwise fall through to the panel behind the view and scroll nothing.
    viewport.GetBehaviour<Engine::UI::Image>()->SetRaycastTarget(true);
    // Filled by the .out pointers while the content below is being made, and handed to the view
    // afterwards.
    Engine::Handle<Engine::UI::Text> version;
    Engine::Handle<Engine::UI::Toggle> external;
    Engine::Handle<Engine::UI::Toggle> native;
    // The content hangs from the top of the viewport and takes its height from its children. A
    // child that is switched off leaves the column, and the others close up.
    Object& content = Build::Panel{
        .name = "settings-content",
        .place = {{0, 1}, {1, 1}, {0.5F, 1}, {0, 0}, {0, 0}},
        .arrange =
            Build::Column{.padding = {40, 40, 40, 40}, .spacing = 50, .alignment = Engine::TextAnchor::UpperCenter},
        .fitHeight = Engine::UI::ContentSizeFitter::FitMode::PreferredSize,
        .children = {
            Build::Label{.name = "settings-heading",
                         .text = Term("settings_for_parents"),
                         .style = &Skin::title,
                         .alignment = Engine::TextAnchor::MiddleCenter,
                         .hints = {.preferredHeight = 140}},
            Build::Label{.name = "settings-version",
                         .alignment = Engine::TextAnchor::MiddleCenter,
                         .hints = {.preferredHeight = 90},
                         .out = &version},
            PanelButton("settings-language", Term("settings_language"),
                        [] {
                            // The language window belongs to the shelf and not to this view, so it
                            // is looked up at the time of the tap.
                            if (BooksZel* shelf = BooksZel::Instance()) shelf->ShowLanguageWindow();
                        }),
            AccountPanel(),
            PanelButton("settings-delete", Term("settings_delete_books"),
                        [self] {
                            if (self) self->DeleteBooks();
                        }),
            PanelButton("settings-privacy", Term("settings_privacy_policy"),
                        [self] {
                            if (self) self->PrivacyPolicyClicked();
                        }),
            PanelButton("settings-mail", Term("settings_write_us"),
                        [self] {
                            if (self) self->SendEmail();
                        }),
            Build::Panel{
                .name = "external-storage-row",
                .arrange = Build::Row{.fill = false},
                .hints = {.preferredHeight = 120},
                .children = {Build::Toggle{.name = "external-storage",
                                           .label = Term("settings_external_storage"),
                                           .onChange =
                                               [self](bool on) {
                                                   if (self) self->UseExternalStorageChange(on);
                                               },
                                           .out = &external}}},
            Build::Panel{
                .name = "native-download-row",
                .arrange = Build::Row{.fill = false},
                .hints = {.preferredHeight = 120},
                .children =
                    {Build::Toggle{.name = "native-download",
                                   .label = Term("settings_native_download"),
                                   .onChange =
                                       [self](bool on) {
                                           if (self) self->AndroidNativeDownload(on);
                                       },
                                   .out = &native}}},
        }}.Make(&viewport, kit.skin);
    auto& scroll = viewport.AddBehaviour<CustomScrollRect>();
    scroll.SetContent(&Engine::UI::RectTransform::Of(content));
    scroll.SetHorizontal(false);
    // When the whole list fits into the viewport, there is nothing to scroll and the dragging is
    // off.
    scroll.SetDisableIfFits(true);
    // Made after the viewport, so it lies over all the settings; while it is on, it takes the taps
    // meant for them. It is clear, so switching it on changes nothing to the eye, and it ignores
    // layout so as to cover the panel.
    Object& blocker = Build::Panel{.name = "settings-blocker", .color = CLEAR, .hints = {.ignoreLayout = true}}.Make(
        &panel, kit.skin);
    blocker.GetBehaviour<Engine::UI::Image>()->SetRaycastTarget(true);
    blocker.SetActive(false);
    view.scroll = Engine::Handle<CustomScrollRect>(&scroll);
    view.versionNumber = version;
    view.useExternalStorageToggle = external;
    view.useAndroidNativeDownload = native;
    view.blocker = Engine::Handle<Object>(&blocker);
    view._privacyOfPolicyLink = settings.windows.links.privacyPolicy;
    view.supportAddress = settings.windows.links.supportMail;
    // A mail with nowhere to go is no button at all.
    if (TextExtensions::Trim(view.supportAddress).empty()) content.FindChild("settings-mail")->SetActive(false);
    // Beyond the left edge of the widest screen, 20:9.
    view.showPosition = {0, -TOP_BAR / 2, 0};
    // The height is that of the shown place, so the panel moves sideways only. Both are measured
    // from the centre of the screen, as the panel is anchored there.
    view.hidePosition = {-SETTINGS_HIDDEN_X, -TOP_BAR / 2, 0};
    FitLabels(panel);
    // The sounds are held by the view, which sits on the panel itself and so lives as long as the
    // buttons.
    kit.AddTapSounds(panel, view);
    panel.SetActive(false);
    return view;
}

// A tap that runs one of the popup's actions, if the popup is still there by then.
auto PopupAction(const Engine::Handle<BuyBookPopupZel>& popup, void (BuyBookPopupZel::*action)()) {
    // Takes a copy of the handle and the method to call on it. The check is made at the time of
    // the tap and not when the button is built.
    return [popup, action] {
        if (popup) (popup.Get()->*action)();
    };
}

// The download's controls, of which the popup shows one at a time: download, continue, read, or the progress with
// its pause and remove buttons.
Build::Panel BookPopupControls(const Kit& kit, const Engine::Handle<BuyBookPopupZel>& popup,
                               Engine::Handle<Engine::UI::Slider>& slider, Engine::Handle<Engine::UI::Text>& percent) {
    // Shared by the download, continue and read buttons, which take turns in the same spot; equal
    // sizes keep the row from jumping when one replaces another.
    const Build::Hints buttonHints{
        .preferredWidth = POPUP_BUTTON_WIDTH, .preferredHeight = POPUP_BUTTON_HEIGHT, .flexibleWidth = 0};
    // Nothing is made here: this is a description that holds pointers to the caller's `slider` and
    // `percent`, which are filled when the caller makes the panel. They have to live until then.
    // The row needs 1000 + 330 + 2 * 170 + 3 * 40 = 1790 of its 1900 units.
    Build::Panel progress{
        .name = "progress",
        .arrange = Build::Row{.spacing = 40, .fill = false},
        .hints = {.preferredWidth = 1900},
        .children = {Build::Slider{.name = "progress-slider",
                                   .hints = {.preferredWidth = 1000, .preferredHeight = 96},
                                   .out = &slider},
                     Build::Label{.name = "progress-text",
                                  .style = &Skin::title,
                                  .alignment = Engine::TextAnchor::MiddleCenter,
                                  .hints = {.preferredWidth = 330},
                                  .out = &percent},
                     Icon(kit, "pause", kit.pause, PopupAction(popup, &BuyBookPopupZel::PauseDownload)),
                     Icon(kit, "remove", kit.close, PopupAction(popup, &BuyBookPopupZel::RemoveFromDownloadQueue))}};
    // Download and continue run the same action and differ in their label alone; the popup decides
    // from the book's state which of them shows.
    return Build::Panel{.name = "controls",
                        .arrange = Build::Row{.spacing = 50, .fill = false},
                        .hints = {.preferredHeight = POPUP_BUTTON_HEIGHT},
                        .children = {Build::Button{.name = "download",
                                                   .label = Term("book_download"),
                                                   .hints = buttonHints,
                                                   .onClick = PopupAction(popup, &BuyBookPopupZel::Download)},
                                     Build::Button{.name = "continue",
                                                   .label = Term("book_continue"),
                                                   .hints = buttonHints,
                                                   .onClick = PopupAction(popup, &BuyBookPopupZel::Download)},
                                     Build::Button{.name = "read",
                                                   .label = Term("book_read"),
                                                   .hints = buttonHints,
                                                   .onClick = PopupAction(popup, &BuyBookPopupZel::OpenBook)},
                                     std::move(progress)}};
}

// The book-detail popup: title, the strip of screenshots with its dots, and the download's controls.
BuyBookPopupZel& MakeBookPopup(Object& canvas, const Kit& kit) {
    Object& object = Build::MakeObject(&canvas, "book-popup", Build::Fill(), {});
    // Off before the popup's behaviour is added, so that it does not wake while its handles are
    // still empty.
    object.SetActive(false);
    auto& popup = object.AddBehaviour<BuyBookPopupZel>();
    const Engine::Handle<BuyBookPopupZel> self(&popup);

    // Comes before the content, so that the dimmer is drawn behind it. Taps on the content meet
    // the content first.
    AddPopupDimmer(popup, kit.skin);

    Engine::Handle<Engine::UI::Text> title;
    Engine::Handle<Engine::UI::Text> loading;
    Engine::Handle<Engine::UI::Text> percent;
    Engine::Handle<Engine::UI::Slider> slider;
    // The column has 1880 - 110 - 120 = 1650 units. The title, the dots, the controls and three
    // gaps take 140 + 50 + 190 + 108 = 488 of them, which leaves 1162 for the screenshots' frame.
    Object& content = Build::Panel{
        .name = "content",
        .place = Build::Centre(POPUP_SIZE),
        .background = &Skin::popupFrame,
        .arrange = Build::Column{.padding = {130, 130, 110, 120}, .spacing = 36},
        .children = {
            Build::Label{.name = "book-title",
                         .style = &Skin::title,
                         .alignment = Engine::TextAnchor::MiddleCenter,
                         .hints = {.preferredHeight = 140},
                         .out = &title},
            Build::Panel{.name = "screens-frame",
                         .color = CREAM,
                         .hints = {.preferredHeight = static_cast<float>(BuyBookPopupZel::PREVIEW_HEIGHT)}},
            Build::Panel{.name = "screen-dots",
                         .arrange = Build::Row{.spacing = 24, .fill = false},
                         .hints = {.preferredHeight = 50}},
            BookPopupControls(kit, self, slider, percent),
        }}.Make(&object, kit.skin);
    // A group apart from the dimmer's, so that the window and the darkness behind it can fade on
    // their own.
    auto& group = content.AddBehaviour<Engine::UI::CanvasGroup>();
    popup.content = Engine::Handle<Engine::UI::CanvasGroup>(&group);

    // Found by the name given above and followed without a check, as are the dots and the controls
    // further down. Whoever renames one of them has to do it in both places.
    Object& frame = *content.FindChild("screens-frame");
    // Of a fixed size and clipped, so that the screenshots on either side of the current one are
    // cut off at its edges.
    Object& strip = Build::Panel{.name = "screens-view",
                                 .place = Build::Centre({static_cast<float>(BuyBookPopupZel::PREVIEW_WIDTH),
                                                         static_cast<float>(BuyBookPopupZel::PREVIEW_HEIGHT)}),
                                 .color = CLEAR,
                                 .clip = true}
                        .Make(&frame, kit.skin);
    strip.GetBehaviour<Engine::UI::Image>()->SetRaycastTarget(true);
    // Anchored to the left edge at the strip's full height and with no width of its own. The
    // fitter makes it as wide as the screenshots in its row, which is what gives the scroll its
    // range.
    Object& screens = Build::MakeObject(&strip, "screens", {{0, 0}, {0, 1}, {0, 0.5F}, {0, 0}, {0, 0}}, {});
    auto& row = screens.AddBehaviour<Engine::UI::HorizontalLayoutGroup>();
    row.SetChildForceExpandWidth(false);
    row.SetChildControlWidth(true);
    row.SetChildControlHeight(true);
    screens.AddBehaviour<Engine::UI::ContentSizeFitter>().SetHorizontalFit(
        Engine::UI::ContentSizeFitter::FitMode::PreferredSize);
    auto& scroll = strip.AddBehaviour<CustomScrollRect>();
    scroll.SetContent(&Engine::UI::RectTransform::Of(screens));
    scroll.SetVertical(false);
    // The scroll comes to rest with a screenshot in the middle and not between two.
    scroll.SetCenterOnChild(true);
    // Narrower than the strip, so that the sentence that a connection is needed breaks into two even lines.
    Build::Label{.name = "screens-loading",
                 .place = Build::Centre({NOTE_WIDTH, static_cast<float>(BuyBookPopupZel::PREVIEW_HEIGHT)}),
                 .style = &Skin::title,
                 .alignment = Engine::TextAnchor::MiddleCenter,
                 .hints = {.ignoreLayout = true},
                 .out = &loading}
        .Make(&frame, kit.skin);
    // The note has no text yet; the limits set here hold for whatever the popup writes into it
    // later.
    FitText(loading.Get(), BuyBookPopupZel::LOADING_TEXT_SIZE);

    Object& dots = *content.FindChild("screen-dots");
    // Off until the popup has pages to count. The layout above still keeps its room by the names
    // and sizes given there, not by this switch.
    dots.SetActive(false);
    // A template and not a dot to be seen: it stays off, and the dots that stand for pages are
    // made from it.
    Object& dot = Build::Picture{.name = "dot", .sprite = &Skin::pageDotOff, .hints = Square(44)}.Make(&dots, kit.skin);
    dot.SetActive(false);
    auto& pageDots = dots.AddBehaviour<ScrollRectDotsSprite>();
    pageDots.SetScrollRect(&scroll);
    pageDots.SetDotPrefab(&dot);
    pageDots.SetSprite(kit.skin.pageDotOff);
    pageDots.SetSpriteActive(kit.skin.pageDotOn);

    // The four controls are looked up under this one parent, by the names that BookPopupControls
    // gave them.
    Object* controls = content.FindChild("controls");
    popup.titleText = title;
    popup.loadingText = loading;
    popup.progressText = percent;
    popup.progressSlider = slider;
    popup.downloadButton = Engine::Handle<Object>(controls->FindChild("download"));
    popup.continueButton = Engine::Handle<Object>(controls->FindChild("continue"));
    popup.readButton = Engine::Handle<Object>(controls->FindChild("read"));
    popup.progressGo = Engine::Handle<Object>(controls->FindChild("progress"));
    popup.screensScrollRect = Engine::Handle<CustomScrollRect>(&scroll);
    popup.screensTransform = Engine::Handle<Object>(&screens);
    popup.screenDotsTransform = Engine::Handle<Object>(&dots);
    // The slider shows the progress and is not to be dragged.
    if (slider) slider->SetInteractable(false);
    // The title was made at the size of the skin's title style, so that is its upper limit and
    // half of it the lower.
    FitText(title.Get(), kit.skin.title.size);
    // Added after the column's children, so it is drawn over them.
    MakeCloseButton(content, kit.skin, "book-popup-close", [self] {
        if (self) self->Hide();
    });
    // Called last and on the popup's root, so that the close cross gets its sound along with the
    // other buttons.
    kit.AddTapSounds(object, popup);
    return popup;
}

} // namespace

StoreScene MakeStoreScene(const Skin& skin, const StoreSceneSettings& settings) {
    // Shared from the start, because the shelf's templates and the banners keep it after this
    // function has returned. It is const, so none of them can change a picture under the others.
    const auto kit = std::make_shared<const Kit>(skin);
    StoreScene made;
    Object& screen = Build::Make(nullptr, skin, Build::Screen{.name = "store", .sortingOrder = STORE_SORTING_ORDER});
    Object& wall = Tiled(screen, "wall", Build::Fill(), kit->wall, {640, 640});
    // Drawn behind everything else on the screen.
    wall.SetSiblingIndex(0);

    // The root and the shelf wake once the screen is whole.
    Object& holder = Build::MakeObject(&screen, "book-store", Build::Fill(), {.ignoreLayout = true});
    // BookStore is added to an inactive object, so it does not wake before its handles are set
    // near the end.
    holder.SetActive(false);
    auto& root = holder.AddBehaviour<BookStore>();
    auto& covers = holder.AddBehaviour<Orv::CoversData>();
    // The music lives with the store scene: it fades in with the shelf and goes when a book opens.
    Object& music = Engine::Object::Create("store-music", &holder);
    auto& backgroundMusic = music.AddBehaviour<Misc::BackgroundMusic>();
    // The clip is set while the holder is still off, so it is there when the music wakes.
    backgroundMusic.audioClip = Engine::Runtime::Current().Assets().Load<Engine::AudioClip>(STORE_MUSIC);
    root.backgroundMusic = Engine::Handle<Misc::BackgroundMusic>(&backgroundMusic);
    Object& shelfObject = Build::MakeObject(&screen, "shelf", Build::Fill(), {.ignoreLayout = true});
    shelfObject.SetActive(false);
    auto& shelf = shelfObject.AddBehaviour<BooksZel>();
    // The order sets what is drawn over what: the shelf, then the settings panel, then the bars,
    // whose lower 40 units reach over both.
    MakeShelf(shelfObject, kit, shelf);
    SetPrefabs(shelf, kit);
    SettingsView& settingsView = MakeSettings(shelfObject, *kit, settings);
    shelf.settingsView = Engine::Handle<SettingsView>(&settingsView);
    MakeTopBars(shelfObject, *kit, shelf);

    // A canvas of its own with its own sorting order, so that the popups are placed against the
    // store as a whole and not among its children.
    Object& popups =
        Build::Make(nullptr, skin, Build::Screen{.name = "store-popups", .sortingOrder = POPUPS_SORTING_ORDER});
    BuyBookPopupZel& popup = MakeBookPopup(popups, *kit);
    made.windows = MakeStoreWindows(skin, settings.windows);
    // The settings open the policy that the windows have brought along, so the windows must be
    // made first. Without a privacy window the field stays as it was.
    if (made.windows.privacy) settingsView.packedPolicyView = made.windows.privacy->_privacyPolicyView;
    RatePopup& ratePopup = MakeRatePopup(popups, skin, settings.windows.links.supportMail);
    LanguagePopup& languagePopup = MakeLanguagePopup(popups, skin);
    // The controller comes from the store's windows and may be missing; the popups are made all
    // the same and are still returned to the caller.
    if (made.windows.controller) {
        made.windows.controller->buyBookWindow = Engine::Handle<BuyBookPopupZel>(&popup);
        made.windows.controller->ratePopup = Engine::Handle<BasePopupZel>(&ratePopup);
        made.windows.controller->languagesPopup = Engine::Handle<BasePopupZel>(&languagePopup);
    }

    root.coversData = Engine::Handle<Orv::CoversData>(&covers);
    root.canvas = HandleOf<Engine::UI::Canvas>(&screen);
    root.booksZelView = Engine::Handle<BooksZel>(&shelf);
    root.flow = settings.flow;
    // The shelf wakes before the root, so the root finds it awake. Both calls have to stay below
    // the wiring above, as Awake may read those handles.
    shelfObject.SetActive(true);
    holder.SetActive(true);

    // The caller gets handles and not ownership: the objects belong to the scene, and a handle
    // turns empty when its object is destroyed.
    made.root = Engine::Handle<BookStore>(&root);
    made.shelf = Engine::Handle<BooksZel>(&shelf);
    made.bookPopup = Engine::Handle<BuyBookPopupZel>(&popup);
    made.settings = Engine::Handle<SettingsView>(&settingsView);
    made.ratePopup = Engine::Handle<RatePopup>(&ratePopup);
    made.languagePopup = Engine::Handle<LanguagePopup>(&languagePopup);
    return made;
}

} // namespace BookStore::Scenes
