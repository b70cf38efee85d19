/*
 * Finds the frames that count as stair slabs, draws each in plan as a rectangle round its axis,
 * then writes a single note on thickness and bars. The joints of these frames are measured first,
 * because the middle of their bounding box is what gets placed at the centre of the sheet, at 1000
 * drawing units per model metre. The plan and the notes are opened and closed as two separate
 * details, and the same frame list later picks the design the note is taken from.
 */
#include "drawing/stair_sheet.hpp"

#include "base/format.hpp"
#include "drawing/sheet_frame.hpp"
#include "project/names.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace tavik {

std::vector<std::size_t> stair_members(const Project& p) {
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const std::size_t s = p.frames[k].section;
        if (s < p.sections.size() && p.sections[s].name.starts_with("Pelat tangga")) out.push_back(k);
    }
    return out;
}

// Rounding down to a step of 25 never gives a wider spacing than b / n, except where the floor of
// 75 takes over. For b = 1200 and n = 9, 133.3 becomes 125; for b = 1000 and n = 20, 50 is raised
// to 75.
double stair_bar_spacing(double b, std::uint32_t n) {
    return std::max(std::floor(b / double(std::max<std::uint32_t>(n, 1)) / 25.0) * 25.0, 75.0);
}

void draw_stair_sheet(DrawingBuild& b) {
    const Project& p = b.project;
    CadDoc& doc = b.doc;
    const auto [x0, s] = draw_title_block(doc, "DENAH DAN PENULANGAN TANGGA", paper_scale(50));
    const PaperSize& paper = paper_size();
    const double xL = x0 + 25 * s, xR = x0 + (paper.width - 15) * s, yB = 75 * s, yT = (paper.height - 15) * s;
    const DrawPt C{(xL + xR) / 2, (yB + yT) / 2};
    const std::vector<std::size_t> members = stair_members(p);

    // The indices come from stair_members for the same project, so p.frames[k] exists; the joints
    // it returns still need their own range check.
    const auto ends = [&](std::size_t k) { return std::pair{p.frames[k].i, p.frames[k].j}; };
    bool any = false;
    double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    for (std::size_t k : members)
        for (std::size_t j : {ends(k).first, ends(k).second}) {
            if (j >= p.joints.size()) continue;
            const Vec3& q = p.joints[j].pos;
            if (!any) min_x = max_x = q.x, min_y = max_y = q.y, any = true;
            min_x = std::min(min_x, q.x), max_x = std::max(max_x, q.x);
            min_y = std::min(min_y, q.y), max_y = std::max(max_y, q.y);
        }
    const double mx = (min_x + max_x) / 2, my = (min_y + max_y) / 2;
    // the flights' plan and the reinforcement notes, each a detail: a plan reaching the notes moves
    DetailSpan plan = open_detail(doc);
    for (std::size_t k : members) {
        const auto [i, j] = ends(k);
        if (i >= p.joints.size() || j >= p.joints.size()) continue;
        const DrawPt P1{C[0] + 1000 * (p.joints[i].pos.x - mx), C[1] + 1000 * (p.joints[i].pos.y - my)};
        const DrawPt P2{C[0] + 1000 * (p.joints[j].pos.x - mx), C[1] + 1000 * (p.joints[j].pos.y - my)};
        const double width = section_props(p.sections[p.frames[k].section]).width;
        // A width that is not finite counts as zero and then becomes 0.05 m, so the slab still
        // shows as a strip 50 mm wide.
        const double w = 1000 * std::max(std::isfinite(width) ? width : 0.0, 0.05);
        // The lower limit on len keeps the division below defined when both joints coincide in
        // plan.
        const double ux = P2[0] - P1[0], uy = P2[1] - P1[1], len = std::max(std::hypot(ux, uy), 1e-9);
        // Half the width, turned square to the axis: for a flight along x with w = 1200, d is (0,
        // 600).
        const DrawPt d{-uy / len * w / 2, ux / len * w / 2};
        add_entity(doc, "S-STAIR",
                   ent::LwPolyline{{{P1[0] + d[0], P1[1] + d[1]},
                                    {P2[0] + d[0], P2[1] + d[1]},
                                    {P2[0] - d[0], P2[1] - d[1]},
                                    {P1[0] - d[0], P1[1] - d[1]}},
                                   0.0,
                                   true});
    }
    close_detail(doc, plan);
    DetailSpan notes = open_detail(doc);
    add_entity(doc, "S-TEXT", ent::Text{"PENULANGAN PELAT TANGGA", xL, yT - 5 * s, 4 * s, 0, TextAlign::Left});
    static const std::vector<BeamDesign> k_none;
    for (const BeamDesign& d : b.design ? b.design->beams : k_none) {
        if (std::find(members.begin(), members.end(), d.frame) == members.end()) continue;
        // With two or more zones the bottom bars of the second are used; a design with fewer
        // counts as one bar.
        const std::uint32_t n = d.zones.size() >= 2 ? d.zones[1].n_bot : 1;
        const std::string line = "Tebal pelat " + fixed(d.h, 0) + " mm; tulangan utama D" + fixed(d.bar_d, 0) + "-" +
                                 fixed(stair_bar_spacing(d.b, n), 0) + "; tulangan bagi " +
                                 bar_symbol(p.design.rebar_main, p.design.fy_main) + fixed(p.design.d_slab, 0) + "-200";
        add_entity(doc, "S-TEXT", ent::Text{line, xL, yT - 11 * s, 3 * s, 0, TextAlign::Left});
        break;
    }
    close_detail(doc, notes);
}

}  // namespace tavik
