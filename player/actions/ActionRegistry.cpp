/*
 * Turns the type string of an action entry into a new action object of the matching class.
 * FindAction searches a table fixed at compile time and returns a row, and the caller then calls
 * that row's make function, which creates a separate object each time. The object comes out
 * default constructed: its id, its player, project and scene handles and its settings still have
 * to be filled in, the settings through Initialize. A new kind needs its header included here and
 * a row in the table.
 */
#include "player/actions/ActionRegistry.h"

#include "player/actions/GroupAction.h"
#include "player/actions/VideoAction.h"
#include "player/actions/animation/AnimateAction.h"
#include "player/actions/animation/CameraAction.h"
#include "player/actions/animation/GlowAction.h"
#include "player/actions/animation/MoveByPathAction.h"
#include "player/actions/animation/TimelineAction.h"
#include "player/actions/animation/TimelineControlsAction.h"
#include "player/actions/coloring/ColoringAction.h"
#include "player/actions/coloring/SetBrushAction.h"
#include "player/actions/coloring/SetColorAction.h"
#include "player/actions/flow/CheckDirectionAction.h"
#include "player/actions/flow/ComponentAction.h"
#include "player/actions/flow/ConditionAction.h"
#include "player/actions/flow/CounterAction.h"
#include "player/actions/flow/CustomCompleteAction.h"
#include "player/actions/flow/DispatcherAction.h"
#include "player/actions/flow/MessageReceiverAction.h"
#include "player/actions/flow/RandomAction.h"
#include "player/actions/flow/SendMessageAction.h"
#include "player/actions/flow/SenderAction.h"
#include "player/actions/flow/SequenceAction.h"
#include "player/actions/flow/TimerAction.h"
#include "player/actions/flow/TunnelAction.h"
#include "player/actions/input/CameraZoneAction.h"
#include "player/actions/input/DragAction.h"
#include "player/actions/input/DragPathAction.h"
#include "player/actions/input/InfluenceAction.h"
#include "player/actions/input/ScreenTapAction.h"
#include "player/actions/input/SwipeAction.h"
#include "player/actions/input/TapAction.h"
#include "player/actions/input/TriggerAction.h"
#include "player/actions/media/AudioAction.h"
#include "player/actions/media/KaraokeAction.h"
#include "player/actions/media/ParticlesAction.h"
#include "player/actions/media/VolumeAction.h"
#include "player/actions/navigation/ChangeLocaleAction.h"
#include "player/actions/navigation/ChangeSceneAction.h"
#include "player/actions/navigation/HintAction.h"
#include "player/actions/navigation/OpenURL.h"
#include "player/actions/navigation/PopupAction.h"
#include "player/actions/navigation/ResetSceneAction.h"
#include "player/actions/navigation/ScenarioAction.h"
#include "player/actions/navigation/SceneAction.h"
#include "player/actions/navigation/ScreenshotAction.h"
#include "player/actions/navigation/UITextStateAction.h"
#include "player/actions/spawn/InstantiateAction.h"
#include "player/actions/spawn/InstantiateGroupAction.h"
#include "player/actions/spawn/SetParentAction.h"
#include "player/actions/transform/HideShowAction.h"
#include "player/actions/transform/TransformAction.h"
#include "player/popups/maze/MazeOnCollisionAction.h"
#include "player/popups/maze/MazeOnCompleteAction.h"
#include "player/popups/maze/MazeOnSolveAction.h"
#include "player/popups/maze/MazeToggleCollisionAction.h"

#include <algorithm>
#include <array>

