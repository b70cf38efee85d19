// The auxiliary-grid window's state changes: its form defaults and its save and generate
// requests, applied to the application's project.
#pragma once

#include "app/document.hpp"
#include "app/results_state.hpp"
#include "app/session_state.hpp"
#include "app/workspace.hpp"
#include "base/text.hpp"
#include "project/auxgrid.hpp"
#include "project/types.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace tavik {

struct App;
struct Windows;

// ---------------------------------------------------------------- the window's state

struct AuxGridWindow {
    bool open = false;
    AuxGrid aux_grid;  // the auxiliary grid being edited
    std::string aux_spacing_a, aux_spacing_b, aux_heights, aux_status;
    std::optional<std::size_t> aux_slab_type;  // none: no slabs generated
    std::size_t aux_column_section = 0, aux_beam_section = 0;
};

// Fills the form with its defaults when both spacing texts are empty.
void aux_grid_form_defaults(Document& doc, Windows& win);

// The grid's two lists read from their texts (done every frame before the point count).
void aux_grid_read_lists(AuxGridWindow& w);
// "Titik grid: 4 × 3" / "Grid points: 4 × 3": rows × points of the first row.
std::string aux_points_text(const AuxGridWindow& w);
// The slab types the slab choice offers: those of kind Slab, in list order.
std::vector<std::size_t> aux_slab_choices(const Project& p);
// The slab choice's text: the chosen type's name, else "(tanpa pelat)" / "(no slab)".
std::string aux_slab_text(const Document& doc, const Windows& win);

// "12 kolom, 17 balok, 6 pelat dibuat", or the request for sections.
std::string aux_generated_text(const AuxGenerated& g);

// The window's save and generate requests: one undo checkpoint, the grid saved, the structure
// generated when asked; the outcome goes to `App.aux_status`.
void serve_aux_grid_requests(Document& doc, Results& results, Workspace& ws, Windows& win, bool save, bool generate);

// The window's requests of one frame.
struct AuxGridRequests {
    bool save = false;
    bool generate = false;
};
}  // namespace tavik
