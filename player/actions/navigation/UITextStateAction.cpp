/*
 * Forwards the fold, unfold and animation-end events of the target's page text to the action's
 * relations. Start makes the connections and StopPlaying drops them.
 */
#include "player/actions/navigation/UITextStateAction.h"

#include "engine/core/Object.h"
#include "player/components/UITextComponent.h"
#include "player/model/Node.h"

namespace BookPlayer::Actions {

void UITextStateAction::Start() {
    const auto self = shared_from_this();
    Node* node = targetNode.Get();
    if (auto* text = node ? node->GetObject().GetBehaviour<Components::UITextComponent>() : nullptr) {
        collapsed_ = Engine::Connection(text->onCollapse, Bind(&UITextStateAction::Collapsed));
        expanded_ = Engine::Connection(text->onExpand, Bind(&UITextStateAction::Expanded));
        animationEnded_ = Engine::Connection(text->onCompleteAnimation, Bind(&UITextStateAction::AnimationEnded));
    }
    // Fired once the listeners are in place, so a relation that folds the text right here is
    // already heard.
    InvokeRelations("Start");
}

void UITextStateAction::StopPlaying() {
    BaseAction::StopPlaying();
    collapsed_.Disconnect();
    expanded_.Disconnect();
    animationEnded_.Disconnect();
}

} // namespace BookPlayer::Actions
