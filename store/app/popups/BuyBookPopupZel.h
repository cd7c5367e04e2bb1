#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "store/app/popups/BasePopupZel.h"
#include "store/services/structure/Book.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Object;
class Texture;
} // namespace Engine
namespace Engine::UI {
class RawImage;
class Slider;
class Text;
} // namespace Engine::UI
class CustomScrollRect;

namespace BookStore {

// The book-detail popup, for a book that is not ready on the device: its title, its screenshots loaded one after
// another once the popup has arrived (a wait that ends with the first, or with a word that they need a connection), and
// the controls of its download (download, pause, continue, remove, read), which follow the download queue. A download
// that ends while the popup shows its book closes the popup and opens the book.
class BuyBookPopupZel final : public BasePopupZel {
public:
    // Canvas units.
    static constexpr int PREVIEW_WIDTH = 1955;
    static constexpr int PREVIEW_HEIGHT = 1096;
    static constexpr int LOADING_TEXT_SIZE = 166;
    static constexpr int NEED_INTERNET_TEXT_SIZE = 84;
    // A screenshot narrower than this is not one.
    static constexpr int MIN_SCREEN_WIDTH = 20;
    static constexpr float SCREEN_FADE_TIME = 0.25F;

    Engine::Handle<Engine::Object> progressGo;
    Engine::Handle<Engine::UI::Slider> progressSlider;
    Engine::Handle<Engine::UI::Text> progressText;
    Engine::Handle<Engine::UI::Text> titleText;
    Engine::Handle<Engine::UI::Text> loadingText;
    Engine::Handle<Engine::Object> downloadButton;
    Engine::Handle<Engine::Object> readButton;
    Engine::Handle<Engine::Object> continueButton;
    Engine::Handle<CustomScrollRect> screensScrollRect;
    Engine::Handle<Engine::Object> screensTransform;
    Engine::Handle<Engine::Object> screenDotsTransform;
    int previewWidth = PREVIEW_WIDTH;
    int previewHeight = PREVIEW_HEIGHT;

    [[nodiscard]] const Structure::BookPtr& BookData() const { return bookData; }
    [[nodiscard]] const std::vector<std::shared_ptr<Engine::Texture>>& Screens() const { return screens; }

    // "0.5" reads as fifty per cent with one decimal.
    [[nodiscard]] static std::string Percent(float value);

    using BasePopupZel::Show;
    void Show(const Structure::BookPtr& book);
    using BasePopupZel::Hide;
    void Hide(std::function<void()> onComplete) override;

    void UpdateButtons();
    void LoadScreens(const std::shared_ptr<std::vector<Engine::Handle<Engine::UI::RawImage>>>& images, int index);
    void Download();
    void Download(Structure::BookPtr book);
    void PauseDownload();
    void RemoveFromDownloadQueue();
    void OpenBook();

    void OnBookdownloadProgress(const Structure::BookPtr& book, float progress);
    void BooksDownloadManager_instance_onStartDownload(const Structure::BookPtr& book);
    void BooksDownloadManager_instance_OnBookDownloaded(const Structure::BookPtr& book);

    void OnEnable() override;
    void OnDisable() override;

private:
    [[nodiscard]] bool Shows(const Structure::BookPtr& book) const;
    // Offline: the connection alert. No user yet: registration, then the download again. True when either ran.
    bool BeforeDownload();
    void ClearScreens();
    void SetLoadingText(bool reachable);
    void OnScreenFailed();

    Structure::BookPtr bookData;
    std::vector<std::shared_ptr<Engine::Texture>> screens;
    Engine::Connection progressConnection_;
    Engine::Connection startConnection_;
    Engine::Connection downloadedConnection_;
    Engine::Connection buttonsConnection_;
};

} // namespace BookStore
