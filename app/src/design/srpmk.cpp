/*
 * Checks concrete frames for special seismic detailing and writes the results back into the design
 * records. check_srpmk first records bar lengths per section, then, for special frames with
 * seismic result sets, compares column and beam strengths at the joints, adds column bars where
 * columns are too weak and repeats until no bar is added or the pass limit is met. Each pass
 * rebuilds the strength curves from the current bars. The curves left by the last pass feed the
 * capacity shear and hoop sizing, so that step must follow the joint loop. DesignResults is the
 * shared state, updated in place.
 */
#include "design/srpmk.hpp"
#include "design/ductility.hpp"

#include "base/format.hpp"
#include "design/rcbeam.hpp"
#include "design/rccolumn.hpp"
#include "project/combo_terms.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace tavik {

namespace {

// Marks a frame without a context or beam record. The largest size_t cannot clash with a real
// index, but it must be tested for before it is used as one.
constexpr std::size_t k_none = std::numeric_limits<std::size_t>::max();
// Bounds the joint loop. At four bars a pass, a column gains at most 32 bars.
constexpr int k_max_passes = 8;

double bar_area(double d) { return std::numbers::pi * d * d / 4.0; }

// Concrete strength in MPa; the stored value is divided by 1000, so 30000 gives 30. An index out
// of range gives 0, which beam_zone_mpr and bar_development take as no strength.
double material_fc(const Project& p, std::size_t section) {
    if (section >= p.sections.size()) return 0.0;
    const std::size_t m = p.sections[section].material;
    return m < p.materials.size() ? p.materials[m].strength / 1000.0 : 0.0;
}

void append_note(std::string& note, const std::string& text) { note += text; }

// One column record with its bars, read through strength curves built once per pass.
struct ColumnContext {
    std::size_t column = 0;  // index into DesignResults::columns
    // Bar centre coordinates, index for index: us run along the depth h and vs along the width b,
    // so each list goes with the curve of its own bending direction.
    std::vector<double> us, vs;
    double ab = 0.0, fc = 0.0;
    StrengthCurve nominal_x;  // depth h, u list
    StrengthCurve nominal_y;  // depth b, v list
};

struct Contexts {
    std::vector<ColumnContext> list;
    std::vector<std::size_t> of_frame;  // context per frame, k_none without one
};

// Builds the curves from the bars now in d. A context is a snapshot: once n_bars changes it is
// stale, and the whole set has to be built again before any strength is read.
Contexts build_contexts(const Project& p, const DesignResults& d) {
    Contexts out;
    out.of_frame.assign(p.frames.size(), k_none);
    const double fy = p.design.fy_main;
    for (std::size_t k = 0; k < d.columns.size(); ++k) {
        const ColumnDesign& c = d.columns[k];
        // Records that point at a missing section or frame are left out here, so later steps may
        // index both without testing again.
        if (c.section >= p.sections.size() || c.frame >= p.frames.size()) continue;
        const std::size_t m = p.sections[c.section].material;
        if (m >= p.materials.size() || p.materials[m].kind == MaterialKind::Steel) continue;
        // a record refused for bad input has no bars
        if (c.n_bars == 0 || !(c.b > 0.0) || !(c.h > 0.0)) continue;
        ColumnContext x;
        x.column = k;
        x.fc = p.materials[m].strength / 1000.0;
        x.ab = bar_area(c.bar_d);
        // The third argument is the distance from the concrete face to the bar centre: cover 40,
        // tie 10 and a 19 mm bar give 59.5 mm.
        for (const auto& [u, v] :
             rect_bar_positions(c.b, c.h, p.design.cover_column + c.tie_d + c.bar_d / 2.0, c.n_bars)) {
            x.us.push_back(u);
            x.vs.push_back(v);
        }
        x.nominal_x = rect_strength_curve(c.h, c.b, x.us, x.ab, x.fc, fy, true);
        x.nominal_y = rect_strength_curve(c.b, c.h, x.vs, x.ab, x.fc, fy, true);
        // The first record of a frame serves the joint checks. Further records of the same frame
        // still enter the list and get their own hoops and shear.
        if (out.of_frame[c.frame] == k_none) out.of_frame[c.frame] = out.list.size();
        out.list.push_back(std::move(x));
    }
    return out;
}

// Columns and beams of every joint by the section roles (§18.7.3.2 counts the members framing in).
struct JointMembers {
    std::vector<std::size_t> columns;
    std::vector<std::size_t> beams_x, beams_y;
};

// Sorts each frame once by geometry and role, then deals the frames out to their joints. The order
// of at_joint is kept, and check_joint relies on it when it pairs beams by even and odd position.
std::vector<JointMembers> joint_members(const DesignPass& dp) {
    const Project& p = dp.p;
    std::vector<JointMembers> out(dp.at_joint.size());
    std::vector<char> kind(p.frames.size(), 0);  // 0 neither, 1 column, 2 beam along X, 3 beam along Y
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        // Skipped frames keep kind 0 and so join no list, which also keeps bad joint or section
        // indices out of the geometry below.
        if (fr.truss || fr.section >= p.sections.size() || fr.i >= p.joints.size() || fr.j >= p.joints.size()) continue;
        const Role role = p.sections[fr.section].role;
        const auto [vertical, slope] = is_vertical(p, f);
        // Role Auto is settled by geometry: vertical means column, a slope under 0.2 means beam. A
        // vertical frame with role Beam or an inclined one with role Column counts as neither.
        if (vertical && (role == Role::Column || role == Role::Auto))
            kind[f] = 1;
        else if (!vertical && slope < 0.2 && (role == Role::Beam || role == Role::Auto)) {
            const Vec3 d = p.joints[fr.j].pos - p.joints[fr.i].pos;
            // The larger plan component decides the direction; a beam at exactly 45° goes to Y
            // because the comparison is strict.
            kind[f] = std::abs(d.x) > std::abs(d.y) ? 2 : 3;
        }
    }
    for (std::size_t j = 0; j < dp.at_joint.size(); ++j)
        for (const std::size_t f : dp.at_joint[j]) {
            if (kind[f] == 1)
                out[j].columns.push_back(f);
            else if (kind[f] == 2)
                out[j].beams_x.push_back(f);
            else if (kind[f] == 3)
                out[j].beams_y.push_back(f);
        }
    return out;
}