namespace BookPlayer::Actions {
namespace {

// Each class gets its own instantiation, yet all of them share one signature, which is what lets a
// plain function pointer in the row stand for any kind. T must have a default constructor and
// derive publicly from BaseAction, or its row does not compile.
template <typename T>
std::shared_ptr<BaseAction> Make() {
    // Creating the object inside a shared_ptr sets up its weak_from_this, which InvokeRelations
    // and Bind in BaseAction depend on. An action made on the stack or with a bare new would get
    // an empty pointer there, and its bound callbacks would do nothing.
    return std::make_shared<T>();
}

// The strings are the names used in the book data and need not resemble the class: "TapTween"
// makes a TapAction, "Move" a MoveByPathAction and "ToolTip" a HintAction. A class can be renamed
// freely, but a changed string is no longer found for books that use the old one. The array's size
// is deduced, so a new row needs no count adjusted. Row order does not matter while the strings
// are unique; with a duplicate, the first row would win.
constexpr std::array TABLE{
    ActionEntry{"Animate", &Make<AnimateAction>},
    ActionEntry{"Camera", &Make<CameraAction>},
    ActionEntry{"CameraZone", &Make<CameraZoneAction>},
    ActionEntry{"ChangeLanguage", &Make<ChangeLocaleAction>},
    ActionEntry{"ChangeScene", &Make<ChangeSceneAction>},
    ActionEntry{"CheckDirection", &Make<CheckDirectionAction>},
    ActionEntry{"Coloring", &Make<ColoringAction>},
    ActionEntry{"Component", &Make<ComponentAction>},
    ActionEntry{"ComponentIn", &Make<ComponentInAction>},
    ActionEntry{"ComponentOut", &Make<ComponentOutAction>},
    ActionEntry{"Condition", &Make<ConditionAction>},
    ActionEntry{"Counter", &Make<CounterAction>},
    ActionEntry{"CustomComplete", &Make<CustomCompleteAction>},
    ActionEntry{"Dispatcher", &Make<DispatcherAction>},
    ActionEntry{"Drag", &Make<DragAction>},
    ActionEntry{"DragPath", &Make<DragPathAction>},
    ActionEntry{"Glow", &Make<GlowAction>},
    ActionEntry{"Group", &Make<GroupAction>},
    ActionEntry{"HideShow", &Make<HideShowAction>},
    ActionEntry{"Influence", &Make<InfluenceAction>},
    ActionEntry{"Move", &Make<MoveByPathAction>},
    ActionEntry{"Popup", &Make<PopupAction>},
    ActionEntry{"PopupComplete", &Make<PopupCompleteAction>},
    ActionEntry{"Random", &Make<RandomAction>},
    ActionEntry{"ReceiverMessage", &Make<MessageReceiverAction>},
    ActionEntry{"ResetScene", &Make<ResetSceneAction>},
    ActionEntry{"Scenario", &Make<ScenarioAction>},
    ActionEntry{"SceneAction", &Make<SceneAction>},
    ActionEntry{"ScreenTap", &Make<ScreenTapAction>},
    ActionEntry{"Sender", &Make<SenderAction>},
    ActionEntry{"SendMessage", &Make<SendMessageAction>},
    ActionEntry{"Sequence", &Make<SequenceAction>},
    ActionEntry{"SetBrush", &Make<SetBrushAction>},
    ActionEntry{"SetColor", &Make<SetColorAction>},
    ActionEntry{"Swipe", &Make<SwipeAction>},
    ActionEntry{"TakeScreenShot", &Make<ScreenshotAction>},
    ActionEntry{"TapTween", &Make<TapAction>},
    ActionEntry{"TimeLine", &Make<TimelineAction>},
    ActionEntry{"TimeLinePlayer", &Make<TimelineControlsAction>},
    ActionEntry{"Timer", &Make<TimerAction>},
    ActionEntry{"ToolTip", &Make<HintAction>},
    ActionEntry{"Transform", &Make<TransformAction>},
    ActionEntry{"Trigger", &Make<TriggerAction>},
    ActionEntry{"Tunnel", &Make<TunnelAction>},
    ActionEntry{"UITextState", &Make<UITextStateAction>},
    ActionEntry{"Url", &Make<OpenURL>},
    ActionEntry{"MazeOnCollision", &Make<MazeOnCollisionAction>},
    ActionEntry{"MazeOnComplete", &Make<MazeOnCompleteAction>},
    ActionEntry{"MazeOnSolve", &Make<MazeOnSolveAction>},
    ActionEntry{"MazeToggleCollision", &Make<MazeToggleCollisionAction>},
    ActionEntry{"Video", &Make<VideoAction>},
    ActionEntry{"Audio", &Make<AudioAction>},
    ActionEntry{"Volume", &Make<VolumeAction>},
    ActionEntry{"Karaoke", &Make<KaraokeAction>},
    ActionEntry{"Particle", &Make<ParticlesAction>},
    ActionEntry{"Instantiate", &Make<InstantiateAction>},
    ActionEntry{"InstantiateGroup", &Make<InstantiateGroupAction>},
    ActionEntry{"SetParent", &Make<SetParentAction>},
};

} // namespace

// The returned pointer refers to the static table, so it stays valid for the whole run and must
// not be deleted. Callers have to test it before calling make: "Timer" gives a row, while "timer"
// gives null.
const ActionEntry* FindAction(std::string_view type) {
    // The projection compares the type member of each row by length and content, so the argument
    // needs no terminating zero and is not kept after the call.
    const auto found = std::ranges::find(TABLE, type, &ActionEntry::type);
    // The end iterator must be ruled out before dereferencing; &* then turns the iterator into a
    // plain pointer, whatever iterator type the library's array uses.
    return found == TABLE.end() ? nullptr : &*found;
}

} // namespace BookPlayer::Actions
