#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "foundation/data/Map.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

class BuildDate;

namespace Engine {
class Object;
namespace UI {
class CanvasGroup;
class InputField;
class Toggle;
} // namespace UI
} // namespace Engine

namespace BookPlayer {
class Player;
class PlayerStoreBinding;
class Scene;
} // namespace BookPlayer

namespace PlayerTest {

// The developer harness: the book player without the store. It opens the book folder it was started with, or a
// book of the developer build server by its id, stands in for the store as the player's host (rating, links and
// the social page), shows the book's build date, and lists every scene of the book to jump between them. Its
// operations are bound to the harness screen's buttons, toggles and field; nothing in the player calls it.
class PlayerTest : public Engine::Behaviour {
public:
    static constexpr float FADE_SECONDS = 0.5f;
    // A developer's machine need not draw more often to judge a book.
    static constexpr int FRAME_RATE = 30;
    static constexpr std::string_view DEFAULT_ID = "out";
    static constexpr std::string_view LOW_RES_SUFFIX = "-lowres";
    static constexpr std::string_view STATE_PREFIX = "book-state-";
    static constexpr std::string_view BUILDS_PATH = "/builds/out/";

    // Set with the harness scene.
    Engine::Handle<Engine::UI::CanvasGroup> fadeScreen;
    Engine::Handle<BookPlayer::Player> player;
    Engine::Handle<BookPlayer::PlayerStoreBinding> playerStoreBinding;
    Engine::Handle<Engine::Object> uiGo;
    Engine::Handle<Engine::Object> uiBook;
    Engine::Handle<Engine::UI::InputField> inputField;
    Engine::Handle<BuildDate> buildDate;
    Engine::Handle<Engine::UI::Toggle> lowQuality;
    Engine::Handle<Engine::UI::Toggle> defaultArPaintToggle;
    Engine::Handle<Engine::UI::Toggle> multitouchToggle;
    Engine::Handle<Engine::Object> contents;
    Engine::Handle<Engine::Object> contentsWrapper;
    // The first child of the wrapper, hidden: the model of the entries, a button whose first child shows the
    // scene's name and its second a note. Entries are made like it by `makeContentsButton`, since buttons are not
    // copied with their objects.
    Engine::Handle<Engine::Object> contentsButton;
    std::function<Engine::Object&(Engine::Object& parent)> makeContentsButton;
    // The book packed with the harness: the folder it was started with.
    std::filesystem::path packedBook;
    // The developer build server's host, from the settings; books by id need it.
    std::string buildServer;
    std::string locale = "default";
    bool isRated = false;

    void SetLanguage(const std::string& code);
    void ToggleDefaultArPaint();
    void LoadDefault();
    void LoadBook();
    void UnloadBook();
    void UpdateContents();
    void CreateContentsButton(BookPlayer::Scene& scene);
    void ShowContents();
    void HideContents();
    [[nodiscard]] bool IsRated() const { return isRated; }
    void OnRate(const std::function<void()>& onComplete);
    void OnOpenSocialPage(const std::string& url, const std::function<void()>& onComplete);
    void OnOpenUrl(const std::string& url);
    // The harness reads the saved reading states but keeps its own reading out of them.
    void SaveBookState() {}

    void Start() override;

    // "MMM dd HH:mm:ss yyyy", in UTC.
    [[nodiscard]] static std::string FormatBuildTime(std::int64_t ticks);

private:
    void Open(const std::string& id, const std::string& location, bool fullFailure);
    void Opened(const std::string& id);
    void BindStore();
    void UnbindStore();
    void OpenFromContents(BookPlayer::Scene& scene);
    [[nodiscard]] DataTree::MapPtr SavedState(const std::string& id) const;
};

} // namespace PlayerTest
