/*
 * Designs steel connections from enveloped frame forces and returns them as records with a
 * demand-to-capacity ratio. The entry point visits both ends of each steel I-beam and sends them
 * to an end plate or a shear tab, then handles column bases, seismic rows and brace gussets. The
 * designers step through tables of bolts and plates from small to large, and a ratio above 1
 * reports a connection that falls short. Forces arrive in kN and kNm and frame lengths in metres,
 * while the strength formulas work in N, mm and MPa, so factors of 1000 and 1e6 mark the
 * boundaries.
 */
#include "checks/connection.hpp"
#include "design/ductility.hpp"

#include "base/format.hpp"
#include "design/cfs.hpp"
#include "project/member_queries.hpp"
#include "project/names.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <utility>

namespace tavik {

// Every grade value other than 1 falls to the lower pair, so an unknown grade gives the smaller
// strengths.
BoltStrength bolt_strength(std::uint8_t bolt_grade) {
    if (bolt_grade == 1) return {780.0, 469.0};
    return {620.0, 372.0};
}

// The rows must stay in ascending order because the first match wins. The bounds sit between
// nominal sizes: 16 mm is below 17 and gives 22, 20 mm gives 26, 24 mm gives 30.
double min_edge_distance(double db) {
    struct Row {
        double below;  // db strictly below
        double edge;
    };
    static constexpr Row rows[] = {{17, 22}, {21, 26}, {23, 28}, {25, 30}, {28, 34}, {31, 38}};
    for (const Row& r : rows)
        if (db < r.below) return r.edge;
    // From 31 up to 36 mm the edge is a flat 46 mm, and above that it grows with the bolt: 40 mm
    // gives 50.
    return db <= 36.0 ? 46.0 : 1.25 * db;
}

// Upper bounds are inclusive, so a 13 mm part takes a 5 mm leg and a 14 mm part takes 6.
double min_fillet_weld(double t) {
    if (t <= 6.0) return 3.0;
    if (t <= 13.0) return 5.0;
    if (t <= 19.0) return 6.0;
    return 8.0;
}

// Walks frame, section and material, checking each index before it is used. A true result
// therefore lets the caller index all three without further checks. Cold-formed steel is told
// apart by the material's name alone.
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
    // A strength below 200 MPa, zero included, is raised to 200, so later divisions by fy have a
    // positive divisor.
    c.fy = std::max(mat.strength / 1000.0, 200.0);
    // Without a given fu, the estimate switches at fy = 340: fy 240 gives min(360, 410) = 360,
    // while fy 400 gives min(600, 570) = 570.
    c.fu = mat.fu > 0.0 ? mat.fu / 1000.0 : std::min(1.5 * c.fy, c.fy + 170.0);
    if (const auto* i = std::get_if<shape::IShape>(&sec.shape)) {
        c.h = i->h;
        c.b = i->bf;
        c.tw = i->tw;
        c.tf = i->tf;
        const double hw = i->h - 2.0 * i->tf;
        // Plastic modulus: the web rectangle about mid-depth plus two flanges, each with its
        // centroid (h - tf)/2 from the axis.
        c.zx = i->tw * hw * hw / 4.0 + i->bf * i->tf * (i->h - i->tf);
        c.area = hw * i->tw + 2.0 * i->bf * i->tf;
        c.kind = ConnShape::ISection;
        return c;
    }
    if (const auto* x = std::get_if<shape::Box>(&sec.shape)) {
        c.h = x->h;
        c.b = x->b;
        // Both side walls act as the web, so tw holds two wall thicknesses. Code that reads tw for
        // a box gets the pair, not one wall.
        c.tw = 2.0 * x->t;
        c.tf = x->t;
        const double hi = x->h - 2.0 * x->t, bi = x->b - 2.0 * x->t;
        // Plastic modulus of the outer rectangle less that of the hollow inside.
        c.zx = x->h * x->h * x->b / 4.0 - hi * hi * bi / 4.0;
        c.area = 2.0 * x->t * (x->b + x->h - 2.0 * x->t);
        c.kind = ConnShape::Box;
        return c;
    }
    return std::nullopt;
}

// Guards the divisions by thickness and net depth further on. The depth must exceed both flanges
// so that some web remains, and a box must also be wider than its two walls.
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
std::span<const fea::Six> stations(const SetHalf& r, std::size_t frame) { return stations_of(r, frame); }

}  // namespace

// Takes the largest absolute moment and shear separately over every set and both of its halves, so
// mu and vu need not come from the same load case. Any end other than 'i' reads the last station.
// With no results for the frame both stay zero.
EndForces beam_end_forces(std::span<const DesignSet> sets, std::size_t frame, char end) {
    EndForces e;
    for (const DesignSet& s : sets) {
        // A set without results is passed over before min() and max() are called on it.
        if (!s.set) continue;
        for (const SetHalf& t : {s.min(), s.max()}) {
            const auto st = stations(t, frame);
            if (st.empty()) continue;
            const fea::Six& f = end == 'i' ? st.front() : st.back();
            e.mu = std::max(e.mu, std::abs(f[5]));
            e.vu = std::max(e.vu, std::abs(f[1]));
        }
    }
    return e;
}

// Scans all stations, not only the ends. Starting from zero means a frame that stays in tension
// returns 0 instead of a negative compression.
double largest_compression(std::span<const DesignSet> sets, std::size_t frame) {
    // P is negative in compression
    double puc = 0.0;
    for (const DesignSet& s : sets) {
        if (!s.set) continue;
        for (const SetHalf& t : {s.min(), s.max()})
            for (const fea::Six& f : stations(t, frame)) puc = std::max(puc, -f[0]);
    }
    return puc;
}

