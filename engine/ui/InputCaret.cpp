/*
 * Draws a bar where the input field places its caret, asking the field at each mesh fill and
 * leaving the mesh empty when it gives none.
 */
#include "engine/ui/InputCaret.h"

#include "engine/ui/InputField.h"
#include "engine/ui/VertexHelper.h"

namespace Engine::UI {

void InputCaret::SetField(InputField* field) {
    field_ = field;
    SetVerticesDirty();
}

void InputCaret::OnPopulateMesh(VertexHelper& vertices) {
    InputField* field = field_.Get();
    UI::Rect bar;
    if (field == nullptr || !field->CaretVisible() || !field->CaretRect(bar)) return;
    vertices.AddRect(bar.Min(), bar.Max(), {0, 0}, {1, 1}, Color32::From(Color()));
}

} // namespace Engine::UI
