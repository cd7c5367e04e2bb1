/*
 * Plays the button's clip on a click, at a volume worked out for that click.
 */
#include "store/app/buttons/ButtonSound.h"

#include "foundation/helpers/BehaviourExtensions.h"
#include "store/app/shelf/BookStore.h"
#include "store/services/Preferences.h"

namespace BookStore::Misc {

void ButtonSound::OnPointerClick(Engine::PointerEventData& /*data*/) {
    float volume = 1;
    if (BookStore::Instance()) {
        // Read at each click, so a changed setting counts from the next one.
        if (const Preferences* preferences = Preferences::Instance()) volume = preferences->SoundFXVolume();
    }
    const Engine::Behaviour& player = parent ? *parent : static_cast<const Engine::Behaviour&>(*this);
    BehaviourExtensions::PlaySound(player, audioClip, volume);
}

} // namespace BookStore::Misc
