/*
 * Measures one number or vector and compares it with the matching stored value, firing the outcome
 * as relations. Start picks the source: a counter id of 0 or more wins over the target node, and
 * with neither only "Start" fires. CompareProperty looks the property name up in a table, reads
 * the value and hands it to the int, float or vector comparison, except for visibility, whose
 * outcome it fires itself. A source that cannot be resolved fires no outcome, not even
 * "Not_Equal".
 */
#include "player/actions/flow/ConditionAction.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "player/actions/ActionData.h"
#include "player/actions/flow/CounterAction.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/components/MeshComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <string_view>

namespace BookPlayer::Actions {
namespace {

enum class Measure {
    LocalX,
    LocalY,
    LocalZ,
    WorldX,
    WorldY,
    WorldZ,
    Distance,
    CurrentFrame,
    Position,
    Scale,
    Rotation,
    Visible
};

// Names are matched exactly, case included. A new row needs the array size raised with it, and a
// new Measure needs its case in CompareProperty.
constexpr std::array<std::pair<std::string_view, Measure>, 12> PROPERTIES{{
    {"localPositionX", Measure::LocalX},
    {"localPositionY", Measure::LocalY},
    {"localPositionZ", Measure::LocalZ},
    {"worldPositionX", Measure::WorldX},
    {"worldPositionY", Measure::WorldY},
    {"worldPositionZ", Measure::WorldZ},
    {"distance", Measure::Distance},
    {"currentFrame", Measure::CurrentFrame},
    {"position", Measure::Position},
    {"scale", Measure::Scale},
    {"rotation", Measure::Rotation},
    {"visible", Measure::Visible},
}};

} // namespace

void ConditionAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    intValue = ActionData::Integer(data, "int_value", 0);
    floatValue = ActionData::Number(data, "float_value", 0.0f);
    vectorValue = ActionData::Vector(data, "vector_value", glm::vec3(0.0f));
    counterId = ActionData::Integer(data, "counter", -1);
    property = ActionData::Text(data, "property");
    // A smaller or negative radius is raised, 0.02 to 0.1 for example, so book data cannot ask for
    // an exact vector match.
    radius = std::max(ActionData::Number(data, "radius", MIN_RADIUS), MIN_RADIUS);
    object2id = ActionData::Integer(data, "object2", -1);
    // The data gives radians but the node is measured in degrees: 1.5708 becomes about 90.
    if (property == "rotation") vectorValue *= ActionData::RADIANS_TO_DEGREES;
    // Turned once, here, so that Start can compare with the local position directly: (1, 2, 3) is
    // kept as (1, 2, -3).
    if (property == "position") vectorValue.z = -vectorValue.z;
}

void ConditionAction::Initialize(const BaseAction& original) {
    BaseAction::Initialize(original);
    const auto* source = dynamic_cast<const ConditionAction*>(&original);
    if (!source) return;
    intValue = source->intValue;
    floatValue = source->floatValue;
    counterId = source->counterId;
    radius = source->radius;
    property = source->property;
    // The source already holds converted values, so they are copied as they are; converting again
    // would turn a position's z back.
    vectorValue = source->vectorValue;
    object2id = source->object2id;
}

void ConditionAction::Start() {
    InvokeRelations("Start");
    if (counterId >= 0) {
        CompareCounter();
    } else if (targetNode) {
        CompareProperty();
    }
}

void ConditionAction::CompareCounter() {
    const Project* book = project.Get();
    // Without a book, or when the referenced action is not a counter, this is null and no outcome
    // fires.
    const auto counter = book ? std::dynamic_pointer_cast<CounterAction>(book->ReferencedAction(counterId)) : nullptr;
    if (counter) CompareInt(counter->Value());
}

void ConditionAction::CompareProperty() {
    const auto found = std::ranges::find(PROPERTIES, std::string_view(property.value_or("")),
                                         &std::pair<std::string_view, Measure>::first);
    if (found == PROPERTIES.end()) {
        Engine::Log::Error("Unknown condition property: {}", property.value_or(""));
        return;
    }
    Node& node = *targetNode;
    const Engine::Transform& transform = node.GetTransform();
    switch (found->second) {
    case Measure::LocalX:
        return CompareFloat(transform.LocalPosition().x);
    case Measure::LocalY:
        return CompareFloat(transform.LocalPosition().y);
    case Measure::LocalZ:
        return CompareFloat(transform.LocalPosition().z);
    case Measure::WorldX:
        return CompareFloat(transform.Position().x);
    case Measure::WorldY:
        return CompareFloat(transform.Position().y);
    case Measure::WorldZ:
        return CompareFloat(transform.Position().z);
    case Measure::Distance: {
        const Project* book = project.Get();
        if (!book) return;
        const auto other = book->references.find(object2id);
        // An unknown second object ends the comparison without an outcome, rather than counting as
        // far away.
        if (other == book->references.end() || !other->second.object) return;
        return CompareFloat(glm::distance(transform.Position(), other->second.object->GetTransform().Position()));
    }
    case Measure::CurrentFrame: {
        // Frame numbers count from 1 in book data.
        const Components::FrameAnimationComponent* animation = node.frameAnimationComponent.Get();
        if (!animation) return;
        return CompareInt(animation->CurrentFrame() + 1);
    }
    case Measure::Position:
        return CompareVector(transform.LocalPosition());
    case Measure::Scale: {
        // Depth plays no part in a scale: z is zeroed on both sides, so (1, 1, 7) equals (1, 1,
        // 3).
        vectorValue.z = 0.0f;
        const glm::vec3 scale = transform.LocalScale();
        return CompareVector({scale.x, scale.y, 0.0f});
    }
    case Measure::Rotation: {
        const glm::vec3 degrees = node.LocalRotation();
        // Initialize only changes the unit of a rotation; the opposite sign of x and y is made up
        // for here, on the measured side.
        return CompareVector({-degrees.x, -degrees.y, degrees.z});
    }
    case Measure::Visible: {
        const Components::MeshComponent* mesh = node.meshComponent.Get();
        // A node without a mesh counts as not visible.
        InvokeRelations(mesh && mesh->VisibleInHierarchy() ? "Equal" : "Not_Equal");
        return;
    }
    }
}

// Equality goes out first, then the order: 5 measured against 3 fires "Not_Equal" and "Greater".
void ConditionAction::CompareInt(std::int32_t measured) {
    InvokeRelations(measured == intValue ? "Equal" : "Not_Equal");
    if (measured < intValue) {
        InvokeRelations("Less");
    } else if (measured > intValue) {
        InvokeRelations("Greater");
    }
}

// Exact, as the radius is for vectors only: 1.001 against 1 fires "Not_Equal" and "Greater". A NaN
// fires "Not_Equal" alone.
void ConditionAction::CompareFloat(float measured) {
    InvokeRelations(measured == floatValue ? "Equal" : "Not_Equal");
    if (measured < floatValue) {
        InvokeRelations("Less");
    } else if (measured > floatValue) {
        InvokeRelations("Greater");
    }
}

void ConditionAction::CompareVector(glm::vec3 measured) {
    const glm::vec3 difference = glm::abs(measured - vectorValue);
    // The axes share one allowance. With a radius of 0.1, differences of 0.05, 0.04 and 0 add up
    // to 0.09 and are equal, while 0.05 on each axis makes 0.15 and is not.
    InvokeRelations(difference.x + difference.y + difference.z <= radius ? "Equal" : "Not_Equal");
}

} // namespace BookPlayer::Actions
