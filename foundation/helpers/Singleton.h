#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "foundation/helpers/TypeName.h"

#include <vector>

// A behaviour of which one instance is wanted: the first read finds it among the loaded scenes or makes it, in the
// persistent scene so that it survives scene loads. The instance is held by a weak handle, so it is found or made
// anew once the old one (or the whole engine) has gone.
template <typename T>
class Singleton : public Engine::Behaviour {
    // Only T derives from its own singleton base.
    Singleton() = default;
    friend T;

protected:
    static T* mInstance() {
        if (T* live = instance.Get()) return live;
        const std::string name = Helpers::ShortTypeName(typeid(T));
        std::vector<T*> found;
        for (const auto& scene : Engine::Runtime::Current().Scenes().Loaded()) {
            for (const auto& root : scene->RootObjects())
                root->GetBehavioursInChildren(found);
        }
        if (found.size() == 1) {
            found.front()->GetObject().SetName(name);
            instance = found.front();
            return found.front();
        }
        if (found.size() > 1) {
            Engine::Log::Error("You have more than one {} in the scene. You only need 1, it's a singleton!", name);
            for (T* duplicate : found)
                duplicate->GetObject().Destroy();
        }
        Engine::SceneManager& scenes = Engine::Runtime::Current().Scenes();
        Engine::Scene& active = scenes.Active();
        scenes.SetActive(scenes.Persistent());
        Engine::Object& made = Engine::Object::Create(name);
        scenes.SetActive(active);
        T& added = made.AddBehaviour<T>();
        instance = &added;
        return &added;
    }
    // Stores the value when it is a T, else nothing.
    static void SetmInstance(Engine::Behaviour* value) { instance = dynamic_cast<T*>(value); }

private:
    static inline Engine::Handle<T> instance;
};
