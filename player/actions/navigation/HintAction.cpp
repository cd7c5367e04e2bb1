#include "player/actions/navigation/HintAction.h"

#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/actions/ActionData.h"
#include "player/model/Scene.h"

namespace BookPlayer::Actions {

void HintAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    text = ActionData::Text(data, "text");
    font = ActionData::Text(data, "font");
    size = ActionData::Integer(data, "size", 20);
    width = ActionData::Integer(data, "width", 0);
    height = ActionData::Integer(data, "height", 0);
    color = HashtableExtensions::Get<DataTree::Color32>(data, "color", DataTree::Color32{255, 255, 255, 255});
    hasBorder = ActionData::Flag(data, "has_border", false);
    const Player* owner = player.Get();
    const auto locales = HashtableExtensions::Get<DataTree::MapPtr>(data, "locales", nullptr);
    const DataTree::Value* entry = locales && owner ? locales->Find(owner->locale) : nullptr;
    if (const auto* table = entry ? entry->If<DataTree::MapPtr>() : nullptr; table && *table) {
        if (auto localized = ActionData::Text(**table, "text")) text = std::move(localized);
    }
    position = ActionData::Text(data, "position") == "bottom" ? Position::Bottom : Position::Top;
}

void HintAction::Initialize(const BaseAction& original) {
    BaseAction::Initialize(original);
    const auto* source = dynamic_cast<const HintAction*>(&original);
    if (!source) return;
    text = source->text;
    position = source->position;
    width = source->width;
    height = source->height;
    size = source->size;
    color = source->color;
    hasBorder = source->hasBorder;
    font = source->font;
}

void HintAction::Start() {
    if (!visible) {
        visible = true;
        StopWaiting();
        const Scene* owner = scene.Get();
        std::vector<std::string> tags{std::string(WAIT_TAG)};
        if (owner) tags.push_back(owner->tweenSceneTag);
        const auto wait = Tween::Delay(time, Bind(&HintAction::WaitEnded));
        wait->Tags(std::move(tags))->Target(this);
        wait->Start();
        if (owner && owner->IsPaused()) wait->Pause();
    }
    InvokeRelations("Start");
}

void HintAction::WaitEnded() {
    // A timed bubble hides itself as its wait ends; one without a time stays until the action stops.
    if (time > 0.0f) visible = false;
    Complete();
}

void HintAction::Stop() {
    visible = false;
    BaseAction::Stop();
}

void HintAction::ResetAction() {
    BaseAction::ResetAction();
    // The scene's stop takes the HUD's bubble down.
    visible = false;
}

void HintAction::StopPlaying() {
    BaseAction::StopPlaying();
    StopWaiting();
}

void HintAction::StopWaiting() {
    Tween::Stop(TweenTarget(this), WAIT_TAG);
}

} // namespace BookPlayer::Actions
