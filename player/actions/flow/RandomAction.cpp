/*
 * Picks one "Random" relation per start and delivers it directly to its target. The first start
 * copies those relations out of the action's list; in unique mode it also shuffles the copy, which
 * later starts walk by index. Both Initialize overloads drop the copy, so the next start builds it
 * again from the current relations.
 */
#include "player/actions/flow/RandomAction.h"

#include "engine/core/Runtime.h"
#include "player/actions/ActionData.h"

#include <string>
#include <utility>

namespace BookPlayer::Actions {
namespace {

constexpr std::string_view RANDOM_EXIT = "Random";

} // namespace

void RandomAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    unique = ActionData::Flag(data, "unique", false);
    randomRelations.reset();
}

void RandomAction::Initialize(const BaseAction& original) {
    BaseAction::Initialize(original);
    if (const auto* source = dynamic_cast<const RandomAction*>(&original)) unique = source->unique;
    randomRelations.reset();
}

void RandomAction::Start() {
    if (!randomRelations && relations) {
        auto& made = randomRelations.emplace();
        for (const Relation& relation : *relations) {
            if (relation.exitPoint == RANDOM_EXIT) made.push_back(relation);
        }
        if (unique) {
            Shuffle(made, std::nullopt);
            uniqueIndex = 0;
        }
    }
    InvokeRelations("Start");
    if (!randomRelations || randomRelations->empty()) return;
    // A copy: the delivery may change anything, this action's lists included.
    const Relation chosen = Choose(*randomRelations);
    const std::shared_ptr<BaseAction> target = TargetOf(chosen);
    // CountDelivery is asked only when there is a target, and a refusal drops the delivery.
    if (target && CountDelivery()) target->InvokeMethod(chosen.inPoint);
}

Relation RandomAction::Choose(std::vector<Relation>& list) {
    const auto count = static_cast<std::int32_t>(list.size());
    if (!unique) return list[static_cast<std::size_t>(Engine::Runtime::Current().GetRandom().Range(0, count))];
    if (uniqueIndex < 0 || uniqueIndex >= count) uniqueIndex = 0;
    // At the last slot the others are shuffled for the next pass, while the last stays put because
    // it is about to be delivered. With A, B, C and index 2, A and B may swap, C goes out and the
    // index returns to 0, so C cannot come twice running. A list of one repeats its only relation.
    if (uniqueIndex == count - 1) Shuffle(list, static_cast<std::size_t>(count - 1));
    Relation chosen = list[static_cast<std::size_t>(uniqueIndex)];
    uniqueIndex = uniqueIndex + 1 >= count ? 0 : uniqueIndex + 1;
    return chosen;
}

void RandomAction::Shuffle(std::vector<Relation>& list, std::optional<std::size_t> fixed) {
    Engine::Random& random = Engine::Runtime::Current().GetRandom();
    for (std::size_t i = list.size(); i >= 2; --i) {
        const auto drawn = static_cast<std::size_t>(random.Range(0, static_cast<int>(i)));
        // Skipping each swap that touches the fixed slot is what holds its element in place.
        if (fixed && (i - 1 == *fixed || drawn == *fixed)) continue;
        std::swap(list[i - 1], list[drawn]);
    }
}

} // namespace BookPlayer::Actions
