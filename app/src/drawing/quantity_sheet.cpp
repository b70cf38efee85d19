/*
 * Lays out the material take-off as one sheet of text tables: concrete and formwork on the left,
 * reinforcement weights to their right, then the counting notes and the steel or timber sections.
 * The overload for a drawing build computes the quantities from the design and its bar schedules
 * and passes them to the other, which only places text and adds up the totals. Positions run
 * downwards from a shared top line, and whatever follows the tables depends on where they ended.
 */
#include "drawing/quantity_sheet.hpp"

#include "base/format.hpp"
#include "drawing/sheet_frame.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace tavik {

void draw_material_quantities(CadDoc& doc, const Quantities& q) {
    // Sections alone don't produce a sheet.
    if (q.concrete.empty() && q.rebar.empty()) return;
    // At scale 1.0 all offsets and text heights below are plain paper mm.
    const double x0 = draw_title_block(doc, "REKAPITULASI VOLUME MATERIAL", 1.0).first;
    const PaperSize& paper = paper_size();
    const double xa = x0 + 30.0, ya = paper.height - 23.0, yh = ya - 10.0;
    const auto text = [&](std::string t, double x, double y, double h) {
        std::replace(t.begin(), t.end(), '\n', ' ');
        add_entity(doc, "S-TEXT", ent::Text{std::move(t), x, y, h, 0.0, TextAlign::Left});
    };

    text("REKAPITULASI VOLUME BETON DAN BEKISTING", xa, ya, 5.0);
    text("KELOMPOK", xa, yh, 3.5);
    text("BETON (m3)", xa + 60.0, yh, 3.5);
    text("BEKISTING (m2)", xa + 100.0, yh, 3.5);
    add_entity(doc, "S-TEXT", ent::Line{xa, yh - 2.0, xa + 150.0, yh - 2.0});
    // y steps down 7 mm per row and is left at the last one, so the total follows the table at any
    // length.
    double y = yh, volume = 0.0, formwork = 0.0;
    for (const ConcreteGroup& c : q.concrete) {
        y -= 7.0;
        text(c.name, xa, y, 3.5);
        text(fixed(c.volume, 2), xa + 60.0, y, 3.5);
        text(fixed(c.formwork, 1), xa + 100.0, y, 3.5);
        volume += c.volume, formwork += c.formwork;
    }
    const double yc = y - 8.0;
    text("JUMLAH", xa, yc, 3.5);
    text(fixed(volume, 2), xa + 60.0, yc, 3.5);
    text(fixed(formwork, 1), xa + 100.0, yc, 3.5);

    const double xb = xa + 200.0;
    text("REKAPITULASI BERAT TULANGAN", xb, ya, 5.0);
    text("DIAMETER", xb, yh, 3.5);
    text("BERAT (kg)", xb + 50.0, yh, 3.5);
    add_entity(doc, "S-TEXT", ent::Line{xb, yh - 2.0, xb + 100.0, yh - 2.0});
    y = yh;
    double weight = 0.0;
    for (const RebarWeight& r : q.rebar) {
        y -= 7.0;
        // %%c is the CAD text code for the diameter sign.
        text("D/%%c " + fixed(r.dia, 0), xb, y, 3.5);
        text(fixed(r.weight, 1), xb + 50.0, y, 3.5);
        weight += r.weight;
    }
    double yr = y - 8.0;
    text("JUMLAH", xb, yr, 3.5);
    text(fixed(weight, 1), xb + 50.0, yr, 3.5);
    // Without concrete there is no ratio, and the division by zero is avoided.
    if (volume > 0.0) {
        yr -= 8.0;
        text("Rasio rata-rata " + fixed(weight / volume, 0) + " kg/m3 beton (+ sisa potong ± 5 %)", xb, yr, 3.0);
    }

    // Below the longer of the two tables, so the notes clear both.
    const double yn = std::min(yc, yr) - 16.0;
    text(
        "Aturan hitung: balok b x (h - t pelat) x bentang bersih; kolom b x h x tinggi tingkat; pelat luas x tebal; "
        "pondasi b x l x h; sloof b x h x bentang bersih.",
        xa, yn, 3.0);
    text("Bekisting: sisi yang bersentuhan dengan beton. Volume untuk perkiraan, bukan pengganti RAB.", xa, yn - 6.0,
         3.0);

    if (q.profiles.empty()) return;
    // beside the two tables where the paper is wide enough (A1, A2); on A3 below the notes
    const bool beside = xa + 400.0 < x0 + paper.width - 15.0;
    // With xa at x0 + 30 the test comes to a paper width above 445 mm: 594 goes beside, 420 below.
    const double xp = beside ? xa + 400.0 : xa, yp = beside ? ya : yn - 22.0;
    text("PROFIL BAJA / KAYU", xp, yp, 5.0);
    y = beside ? yh : yp - 10.0;
    for (const ProfileTotal& p : q.profiles) {
        text(p.name + ": " + fixed(p.length, 1) + " m, " + fixed(p.weight, 1) + " kg", xp, y, 3.0);
        y -= 6.0;
    }
}

void draw_material_quantities(DrawingBuild& b) {
    // Both the quantities and their bar rows depend on a design.
    if (!b.design) return;
    const std::array<std::span<const BarScheduleRow>, 5> rows{b.beam_rows, b.column_rows, b.slab_rows, b.footing_rows,
                                                              b.wall_rows};
    draw_material_quantities(b.doc, compute_quantities(b.project, *b.design, rows));
}

}  // namespace tavik
