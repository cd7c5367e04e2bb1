#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "foundation/tween/TweenBase.h"
#include "store/app/shelf/CoversData.h"
#include "store/app/shelf/Prefab.h"
#include "store/services/structure/Book.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <utility>

namespace Engine {
class AudioClip;
class Object;
class Texture;
} // namespace Engine
namespace Engine::UI {
class CanvasGroup;
class Image;
class RawImage;
class Text;
class Toggle;
} // namespace Engine::UI

namespace BookStore {

namespace UI {
class BookGlow;
class ObserverOnCanvas;
} // namespace UI
class BookStore;

// One book on the shelf: its cover (loaded once through the store's cover cache and faded in), its title, the
// badges "download", "update" and "new", the state of its download over the cover (a veil that lifts, a ring that
// fills and the figure while it runs; the ring held with a play sign while it is paused), a tick box in the delete
// mode and a glow round a book that was never tapped. A tap opens the book when it is ready on the device,
// else the book-detail popup.
class BookZel final : public Engine::Behaviour {
public:
    enum class BookItemType { Book = 0, More = 1 };

    // Seconds.
    static constexpr float COVER_FADE_TIME = 0.25F;
    static constexpr float PRESENT_TIME = 1.2F;
    // The glow of a book that was never tapped.
    static constexpr const char* NEW_BOOK_GLOW = "1CC6FFFF";
    // The progress that means no download runs.
    static constexpr float NO_DOWNLOAD = 2.0F;

    // A copy of the template under the parent, bound to the book, its bar filled to what is still missing.
    static BookZel& CreateBook(const Prefab& prefab, const Structure::BookPtr& book, Engine::Object& parent);

    Engine::Handle<UI::BookGlow> bookGlow;
    Engine::Handle<Engine::UI::RawImage> coverImage;
    Engine::Handle<Engine::UI::Text> titleText;
    // Shown while the book has a place in the download queue, running or paused: the veil (`downloadProgress`,
    // filled to what is still missing) and the ring (filled to what has arrived).
    Engine::Handle<Engine::Object> downloadState;
    Engine::Handle<Engine::UI::Image> progressRing;
    // Inside the state: the figure, shown while the download runs, and the play sign, while it is paused.
    Engine::Handle<Engine::Object> downloadProgressBar;
    Engine::Handle<Engine::UI::Text> progressFigure;
    Engine::Handle<Engine::Object> pausedGo;
    Engine::Handle<Engine::UI::Image> downloadProgress;
    Engine::Handle<Engine::UI::Toggle> checkBox;
    Engine::Handle<UI::ObserverOnCanvas> observerOnCanvas;
    Engine::Handle<Engine::UI::CanvasGroup> coverGroup;
    Engine::Handle<Engine::UI::CanvasGroup> itemsGroup;
    Engine::Handle<Engine::Object> bgGo;
    Engine::Handle<Engine::Object> allowDownloadGo;
    Engine::Handle<Engine::Object> newGoText;
    Engine::Handle<Engine::Object> updateGoText;
    Engine::Handle<Engine::Object> presentAnimator;
    std::shared_ptr<Engine::AudioClip> freeSound;

    // Raised by nobody here; Clear drops their listeners.
    Engine::Event<BookZel&> OnLikeChanged;
    Engine::Event<BookZel&> OnChecked;

    [[nodiscard]] const Structure::BookPtr& bookData() const { return _bookData; }
    void SetBookData(const Structure::BookPtr& book);
    [[nodiscard]] bool DeleteMode() const { return deleteMode; }
    void SetDeleteMode(bool value);
    [[nodiscard]] BookItemType ItemType() const { return bookItemType; }
    void SetItemType(BookItemType type);
    [[nodiscard]] bool EnableObserver() const;
    void SetEnableObserver(bool enable);
    // True while the item shows no cover.
    [[nodiscard]] bool Destroyed() const { return destroyed; }
    // The cover it shows, from the cover cache; none while it shows none.
    [[nodiscard]] const Orv::CoversData::Cover& ShownCover() const { return shownCover; }

    void UpdateLabel();
    void UpdateDownloadProgress(float progress);
    void Clear();
    void PreLoad();
    void LoadData();
    void RefreshImage();
    void CoverAnimate();
    void CheckGlow();
    // The shelf tells the item where it stands: in view its glow runs, and near the view it asks for its cover (once
    // while the request runs), at the pixels it is drawn at; a cover shown that is now drawn larger than it was asked
    // at is asked for again, and stays shown until the larger one takes its place. Before the item goes, is bound to
    // another book or is let go far out of view, its cover goes back to the cache and a request that still runs for
    // it is cancelled. A cover that comes while the item is out of sight shows at once: only one that comes into
    // sight fades in.
    void SetInView(bool glowing, bool seen);
    void WantCover();
    void ReleaseCover();
    // Stops what moves or fades the item, when it is given back or bound to another book.
    void StopTweens();
    // The tap. A book whose present shows opens when it has played, even if the item shows another book by then.
    void OpenBook();
    void OpenBookRun();
    // The player for a book that is ready on the device, else its book-detail popup.
    static void OpenBookRun(const Structure::BookPtr& book);
    // Hides the present: its book opens now.
    void EndPresent();
    void DeleteBook();
    // The glow, its sparkles and the present's sign move to the shelf's layer of glows, drawn before all its books:
    // a glow reaches behind its neighbours, and drawn with its own book it would come over the one before it.
    // There it follows the item, placed and scaled as it is, at each call of PlaceGlow; it shows and goes with it.
    void PutGlowIn(Engine::Object& layer);
    void PlaceGlow();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Asks the cache for the cover at the pixels it is drawn at now; a request still running is let go.
    void AskCover();
    void OnCover(const Orv::CoversData::Cover& cover);
    // Puts the cover on the item, which holds it while it shows it.
    void ShowCover(const Orv::CoversData::Cover& cover);
    void OnObserverStatus(int status);
    void SetAlphas(float alpha);
    // Takes the cover off the item, as before it came.
    void DropCover();
    // Veil, ring and figure at a progress of 0..1.
    void ShowProgress(float progress);
    [[nodiscard]] bool ShowsCover() const;
    // The cover's rectangle in screen pixels, rounded up; none before it has a size on a canvas.
    [[nodiscard]] glm::ivec2 CoverPixels() const;
    void Subscribe();
    void Unsubscribe();

    Engine::Handle<BookStore> bookStore;
    Structure::BookPtr _bookData;
    bool deleteMode = false;
    bool destroyed = true;
    // Where the glow stands within the item, and its size, once it lives in the shelf's layer of glows.
    std::optional<glm::vec2> glowOffset_;
    glm::vec2 glowSize_{0.0F};
    // Where the item stood, and at what scale, when the glow was last put beside it.
    std::optional<std::pair<glm::vec3, glm::vec3>> glowPlacedAt_;
    // Whether the item lies in the view, as the shelf last said; one that no shelf tells is taken as seen.
    bool seen_ = true;
    // Whether a cover that arrives now is shown, and the wait for it while its request runs: letting go of the
    // wait cancels the request.
    bool coverWanted = true;
    std::shared_ptr<Orv::CoversData::Wait> coverWait;
    Orv::CoversData::Cover shownCover;
    // The size the cover shown or on its way was asked at.
    glm::ivec2 coverAsked{};
    std::shared_ptr<Tween::Base> tween;
    BookItemType bookItemType = BookItemType::Book;
    Engine::Connection progressConnection_;
    Engine::Connection likeConnection_;
    Engine::Connection buttonsConnection_;
};

} // namespace BookStore