namespace {

// The girder at a joint: the first other steel I or box frame whose role is Beam.
std::optional<std::size_t> girder_at(const Project& p, std::span<const std::size_t> at, std::size_t beam) {
    // The order of the joint's frame list decides which girder is named when several qualify.
    for (std::size_t f : at)
        if (f != beam && frame_role(p, f) == Role::Beam && steel_connection_props(p, f)) return f;
    return std::nullopt;
}

// Picks the connection type for one beam end and appends at most one record. The caller must have
// checked the beam's joint indices, and `at` needs an entry for that joint.
void design_beam_end(const Project& p, std::span<const std::vector<std::size_t>> at, std::size_t beam,
                     const ConnSteelProps& props, char end, std::span<const DesignSet> sets, const BoltStrength& bolts,
                     bool seismic, ConnectionResults& out) {
    const PFrame& fr = p.frames[beam];
    const std::size_t joint = end == 'i' ? fr.i : fr.j;
    BeamEnd e;
    e.beam = beam;
    e.end = end;
    // A truss member counts as pinned at both ends whatever its release flags say.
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
    // An end is dropped only when the joint has no column of any material and no steel girder, as
    // at a free cantilever tip.
    if (!column && !girder && cols.empty()) return;
    // A moment connection needs both a steel column and an unreleased end. A pinned end on the
    // same column falls through to a shear tab, and so does a fixed end on any other support,
    // which design_shear_tab then marks as not designed.
    if (column && !e.pinned) {
        out.end_plates.push_back(
            design_end_plate(props, frame_length(p, beam), *column_props, *column, e, seismic, bolts));
        return;
    }
    std::string support = column   ? "sayap kolom " + frame_section_name(p, *column)
                          : girder ? "badan balok induk " + frame_section_name(p, *girder)
                                   : std::string("kolom beton (pelat tanam)");
    out.shear_tabs.push_back(design_shear_tab(props, e, std::move(support), bolts));
}

}  // namespace

// Builds the list of frames meeting at each joint and hands it on; a caller that already has the
// list can use the other overload.
ConnectionResults design_steel_connections(const Project& p, std::span<const DesignSet> sets) {
    return design_steel_connections(p, sets, frames_ending_at(p));
}

