#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "store/app/orv/ParentGate.h"

namespace BookStore::Orv {

// Lets a screen that knows only this object reach the gate of its scene.
class ParentGateManager : public Engine::Behaviour {
public:
    Engine::Handle<ParentGate> parentGate;

    void Show(ParentGate::Result result) {
        if (parentGate) parentGate->Show(std::move(result));
    }
};

} // namespace BookStore::Orv
