// The application state's references to project items (the drawing and click tools' sections
// and slab types, the auxiliary grid's sections, the selection filter, the bars window, the
// active and renamed case, the combination editor) renumbered or cleared when an item goes.
// The project's own references are renumbered by `remove_item` (project/deletes.hpp).
#pragma once

#include "app/app.hpp"
#include "project/deletes.hpp"

#include <cstddef>

namespace tavik {

// Every application-state holder of an item of `kind`, after item `removed` left the project.
void renumber_app_references(Document& doc, Workspace& ws, Windows& win, ItemKind kind, std::size_t removed);

// Removes the item from the application's project with every reference to it, in the project
// and in the application state. The caller takes the undo checkpoint.
RemoveOutcome delete_item(Document& doc, Workspace& ws, Windows& win, ItemKind kind, std::size_t index);

}  // namespace tavik
