/*
 * Maps the name of a popup game to the function that adds its behaviour to an object: a name found
 * in the constant table yields its row, and calling that row's add creates the game.
 */
#include "player/popups/PopupRegistry.h"

#include "engine/core/Object.h"
#include "player/popups/CustomPopup.h"
#include "player/popups/jigsaw/JigsawPopup.h"
#include "player/popups/matchgame/MatchGamePopup.h"
#include "player/popups/maze/MazePopup.h"
#include "player/popups/pipe/PipePopup.h"

#include <algorithm>
#include <array>

namespace BookPlayer::Popups {
namespace {

template <typename T>
BasePopup& Add(Engine::Object& object) {
    return object.AddBehaviour<T>();
}

constexpr std::array TABLE{
    PopupEntry{"custom", &Add<CustomPopup>},
    PopupEntry{"jigsaw", &Add<JigsawPopup>},
    PopupEntry{"match_game", &Add<MatchGamePopup>},
    PopupEntry{"pipe", &Add<PipePopup>},
    PopupEntry{"maze", &Add<MazePopup>},
};

} // namespace

const PopupEntry* FindPopup(std::string_view name) {
    const auto found = std::ranges::find(TABLE, name, &PopupEntry::name);
    // The table has static storage, so the returned row stays valid for the whole run.
    return found == TABLE.end() ? nullptr : &*found;
}

} // namespace BookPlayer::Popups
