#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "player/actions/BaseAction.h"

#include <string>

namespace BookPlayer::Actions {

// Takes a picture of the screen for the host: the next frame the scene's camera draws is written as a JPEG file
// into the cache folder, and the host's screenshot callback gets its path. Without a host callback (or a camera)
// it only fires "Start" and never completes.
class ScreenshotAction : public BaseAction {
public:
    static constexpr std::string_view FILE_NAME = "screenshot.jpg";

    // One capture of the screen, right after a frame is drawn and before it is shown. It lives on a camera's
    // object from the action's start until the action has handed the file over.
    class MakeScreenshot : public Engine::Behaviour {
    public:
        std::string path;
        bool isDone = false;
        // Whether this capture wrote `path`; a failed one leaves no file behind.
        bool written = false;

        void OnEnable() override;
        void OnDisable() override;

    private:
        void Capture();

        Engine::Connection drawn_;
    };

    Engine::Handle<MakeScreenshot> makeScreenshot;

    void Start() override;
    void Update() override;
};

} // namespace BookPlayer::Actions
