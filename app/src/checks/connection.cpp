#include "checks/connection.hpp"

#include "design/cfs.hpp"
#include "project/doc.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tavik {

BoltStrength bolt_strength(std::uint8_t bolt_grade) {
    if (bolt_grade == 1) return {780.0, 469.0};
    return {620.0, 372.0};
}

double min_edge_distance(double db) {
    struct Row {
        double below;  // db strictly below
        double edge;
    };
    static constexpr Row rows[] = {{17, 22}, {21, 26}, {23, 28}, {25, 30}, {28, 34}, {31, 38}};
    for (const Row& r : rows)
        if (db < r.below) return r.edge;
    return db <= 36.0 ? 46.0 : 1.25 * db;
}

double min_fillet_weld(double t) {
    if (t <= 6.0) return 3.0;
    if (t <= 13.0) return 5.0;
    if (t <= 19.0) return 6.0;
    return 8.0;
}

bool is_connection_steel(const Project& p, std::size_t frame) {
    if (frame >= p.frames.size()) return false;
    const std::size_t s = p.frames[frame].section;
    if (s >= p.sections.size()) return false;
    const std::size_t m = p.sections[s].material;
    if (m >= p.materials.size()) return false;
    const Material& mat = p.materials[m];
    return mat.kind == MaterialKind::Steel && !is_cold_formed(mat.name);
}

std::optional<ConnSteelProps> steel_connection_props(const Project& p, std::size_t frame) {
    if (!is_connection_steel(p, frame)) return std::nullopt;
    const FrameSection& sec = p.sections[p.frames[frame].section];
    const Material& mat = p.materials[sec.material];
    ConnSteelProps c;
    c.fy = std::max(mat.strength / 1000.0, 200.0);
    c.fu = mat.fu > 0.0 ? mat.fu / 1000.0 : std::min(1.5 * c.fy, c.fy + 170.0);
    if (const auto* i = std::get_if<shape::IShape>(&sec.shape)) {
        c.h = i->h;
        c.b = i->bf;
        c.tw = i->tw;
        c.tf = i->tf;
        const double hw = i->h - 2.0 * i->tf;
        c.zx = i->tw * hw * hw / 4.0 + i->bf * i->tf * (i->h - i->tf);
        c.area = hw * i->tw + 2.0 * i->bf * i->tf;
        c.kind = ConnShape::ISection;
        return c;
    }
    if (const auto* x = std::get_if<shape::Box>(&sec.shape)) {
        c.h = x->h;
        c.b = x->b;
        c.tw = 2.0 * x->t;
        c.tf = x->t;
        const double hi = x->h - 2.0 * x->t, bi = x->b - 2.0 * x->t;
        c.zx = x->h * x->h * x->b / 4.0 - hi * hi * bi / 4.0;
        c.area = 2.0 * x->t * (x->b + x->h - 2.0 * x->t);
        c.kind = ConnShape::Box;
        return c;
    }
    return std::nullopt;
}

bool sizes_valid(const ConnSteelProps& s) {
    for (double v : {s.h, s.b, s.tw, s.tf})
        if (!std::isfinite(v) || !(v > 0.0)) return false;
    if (!(s.h > 2.0 * s.tf)) return false;
    return s.kind == ConnShape::ISection || s.b > s.tw;  // box: b > 2t
}

std::vector<std::size_t> columns_at_joint(const Project& p, std::span<const std::size_t> frames_at_joint) {
    // frame_role Column is "section role Column, or Auto, not a truss member and vertical"
    std::vector<std::size_t> out;
    for (std::size_t f : frames_at_joint)
        if (f < p.frames.size() && frame_role(p, f) == Role::Column) out.push_back(f);
    return out;
}

namespace {

// The station list of a frame in one table, empty when the table lacks the frame.
std::span<const fea::Six> stations(const fea::Results& r, std::size_t frame) {
    if (frame >= r.member_forces.size()) return {};
    return r.member_forces[frame];
}

}  // namespace

EndForces beam_end_forces(std::span<const fea::ResultSet* const> sets, std::size_t frame, char end) {
    EndForces e;
    for (const fea::ResultSet* s : sets) {
        if (!s) continue;
        for (const fea::Results* t : {&s->min, &s->max}) {
            const auto st = stations(*t, frame);
            if (st.empty()) continue;
            const fea::Six& f = end == 'i' ? st.front() : st.back();
            e.mu = std::max(e.mu, std::abs(f[5]));
            e.vu = std::max(e.vu, std::abs(f[1]));
        }
    }
    return e;
}

