// The 20-storey 6 × 6-bay building of the run benchmarks with hand-made design records for its
// drawing set: a beam record per beam and a type per beam section, a column record per column in
// one type, a slab record per area, a footing or four-pile cap per base joint, many steel
// connection, coupling-beam and boundary-element records and a stair flight. Built once.
#pragma once

#include "design/design_results.hpp"
#include "fixtures/run_building.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <string>

namespace tavik::fixture {

struct DesignedBuilding {
    Project p;
    DesignResults d;
};

// A steel beam and column and a stair flight on the first floor, with connection, coupling-beam,
// wall and stair records many times over, a few distinct of each kind.
inline void detail_records(DesignedBuilding& r) {
    Project& p = r.p;
    const std::size_t s0 = p.sections.size();
    FrameSection wf, h, stair;
    wf.name = "WF 400", wf.shape = shape::IShape{400, 200, 8, 13};
    h.name = "H 300", h.shape = shape::IShape{300, 300, 10, 15};
    stair.name = "Pelat tangga 1200×150", stair.shape = shape::Rect{1200, 150};
    p.sections.insert(p.sections.end(), {wf, h, stair});
    const std::size_t n = 7;  // joints a row of the 6-bay building
    const auto add = [&](std::size_t a, std::size_t b, std::size_t sec) {
        p.frames.push_back(PFrame{});
        p.frames.back().i = a, p.frames.back().j = b, p.frames.back().section = sec;
        return p.frames.size() - 1;
    };
    const std::size_t beam = add(n * n, n * n + n + 1, s0), column = add(n * n + 1, n * n + n, s0 + 1);
    const std::size_t flight = add(0, n * n + 1, s0 + 2);
    ConnectionResults& c = r.d.connections;
    for (std::size_t k = 0; k < 600; ++k) {
        ShearTabConnection t;
        t.beam = beam, t.bolts = 2 + k % 4, t.bolt_d = 20, t.pitch = 75, t.edge = 40, t.plate_t = 10;
        t.plate_len = 80 + 75.0 * double(t.bolts), t.plate_w = 100, t.weld = 6;
        c.shear_tabs.push_back(t);
        EndPlateConnection e;
        e.beam = beam, e.column = column, e.bolt_d = 20 + 2.0 * double(k % 4), e.plate_b = 200, e.plate_t = 25;
        e.gauge = 100, e.pf = 50, e.ext_edge = 40, e.web_weld = 8, e.stiffeners = k % 2;
        c.end_plates.push_back(e);
        BasePlateDesign b;
        b.column = column, b.plate_b = 400 + 50.0 * double(k % 5), b.plate_n = 500, b.plate_t = 25,
        b.anchors = 4 + k % 3;
        b.anchor_d = 20, b.anchor_embed = 300, b.weld = 8;
        c.base_plates.push_back(b);
        CouplingBeamDesign cb;
        cb.label = "balok " + std::to_string(k + 1), cb.ln = 1000 + 100.0 * double(k % 8), cb.h = 800, cb.bw = 300;
        cb.fc = 30, cb.alpha = 25, cb.diagonal = k % 2, cb.diagonal_bar = 22, cb.diagonal_count = 6;
        cb.as_required = 900, cb.tie_bar = 10, cb.spacing = 100;
        r.d.coupling_beams.push_back(cb);
        WallDesign w;
        w.area = k % p.areas.size(), w.lw = 3000 + 500.0 * double(k % 10), w.tw = 300, w.d_vert = 16;
        BoundaryElement be;
        be.required = true, be.length = 600, be.height = 3000, be.hoop_d = 10, be.hoop_s = 100, be.legs_across = 4;
        be.legs_along = 3, be.method = "tegangan";
        w.boundary = be;
        r.d.walls.push_back(w);
    }
    BeamDesign slab;
    slab.frame = flight, slab.section = s0 + 2, slab.b = 1200, slab.h = 150, slab.bar_d = 13;
    slab.zones = {{"Tumpuan I"}, {"Lapangan"}, {"Tumpuan J"}};
    slab.zones[1].n_bot = 8;
    r.d.beams.push_back(slab);
}

inline const DesignedBuilding& tall_building() {
    static const DesignedBuilding b = [] {
        DesignedBuilding r{run_building(20, 6, 2.0), {}};
        // a beam type per beam section and one column type, so that the member sheets are drawn
        ColumnType columns;
        columns.name = "K1", columns.bar_dia = 22, columns.tie_dia = 10, columns.spacing_in_lo = 100;
        columns.spacing_outside_lo = 150, columns.lo = 600, columns.bar_count = 12;
        for (std::size_t k = 0; k < r.p.frames.size(); ++k) {
            if (is_vertical(r.p, k).first) {
                ColumnDesign cd;
                cd.frame = k, cd.section = r.p.frames[k].section, cd.b = cd.h = 600, cd.bar_d = 22, cd.tie_d = 10;
                cd.tie_s = 150, cd.n_bars = 12, cd.legs_u = cd.legs_v = 3;
                r.d.columns.push_back(cd);
                if (columns.members.empty()) columns.governing = k;
                columns.members.push_back(k);
                continue;
            }
            BeamDesign bd;
            bd.frame = k, bd.section = r.p.frames[k].section, bd.b = 300, bd.h = 600, bd.bar_d = 19, bd.stirrup_d = 10;
            bd.ratio = 0.7;
            bd.zones = {{"Tumpuan I"}, {"Lapangan"}, {"Tumpuan J"}};
            r.d.beams.push_back(bd);
            const auto type = std::find_if(r.d.types.beams.begin(), r.d.types.beams.end(),
                                           [&](const BeamType& t) { return t.section == bd.section; });
            if (type != r.d.types.beams.end()) {
                type->members.push_back(k);
                continue;
            }
            BeamType t;
            t.name = "B" + std::to_string(r.d.types.beams.size() + 1), t.members = {k}, t.section = bd.section;
            t.governing = k, t.bar_dia = 19, t.stirrup_dia = 10;
            t.zones = {{"Tumpuan I", 100, 4, 2}, {"Lapangan", 150, 2, 3}, {"Tumpuan J", 100, 4, 2}};
            r.d.types.beams.push_back(t);
        }
        if (!columns.members.empty()) r.d.types.columns.push_back(columns);
        for (std::size_t a = 0; a < r.p.areas.size(); ++a) {
            SlabDesign sd;
            sd.area = a, sd.lx = 6, sd.ly = 6, sd.h_mm = 150, sd.bar_x_d = sd.bar_y_d = 10,
            sd.bar_x_s = sd.bar_y_s = 200;
            r.d.slabs.push_back(sd);
        }
        // a footing per base joint, every other one a four-pile cap
        for (std::size_t j = 0; j < r.p.joints.size(); ++j) {
            if (!r.p.joints[j].restraint[2]) continue;
            FoundationDesign fd;
            fd.joint = j, fd.b_mm = 2400, fd.l_mm = 2400, fd.h_mm = 600, fd.bar_d = 16, fd.bar_s = 150, fd.qa = 150;
            if (j % 2) {
                PileCapDesign cap;
                cap.positions = {{-600, -600}, {600, -600}, {600, 600}, {-600, 600}};
                cap.n_piles = 4, cap.l_mm = cap.b_mm = 2400, cap.h_mm = 700, cap.qa = 450;
                cap.bar_x_d = cap.bar_y_d = 19, cap.bar_x_s = cap.bar_y_s = 150;
                fd.pile = true, fd.pile_cap = cap;
            }
            r.d.foundations.push_back(fd);
        }
        detail_records(r);
        r.d.ratios.assign(r.p.frames.size(), 0.7);
        return r;
    }();
    return b;
}

}  // namespace tavik::fixture