// Step 3: the design combinations that hold a quake case or a spectral term, as result sets.
std::vector<const fea::ResultSet*> seismic_sets(const Project& p, std::span<const fea::ResultSet> all) {
    // The pointers refer into `all`, so its storage must outlive the returned list. A combination
    // without a result set of its name is passed over.
    std::vector<const fea::ResultSet*> out;
    for (const PCombo& c : p.combos)
        if (c.design && c.kind == ComboType::Linear && combo_has_lateral(p, c, false))
            if (const fea::ResultSet* s = fea::find_result(all, c.name)) out.push_back(s);
    return out;
}

// Zone 0 lies at end i and zone 2 at end j. The joint must be one of the two ends, since anything
// other than i reads as end j.
std::size_t zone_at(const PFrame& fr, std::size_t joint) { return fr.i == joint ? 0 : 2; }

// Bundle of borrowed references for the joint functions; it owns nothing and must not outlive the
// objects it was built from.
struct JointInputs {
    const DesignPass& dp;
    const DesignResults& d;
    const Contexts& ctx;
    const std::vector<const fea::ResultSet*>& sets;
    const std::vector<std::size_t>& beam_of_frame;  // BeamDesign per frame, k_none without one
};

// Step 6.1: the smallest nominal moment strength of one column over the seismic sets.
double column_mnc(const JointInputs& in, std::size_t f, std::size_t joint, bool dir_x) {
    // The frame must have a context: check_joint tests of_frame against k_none before calling.
    const ColumnContext& x = in.ctx.list[in.ctx.of_frame[f]];
    const StrengthCurve& curve = dir_x ? x.nominal_x : x.nominal_y;
    const bool last = in.dp.p.frames[f].i != joint;
    // Infinity stays in place when no station yields a finite moment, and check_joint then leaves
    // this column out of the sum.
    double mnc = std::numeric_limits<double>::infinity();
    for (const fea::ResultSet* s : in.sets)
        for (const fea::Results* t : fea::bound_tables(*s)) {
            const auto& st = stations_of(*t, f);
            if (st.empty()) continue;
            // Only the station at the joint's own end counts. The sign flips because the curve
            // takes compression as positive while station forces have it negative.
            const double pu = -(last ? st.back() : st.front())[0];
            const double m = curve_moment_at(curve, pu);
            if (std::isfinite(m)) mnc = std::min(mnc, m);
        }
    return mnc;
}

