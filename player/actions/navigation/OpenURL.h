#pragma once

#include "player/actions/BaseAction.h"

#include <optional>
#include <string>

namespace Engine {
struct PointerEventData;
}

namespace BookPlayer::Actions {

// Makes its target node a link: every tap on it, from the start until the action halts, asks the host to open
// "url" and fires "Start" and "Complete". The host decides what it opens; without a host a tap only fires.
class OpenURL : public BaseAction {
public:
    std::optional<std::string> url;
    bool eventAssigned = false;

    void Initialize(const DataTree::Map& data) override;
    void Start() override;
    void StopPlaying() override;

private:
    void OnClick(Engine::PointerEventData& data);
};

} // namespace BookPlayer::Actions
