#pragma once

#include "engine/ui/RawImage.h"

// A raw image whose height follows its width in its texture's proportions, whenever its rectangle changes size.
// Without a texture, or at a width of 0, the height stays as it is.
class RawImageAspectRatio : public Engine::UI::RawImage {
public:
    RawImageAspectRatio() = default;
    RawImageAspectRatio(const RawImageAspectRatio& other) = default;
    RawImageAspectRatio& operator=(const RawImageAspectRatio&) = delete;

    void OnRectTransformDimensionsChange() override;

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }
};
