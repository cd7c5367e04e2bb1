#pragma once

#include "engine/core/Handle.h"

#include <functional>

namespace Engine {
class Object;
}

namespace BookStore {

class AndroidPermissions;
namespace Orv {
class WindowAlert;
}

// The permissions the app asks for at start: storage, without which no book can be kept, and the camera, asked by
// a feature when it needs it. The permission object is made at the root of the active scene, named
// PERMISSIONS_OBJECT; the plugin's dialogs are shown in `dialog`, and `onDialog`, when given, runs before each of them
// shows. `onSuccess` runs once the start-up request is granted.
inline constexpr const char* PERMISSIONS_OBJECT = "AndroidPermissions";

AndroidPermissions& MakeStartupPermissions(const Engine::Handle<Orv::WindowAlert>& dialog,
                                           std::function<void()> onSuccess, std::function<void()> onDialog = {});

} // namespace BookStore
