/*
 * Picks the relation at index, moves index on and only then delivers, so that a start arriving
 * during the delivery already gets the next relation.
 */
#include "player/actions/flow/SequenceAction.h"

#include "player/actions/ActionData.h"
#include "player/model/Project.h"

#include <string>

namespace BookPlayer::Actions {

void SequenceAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    loop = ActionData::Flag(data, "loop", false);
}

void SequenceAction::Start() {
    const auto count = static_cast<std::int32_t>(relations ? relations->size() : 0);
    std::shared_ptr<BaseAction> next;
    std::string inPoint;
    if (relations && index >= 0 && index < count) {
        const Relation& relation = (*relations)[static_cast<std::size_t>(index)];
        if (const Project* book = project.Get()) next = book->ReferencedAction(relation.actionId);
        inPoint = relation.inPoint;
    }
    if (loop) {
        // With three relations and loop, index runs 0, 1, 2, 0; without loop it stops at 3, where
        // the range check above finds nothing to deliver.
        index = index + 1 >= count ? 0 : index + 1;
    } else if (index < count) {
        ++index;
    }
    InvokeRelations("Start");
    if (next && CountDelivery()) next->InvokeMethod(inPoint);
}

void SequenceAction::ResetAction() {
    BaseAction::ResetAction();
    index = 0;
}

} // namespace BookPlayer::Actions