// `at` is indexed by joint and must cover the joints of every beam designed. Record order follows
// frame order, with end i before end j.
ConnectionResults design_steel_connections(const Project& p, std::span<const DesignSet> sets,
                                           std::span<const std::vector<std::size_t>> at) {
    ConnectionResults out;
    // 1. nothing to design from
    if (sets.empty()) return out;
    // 2. the run's bolt pair
    const BoltStrength bolts = bolt_strength(p.design.bolt_grade);
    // Capacity design of the end plates needs both a ductility level other than k_srpmb and
    // seismic loading switched on.
    const bool seismic = ductility_level(p.design) != k_srpmb && p.seismic.enabled;
    // 3. steel I-beam ends, i then j
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        // This check protects the joint lookup in design_beam_end, which does none of its own.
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

// ================================================================ shear tabs
// Single-plate shear tab: one vertical row of bolts through the beam web, the plate welded to
// the support on both sides. Plate BJ 37 (Fy 240, Fu 370 MPa), E70 welds, threads in the shear plane.
namespace {

constexpr double k_fy_plate = 240.0, k_fu_plate = 370.0;   // MPa, BJ 37
constexpr double k_tab_bolts[] = {16, 20, 22, 24};         // mm
// Ascending order matters here and in the bolt table: the search stops at the first layout that
// passes and leaves the thickness loop at the first plate that is too thick.
constexpr double k_tab_plates[] = {6, 8, 10, 12, 14, 16};  // mm
constexpr const char* k_tab_capacity_note =
    "Kapasitas pelat geser tunggal tidak cukup: gunakan sambungan siku ganda/pelat ujung atau balok lebih tinggi.";
constexpr const char* k_tab_invalid_note =
    "Dimensi profil balok tidak valid (tinggi/lebar/tebal harus > 0): sambungan geser tidak dirancang.";

// One candidate layout, with lengths in mm and design strengths in N. The search copies the whole
// struct when a candidate becomes the best so far.
struct TabTrial {
    double db = 0, s = 0, le = 0, leh = 0, t = 0, len = 0, w = 0;
    std::size_t n = 0;
    double bolt = 0, bearing = 0, plate_shear = 0, block = 0, weld = 0;  // N
    double ratio = 0;
};

// Capacities of one layout (N), SNI 1729 J3.6, J3.10, J4.2, J4.3 and J2.4.
void capacities(TabTrial& c, const ConnSteelProps& beam, double fnv, double vu) {
    const double db = c.db, t = c.t, n = double(c.n);
    // The hole allowance steps from 2 to 3 mm at 24 mm, so 22 mm gives 24 and 24 mm gives 27.
    const double dh = db < 24.0 ? db + 2.0 : db + 3.0;
    const double hole = dh + 2.0;  // width taken out of a net section
    const double ab = std::numbers::pi * db * db / 4.0;
    c.bolt = n * 0.75 * fnv * ab;
    // The end bolt can tear out towards the plate edge, so it is rated apart from the rest. In the
    // worked case it has 25 - 9 = 16 mm clear and gives 42 624 N, against 85 248 N for the inner
    // bolt.
    const double edge_bolt = std::min(1.2 * (c.le - dh / 2.0) * t * k_fu_plate, 2.4 * db * t * k_fu_plate);
    const double inner_bolt = std::min(1.2 * (c.s - dh) * t * k_fu_plate, 2.4 * db * t * k_fu_plate);
    const double plate = edge_bolt + (n - 1.0) * inner_bolt;
    // In the beam web every bolt uses the pitch for its clear distance; there is no end-bolt term
    // as there is in the plate.
    const double web = n * std::min(1.2 * (c.s - dh) * beam.tw * beam.fu, 2.4 * db * beam.tw * beam.fu);
    c.bearing = 0.75 * std::min(plate, web);
    // Gross yielding against net rupture. The worked case gives 86 400 N and 59 940 N, so rupture
    // over the 60 mm left between 20 mm holes governs.
    c.plate_shear = std::min(1.0 * 0.6 * k_fy_plate * c.len * t, 0.75 * 0.6 * k_fu_plate * (c.len - n * hole) * t);
    const double agv = (c.len - c.le) * t;
    // The shear path ends at the centre of the last hole, hence n - 0.5 holes. In the worked case
    // agv = 450, anv = 270 and ant = 168 mm², giving a block shear strength of 91 575 N.
    const double anv = agv - (n - 0.5) * hole * t;
    const double ant = (c.leh - hole / 2.0) * t;
    c.block = 0.75 * (std::min(0.6 * k_fu_plate * anv, 0.6 * k_fy_plate * agv) + k_fu_plate * ant);
    // The leg is five eighths of the plate, rounded up, but not below the minimum for its
    // thickness: a 6 mm plate takes 4 mm, a 10 mm plate takes 7.
    c.w = std::max(min_fillet_weld(t), std::ceil(5.0 * t / 8.0));
    c.weld = 2.0 * c.len * c.w * k_fillet_strength;
    // A net section can come out at zero or below when holes fill the plate. The floor keeps the
    // division valid and turns such a layout into a huge ratio, so it loses to any workable one.
    const double phi_rn = std::max(std::min({c.bolt, c.bearing, c.plate_shear, c.block, c.weld}), 1e-9);
    c.ratio = vu * 1000.0 / phi_rn;
}

}  // namespace

// Searches by bolt size, then bolt count, then plate thickness, and accepts the first layout with
// a ratio of at most 1. The result is thus the smallest bolt that works, not the lowest ratio. If
// none passes, the least overloaded layout is reported with a note.
ShearTabConnection design_shear_tab(const ConnSteelProps& beam, const BeamEnd& e, std::string support,
                                    const BoltStrength& bolts) {
    ShearTabConnection r;
    r.support = std::move(support);
    r.beam = e.beam;
    r.vu = e.vu;
    r.end = e.end;
    std::optional<TabTrial> best;
    bool found = false;
    if (sizes_valid(beam)) {
        // usable web depth between the flange fillets; the plate spans T/2 … T
        const double t_web = beam.h - 2.0 * beam.tf - 2.0 * std::max(beam.tf, 10.0);
        for (double db : k_tab_bolts) {
            // Three diameters rounded up to 5 mm: 16 gives 50, 20 gives 60, 22 gives 70 and 24
            // gives 75.
            const double s = 5.0 * std::ceil(3.0 * db / 5.0);
            const double le = 5.0 * std::ceil(std::max(1.5 * db, min_edge_distance(db)) / 5.0);
            const double leh = std::max(le, 38.0);
            // For a 16 mm bolt the limit is 9.6 mm, so the 6 and 8 mm plates are tried and 10 mm
            // is not.
            const double t_max = db / 2.0 + 1.6;  // the plate must be free to rotate
            for (std::size_t n = 2; n <= 12 && !found; ++n) {
                const double len = double(n - 1) * s + 2.0 * le;
                // Length grows with n, so a tab that is too long ends the count loop while one
                // that is too short moves on. With 262 mm of usable web and 16 mm bolts, two bolts
                // (100 mm) are too short, three to five (150 to 250) fit and six (300) are too
                // long.
                if (len > t_web + 1e-9) break;
                if (len < t_web / 2.0 - 1e-9) continue;
                for (double t : k_tab_plates) {
                    if (t > t_max) break;
                    TabTrial c;
                    c.db = db, c.s = s, c.le = le, c.leh = leh, c.t = t, c.len = len, c.n = n;
                    capacities(c, beam, bolts.fnv, e.vu);
                    if (c.ratio <= 1.0) {
                        best = c;
                        found = true;
                        break;
                    }
                    // Remembers the least overloaded trial across all bolt sizes, for use only if
                    // nothing passes.
                    if (!best || c.ratio < best->ratio) best = c;
                }
            }
            if (found) break;
        }
    }
    if (best) {
        const TabTrial& c = *best;
        r.bolt_d = c.db;
        r.bolts = c.n;
        r.pitch = c.s;
        r.edge = c.le;
        r.plate_t = c.t;
        r.plate_len = c.len;
        // Horizontal edge distance on both sides of the bolt line plus 10 mm: leh 38 gives a plate
        // 86 mm wide.
        r.plate_w = 2.0 * c.leh + 10.0;
        r.weld = c.w;
        r.phi_bolt = c.bolt / 1000.0;
        r.phi_bearing = c.bearing / 1000.0;
        r.phi_plate_shear = c.plate_shear / 1000.0;
        r.phi_block = c.block / 1000.0;
        r.phi_weld = c.weld / 1000.0;
        r.ratio = c.ratio;
        if (!found) r.note = k_tab_capacity_note;
    } else {
        // 9.9 is a fixed marker for no layout at all, either because the sizes are invalid or
        // because no bolt row fits the web. It is not a computed ratio.
        r.ratio = 9.9;
        r.note = sizes_valid(beam) ? k_tab_capacity_note : k_tab_invalid_note;
    }
    // an end modelled fixed away from a steel column needs a moment connection, which is not
    // designed here: the tab is kept for reference and the end is reported as not designed
    if (!e.pinned && e.mu > 0.001 && sizes_valid(beam)) {
        // This replaces any capacity note set above, while the tab's sizes and ratio stay in the
        // record.
        r.note = "Ujung dimodelkan jepit (Mu = " + fixed(e.mu, 1) +
                 " kNm) tetapi tidak menumpu pada kolom baja: modelkan sendi (release) atau rancang sambungan "
                 "momen khusus.";
        r.designed = false;
    }
    return r;
}

// ================================================================ four-bolt extended end plates
// Four-bolt unstiffened extended end plate (4E) of a steel I-beam to a steel column, SNI 7972
// ch. 6: bolts and plate from the yield lines, plate shear, bolt shear and bearing, column flange
// bending and web strength, continuity plates, the panel zone and the limits of Table 6.1.
namespace {

constexpr double k_end_e = 200000.0;  // MPa
constexpr double k_end_bolts[] = {16, 20, 22, 24, 27, 30, 36};
constexpr double k_end_plates[] = {16, 19, 20, 22, 25, 28, 30, 32, 36, 40, 45, 50};
constexpr double k_doublers[] = {6, 8, 10, 12, 16, 20};
constexpr const char* k_end_invalid_note =
    "Dimensi profil balok/kolom tidak valid (tinggi/lebar/tebal harus > 0): sambungan pelat ujung tidak dirancang";

// Beyond the table it returns 36, so the caller's tension ratio shows the shortfall: a required 40
// mm gives (40/36)² = 1.23.
double pick_bolt(double d) {
    for (double b : k_end_bolts)
        if (b >= d) return b;
    return 36.0;
}

// Limits of SNI 7972 Table 6.1: the test bounds and the printed bounds.
struct Limit {
    const char* name;
    double low, high;  // mm, outside is a violation
    const char* low_text;
    const char* high_text;
};
// The order must match the values array in design_end_plate. The static_assert there compares only
// the counts, so a swapped pair would compile and test the wrong dimension.
constexpr Limit k_limits[] = {
    {"tp", 12.5, 1e300, "13", "57"},     {"bp", 177.5, 273.5, "178", "273"},        {"g", 101.5, 152.5, "102", "152"},
    {"pf", 37.5, 114.5, "38", "114"},    {"d balok", 348.5, 1397.5, "349", "1397"}, {"tbf", 9.0, 19.5, "9.5", "19"},
    {"bbf", 151.5, 235.5, "152", "235"},
};

std::string joined(const std::vector<std::string>& items) {
    std::string s;
    for (const std::string& it : items) s += (s.empty() ? "" : "; ") + it;
    return s;
}

}  // namespace

// Works in a fixed order because each step feeds the next: forces give the bolt, the bolt gives
// its spacings, and those give the plate, which then enters the shear, bearing and column web
// checks. beam_length is in metres, and e carries kNm and kN.
EndPlateConnection design_end_plate(const ConnSteelProps& beam, double beam_length, const ConnSteelProps& column,
                                    std::size_t column_frame, const BeamEnd& e, bool seismic,
                                    const BoltStrength& bolts) {
    EndPlateConnection r;
    r.beam = e.beam;
    r.column = column_frame;
    r.end = e.end;
    r.capacity_design = seismic;
    // Returns before any formula divides by a thickness or takes a root of a size, but still
    // records the analysis forces.
    if (!sizes_valid(beam) || !sizes_valid(column)) {
        r.mf = e.mu;
        r.vu = e.vu;
        r.ratio = 9.9;
        r.prequalified = false;
        r.note = k_end_invalid_note;
        return r;
    }
    const double d = beam.h, bf = beam.b, tbf = beam.tf, fy = beam.fy;
    const double dc = column.h, bcf = column.b, twc = column.tw, tcf = column.tf, fyc = column.fy;
    // beam values
    const double sh = std::min(d / 2.0, 3.0 * bf);
    const double ry = fy <= 260.0 ? 1.5 : 1.1;
    // The strain-hardening factor is capped: fy 240 and fu 370 give 610/480 = 1.27, which becomes
    // 1.2.
    const double cpr = std::min((fy + beam.fu) / (2.0 * fy), 1.2);
    const double mpr = cpr * ry * fy * beam.zx;
    const double g1 = 5.0 * std::round(0.6 * bf / 5.0);
    // The clamps apply in order, and the last one wins. A 200 mm flange gives 120; a 150 mm flange
    // gives 90, then 102, then 100 from bf - 50; a 125 mm flange gets down to 75 and is lifted to
    // 90.
    const double g = std::max(std::min(std::min(std::max(g1, 102.0), 152.0), bf - 50.0), 90.0);
    const double bp = bf + 25.0;
    const double s = 0.5 * std::sqrt(bp * g);
    const double fyp = std::max(fy, 250.0), fup = std::max(beam.fu, 410.0);
    // Two fillets, one on each side of the web, sized to carry 0.6·fy·tw per millimetre of length.
    r.web_weld = std::max(min_fillet_weld(beam.tw), std::ceil(0.6 * fy * beam.tw / (2.0 * k_fillet_strength)));

    // 1. design forces: the analysis end, or the probable beam capacity with seismic detailing
    double mf = e.mu * 1e6, vf = e.vu * 1000.0;
    if (seismic) {
        // Clear length between the two hinges, not less than the beam depth, so a very short beam
        // does not make it zero or negative. A 6 m beam with dc 300 and sh 200 gives 5300 mm.
        const double lh = std::max(1000.0 * beam_length - dc - 2.0 * sh, d);
        // The shear of hinges at both ends is added to the analysis shear, and the moment is then
        // rebuilt from the hinge. The analysis moment e.mu has no part in this branch.
        vf = e.vu * 1000.0 + 2.0 * mpr / lh;
        mf = mpr + vf * sh;
    }
    r.mf = mf / 1e6;
    r.vu = vf / 1000.0;

    // 2. bolts; h0 + h1 does not depend on pf
    const double db_req = std::sqrt(2.0 * mf / (0.9 * std::numbers::pi * bolts.fnt * (2.0 * d - 2.0 * tbf)));
    const double db = pick_bolt(db_req);
    // Bolt plus 13 mm of clearance, rounded up to 5: a 20 mm bolt gives 35 and a 24 mm bolt gives
    // 40.
    const double pf = 5.0 * std::ceil((db + 13.0) / 5.0);
    const double le_min = min_edge_distance(db);
    const double de = 5.0 * std::ceil(std::max(1.5 * db, le_min) / 5.0);
    const double h0 = d - tbf / 2.0 + pf, h1 = d - 1.5 * tbf - pf;
    r.bolt_d_req = db_req;
    r.bolt_d = db;
    r.pf = pf;
    r.ext_edge = de;
    r.gauge = g;
    r.plate_b = bp;
    // Strength grows with bolt area, so the squared diameter ratio equals moment over capacity.
    // The plate flexure ratio is squared for the same reason, with thickness.
    r.ratio_bolt_tension = (db_req / db) * (db_req / db);

    // 3. end-plate thickness from the yield-line parameter Yp
    const double pfi = std::min(pf, s);
    const double yp = bp / 2.0 * (h1 * (1.0 / pfi + 1.0 / s) + h0 / pf - 0.5) + 2.0 / g * h1 * (pfi + s);
    const double tp_req = std::sqrt(1.11 * mf / (fyp * yp));
    // Start value for when the table, which ends at 50, is too thin. A required 60 mm then keeps
    // 55 and reports (60/55)² = 1.19.
    double tp = 55.0;
    for (double t : k_end_plates)
        if (t >= std::max(tp_req, 13.0)) {
            tp = t;
            break;
        }
    r.plate_t_req = tp_req;
    r.plate_t = tp;
    r.ratio_plate_flexure = (tp_req / tp) * (tp_req / tp);

    // 4. flange force
    const double ffu = mf / (d - tbf);

    // 5. end-plate shear yielding and rupture
    const double an = std::max((bp - 2.0 * (db + 3.0)) * tp, 1.0);
    r.ratio_plate_shear = std::max(ffu / 2.0 / (0.6 * fyp * bp * tp), ffu / 2.0 / (0.9 * 0.6 * fup * an));

    // 6. shear on the four compression-side bolts
    const double ab = std::numbers::pi * db * db / 4.0;
    r.ratio_bolt_shear = vf / (0.9 * 4.0 * bolts.fnv * ab);

    // 7. bearing and tear-out of those bolts (SNI 1729 J3.10)
    const double dh = db < 24.0 ? db + 2.0 : db + 3.0;
    // lci is the clear gap between holes across the beam flange, and lco runs from the outer hole
    // to the plate end. With pf 35, tbf 13 and a 20 mm bolt, lci = 70 + 13 - 22 = 61.
    const double lci = 2.0 * pf + tbf - dh, lco = de - dh / 2.0;
    const double plate_br = 2.0 * std::min(1.2 * lci * tp * fup, 2.4 * db * tp * fup) +
                            2.0 * std::min(1.2 * lco * tp * fup, 2.4 * db * tp * fup);
    // All four bolts use lci in the column flange, while the plate counts two inner and two outer
    // bolts.
    const double flange_br = 4.0 * std::min(1.2 * lci * tcf * column.fu, 2.4 * db * tcf * column.fu);
    r.ratio_bearing = vf / (0.9 * std::max(std::min(plate_br, flange_br), 1e-9));

    // 8. column flange bending, unstiffened
    const double c = 2.0 * pf + tbf;
    const double sc = 0.5 * std::sqrt(bcf * g);
    const double yc = bcf / 2.0 * (h1 / sc + h0 / sc) +
                      2.0 / g * (h1 * (sc + 0.75 * c) + h0 * (sc + 0.25 * c) + c * c / 2.0) + g / 2.0;
    // Required flange thickness squared over the actual one squared, the same form as the plate
    // flexure ratio.
    r.ratio_col_flange = 1.11 * mf / (fyc * yc) / (tcf * tcf);

    // 9. column web at the beam flanges: local yielding, compression buckling, crippling
    const double kc = tcf + 10.0;
    const double yielding = fyc * twc * (6.0 * kc + tbf + 2.0 * tp);
    // The floor of 1 mm keeps the divisor positive for a shallow column, where the flanges and the
    // 10 mm allowances would use up the depth.
    const double buckling = 0.75 * 24.0 * twc * twc * twc * std::sqrt(k_end_e * fyc) / std::max(dc - 2.0 * kc, 1.0);
    const double nb = tbf + 16.0 + 2.0 * tp;
    const double crippling = 0.75 * 0.80 * twc * twc * (1.0 + 3.0 * (nb / dc) * std::pow(twc / tcf, 1.5)) *
                             std::sqrt(k_end_e * fyc * tcf / twc);
    r.ratio_col_web = ffu / std::min({yielding, buckling, crippling});

    std::vector<std::string> notes{"Las sayap balok ke pelat ujung: las tumpul penetrasi penuh (CJP)"};
    // 10. continuity plates
    if (r.ratio_col_flange > 1.0 || r.ratio_col_web > 1.0) {
        r.stiffeners = true;
        const double ps = (c - tbf) / 2.0;
        const double ycs = bcf / 2.0 * (h1 * (1.0 / sc + 1.0 / ps) + h0 * (1.0 / sc + 1.0 / ps)) +
                           2.0 / g * (h1 * (sc + ps) + h0 * (sc + ps));
        r.ratio_col_flange = 1.11 * mf / (fyc * ycs) / (tcf * tcf);
        r.ratio_col_web = 0.0;
        notes.push_back("Pelat pengaku kolom (pelat kontinuitas) tebal ≥ " + fixed(std::ceil(tbf), 0) +
                        " mm pada level sayap balok");
        if (r.ratio_col_flange > 1.0)
            notes.push_back("sayap kolom tetap kurang tebal dengan pengaku — perbesar profil kolom");
    }
    // 11. panel zone with seismic detailing, I-section columns
    if (seismic && column.kind == ConnShape::ISection) {
        // The last factor is the contribution of the column flanges. A shortfall changes only
        // doubler_t and the notes, and does not enter r.ratio.
        const double rv = 0.6 * fyc * dc * twc * (1.0 + 3.0 * bcf * tcf * tcf / (d * dc * twc));
        if (ffu > rv) {
            // Web thickness needed for the excess alone. An excess of 500 000 N with fyc 250 and
            // dc 400 needs 8.3 mm, so the 10 mm plate is taken; 25 mm stands when the table is too
            // thin.
            const double t = (ffu - rv) / (0.6 * fyc * dc);
            r.doubler_t = 25.0;
            for (double dt : k_doublers)
                if (dt >= t) {
                    r.doubler_t = dt;
                    break;
                }
            notes.push_back("Zona panel: pelat pengganda (doubler) tebal " + fixed(r.doubler_t, 0) + " mm");
        }
    }
    // 12. the governing check
    r.ratio = std::max({r.ratio_bolt_tension, r.ratio_plate_flexure, r.ratio_plate_shear, r.ratio_bolt_shear,
                        r.ratio_bearing, r.ratio_col_flange, r.ratio_col_web});
    // 13. prequalification limits
    std::vector<std::string> items;
    // Same order as k_limits.
    const double values[] = {tp, bp, g, pf, d, tbf, bf};
    static_assert(sizeof(values) / sizeof(values[0]) == std::size(k_limits));
    for (std::size_t k = 0; k < std::size(k_limits); ++k) {
        const Limit& l = k_limits[k];
        if (values[k] < l.low || values[k] > l.high)
            items.push_back(std::string(l.name) + " = " + fixed(values[k], 0) + " mm (batas " + l.low_text + "–" +
                            l.high_text + ")");
    }
    // Side edge distance with half a millimetre of tolerance: bp 175 and g 100 leave 37.5 mm,
    // which still passes for a 30 mm bolt needing 38.
    if ((bp - g) / 2.0 < le_min - 0.5)
        items.push_back("jarak tepi baut (bp − g)/2 = " + fixed((bp - g) / 2.0, 0) + " mm < " + fixed(le_min, 0) +
                        " mm (SNI 1729 Tabel J3.4)");
    if (column.kind == ConnShape::Box) items.push_back("kolom profil kotak (prakualifikasi untuk kolom profil I)");
    // Prequalification is separate from strength. A violation leaves r.ratio unchanged, so a
    // connection can have a low ratio and still be outside the limits.
    r.prequalified = items.empty();
    r.violations = joined(items);
    // 14. notes
    if (!r.prequalified && seismic)
        notes.push_back("Di luar batas prakualifikasi SNI 7972 Tabel 6.1 — perlu kualifikasi/uji atau sambungan lain");
    r.note = joined(notes);
    return r;
}

// ================================================================ brace gussets
// Brace-to-gusset connection (SNI 1729 J2, J3, J4): pipe and box braces slotted over the gusset
// with four fillet welds, every other shape bolted in single shear; the gusset on its Whitmore
// section for yielding and buckling (K·L = 0.65·300 mm) and for block shear. Gusset Fy 250, Fu 410 MPa.
namespace {

constexpr double k_gusset_fy = 250.0, k_fu = 410.0, k_gusset_e = 200000.0;  // MPa, gusset
constexpr double k_gussets[] = {10, 12, 16, 20, 25, 30};
constexpr double k_gusset_bolts[] = {16, 20, 22, 24};
constexpr double k_kl = 0.65 * 300.0;  // mm
constexpr const char* k_analysis_note = "gaya desain = gaya batang analisa";
constexpr const char* k_gusset_capacity_note =
    "gaya desain = Ry·Fy·Ag (SRBKK, SNI 7860 F2.6c); sediakan ruang bebas 2tg pada pelat buhul agar bresing dapat "
    "menekuk (F2.6c)";
constexpr const char* k_gusset_invalid_note =
    "dimensi profil bresing tidak valid (tebal harus > 0) — sambungan tidak dirancang";

// A welded trial fills w and lw, and a bolted one fills db and n; the others stay zero. lc is the
// connection length in either case and drives the Whitmore width.
struct GussetTrial {
    double tg = 0, w = 0, lw = 0, db = 0, lc = 0, whitmore = 0;
    std::size_t n = 0;
    double conn = 0, yield = 0, buckling = 0, block = 0;  // N
    double ratio = 0;
};

// Whitmore yielding and buckling and block shear of one gusset (N); `added` widens the Whitmore section.
void gusset_strengths(GussetTrial& c, double added, bool bolted) {
    const double tg = c.tg;
    // The force spreads at 30° on each side over the connection length. With lc 100 and 100 added,
    // the width is 115.5 + 100 = 215.5 mm.
    c.whitmore = 2.0 * c.lc * std::tan(std::numbers::pi / 6.0) + added;
    c.yield = 0.9 * k_gusset_fy * c.whitmore * tg;
    // Radius of gyration of a flat plate is tg/√12. A 10 mm gusset has a slenderness of 67.5 and a
    // critical stress of about 196 MPa; a 30 mm one has 22.5, below 25, and keeps the full 250.
    const double lambda = k_kl / (tg / std::sqrt(12.0));
    double fcr = k_gusset_fy;
    if (lambda > 25.0) {
        const double fe = std::numbers::pi * std::numbers::pi * k_gusset_e / (lambda * lambda);
        fcr = lambda <= 4.71 * std::sqrt(k_gusset_e / k_gusset_fy) ? std::pow(0.658, k_gusset_fy / fe) * k_gusset_fy
                                                                   : 0.877 * fe;
    }
    c.buckling = 0.9 * fcr * c.whitmore * tg;
    const double agv = 2.0 * (c.lc + 40.0) * tg;
    // Two shear planes each lose n - 0.5 holes of db + 4 mm. A welded brace has no holes, so its
    // net area equals the gross.
    const double anv = bolted ? agv - 2.0 * (double(c.n) - 0.5) * (c.db + 4.0) * tg : agv;
    const double ant = (added + 60.0) * tg;
    c.block = 0.75 * (std::min(0.6 * k_fu * anv, 0.6 * k_gusset_fy * agv) + k_fu * ant);
}

bool positive(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v) && v > 0.0; });
}

}  // namespace