double largest_compression(std::span<const fea::ResultSet* const> sets, std::size_t frame) {
    // P is negative in compression
    double puc = 0.0;
    for (const fea::ResultSet* s : sets) {
        if (!s) continue;
        for (const fea::Results* t : {&s->min, &s->max})
            for (const fea::Six& f : stations(*t, frame)) puc = std::max(puc, -f[0]);
    }
    return puc;
}

namespace {

// The girder at a joint: the first other steel I or box frame whose role is Beam.
std::optional<std::size_t> girder_at(const Project& p, std::span<const std::size_t> at, std::size_t beam) {
    for (std::size_t f : at)
        if (f != beam && frame_role(p, f) == Role::Beam && steel_connection_props(p, f)) return f;
    return std::nullopt;
}

std::string section_name(const Project& p, std::size_t frame) {
    const std::size_t s = p.frames[frame].section;
    return s < p.sections.size() ? p.sections[s].name : std::string();
}

void design_beam_end(const Project& p, const std::vector<std::vector<std::size_t>>& at, std::size_t beam,
                     const ConnSteelProps& props, char end, std::span<const fea::ResultSet* const> sets,
                     const BoltStrength& bolts, bool seismic, ConnectionResults& out) {
    const PFrame& fr = p.frames[beam];
    const std::size_t joint = end == 'i' ? fr.i : fr.j;
    BeamEnd e;
    e.beam = beam;
    e.end = end;
    e.pinned = (end == 'i' ? fr.release_i : fr.release_j) || fr.truss;
    const EndForces forces = beam_end_forces(sets, beam, end);
    e.mu = forces.mu;
    e.vu = forces.vu;
    const std::vector<std::size_t> cols = columns_at_joint(p, at[joint]);
    std::optional<std::size_t> column;
    std::optional<ConnSteelProps> column_props;
    for (std::size_t c : cols)
        if (auto cp = steel_connection_props(p, c)) {
            column = c;
            column_props = cp;
            break;
        }
    const std::optional<std::size_t> girder = girder_at(p, at[joint], beam);
    if (!column && !girder && cols.empty()) return;
    if (column && !e.pinned) {
        out.end_plates.push_back(
            design_end_plate(props, frame_length(p, beam), *column_props, *column, e, seismic, bolts));
        return;
    }
    std::string support = column ? "sayap kolom " + section_name(p, *column)
                          : girder ? "badan balok induk " + section_name(p, *girder)
                                   : std::string("kolom beton (pelat tanam)");
    out.shear_tabs.push_back(design_shear_tab(props, e, std::move(support), bolts));
}

}  // namespace

ConnectionResults design_steel_connections(const Project& p, std::span<const fea::ResultSet* const> sets) {
    ConnectionResults out;
    // 1. nothing to design from
    if (sets.empty()) return out;
    // 2. the run's bolt pair
    const BoltStrength bolts = bolt_strength(p.design.bolt_grade);
    const bool seismic = p.design.ductility != 0 && p.seismic.enabled;
    const auto at = frames_ending_at(p);
    // 3. steel I-beam ends, i then j
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size()) continue;
        if (frame_role(p, f) != Role::Beam) continue;
        const auto props = steel_connection_props(p, f);
        if (!props || props->kind != ConnShape::ISection) continue;
        design_beam_end(p, at, f, *props, 'i', sets, bolts, seismic, out);
        design_beam_end(p, at, f, *props, 'j', sets, bolts, seismic, out);
    }
    // 5. column bases
    for (std::size_t f = 0; f < p.frames.size(); ++f)
        if (frame_role(p, f) == Role::Column)
            if (auto b = design_base_plate(p, f, sets)) out.base_plates.push_back(std::move(*b));
    // 6. SNI 7860 rows
    out.seismic_checks = check_seismic_steel(p, at, sets);
    // 7. braces
    for (std::size_t f = 0; f < p.frames.size(); ++f)
        if (frame_role(p, f) == Role::Bracing)
            if (auto g = design_gusset(p, at, f, sets, bolts)) out.gussets.push_back(std::move(*g));
    return out;
}

}  // namespace tavik
