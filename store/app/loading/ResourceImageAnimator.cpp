/*
 * Puts pictures on UI images while their objects are enabled: two of the behaviours step through a
 * list with StepPictures, the third shows one texture on each image. The stepping callbacks index
 * the list whose size the routine was given, so that list must not shrink while the routine runs.
 */
#include "store/app/loading/ResourceImageAnimator.h"

#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "store/app/loading/PictureStepping.h"

#include <cstdlib>
#include <string>

namespace BookStore {

void ResourceImageAnimator::LoadImages() {
    textures.clear();
    // Both ends count: 3 to 5 makes room for 3 textures. A reversed range loads none, and abs
    // keeps its size from turning into a huge unsigned number.
    textures.reserve(static_cast<std::size_t>(std::abs(toIndex - fromIndex)) + 1);
    if (toIndex < fromIndex) return;
    for (int n = fromIndex; n <= toIndex; ++n)
        textures.push_back(LoadRetinaTexture(path + imageName + std::to_string(n)));
}

void ResourceImageAnimator::Play() {
    // Loaded before the routine is made, which takes the number of textures once, by value.
    LoadImages();
    StopRoutine(stepping_);
    const Engine::Handle<ResourceImageAnimator> self(this);
    stepping_ = StartRoutine(
        StepPictures({static_cast<int>(textures.size()), animationSpeed, loop, pinpong}, [self](int index) {
            if (self && self->image) self->image->SetTexture(self->textures[static_cast<std::size_t>(index)]);
        }));
}

void ResourceImageAnimator::Stop() {
    // Stopped before the list is cleared, so that no later step indexes an empty list.
    StopRoutine(stepping_);
    if (image) image->SetTexture(nullptr);
    textures.clear();
}

void ResourceImageAnimator::OnEnable() {
    if (playOnEnable) Play();
}

void ResourceImageAnimator::OnDisable() {
    Stop();
}

void ResourceLoader::OnEnable() {
    if (!onEnableLoad) return;
    for (LoadImage& entry : images) {
        entry.texture = LoadRetinaTexture(entry.path);
        if (entry.rawImage) entry.rawImage->SetTexture(entry.texture);
    }
}

void ResourceLoader::OnDisable() {
    if (!onDisableUnload) return;
    for (LoadImage& entry : images) {
        if (entry.rawImage) entry.rawImage->SetTexture(nullptr);
        entry.texture = nullptr;
    }
}

void Dragon::OnEnable() {
    if (!playOnEnable) return;
    StopRoutine(stepping_);
    const Engine::Handle<Dragon> self(this);
    stepping_ =
        StartRoutine(StepPictures({static_cast<int>(sprites.size()), animationSpeed, loop, pinpong}, [self](int index) {
            if (self && self->image) self->image->SetSprite(self->sprites[static_cast<std::size_t>(index)]);
        }));
}

void Dragon::OnDisable() {
    StopRoutine(stepping_);
}

} // namespace BookStore