// Checks one joint for beams along one axis. Columns without a context and beams without a design
// record add nothing; the result is empty when the beams have no strength to compare with.
std::optional<JointCheck> check_joint(const JointInputs& in, std::size_t joint, const JointMembers& jm, bool dir_x) {
    const Project& p = in.dp.p;
    const std::vector<std::size_t>& beams = dir_x ? jm.beams_x : jm.beams_y;
    const double fy = p.design.fy_main;
    JointCheck r;
    r.joint = joint;
    r.beam_dir = dir_x ? 'X' : 'Y';
    // 6.1 columns
    for (const std::size_t f : jm.columns)
        if (in.ctx.of_frame[f] != k_none) {
            const double m = column_mnc(in, f, joint, dir_x);
            if (std::isfinite(m)) r.sum_mnc += m;
        }
    // 6.2 beams: both sway senses, top steel at even positions against bottom at odd ones
    double mn[2] = {0.0, 0.0}, mpr[2] = {0.0, 0.0}, tension = 0.0, widest = 0.0;
    // Two beams in line bend in opposite senses as the frame sways, one pulling on its top steel
    // and the other on its bottom. Index 0 takes top of the first plus bottom of the second, index
    // 1 the reverse, and the larger sum governs.
    for (std::size_t k = 0; k < beams.size(); ++k) {
        const std::size_t bi = in.beam_of_frame[beams[k]];
        if (bi == k_none) continue;
        const BeamDesign& b = in.d.beams[bi];
        const std::size_t z = zone_at(p.frames[beams[k]], joint);
        // Strengths at fy feed the strong-column ratio; those at 1.25·fy below feed the joint
        // shear, where steel overstrength raises the demand.
        const double mt = beam_zone_mpr(p, b, z, true, fy).first, mb = beam_zone_mpr(p, b, z, false, fy).first;
        const double pt = beam_zone_mpr(p, b, z, true, 1.25 * fy).first;
        const double pb = beam_zone_mpr(p, b, z, false, 1.25 * fy).first;
        const bool even = k % 2 == 0;
        mn[0] += even ? mt : mb;
        mn[1] += even ? mb : mt;
        mpr[0] += even ? pt : pb;
        mpr[1] += even ? pb : pt;
        // The larger steel area of the two faces gives each beam's pull in kN: 1500 mm² at
        // 1.25·420 MPa is 787.5 kN.
        if (z < b.zones.size()) tension += 1.25 * fy * std::max(b.zones[z].as_top, b.zones[z].as_bot) / 1000.0;
        widest = std::max(widest, b.b);
    }
    r.sum_mnb = std::max(mn[0], mn[1]);
    // Leaves before the ratio further down divides by this sum.
    if (!(r.sum_mnb > 0.0)) return std::nullopt;
    const double sum_mpr = std::max(mpr[0], mpr[1]);
    // 6.3 joint shear strength (§18.8.4.1, φ = 0.85)
    double sq = 5.0, bc = 0.0, hc = 0.0;
    // Joint size and concrete come from the first column that has a context; width and depth swap
    // with the beam direction so that hc lies along the beams.
    for (const std::size_t f : jm.columns)
        if (in.ctx.of_frame[f] != k_none) {
            const ColumnContext& x = in.ctx.list[in.ctx.of_frame[f]];
            const ColumnDesign& c = in.d.columns[x.column];
            sq = std::sqrt(x.fc);
            bc = dir_x ? c.b : c.h;
            hc = dir_x ? c.h : c.b;
            break;
        }
    // The effective width is the widest beam plus the column depth, but no more than the column
    // width. A 500 × 500 column with a 300 mm beam gives min(500, 800)·500 = 250000 mm².
    const double aj = std::min(bc, widest + hc) * hc;
    const std::size_t n = jm.beams_x.size() + jm.beams_y.size();
    double factor = 0.85;
    r.joint_type = "Sudut/lainnya";
    // Beams of both axes count towards the type. Two beams make an exterior joint only if both run
    // along the checked axis; a corner with one beam each way keeps 0.85. The factors already hold
    // φ: 1.445 = 0.85·1.7 and 1.02 = 0.85·1.2. With fc' 30 and the area above, an interior joint
    // has 1.445·5.477·250 = 1979 kN.
    if (n > 3) {
        r.joint_type = "Interior";
        factor = 1.445;
    } else if (n == 3 || (n == 2 && beams.size() == 2)) {
        r.joint_type = "Eksterior";
        factor = 1.02;
    }
    r.phi_vn = factor * sq * aj / 1000.0;
    // 6.4 demand: beam tension at 1.25·fy less the column shear
    double lc = 1.0;
    // The longest column at the joint, in metres and not under 1, gives the smallest relief by
    // column shear.
    for (const std::size_t f : jm.columns) lc = std::max(lc, frame_length(p, f));
    r.vj = std::max(tension - sum_mpr / lc, 0.0);
    r.shear_ratio = r.phi_vn > 0.0 ? r.vj / r.phi_vn : 0.0;
    r.scwb_ratio = r.sum_mnc / r.sum_mnb;
    if (r.scwb_ratio < 1.2) r.note = "SCWB < 1,2 → perbesar kolom / kurangi tulangan balok";
    return r;
}

