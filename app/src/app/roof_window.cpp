#include "app/roof_window.hpp"

#include "app/tool_windows.hpp"
#include "app/workflow.hpp"
#include "base/format.hpp"
#include "base/text.hpp"

#include <algorithm>
#include <iterator>

namespace tavik {

namespace {

std::string pair_text(double a, double b) { return fixed(a, 2) + " / " + fixed(b, 2); }

}  // namespace

std::string roof_item_text(const char* name, double weight) {
    return std::string(name) + " (" + fixed(weight, 2) + ")";
}

std::size_t shown_choice(std::size_t stored, std::size_t n) { return n == 0 ? 0 : std::min(stored, n - 1); }

void pick_roof_covering(RoofDef& def, std::size_t row) {
    if (row >= std::size(k_roof_coverings)) return;
    def.cover = row;
    if (row != k_manual_covering_row) def.cover_q = k_roof_coverings[row].weight;
}

void pick_roof_framing(RoofDef& def, std::size_t row) {
    if (row >= std::size(k_roof_framings)) return;
    def.frame = row;
    if (row != k_manual_framing_row) def.frame_q = k_roof_framings[row].weight;
}

void reset_roof_covering(RoofDef& def) {
    if (def.cover >= std::size(k_roof_coverings)) def.cover = 0;
}

const RoofResult& roof_window_preview(Document& doc, Windows& win, Session& session) {
    refresh_fingerprint(doc, session);
    auto& cache = win.roof.roof_preview;
    if (!cache || cache->fingerprint != doc.fingerprint || cache->def != win.roof.roof_form)
        cache = App::RoofPreview{win.roof.roof_form, doc.fingerprint, generate_roof(doc.project, win.roof.roof_form)};
    return cache->result;
}

bool roof_line_loads(const RoofResult& r) { return r.hip; }

std::string roof_reaction_heading(bool line_loads) {
    return line_loads ? tr("Beban garis puncak pada balok ring (kN/m) dan angkur",
                           "Peak line loads on ring beams (kN/m) and anchors")
                      : tr("Reaksi per tumpuan kuda-kuda (kN) dan gaya angkat angkur",
                           "Reaction per truss support (kN) and anchor uplift");
}

RoofReactionCells roof_reaction_cells(const RoofSupportRow& row) {
    RoofReactionCells out;
    out.cells = {fixed(row.x, 2),
                 fixed(row.y, 2),
                 fixed(row.dead, 2),
                 fixed(row.live, 2),
                 fixed(row.rain, 2),
                 pair_text(row.wx_vertical, row.wy_vertical),
                 pair_text(row.wx_horizontal, row.wy_horizontal),
                 fixed(row.uplift, 2)};
    out.uplift = row.uplift < 0.0;
    if (out.uplift) out.cells[7] += std::string(" ") + tr("angkat → angkur", "uplift → anchor");
    return out;
}

std::optional<std::string> roof_uplift_line(const RoofResult& r) {
    double u = 0.0;
    for (const RoofSupportRow& row : r.supports) u = std::min(u, row.uplift);
    if (!(u < 0.0)) return std::nullopt;
    return std::string(tr("Gaya angkat angkur terbesar", "Largest anchor uplift")) + " " + fixed(-u, 2) + " " +
           (roof_line_loads(r) ? "kN/m" : "kN");
}

std::string manual_roof_result_line(const RoofWindow& w) {
    return ": qD = " + fixed(manual_roof_dead_load(w), 3) + " kN/m² (per proyeksi datar) · Lr = " +
           fixed(w.roof_lr, 3) + " kN/m²";
}

}  // namespace tavik
