#include "store/app/shelf/TiledPicture.h"

#include "engine/core/Object.h"
#include "engine/ui/RawImage.h"

namespace BookStore::UI {

void TiledPicture::OnEnable() {
    OnRectTransformDimensionsChange();
}

void TiledPicture::OnRectTransformDimensionsChange() {
    auto* picture = GetObject().GetBehaviour<Engine::UI::RawImage>();
    if (!picture || tile.x <= 0 || tile.y <= 0) return;
    const Engine::UI::Rect rect = Engine::UI::RectTransform::Of(GetObject()).GetRect();
    // Anchored at the top left, so a growing rectangle adds tiles at its right and bottom.
    const float columns = rect.width / tile.x;
    const float rows = rect.height / tile.y;
    picture->SetUvRect({0, 1 - rows, columns, rows});
}

} // namespace BookStore::UI