// Returns nothing when the frame is not a hot-rolled steel brace meeting a column or beam, or when
// no bolt group fits. Invalid sizes instead give a record with ratio 9.9 and a note, so the brace
// still appears in the results.
std::optional<GussetConnection> design_gusset(const Project& p, std::span<const std::vector<std::size_t>> at,
                                              std::size_t brace, std::span<const DesignSet> sets,
                                              const BoltStrength& bolts) {
    if (brace >= p.frames.size() || frame_role(p, brace) != Role::Bracing || !is_connection_steel(p, brace))
        return std::nullopt;
    const PFrame& fr = p.frames[brace];
    if (fr.i >= at.size() || fr.j >= at.size()) return std::nullopt;
    // it must meet a column or a beam
    bool framed = false;
    // A column or beam at either end is enough. A brace that meets only other braces is skipped.
    for (std::size_t joint : {fr.i, fr.j})
        for (std::size_t f : at[joint])
            if (f != brace) {
                const Role r = frame_role(p, f);
                framed = framed || r == Role::Column || r == Role::Beam;
            }
    if (!framed) return std::nullopt;
    const FrameSection& sec = p.sections[fr.section];
    const Material& mat = p.materials[sec.material];
    const double fy = std::max(mat.strength / 1000.0, 200.0);
    const double fu = mat.fu > 0.0 ? mat.fu / 1000.0 : std::min(1.5 * fy, fy + 170.0);
    // Bearing is rated on the weaker of brace and gusset steel, and 410 is the gusset's fu.
    const double fu_bearing = std::min(fu, 410.0);
    // Section area comes in m² and is converted to mm².
    const double ag = 1e6 * section_props(sec).a;
    if (!(ag > 0.0)) return std::nullopt;

    // welded braces: the smallest weld length and the width added to the Whitmore section
    bool welded = false, sizes_ok = true;
    // The 8 mm value serves bolted shapes that none of the branches below recognises. Pipes and
    // boxes keep it too, but their welded path does not read it.
    double first_dim = 0.0, added = 0.0, member_t = 8.0;
    if (const auto* x = std::get_if<shape::Pipe>(&sec.shape)) {
        welded = true, first_dim = x->d, added = x->d;
        sizes_ok = positive({x->d, x->t});
    } else if (const auto* x = std::get_if<shape::Box>(&sec.shape)) {
        // The depth h sets the shortest weld, and the width b across the slot widens the Whitmore
        // section.
        welded = true, first_dim = x->h, added = x->b;
        sizes_ok = positive({x->h, x->b, x->t});
    } else if (const auto* x = std::get_if<shape::IShape>(&sec.shape)) {
        member_t = x->tw;
    } else if (const auto* x = std::get_if<shape::Channel>(&sec.shape)) {
        member_t = x->tw;
    } else if (const auto* x = std::get_if<shape::Angle>(&sec.shape)) {
        member_t = x->t;
    }
    sizes_ok = sizes_ok && positive({member_t});

    // 1. design force: the analysis force, or the expected brace yield force of an SRBKK
    GussetConnection r;
    r.brace = brace;
    r.welded = welded;
    double pu = 0.0;
    for (const DesignSet& s : sets) {
        if (!s.set) continue;
        for (const SetHalf& t : {s.min(), s.max()})
            for (const fea::Six& f : stations_of(t, brace)) pu = std::max(pu, std::abs(f[0]));
    }
    r.note = k_analysis_note;
    // The expected yield force replaces the analysis force even when it is smaller. For fy 240 and
    // 2000 mm² it is 1.5·240·2000/1000 = 720 kN.
    if (special_frame(p.design) && p.seismic.enabled) {
        const double ry = fy <= 260.0 ? 1.5 : 1.1;
        pu = ry * fy * ag / 1000.0;
        r.capacity_force = true;
        r.note = k_gusset_capacity_note;
    }
    r.pu = pu;
    // Tested only after the force is known, so the rejected record still carries pu and its force
    // note.
    if (!sizes_ok) {
        r.ratio = 9.9;
        r.note += "; ";
        r.note += k_gusset_invalid_note;
        return r;
    }

    // 2. the gusset thicknesses in turn
    std::optional<GussetTrial> best;
    // Thin to thick, stopping at the first that passes. Weld size and bolt count are worked out
    // again for each thickness, since both can depend on tg.
    for (double tg : k_gussets) {
        GussetTrial c;
        c.tg = tg;
        if (welded) {
            // For the thicknesses in the table this gives a 6 mm leg up to 16 mm and 8 mm from 20
            // mm.
            c.w = std::max(std::min(tg <= 19.0 ? 6.0 : 8.0, tg - 2.0), 5.0);
            const double per_mm = 4.0 * c.w * k_fillet_strength;
            // The weld is lengthened to suit the force, in steps of 10 mm, so it does not govern.
            // A longer weld also widens the Whitmore section through lc.
            c.lw = std::max(10.0 * std::ceil(pu * 1000.0 / per_mm / 10.0), first_dim);
            c.conn = per_mm * c.lw;
            c.lc = c.lw;
            gusset_strengths(c, added, false);
        } else {
            const double t = std::min(member_t, tg);
            bool fits = false;
            // Takes the smallest bolt that needs ten or fewer. With fnv 372, a 6 mm ply and fu
            // 370, 600 kN needs eleven 16 mm bolts, so 20 mm is tried and eight suffice.
            for (double db : k_gusset_bolts) {
                const double rn =
                    std::min(0.75 * bolts.fnv * std::numbers::pi * db * db / 4.0, 0.75 * 2.4 * db * t * fu_bearing);
                const double n = std::ceil(pu * 1000.0 / rn);  // bounded below before it becomes a count
                // The negated test also turns away NaN and infinity, which could not be converted
                // to an integer count.
                if (!(n <= 10.0)) continue;
                c.db = db;
                // At least two bolts even at zero force, which also keeps lc below from becoming
                // zero.
                c.n = std::max<std::size_t>(std::size_t(n), 2);
                c.conn = double(c.n) * rn;
                fits = true;
                break;
            }
            // A thicker gusset may still work, because bearing uses the thinner of brace and
            // gusset.
            if (!fits) continue;
            c.lc = double(c.n - 1) * 3.0 * c.db;
            gusset_strengths(c, 0.0, true);
        }
        c.ratio = pu / std::max(std::min({c.conn, c.yield, c.buckling, c.block}) / 1000.0, 1e-9);
        if (c.ratio <= 1.0) {
            best = c;
            break;
        }
        if (!best || c.ratio < best->ratio) best = c;
    }
    // 4. a bolted brace no thickness takes in ten bolts
    if (!best) return std::nullopt;
    // 3. the record
    const GussetTrial& c = *best;
    r.bolts = c.n;
    r.bolt_d = c.db;
    r.weld = c.w;
    r.weld_len = c.lw;
    r.tg = c.tg;
    r.whitmore = c.whitmore;
    r.phi_conn = c.conn / 1000.0;
    r.phi_whitmore = c.yield / 1000.0;
    r.phi_buckling = c.buckling / 1000.0;
    r.phi_block = c.block / 1000.0;
    r.ratio = c.ratio;
    return r;
}

