#include "store/app/buttons/StoreButtons.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "store/app/buttons/ButtonSound.h"
#include "store/app/buttons/CustomButton.h"

#include <vector>

namespace BookStore::UI {
namespace {

// Less than a plain button's 0.9: the store's buttons are big, and a big one that shrinks by a tenth jumps.
constexpr float PRESSED_SCALE = 0.94F;

} // namespace

void DressButtons(Engine::Object& root, Engine::Behaviour& holder, const std::shared_ptr<Engine::AudioClip>& tap) {
    std::vector<Engine::UI::Button*> buttons;
    root.GetBehavioursInChildren(buttons, true);
    for (Engine::UI::Button* button : buttons) {
        Engine::Object& object = button->GetObject();
        if (object.GetBehaviour<CustomButton>() == nullptr) {
            auto& press = object.AddBehaviour<CustomButton>();
            press.scale = true;
            press.scaleFactor = PRESSED_SCALE;
        }
        if (object.GetBehaviour<Misc::ButtonSound>() == nullptr) {
            auto& sound = object.AddBehaviour<Misc::ButtonSound>();
            sound.audioClip = tap;
            sound.parent = Engine::Handle<Engine::Behaviour>(&holder);
        }
    }
}

} // namespace BookStore::UI
