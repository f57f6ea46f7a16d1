// The list rows of the shop and sign-in windows: every row is a copy of one hidden row object
// inside the window, made from the row template it was built from and placed on a grid that
// starts at the hidden row's place.
//
// Promises (RefreshRows):
// - Row views are made only when the source list is longer than any list before; rows past the
//   source's end are cleared (hidden), never destroyed, and reused when the list grows again.
// - Row i lies at the hidden row's anchored position plus column (i mod columns) and line
//   (i / columns) steps of its size plus the spacing; the copy is named after the hidden row with
//   its index appended ("item0"), keeps the hidden row's rectangle and local rotation and scale,
//   and starts hidden (SetData shows it).
// - Without a hidden row, a row parent or a row template nothing is made (the loader has logged
//   a missing template).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

/// How rows are placed: columns per line and the gap between rows (canvas units).
struct RowGrid {
    int columns = 1;
    engine::Vec2 spacing{0, 0};
};

/// A hidden copy of `prefab` (built from `rowTemplate`) under `parent`, at grid place `index`.
/// nullptr when any of the three is missing.
engine::GameObject* MakeRowCopy(engine::GameObject* prefab, engine::Transform* parent,
                                const std::shared_ptr<engine::Template>& rowTemplate, int index,
                                const RowGrid& grid);

/// The row-list algorithm of both windows: for each entry of `source`, the existing view i or a
/// new one (`makeView` wraps a fresh copy), then `SetData`(entry); `ClearData` for the rest.
template <class View, class Info>
void RefreshRows(std::vector<std::unique_ptr<View>>& views, const std::vector<std::shared_ptr<Info>>& source,
                 engine::GameObject* prefab, engine::Transform* parent,
                 const std::shared_ptr<engine::Template>& rowTemplate, const RowGrid& grid,
                 const std::function<std::unique_ptr<View>(engine::GameObject*)>& makeView) {
    for (size_t i = 0; i < source.size(); ++i) {
        if (i >= views.size()) {
            engine::GameObject* row = MakeRowCopy(prefab, parent, rowTemplate, static_cast<int>(i), grid);
            if (!row) break;
            views.push_back(makeView(row));
        }
        views[i]->SetData(source[i]);
    }
    for (size_t i = source.size(); i < views.size(); ++i)
        views[i]->ClearData();
}
