#include "player/actions/navigation/HintAction.h"

#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/actions/ActionData.h"
#include "player/hud/HUD.h"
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
    const Scene* own = scene.Get();
    const HUD* overlay = owner && own ? owner->HudFor(*own) : nullptr;
    hint = overlay ? overlay->hint : nullptr;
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
    hint = source->hint;
}

void HintAction::Start() {
    if (!visible) {
        if (Hint* bubble = hint.Get()) {
            bubble->SetOptions(width, height, Engine::Color32{color.r, color.g, color.b, color.a}, font, size,
                               hasBorder);
            bubble->Show(position, text.value_or(std::string()), time, Bind(&HintAction::HintHidden));
        }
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
    // A timed bubble hides itself once its own time is up, which tells HintHidden; one without a time stays until
    // the action stops. Without a bubble the wait is all there is.
    if (time > 0.0f && !hint) visible = false;
    Complete();
}

void HintAction::HintHidden() {
    visible = false;
    StopWaiting();
}

void HintAction::Stop() {
    if (Hint* bubble = hint.Get(); bubble && visible) bubble->Hide();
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
