/*
 * Takes a picture in steps spread over frames. Start adds a MakeScreenshot behaviour to the
 * camera's object; its Capture runs in the render phase, writes a JPEG into the cache folder and
 * sets `isDone`. Update polls that flag, removes the behaviour, hands the path to the host and
 * completes. The handle `makeScreenshot` marks a capture under way, and `written` tells whether it
 * left a file.
 */
#include "player/actions/navigation/ScreenshotAction.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/components/CameraComponent.h"
#include "player/model/Scene.h"

#include <filesystem>
#include <system_error>

namespace BookPlayer::Actions {
namespace {

// The engine's default quality.
constexpr int JPEG_QUALITY = 90;

} // namespace

void ScreenshotAction::MakeScreenshot::OnEnable() {
    drawn_ = Engine::Connection(Engine::Runtime::Current().Phase(Engine::FramePhase::Render),
                                Engine::Bind(this, &MakeScreenshot::Capture));
}

void ScreenshotAction::MakeScreenshot::OnDisable() {
    drawn_.Disconnect();
}

void ScreenshotAction::MakeScreenshot::Capture() {
    if (isDone) return;
    // Set before the steps that can fail: Update waits for this flag, so a failed capture still
    // ends, with `written` false, and the action completes.
    isDone = true;
    drawn_.Disconnect();
    // An earlier picture must never pass for this one.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    const auto screen = Engine::Texture::Capture();
    std::optional<Engine::Image> pixels = screen ? screen->ReadPixels() : std::nullopt;
    const std::vector<std::uint8_t> jpeg = pixels ? pixels->EncodeJpeg(JPEG_QUALITY) : std::vector<std::uint8_t>{};
    if (jpeg.empty()) {
        Engine::Log::Warning("The screenshot could not be taken");
        return;
    }
    try {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Engine::AtomicFile::Replace(path, jpeg);
        written = true;
    } catch (const std::filesystem::filesystem_error& error) {
        Engine::Log::Warning("The screenshot could not be written: {}", error.what());
    }
}

void ScreenshotAction::Start() {
    InvokeRelations("Start");
    const Player* owner = player.Get();
    const PlayerStoreBinding* binding = owner ? owner->playerStoreBinding.Get() : nullptr;
    // A second start during a capture adds no other one. Without a host that listens for pictures
    // none is taken, and Update, finding no capture, does not complete the action.
    if (makeScreenshot || !binding || !binding->onScreenshot) return;
    const Scene* shown = scene.Get();
    const Components::CameraComponent* camera = shown ? shown->sceneCamera.Get() : nullptr;
    Engine::Camera* view = camera ? camera->renderCamera.Get() : nullptr;
    if (!view) return;
    auto& capture = view->GetObject().AddBehaviour<MakeScreenshot>();
    capture.path = (Engine::Runtime::Current().GetPlatform().CacheFolder() / FILE_NAME).string();
    makeScreenshot = &capture;
}

void ScreenshotAction::Update() {
    MakeScreenshot* capture = makeScreenshot.Get();
    if (!capture || !capture->isDone) return;
    // Copied out first, since the behaviour that holds them is destroyed next.
    const std::string path = capture->path;
    const bool written = capture->written;
    capture->Destroy();
    makeScreenshot = nullptr;
    // The binding is looked up again because it may have changed in the frames since the start.
    // Complete follows whether or not a picture was handed over.
    const Player* owner = player.Get();
    const PlayerStoreBinding* binding = owner ? owner->playerStoreBinding.Get() : nullptr;
    std::error_code ignored;
    if (written && binding && binding->onScreenshot && std::filesystem::exists(path, ignored))
        binding->onScreenshot(path);
    Complete();
}

} // namespace BookPlayer::Actions