// Each axis with beams is checked by itself, so one joint can yield two records, and both count
// when failing directions are totalled.
std::vector<JointCheck> evaluate_joints(const JointInputs& in, const std::vector<JointMembers>& members) {
    std::vector<JointCheck> out;
    for (std::size_t j = 0; j < members.size(); ++j) {
        const JointMembers& jm = members[j];
        if (jm.columns.empty()) continue;
        for (const bool dir_x : {true, false}) {
            if ((dir_x ? jm.beams_x : jm.beams_y).empty()) continue;
            if (auto r = check_joint(in, j, jm, dir_x)) out.push_back(std::move(*r));
        }
    }
    return out;
}

bool ends_at(const PFrame& fr, std::size_t joint) { return fr.i == joint || fr.j == joint; }

// Step 7.1: four more bars in the columns of failing joints, within 4 % and the clear spacing.
bool strengthen_columns(const Project& p, const std::vector<JointCheck>& records, DesignResults& d) {
    // A column may meet several failing records in one pass, at both ends or along both axes; the
    // flag keeps it to four new bars per pass.
    std::vector<bool> done(d.columns.size(), false);
    bool any = false;
    for (const JointCheck& r : records) {
        if (!(r.scwb_ratio < 1.2)) continue;
        for (std::size_t k = 0; k < d.columns.size(); ++k) {
            ColumnDesign& c = d.columns[k];
            if (done[k] || c.frame >= p.frames.size() || !ends_at(p.frames[c.frame], r.joint) || c.n_bars == 0)
                continue;
            // Four more bars put one more on each side. In a 400 mm square column with 19 mm bars,
            // cover 40 and ties 10, 281 mm is shared by n/4 gaps: 12 bars leave 74.7 mm clear, 16
            // leave 51.3 and 20 only 37.2, below the 40 mm needed, so the column stops at 16.
            const std::uint32_t n = c.n_bars + 4;
            const double rho = n * bar_area(c.bar_d) / (c.b * c.h);
            const double clear =
                (std::min(c.b, c.h) - 2.0 * (c.bar_d / 2.0 + c.tie_d + p.design.cover_column)) / double(n / 4) -
                c.bar_d;
            // The negated comparisons also refuse NaN, so a column with unusable dimensions keeps
            // its bars.
            if (!(rho <= 0.04) || !(clear >= std::max(1.5 * c.bar_d, 40.0))) continue;  // §18.7.4.1, §25.2.3
            c.n_bars = n;
            c.rho = rho;
            done[k] = true;
            any = true;
            if (c.note.find("SCWB:") == std::string::npos) append_note(c.note, " SCWB: tulangan ditambah");
        }
    }
    return any;
}