// ================================================================ seismic steel provisions (SNI 7860)
// SNI 7860:2020 rows of the steel seismic force-resisting system: width-to-thickness limits of
// Table D1.1 (λhd for ductility 2, λmd for 1), brace slenderness F2.5a, and the strong-column–
// weak-beam ratio E3.4a at every joint below a steel column (ductility 2 only). Report only.
namespace {

constexpr double k_seismic_e = 200000.0;  // MPa
constexpr const char* k_d11 = "SNI 7860 Tabel D1.1";

double ry_of(double fy) { return fy <= 260.0 ? 1.5 : 1.1; }

// Coefficients of one ductility class. The two web branches nearly meet at Ca = 0.114: for the
// high class they give 2.265ρ and 2.258ρ.
struct Limits {
    const char* label;
    double flange, web_low_a, web_low_b, web_high_a, web_high_b, pipe, box;
};
// D1.1: flange c·ρ; web, Ca ≤ 0.114, a·ρ·(1 − b·Ca); Ca > 0.114, a·ρ·(b − Ca) ≥ 1.57ρ; pipe c·E/(Ry·fy); box c·ρ
constexpr Limits k_high{"λhd", 0.32, 2.57, 1.04, 0.88, 2.68, 0.053, 0.65};
constexpr Limits k_moderate{"λmd", 0.40, 3.96, 3.04, 1.29, 2.12, 0.062, 1.18};

// Equality passes, which suits checks where smaller is better. joint_row fills its own record
// because its test runs the other way.
SeismicSteelCheck row(std::string title, const char* clause, std::size_t frame, double value, double limit) {
    return {std::move(title), clause, frame, value, limit, value <= limit};
}

// Needs a frame that has passed is_connection_steel, since section and material are indexed
// unchecked. For fy 240, ρ = √(200000/360) = 23.6, so the high-class flange limit is about 7.5.
void member_rows(const Project& p, std::size_t f, const Limits& l, std::span<const DesignSet> sets,
                 std::vector<SeismicSteelCheck>& out) {
    const FrameSection& sec = p.sections[p.frames[f].section];
    const double fy = std::max(p.materials[sec.material].strength / 1000.0, 200.0);
    const double ry = ry_of(fy);
    const double rho = std::sqrt(k_seismic_e / (ry * fy));
    const Role role = frame_role(p, f);
    const std::string label = l.label;
    // I-shaped braces skip the width rows and get only the slenderness row at the end. Pipes and
    // boxes are checked in every role.
    if (const auto* i = std::get_if<shape::IShape>(&sec.shape); i && role != Role::Bracing) {
        const char* kind = role == Role::Column ? "kolom" : "balok";
        out.push_back(row(label + " sayap bf/2tf (" + kind + ")", k_d11, f, i->bf / (2.0 * i->tf), l.flange * rho));
        const double hw = i->h - 2.0 * i->tf;
        const double area = hw * i->tw + 2.0 * i->bf * i->tf;
        // Axial load as a share of the yield capacity: 500 kN on 10 000 mm² at fy 240 gives 0.231,
        // which selects the second web formula.
        const double ca = largest_compression(sets, f) * 1000.0 / (0.9 * fy * area);
        const double limit = ca <= 0.114 ? l.web_low_a * rho * (1.0 - l.web_low_b * ca)
                                         : std::max(l.web_high_a * rho * (l.web_high_b - ca), 1.57 * rho);
        out.push_back(
            row(label + " badan h/tw (" + kind + ", Ca = " + fixed(ca, 3) + ")", k_d11, f, hw / i->tw, limit));
    } else if (const auto* x = std::get_if<shape::Pipe>(&sec.shape)) {
        out.push_back(row(label + " pipa D/t", k_d11, f, x->d / x->t, l.pipe * k_seismic_e / (ry * fy)));
    } else if (const auto* x = std::get_if<shape::Box>(&sec.shape)) {
        // Three wall thicknesses come off the larger side to leave the flat width: a 200 mm box
        // with 8 mm walls gives 176/8 = 22.
        out.push_back(row(label + " dinding profil kotak b/t", k_d11, f, (std::max(x->h, x->b) - 3.0 * x->t) / x->t,
                          l.box * rho));
    }
    if (role == Role::Bracing) {
        // K = 1 over the joint-to-joint length
        const SectionProps sp = section_props(sec);
        // The weaker axis governs. Both length and radius are in metres, and the floors keep an
        // empty section from dividing by zero.
        const double r = std::max(std::sqrt(std::min(sp.i22, sp.i33) / std::max(sp.a, 1e-12)), 1e-9);
        out.push_back(row("Kelangsingan bresing KL/r", "SNI 7860 F2.5a", f, frame_length(p, f) / r, 200.0));
    }
}

// ΣM*pc/ΣM*pb at one joint, none when the joint does not qualify.
std::optional<SeismicSteelCheck> joint_row(const Project& p, std::span<const std::size_t> at, std::size_t joint,
                                           std::span<const DesignSet> sets) {
    // 1. the steel I and box columns
    std::vector<std::pair<std::size_t, ConnSteelProps>> cols;
    for (std::size_t c : columns_at_joint(p, at))
        if (auto cp = steel_connection_props(p, c)) cols.emplace_back(c, *cp);
    if (cols.empty()) return std::nullopt;
    // 2. a column must continue above the joint
    const double z = p.joints[joint].pos.z;
    // One column reaching higher than the joint is enough, so the roof level yields no row.
    const bool above = std::any_of(cols.begin(), cols.end(), [&](const auto& c) {
        const PFrame& fr = p.frames[c.first];
        return std::max(p.joints[fr.i].pos.z, p.joints[fr.j].pos.z) > z + 1e-6;
    });
    if (!above) return std::nullopt;
    // 3. the steel beams framing in with a moment
    std::vector<std::pair<std::size_t, ConnSteelProps>> beams;
    for (std::size_t f : at) {
        if (frame_role(p, f) != Role::Beam) continue;
        const PFrame& fr = p.frames[f];
        // Only a release at this joint matters; one at the beam's far end does not remove it from
        // the sum.
        if ((fr.i == joint && fr.release_i) || (fr.j == joint && fr.release_j)) continue;
        if (auto bp = steel_connection_props(p, f)) beams.emplace_back(f, *bp);
    }
    if (beams.empty()) return std::nullopt;
    // 4.–5. column strength less the axial load, the deepest column
    double sum_pc = 0.0, dc = 0.0;
    for (const auto& [c, s] : cols) {
        const double puc = largest_compression(sets, c);
        // Axial stress lowers the yield stress left for bending, and a column loaded past yield
        // adds zero instead of a negative share. With fy 250 and 500 kN on 10 000 mm², 200 MPa
        // remain.
        sum_pc += s.zx * std::max(s.fy - 1000.0 * puc / s.area, 0.0);
        dc = std::max(dc, s.h);
    }
    // 6.–7. probable beam moments at the column centre, the two largest
    std::vector<double> mpb;
    for (const auto& [b, s] : beams) {
        const double sh = std::min(s.h / 2.0, 3.0 * s.b);
        const double mpr = 1.1 * ry_of(s.fy) * s.fy * s.zx;
        const double lh = std::max(1000.0 * frame_length(p, b) - dc - 2.0 * sh, s.h);
        const double vpr = 2.0 * mpr / lh;
        // Carries the hinge moment to the column centre. With mpr 396 kNm, lh 5200, sh 200 and dc
        // 400, the hinge shear of 152 kN over 400 mm adds 61, giving 457 kNm.
        mpb.push_back(mpr + vpr * (sh + dc / 2.0));
    }
    std::sort(mpb.begin(), mpb.end(), std::greater<>());
    // The two largest are summed whatever the beams' directions, and a joint with one beam uses
    // that beam alone.
    const double sum_pb = std::max(mpb[0] + (mpb.size() > 1 ? mpb[1] : 0.0), 1e-9);
    // 8. the row; equal fails
    SeismicSteelCheck r;
    r.title = "Kolom kuat–balok lemah ΣM*pc/ΣM*pb di joint " + std::to_string(joint + 1);
    r.clause = "SNI 7860 E3.4a";
    // The row is tied to the first steel column in the joint's list, though the sums cover all of
    // them.
    r.element = cols.front().first;
    r.value = sum_pc / sum_pb;
    r.limit = 1.0;
    r.ok = r.value > 1.0;
    return r;
}

}  // namespace

// Returns no rows at k_srpmb or with seismic loading off, so an empty result does not mean that
// members were checked and passed.
std::vector<SeismicSteelCheck> check_seismic_steel(const Project& p, std::span<const std::vector<std::size_t>> at,
                                                   std::span<const DesignSet> sets) {
    std::vector<SeismicSteelCheck> out;
    if (ductility_level(p.design) == k_srpmb || !p.seismic.enabled) return out;
    const Limits& l = special_frame(p.design) ? k_high : k_moderate;
    // 1. member rows
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        // These checks let member_rows index the section and material, and measure the frame
        // between two existing joints.
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size() || !is_connection_steel(p, f)) continue;
        member_rows(p, f, l, sets, out);
    }
    // 2. strong column–weak beam, highly ductile systems only
    if (special_frame(p.design))
        for (std::size_t j = 0; j < p.joints.size() && j < at.size(); ++j)
            if (auto r = joint_row(p, at[j], j, sets)) out.push_back(std::move(*r));
    return out;
}

}  // namespace tavik
