/*
 * Keeps the auxiliary-grid window's form and carries out its save and generate requests. The form
 * holds spacings both as typed text and as number lists; the point count and the stored grid use
 * the lists, so these must be read again from the texts after an edit. A request takes a
 * checkpoint, drops the results, stores the grid and, for generation, builds members and slabs
 * from it. The outcome is left as status text in the window state.
 */
#include "app/auxgrid_window.hpp"
#include "app/app.hpp"

#include "base/text.hpp"
#include "project/auxgrid.hpp"
#include "project/levels.hpp"

namespace tavik {

void aux_grid_form_defaults(Document& doc, Windows& win) {
    // Typed input is never overwritten: the defaults go in only while both spacing texts are
    // empty.
    if (!win.aux_grid.aux_spacing_a.empty() || !win.aux_grid.aux_spacing_b.empty()) return;
    win.aux_grid.aux_grid.name = "R";
    win.aux_grid.aux_grid.angle_deg = 30.0;
    win.aux_grid.aux_spacing_a = "6; 6; 6";
    win.aux_grid.aux_spacing_b = "5; 5";
    win.aux_grid.aux_heights = "4; 3,6; 3,6";
    win.aux_grid.aux_grid.a = parse_spacings(win.aux_grid.aux_spacing_a);
    win.aux_grid.aux_grid.b = parse_spacings(win.aux_grid.aux_spacing_b);
    // Without slabs in the project the earlier choice stays, which may be no slab at all.
    if (const auto s = most_used_slab_type(doc.project)) win.aux_grid.aux_slab_type = s;
    if (const auto s = most_used_section(doc.project, Role::Column)) win.aux_grid.aux_column_section = *s;
    if (const auto s = most_used_section(doc.project, Role::Beam)) win.aux_grid.aux_beam_section = *s;
}

void aux_grid_read_lists(AuxGridWindow& w) {
    w.aux_grid.a = parse_spacings(w.aux_spacing_a);
    w.aux_grid.b = parse_spacings(w.aux_spacing_b);
}

std::string aux_points_text(const AuxGridWindow& w) {
    const auto rows = aux_grid_points(w.aux_grid);
    // The first row stands for all of them in the count, and a grid without rows reads 0 × 0.
    const std::size_t n = rows.empty() ? 0 : rows.front().size();
    return std::string(tr("Titik grid:", "Grid points:")) + " " + std::to_string(rows.size()) + " × " +
           std::to_string(n);
}

// The values are indices into `slab_types`, not positions in the returned list: types slab, other,
// slab give 0 and 2.
std::vector<std::size_t> aux_slab_choices(const Project& p) {
    std::vector<std::size_t> out;
    for (std::size_t s = 0; s < p.slab_types.size(); ++s)
        if (p.slab_types[s].kind == AreaKind::Slab) out.push_back(s);
    return out;
}

std::string aux_slab_text(const Document& doc, const Windows& win) {
    // A stored index can outlast its slab type. It then reads as no slab, which agrees with
    // generation, where an index out of range makes none.
    if (win.aux_grid.aux_slab_type && *win.aux_grid.aux_slab_type < doc.project.slab_types.size())
        return doc.project.slab_types[*win.aux_grid.aux_slab_type].name;
    return tr("(tanpa pelat)", "(no slab)");
}

std::string aux_generated_text(const AuxGenerated& g) {
    if (g.no_sections)
        return tr("Belum ada penampang: buat penampang kolom dan balok dulu (Definisi › Penampang).",
                  "Define sections first.");
    return std::to_string(g.columns) + " " + tr("kolom", "columns") + ", " + std::to_string(g.beams) + " " +
           tr("balok", "beams") + ", " + std::to_string(g.slabs) + " " + tr("pelat dibuat", "slabs created");
}

void serve_aux_grid_requests(Document& doc, Results& results, Workspace& ws, Windows& win, bool save, bool generate) {
    if (!save && !generate) return;
    // Must run before the project is touched, so that the undo copy holds neither the new grid nor
    // the generated structure.
    push_undo(doc, results, ws);
    drop_stale_results(doc, results, ws);
    save_aux_grid(doc.project, win.aux_grid.aux_grid);
    if (!generate) {
        win.aux_grid.aux_status = tr("Grid disimpan.", "Grid saved.");
        return;
    }
    const AuxGenerated g =
        generate_from_aux_grid(doc.project, win.aux_grid.aux_grid, win.aux_grid.aux_heights, win.aux_grid.aux_slab_type,
                               win.aux_grid.aux_column_section, win.aux_grid.aux_beam_section);
    win.aux_grid.aux_status = aux_generated_text(g);
}

}  // namespace tavik
