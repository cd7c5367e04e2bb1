#pragma once

#include "engine/core/Handle.h"
#include "player/actions/BaseAction.h"

#include <glm/vec3.hpp>

namespace Engine {
struct PointerEventData;
}

namespace BookPlayer::Components {
class TimelineComponent;
}

namespace BookPlayer::Actions {

// Makes the scene's node marked "timeline_controls" a player for the timeline component of "object": its children
// "PlayButton", "PauseButton" and "StopButton", and a marker ("ProgressButton", under "ProgressStateMask") that
// follows the time along "ProgressBar" (the bar's ends are the first two of its "points", in its own space) and can
// be dragged to seek; a tap on "ProgressHandler" seeks too. It never completes.
class TimelineControlsAction : public BaseAction {
public:
    static constexpr std::string_view CONTROLS_KEY = "timeline_controls";

    Engine::Handle<Components::TimelineComponent> timeline;
    // The marker follows the time while set.
    bool isPlaying = false;
    Engine::Handle<Node> playButton;
    Engine::Handle<Node> pauseButton;
    Engine::Handle<Node> stopButton;
    Engine::Handle<Node> progressHandler;
    Engine::Handle<Node> progressButton;
    Engine::Handle<Node> progressBar;
    // The bar's ends in the bar's own space.
    glm::vec3 point0{0.0f};
    glm::vec3 point1{0.0f};
    // From the pointer to the marker at the last press on the marker, in world units.
    glm::vec3 deltaPosition{0.0f};
    bool resumeAfterDrag = false;

    void Start() override;
    void StopPlaying() override;
    void Update() override;

private:
    void FindControls(const Node& controls);
    void Listen();
    void Unlisten();
    // False without a bar of two points or without a marker.
    [[nodiscard]] bool BarEnds(glm::vec3& start, glm::vec3& end) const;
    void PlaceMarker(float share);
    // Moves the marker to the bar's point nearest to the pointer and the time with it.
    void Seek(const Engine::PointerEventData& data);
    void PlayFromHere();
    void SwapToPause();
    void SwapToPlay();
    void PlayEnded();

    void PlayClicked(Engine::PointerEventData& data);
    void PauseClicked(Engine::PointerEventData& data);
    void StopClicked(Engine::PointerEventData& data);
    void PointerDown(Engine::PointerEventData& data);
    void PointerUp(Engine::PointerEventData& data);
    void Drag(Engine::PointerEventData& data);
    void ClickOnProgress(Engine::PointerEventData& data);

    void Stopped();

    bool hasBar_ = false;
    bool listening_ = false;
};

} // namespace BookPlayer::Actions
