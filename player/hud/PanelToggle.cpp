/*
 * Shows or hides the child nodes of a panel through SetVisible, which taps, linked panels and
 * direct calls all reach. The children's moves are separate tweens, while one value tween owned by
 * the panel fades them all together.
 */
#include "player/hud/PanelToggle.h"

#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tweens.h"
#include "player/components/MeshComponent.h"
#include "player/model/Node.h"

namespace BookPlayer::Misc {
namespace {

template <typename Visit>
void EachChildNode(const Node& owner, Visit&& visit) {
    for (const auto& child : owner.children) {
        if (Node* childNode = child ? child->AsNode() : nullptr) visit(*childNode);
    }
}

// The child's own place, as its data gives it; the parent's centre when there is no data or no
// position.
glm::vec3 DataPosition(const Node& child) {
    return child.data ? HashtableExtensions::Get<glm::vec3>(*child.data, "position", glm::vec3(0.0f)) : glm::vec3(0.0f);
}

} // namespace

void PanelToggle::OnEnable() {
    HUDPanel::OnEnable();
    visible_ = false;
    const Node* owner = node.Get();
    if (!owner) return;
    // Brings the children to the hidden state at once, without tweens, to agree with visible_.
    EachChildNode(*owner, [&](Node& child) {
        if (type == Type::MoveFromCenter) child.GetTransform().SetLocalPosition(glm::vec3(0.0f));
        child.SetOpacity(0.0f);
    });
}

void PanelToggle::SetVisible(bool value) {
    // Repeated calls with the same value, as a linked panel's progress makes them, must not
    // restart the tweens.
    if (value == visible_) return;
    visible_ = value;
    const Node* owner = node.Get();
    if (!owner || owner->children.empty()) return;
    if (type == Type::MoveFromCenter) {
        EachChildNode(*owner, [&](Node& child) {
            Tween::Move(TweenTarget(&child), MOVE_SECONDS, 0.0f)
                ->To(value ? DataPosition(child) : glm::vec3(0.0f))
                ->Local()
                ->Tags({std::string(TWEEN_TAG)})
                ->Start();
        });
    }
    // The first child with a mesh supplies the starting opacity for all of them. With no such
    // child there is no fade, though the moves above have started.
    const Node* faded = nullptr;
    EachChildNode(*owner, [&](Node& child) {
        if (!faded && child.meshComponent) faded = &child;
    });
    if (!faded) return;
    // An earlier fade would go on writing opacities against the new one. Starting from the current
    // value keeps a reversal smooth: stopped at 0.4 on the way in, it fades from 0.4 to 0.
    Tween::Stop(TweenTarget(this));
    // The tween may outlive the panel, so the callback holds a handle and tests it at each update.
    const Engine::Handle<PanelToggle> self(this);
    Tween::Value(FADE_SECONDS, 0.0f)
        ->From(faded->Opacity())
        ->To(value ? 1.0f : 0.0f)
        ->OnUpdate([self](float opacity) {
            if (PanelToggle* panel = self.Get()) panel->SetChildrenOpacity(opacity);
        })
        ->Target(TweenTarget(this))
        ->Tags({std::string(TWEEN_TAG)})
        ->Start();
}

void PanelToggle::SetChildrenOpacity(float opacity) {
    if (const Node* owner = node.Get()) EachChildNode(*owner, [&](Node& child) { child.SetOpacity(opacity); });
}

} // namespace BookPlayer::Misc