// Step 9.2: the probable moment of a column, the smaller over both axes, fy raised to 1.25·fy.
double column_mpr(const Project& p, const ColumnDesign& c, const ColumnContext& x) {
    const double fy = 1.25 * p.design.fy_main;
    const StrengthCurve cx = rect_strength_curve(c.h, c.b, x.us, x.ab, x.fc, fy, true);
    const StrengthCurve cy = rect_strength_curve(c.b, c.h, x.vs, x.ab, x.fc, fy, true);
    double best[2] = {0.0, 0.0};
    // Scans 41 axial loads from zero to the curve's peak load and keeps the largest moment about
    // each axis, so the result does not hang on the axial load of any one combination.
    for (int k = 0; k <= 40; ++k) {
        best[0] = std::max(best[0], curve_moment_at(cx, k * cx.p_max / 40.0));
        best[1] = std::max(best[1], curve_moment_at(cy, k * cx.p_max / 40.0));
    }
    return std::min(best[0], best[1]);
}

}  // namespace

std::pair<double, double> beam_zone_mpr(const Project& p, const BeamDesign& beam, std::size_t zone, bool top,
                                        double f) {
    // Zeros let the callers add up beams without testing each one for a missing zone, width or
    // concrete strength.
    if (zone >= beam.zones.size() || !(beam.b > 0.0)) return {0.0, 0.0};
    const double fc = material_fc(p, beam.section);
    if (!(fc > 0.0)) return {0.0, 0.0};
    const double as = top ? beam.zones[zone].as_top : beam.zones[zone].as_bot;
    const double d = beam.h - p.design.cover_beam - beam.stirrup_d - beam.bar_d / 2.0;
    const double t = as * f;  // N
    // t/(1.7·fc'·b) is half the depth of the stress block. With 1500 mm² at 525 MPa, b 300, fc' 30
    // and d 539, t is 787500 N and the arm 539 − 51.5 = 487.5 mm, giving 383.9 kN·m.
    return {t * (d - t / (1.7 * fc * beam.b)) / 1e6, t / 1000.0};
}

// Bar 19, fc' 25 and fy 420 give 0.24·420/5·19 = 383 mm, above both minimums (152 and 150). The
// root stops at 8.3, so concrete beyond about 69 MPa shortens nothing further.
double hook_length(double db, double fc, double fy, const HookFactors& f) {
    const double sq = std::min(std::sqrt(std::max(fc, 0.0)), 8.3);
    if (!(sq > 0.0) || !(f.lambda > 0.0)) return 0.0;
    return std::max({0.24 * fy * f.psi_e * f.psi_c * f.psi_r / (f.lambda * sq) * db, 8.0 * db, 150.0});
}

// For the same bar, 420·19/(5.4·5) = 296 mm.
double special_hook_length(double db, double fc, double fy) {
    const double sq = std::min(std::sqrt(std::max(fc, 0.0)), 8.3);
    if (!(sq > 0.0)) return 0.0;
    return std::max({fy * db / (5.4 * sq), 8.0 * db, 150.0});
}

// Without concrete strength the record comes back early with its identity filled in and its
// lengths untouched. Example for a 19 mm beam bar, fc' 25, fy 420: 0.8·420·19/(1.65·5) = 774 mm,
// times 1.3 for top bars gives ld = 1006 mm, times 1.3 again a lap of 1308 mm.
BarDevelopment bar_development(bool beam, std::size_t section, double db, double fc, double fy, bool special) {
    BarDevelopment r;
    r.member = beam ? "Balok" : "Kolom";
    r.section = section;
    r.db = db;
    r.fc = fc;
    const double sq = std::min(std::sqrt(std::max(fc, 0.0)), 8.3);  // §25.4.1.4
    if (!(sq > 0.0)) return r;
    const double psi_s = db <= 19.0 ? 0.8 : 1.0;
    // §25.4.2.3 with (cb + Ktr)/db = 1.5; ψt = 1.3 for the top bars of beams
    const double straight = psi_s * fy * db / (1.1 * 1.5 * sq);
    r.ld = std::max((beam ? 1.3 : 1.0) * straight, 300.0);
    r.ldh = special ? special_hook_length(db, fc, fy) : hook_length(db, fc, fy);
    // class B tension lap (§25.5.2); columns also the compression lap 0.071·fy·db (§25.5.5.1)
    r.lap = beam ? std::max(1.3 * r.ld, 300.0) : std::max({1.3 * r.ld, 0.071 * fy * db, 300.0});
    return r;
}

