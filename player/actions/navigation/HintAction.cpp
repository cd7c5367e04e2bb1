/*
 * Runs two things side by side: the HUD's bubble, which gets `time` and reports through Hidden,
 * and a tagged delay of the same `time`, which completes the action through WaitEnded. While
 * `visible` is set, Start makes neither again. The bubble is reached through a handle that may be
 * empty; the delay then carries the timing alone.
 */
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
    // The player's language replaces the text only if its table has one: for the locale "de", an
    // entry with the text "Hallo" gives "Hallo", while an entry without "text" keeps the general
    // text.
    if (const auto* table = entry ? entry->If<DataTree::MapPtr>() : nullptr; table && *table) {
        if (auto localized = ActionData::Text(**table, "text")) text = std::move(localized);
    }
    position = ActionData::Text(data, "position") == "bottom" ? Hint::Position::Bottom : Hint::Position::Top;
    const Scene* owning = scene.Get();
    const HUD* overlay = owner && owning ? owner->HudFor(*owning) : nullptr;
    hint = overlay ? overlay->hint : nullptr;
}

// Copies the options as already read, so the localized text is not chosen again. `visible` is left
// out, as it belongs to the original's own run; a new option must be added here or copies will
// lack it.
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
        Show();
        // The wait is found by tag and target, so one left over from an earlier run cannot
        // complete this one.
        StopWaiting();
        const auto wait = Tween::Delay(time, Bind(&HintAction::WaitEnded));
        wait->Tags(SceneTags({WAIT_TAG}))->Target(this);
        wait->Start();
        if (ScenePaused()) wait->Pause();
    }
    InvokeRelations("Start");
}

void HintAction::Show() {
    // Set before the bubble is looked up, so a tooltip without a bubble still counts as showing.
    visible = true;
    Hint* bubble = hint.Get();
    if (!bubble) return;
    const std::optional<std::string_view> face = font ? std::optional<std::string_view>(*font) : std::nullopt;
    bubble->SetOptions(width, height, Engine::Color32{color.r, color.g, color.b, color.a}, face, size, hasBorder);
    bubble->Show(position, text.value_or(""), time, Bind(&HintAction::Hidden));
}

void HintAction::Hidden() {
    visible = false;
    // When the bubble reports itself hidden with the wait still running, that wait is cancelled
    // and no longer completes the action.
    StopWaiting();
}

void HintAction::WaitEnded() {
    // Without a bubble there is nothing to hide itself as the wait ends: the tooltip is down all the same.
    if (!hint && time > 0.0f) visible = false;
    Complete();
}

void HintAction::Stop() {
    if (visible) {
        // With a bubble, `visible` is left for Hidden to clear; without one no callback would
        // come, so it is cleared here.
        if (Hint* bubble = hint.Get()) {
            bubble->Hide();
        } else {
            visible = false;
        }
    }
    BaseAction::Stop();
}

void HintAction::StopPlaying() {
    BaseAction::StopPlaying();
    StopWaiting();
}

void HintAction::ResetAction() {
    BaseAction::ResetAction();
    // The scene's stop takes the HUD's bubble down, whatever showed it.
    visible = false;
}

void HintAction::StopWaiting() {
    Tween::Stop(TweenTarget(this), WAIT_TAG);
}

} // namespace BookPlayer::Actions
