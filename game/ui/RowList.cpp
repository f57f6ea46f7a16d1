/*
 * Builds one inactive list row by instantiating the template under the parent, copying the hidden
 * row's transform and rectangle onto it, and shifting it to its grid place by index.
 */
#include "ui/RowList.h"

#include "engine/assets/Instantiate.h"
#include "engine/ui/RectTransform.h"

engine::GameObject* MakeRowCopy(engine::GameObject* prefab, engine::Transform* parent,
                                const std::shared_ptr<engine::Template>& rowTemplate, int index,
                                const RowGrid& grid) {
    if (!prefab || !parent || !rowTemplate) return nullptr;
    engine::GameObject* row = engine::Instantiate(*rowTemplate, parent);
    if (!row) return nullptr;
    row->SetActive(false);
    row->SetName(prefab->Name() + std::to_string(index));
    engine::Transform* from = prefab->transform();
    engine::Transform* to = row->transform();
    to->SetLocalPosition(from->LocalPosition());
    to->SetLocalRotation(from->LocalRotation());
    to->SetLocalScale(from->LocalScale());

    auto* src = prefab->GetComponent<engine::RectTransform>();
    auto* dst = engine::RectTransform::Ensure(row);
    if (src) {
        dst->SetAnchorMin(src->AnchorMin());
        dst->SetAnchorMax(src->AnchorMax());
        dst->SetPivot(src->Pivot());
        dst->SetSizeDelta(src->SizeDelta());
    }
    // Without a RectTransform on the hidden row, its local position is the start and the step is
    // the spacing alone.
    const engine::Vec2 start = src ? src->AnchoredPosition() : engine::Vec2(from->LocalPosition());
    const engine::Vec2 step = (src ? src->Size() : engine::Vec2(0)) + grid.spacing;
    const int columns = grid.columns > 0 ? grid.columns : 1;
    const int col = index % columns, line = index / columns;
    dst->SetAnchoredPosition(start + engine::Vec2(col * step.x, -line * step.y));
    return row;
}
