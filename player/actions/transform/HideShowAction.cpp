/*
 * Fades nodes in or out by tweening their opacity and switches their visibility to match. Start
 * numbers the run, begins one fade for each target that still exists and counts them; each fade's
 * end comes back through Faded, and the last one completes the action. The run number ties the
 * ends to their own start, so a restart is not completed by older fades.
 */
#include "player/actions/transform/HideShowAction.h"

#include "foundation/tween/Tweens.h"
#include "player/actions/ActionData.h"
#include "player/actions/flow/ComponentAction.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

namespace BookPlayer::Actions {

void HideShowAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    const auto type = ActionData::Text(data, "action_type");
    if (type == "show") {
        actionType = ActionType::Show;
    } else if (type == "hideAndShow") {
        actionType = ActionType::Toggle;
    } else {
        actionType = ActionType::Hide;
    }
}

void HideShowAction::Initialize(const BaseAction& original) {
    BaseAction::Initialize(original);
    if (const auto* source = dynamic_cast<const HideShowAction*>(&original)) actionType = source->actionType;
}

void HideShowAction::Awake() {
    BaseAction::Awake();
    // An automatic action of no time takes effect here, before it is started, unless its parent is
    // a component action. A show is left to Start.
    if (!autoStart || time != 0.0f || dynamic_cast<ComponentAction*>(parent.lock().get())) return;
    for (const auto& target : targetNodes) {
        Node* node = target.Get();
        if (!node) continue;
        if (actionType == ActionType::Hide) {
            node->SetVisible(false);
        } else if (actionType == ActionType::Toggle) {
            node->SetVisible(!node->Visible());
        }
    }
}

void HideShowAction::StopFades() {
    // Fades are found by node and tag, so the action keeps no list of its tweens.
    for (const auto& target : targetNodes) {
        if (Node* node = target.Get()) Tween::Stop(TweenTarget(node), OPACITY_TAG);
    }
}

void HideShowAction::Start() {
    StopFades();
    InvokeRelations("Start");
    // The new number makes late ends of the previous run fall out in Faded, so they cannot lower
    // the new count.
    const std::uint64_t run = ++run_;
    pending_ = 0;
    // Held: a fade that ends at once may reach anything.
    const auto targets = targetNodes;
    for (const auto& target : targets) {
        Node* node = target.Get();
        if (!node) continue;
        ++pending_;
        AnimateOpacity(*node, run);
    }
    // Nodes that have gone count as faded: with none left to fade, the action is done.
    if (pending_ == 0 && run == run_) Complete();
}

void HideShowAction::AnimateOpacity(Node& node, std::uint64_t run) {
    if (time == 0.0f) time = SHORTEST_FADE;
    // A hidden node may still hold full opacity; put at zero first, it fades in instead of
    // appearing at once.
    if (!node.Visible()) node.SetOpacity(0.0f);
    if (actionType == ActionType::Show) node.SetVisible(true);
    float to = actionType == ActionType::Show ? 1.0f : 0.0f;
    // A toggle goes by opacity: 0.5 or less fades in to 1, while 0.8 fades out to 0. A hidden node
    // was just put at 0, so it fades in.
    if (actionType == ActionType::Toggle && node.Opacity() <= 0.5f) {
        to = 1.0f;
        node.SetVisible(true);
    }
    isPlaying = true;
    const Engine::Handle<Node> faded(&node);
    const bool hides = to == 0.0f;
    const auto done = Bind(&HideShowAction::Faded);
    auto fade = Tween::Value(time, 0.0f)->From(node.Opacity())->To(to);
    fade->OnUpdate([faded](float opacity) {
        if (Node* target = faded.Get()) target->SetOpacity(opacity);
    });
    fade->Tags(SceneTags({OPACITY_TAG}))
        ->Target(TweenTarget(&node))
        ->OnComplete([faded, hides, done, run] {
            // Hidden at the end of the fade, since the node has to stay visible while it fades.
            if (Node* target = faded.Get(); target && hides) target->SetVisible(false);
            done(run);
        })
        ->Start();
    if (ScenePaused()) fade->Pause();
}

void HideShowAction::Faded(std::uint64_t run) {
    if (run != run_) return;
    isPlaying = false;
    if (--pending_ == 0) Complete();
}

void HideShowAction::Stop() {
    if (!isPlaying) return;
    StopPlaying();
    InvokeRelations("Stop");
}

void HideShowAction::StopPlaying() {
    StopFades();
    isPlaying = false;
}

} // namespace BookPlayer::Actions