void check_srpmk(const DesignPass& dp, std::span<const fea::ResultSet> all, DesignResults& d) {
    const Project& p = dp.p;
    const DesignPrefs& prefs = p.design;
    const double fy = prefs.fy_main, fyt = prefs.fy_stirrup;
    const bool special = special_frame(prefs);
    // 1.–2. development lengths, once per section and member kind
    std::vector<bool> beam_seen(p.sections.size(), false), column_seen(p.sections.size(), false);
    // The first member met for a section supplies the bar size of its record; later members with
    // the same section add none.
    for (const BeamDesign& b : d.beams)
        if (b.section < p.sections.size() && !beam_seen[b.section]) {
            beam_seen[b.section] = true;
            d.developments.push_back(bar_development(true, b.section, b.bar_d, material_fc(p, b.section), fy, special));
        }
    for (const ColumnDesign& c : d.columns)
        if (c.section < p.sections.size() && !column_seen[c.section]) {
            column_seen[c.section] = true;
            d.developments.push_back(
                bar_development(false, c.section, c.bar_d, material_fc(p, c.section), fy, special));
        }
    // The length records above stand for ordinary frames too; the steps below need a special
    // frame, columns and combinations.
    if (!special || d.columns.empty() || p.combos.empty()) return;
    // 3. seismic sets
    const std::vector<const fea::ResultSet*> sets = seismic_sets(p, all);
    if (sets.empty()) return;
    std::vector<std::size_t> beam_of_frame(p.frames.size(), k_none);
    for (std::size_t k = 0; k < d.beams.size(); ++k)
        if (d.beams[k].frame < p.frames.size() && beam_of_frame[d.beams[k].frame] == k_none)
            beam_of_frame[d.beams[k].frame] = k;
    const std::vector<JointMembers> members = joint_members(dp);
    // 4.–7. joints and strong-column passes
    std::vector<JointCheck> records;
    Contexts ctx;
    for (int pass = 1; pass <= k_max_passes; ++pass) {
        ctx = build_contexts(p, d);
        // Strengths are read from ctx and sizes from d, so ctx has to be rebuilt before each
        // evaluation.
        records = evaluate_joints({dp, d, ctx, sets, beam_of_frame}, members);
        // When no column can take more bars the loop ends with ctx and records matching the bars
        // in d.
        if (!strengthen_columns(p, records, d)) break;
        if (pass == k_max_passes) ctx = build_contexts(p, d);  // the bars stand as added
    }
    // 8. columns at failing joints
    std::size_t failing = 0;
    for (const JointCheck& r : records) {
        if (!(r.scwb_ratio < 1.2)) continue;
        // Counts records, hence joint directions rather than joints.
        ++failing;
        for (ColumnDesign& c : d.columns) {
            if (c.frame >= p.frames.size() || !ends_at(p.frames[c.frame], r.joint)) continue;
            // Turns the shortfall into a utilisation: a strength ratio of 0.9 gives 1.2/0.9 =
            // 1.33. The floor of 1e-6 avoids dividing by zero when the columns have no strength.
            c.ratio = std::max(c.ratio, 1.2 / std::max(r.scwb_ratio, 1e-6));
            if (c.note.find("SCWB") == std::string::npos) append_note(c.note, " SCWB<1,2");
        }
    }
    d.joint_checks = std::move(records);
    // 9.–12. capacity shear and confinement of every column with a context
    for (const ColumnContext& x : ctx.list) {
        // A reference, since hoop sizes, ratio, note and lines are written into the record itself.
        ColumnDesign& c = d.columns[x.column];
        const PFrame& fr = p.frames[c.frame];
        // 9.1 clear height below the deepest beam at the top
        const double len = frame_length(p, c.frame);
        // Frames may be drawn in either direction, so the upper end is found by height.
        const bool j_top = p.joints[fr.j].pos.z >= p.joints[fr.i].pos.z;
        const std::size_t top = j_top ? fr.j : fr.i, bottom = j_top ? fr.i : fr.j;
        double hb = 0.0;
        for (const std::size_t f : dp.at_joint[top]) {
            if (dp.roles[f] != Role::Beam) continue;
            if (const auto* r = std::get_if<shape::Rect>(&p.sections[p.frames[f].section].shape))
                hb = std::max(hb, r->h / 1000.0);
        }
        // Clear height in metres, at least half the frame length so that a very deep beam cannot
        // shrink it to nothing: 3.5 m under a 600 mm beam gives 2.9 m.
        const double lu = std::max(len - hb, len / 2.0);
        // 9.2–9.4 probable moments at both ends (§18.7.6.1)
        const double mpr_col = column_mpr(p, c, x);
        // Beams can pass a column no more moment than they can develop. Their sum is halved
        // between the columns above and below the joint, then capped by the column's own probable
        // moment. With no designed beam at the joint the column's moment stands alone.
        const auto end_moment = [&](std::size_t joint) {
            double sum = 0.0;
            bool any = false;
            for (const std::size_t f : dp.at_joint[joint]) {
                if (dp.roles[f] != Role::Beam || beam_of_frame[f] == k_none) continue;
                const BeamDesign& b = d.beams[beam_of_frame[f]];
                const std::size_t z = zone_at(p.frames[f], joint);
                sum += std::max(beam_zone_mpr(p, b, z, true, 1.25 * fy).first,
                                beam_zone_mpr(p, b, z, false, 1.25 * fy).first);
                any = true;
            }
            return any ? std::min(mpr_col, sum / 2.0) : mpr_col;
        };
        const double vmpr = lu > 0.0 ? (end_moment(top) + end_moment(bottom)) / lu : 0.0;
        // The shear found by analysis stays the lower bound.
        c.ve = std::max(vmpr, c.vu);
        // 10. confinement (§18.7.5.3, §18.7.5.4)
        const double cv = prefs.cover_column, ag = c.b * c.h, ach = (c.b - 2 * cv) * (c.h - 2 * cv);
        const double s_max = std::min(std::min(c.b, c.h) / 4.0, 6.0 * c.bar_d);
        // Limits the number of legs by the bars there are to hold: up to three legs below 12 bars,
        // four for 12, and never more than twelve.
        const std::uint32_t kmax = c.n_bars < 12 ? 2u : std::min(c.n_bars / 4, 11u);
        double dt = c.tie_d, s = 0.0, req = 0.0, prov = 0.0, bc = 0.0;
        std::uint32_t legs = 2;
        // Hoop area in mm² for a spacing. It reads bc as set by try_diameter, so it gives a proper
        // value only from within it.
        const auto required = [&](double spacing) {
            const double g = ach > 0.0 ? ag / ach - 1.0 : 0.0;
            return std::max(0.3 * spacing * bc * x.fc / fyt * g, 0.09 * spacing * bc * x.fc / fyt);
        };
        // Sets dt, bc, legs, s, req and prov together for one hoop diameter. Legs are added first,
        // and spacing is tightened only if the largest number of legs falls short.
        const auto try_diameter = [&](double tie) {
            dt = tie;
            // bc to the outside of the hoops (§18.7.5.4); hx between the legs' centres
            bc = std::max(c.b, c.h) - 2 * cv;
            for (legs = 2; legs <= kmax + 1; ++legs) {
                // More legs bring hx down, which lets so rise from 100 towards 150 mm; spacing and
                // demand are therefore worked out anew for each count.
                const double hx = std::max(bc - dt, 1.0) / (legs - 1);
                const double so = std::clamp(100.0 + (350.0 - hx) / 3.0, 100.0, 150.0);
                s = 5.0 * std::floor(std::max(std::min(s_max, so), 75.0) / 5.0);
                req = required(s);
                prov = legs * bar_area(dt);
                if (prov >= req) break;
            }
            // A loop that runs out leaves legs one past the last count tried, while s, req and
            // prov belong to that last count.
            legs = std::min(legs, kmax + 1);
            // Demand falls in proportion to spacing, so 5 mm steps down to 75 mm may still reach
            // it.
            while (prov < req && s > 75.0) {
                s -= 5.0;
                req = required(s);
            }
        };
        try_diameter(dt);
        // Example: 500 mm square, cover 40, eight 22 mm bars, fc' 30, fyt 400. Three 10 mm legs
        // give 236 mm² but need 296 even at 75 mm. With 13 mm they give 398 mm², and at 100 mm
        // spacing 394 is enough, so 16 mm is not tried.
        if (req > prov + 1e-6) try_diameter(std::max(dt, 13.0));
        if (req > prov + 1e-6) try_diameter(std::max(dt, 16.0));
        c.tie_d = dt;
        c.so = s;
        c.legs = legs;
        c.ash_req = req;
        c.ash_prov = prov;
        c.lo = std::max({std::max(c.b, c.h), 1000.0 * lu / 6.0, 450.0});
        // A closer spacing found earlier by the column design is kept.
        c.tie_s = std::min(c.tie_s, s);
        // 11. shear with Ve, Vc dropped under small axial load (§18.7.6.2.1)
        const double dd = c.h - cv - c.tie_d - c.bar_d / 2.0;
        const double nu = 1000.0 * std::max(c.pu, 0.0);
        double vc = 0.17 * (1.0 + nu / (14.0 * ag)) * shear_root(x.fc) * c.b * dd / 1000.0;
        // Vc is dropped only when both hold: the capacity shear makes up at least half of Ve, and
        // the compression is below Ag·fc'/20.
        if (vmpr >= c.ve / 2.0 && nu < ag * x.fc / 20.0) vc = 0.0;
        const double vs = s > 0.0 ? dd * prov * fyt / s / 1000.0 : 0.0;
        const double phi_vn = 0.75 * std::max(vs + vc, 1e-9);
        const double shear = c.ve / phi_vn;
        c.ratio = std::max(c.ratio, shear);
        // 12. lines, notes, ratio
        c.lines.push_back({"Ve kolom", "(Mpr,atas+Mpr,bawah)/lu ≤ dari ΣMpr balok  [§18.7.6.1]",
                           "Mpr,kolom=" + fixed(mpr_col, 1) + " kNm, lu=" + fixed(lu, 2) + " m",
                           fixed(c.ve, 1) + " kN"});
        c.lines.push_back(
            {"Pengekangan", "Ash ≥ maks[0,3 s bc fc'/fyt (Ag/Ach−1); 0,09 s bc fc'/fyt]  [§18.7.5.4]",
             "s=" + fixed(s, 0) + ", bc=" + fixed(bc, 0) + ", Ag/Ach=" + fixed(ach > 0.0 ? ag / ach : 0.0, 2),
             "Ash perlu " + fixed(req, 0) + " mm², ada " + fixed(prov, 0) + " mm² (" + std::to_string(legs) +
                 " kaki)"});
        c.lines.push_back({"Panjang lo", "maks(h, lu/6, 450)  [§18.7.5.1]", "", fixed(c.lo, 0) + " mm"});
        if (req > prov + 1e-6) {
            append_note(c.note, " Ash kurang (perbesar sengkang/kaki)");
            // Lifts the ratio just past 1 so that missing hoop area counts as a failure even where
            // strength is sufficient.
            c.ratio = std::max(c.ratio, 1.001);
        }
        if (shear > 1.0) append_note(c.note, " Ve melebihi φVn");
        double& entry = d.ratios[c.frame];
        // A frame not rated yet may hold NaN, which is read as zero; a higher ratio already
        // present is kept.
        entry = std::max(c.ratio, std::isnan(entry) ? 0.0 : entry);
    }
    // 13. project note
    if (failing > 0)
        d.notes.push_back(std::to_string(failing) +
                          " arah joint tidak memenuhi kolom kuat–balok lemah (ΣMnc/ΣMnb < 1,2).");
}

}  // namespace tavik
