/*
 * Sizes slab panels and draws their calculation sketch. A panel without shell elements is reduced
 * to two spans, loaded from the project's cases and given strip moments, bars and a minimum
 * thickness; a meshed panel takes its moments and sag from the analysis results instead. Both
 * routes fill the same SlabDesign record, whose governing ratio is the larger of flexure and the
 * thickness or deflection ratio. The routes share the slab type, material and corner lookups,
 * while each has its own strip routine with its own spacing floor. The sketch only reads a
 * finished record, so design has to come first.
 */
#include "design/slab.hpp"

#include "base/format.hpp"
#include "design/pass.hpp"
#include "design/rcbeam.hpp"
#include "project/doc.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

namespace tavik {

namespace {

// Gives mm² for a diameter in mm: a 10 mm bar has 78.5 mm². Multiplied by 1000 and divided by the
// spacing, it becomes steel per metre width.
double bar_area(double d) { return std::numbers::pi * d * d / 4.0; }

void add_note(std::string& note, const std::string& text) {
    if (!note.empty()) note += "; ";
    note += text;
}

// A candidate type passed by the caller wins over the area's own. The returned pointer refers into
// that optional or into the project, so it must not outlive either, and null means there is no
// type at all.
const SlabType* slab_type_of(const Project& p, const PArea& a, const std::optional<SlabType>& type) {
    if (type) return &*type;
    if (p.slab_types.empty()) return nullptr;
    // An index past the end falls back to the last type instead of reading out of range; the
    // material lookup below clamps the same way.
    return &p.slab_types[std::min(a.slab, p.slab_types.size() - 1)];
}

const Material* material_of(const Project& p, const SlabType& t) {
    if (p.materials.empty()) return nullptr;
    return &p.materials[std::min(t.material, p.materials.size() - 1)];
}

// Step 2 for a panel of any shape: the smallest width across an edge and the largest extent
// along one; (0, 0) when no edge has a length.
std::pair<double, double> width_and_extent(const std::vector<Vec3>& pts) {
    // Starts at infinity so that the first measured width replaces it. Each edge in turn serves as
    // a local axis onto which all corners are projected. For a 3-4-5 m triangle the widths are 4,
    // 3 and 2.4 m and the largest extent is 5 m, so the result is (2.4, 5).
    double lx = std::numeric_limits<double>::infinity(), ly = 0.0;
    for (std::size_t k = 0; k < pts.size(); ++k) {
        const Vec3 e = pts[(k + 1) % pts.size()] - pts[k];
        const double len = norm(e);
        // Written as a negated comparison so that a NaN length is skipped together with coincident
        // corners; dividing by such a length below would spoil the unit vector.
        if (!(len >= 1e-9)) continue;
        const Vec3 u = (1.0 / len) * e;
        const double plan = std::hypot(e.x, e.y);
        // The normal is the edge's plan direction turned a quarter turn, so widths across it are
        // measured horizontally. An edge with no plan length has no such direction and takes the
        // vertical axis.
        const Vec3 n = plan > 1e-12 ? Vec3{-e.y / plan, e.x / plan, 0.0} : Vec3{0.0, 0.0, 1.0};
        double a0 = std::numeric_limits<double>::infinity(), a1 = -a0, b0 = a0, b1 = -a0;
        for (const Vec3& q : pts) {
            const double a = dot(q - pts[k], u), b = dot(q - pts[k], n);
            a0 = std::min(a0, a);
            a1 = std::max(a1, a);
            b0 = std::min(b0, b);
            b1 = std::max(b1, b);
        }
        lx = std::min(lx, b1 - b0);
        ly = std::max(ly, a1 - a0);
    }
    // The extent is raised to the width so that lx ≤ ly holds for a finite width. If no edge was
    // usable, lx stays infinite, which is why both callers test it with isfinite.
    return {lx, std::max(ly, std::isfinite(lx) ? lx : 0.0)};
}

// Spans in metres, lx the shorter. The flag is set for any four-cornered panel and decides whether
// the note about an equivalent rectangle is added.
struct Spans {
    double lx = 0.0, ly = 0.0;
    bool rectangular = false;
};

// A four-cornered panel is described by its first two sides, sorted so that ly / lx is at least 1
// when the sides have length; the angles are not looked at. Other shapes go through the projected
// widths.
Spans coefficient_spans(const Project& p, std::size_t area, const std::vector<Vec3>& pts) {
    Spans s;
    if (pts.size() == 4) {
        const double a = norm(pts[1] - pts[0]), b = norm(pts[2] - pts[1]);
        return {std::min(a, b), std::max(a, b), true};
    }
    std::tie(s.lx, s.ly) = width_and_extent(pts);
    // A width that is zero, NaN or infinite is replaced by the side of a square of the same area,
    // so a degenerate outline still yields two equal spans.
    if (!(s.lx > 0.0) || !std::isfinite(s.lx)) s.lx = s.ly = std::sqrt(area_of(p, area));
    return s;
}

// Width (mm) of an edge beam's section across the slab span.
double section_width(const Shape& s) {
    if (const auto* r = std::get_if<shape::Rect>(&s)) return r->b;
    if (const auto* c = std::get_if<shape::Circle>(&s)) return c->d;
    if (const auto* i = std::get_if<shape::IShape>(&s)) return i->bf;
    if (const auto* b = std::get_if<shape::Box>(&s)) return b->b;
    if (const auto* g = std::get_if<shape::General>(&s)) return g->b;
    // A shape with no branch above counts as zero wide; the caller raises that to 50 mm before
    // using it.
    return 0.0;
}

// The first frame joining joints a and b, either way round.
std::optional<std::size_t> edge_frame(const Project& p, std::size_t a, std::size_t b,
                                      const std::vector<std::vector<std::size_t>>* at_joint) {
    const auto joins = [&](std::size_t f) {
        const PFrame& fr = p.frames[f];
        return (fr.i == a && fr.j == b) || (fr.i == b && fr.j == a);
    };
    // With an index, only the frames listed at joint a are tested and a miss is final. A joint
    // beyond the index falls through to the scan of all frames.
    if (at_joint && a < at_joint->size()) {
        for (const std::size_t f : (*at_joint)[a])
            if (joins(f)) return f;
        return std::nullopt;
    }
    for (std::size_t f = 0; f < p.frames.size(); ++f)
        if (joins(f)) return f;
    return std::nullopt;
}

// Step 6: one direction on a 1000 mm strip for Mu (kN·m/m).
struct StripResult {
    double s = 0.0;      // mm
    double ratio = 0.0;
    // Set when the depth cannot carry Mu with the steel ratio kept within the strain limit;
    // design_slabs turns it into a note.
    bool too_thin = false;
};
// Solves the rectangular stress block for the steel ratio, picks a spacing and then checks the
// capacity of the steel provided. With mu = 20, d = 95, h = 120, fc = 25, fy = 420 and a 10 mm
// bar, k = 0.768 and the steel needed is 594 mm². That allows 132 mm, rounded down to 125; the
// capacity is 21.1 kN·m and the ratio 0.95.
StripResult coefficient_strip(double mu, double d, double h, double fc, double fy, double bar, double given_s) {
    StripResult out;
    // The term under the square root of the quadratic for the steel ratio. It turns negative when
    // the moment exceeds what the concrete block can balance at this depth, so the root is taken
    // only for k ≥ 0.
    const double k = 1.0 - 2.0 * mu * 1e6 / (0.9 * 1000.0 * d * d) / (0.85 * fc);
    const double rho = k >= 0.0 ? 0.85 * fc / fy * (1.0 - std::sqrt(k)) : 0.0;
    double as = 0.0;
    // The negated tests also catch NaN, for instance from a zero depth with zero moment, so such
    // input ends in the too-thin branch.
    if (!(d > 0.0) || !(k >= 0.0) || rho > 0.85 * beta1(fc) * fc / fy * 0.003 / 0.008) {  // §21.2.2 εt ≥ 0.005
        out.too_thin = true;
        as = std::numeric_limits<double>::infinity();
    } else {
        // Flexural minimum steel is asked for only where there is a moment. Without one, the 1.8·h
        // mm² per metre used in the spacing below governs.
        const double as_min = mu > 1e-6 ? std::max(0.25 * std::sqrt(fc) / fy, 1.4 / fy) * 1000.0 * d : 0.0;
        as = std::max(rho * 1000.0 * d, as_min);
    }
    // A spacing prescribed in check mode is taken without rounding or an upper limit. Otherwise
    // the spacing is rounded down to a 25 mm step, which can only add steel, and capped at 2·h or
    // 450 mm.
    if (given_s > 0.0) out.s = given_s;
    else if (std::isfinite(as))
        out.s = 25.0 * std::floor(std::min(bar_area(bar) * 1000.0 / std::max(as, 1.8 * h), std::min(2.0 * h, 450.0)) / 25.0);
    // Infinite required steel leaves the spacing at zero, so this floor also keeps the division
    // below finite. The reported ratio then belongs to bars at 50 mm.
    out.s = std::max(out.s, 50.0);
    const double prov = bar_area(bar) * 1000.0 / out.s;
    const double phi_mn = 0.9 * fy * prov * (d - 0.5 * fy * prov / (0.85 * fc * 1000.0)) / 1e6;
    // The capacity is zero or negative when the depth is, or when the stress block of the provided
    // steel is so deep that no lever arm remains; a quotient would then look favourable.
    out.ratio = phi_mn > 0.0 ? mu / phi_mn : k_ratio_no_size;
    return out;
}

// Step 7: αfm over the edges and the minimum thickness (mm).
std::pair<double, double> minimum_thickness(const Project& p, const PArea& a, const Spans& sp, double h, double fy,
                                            bool two_way, const std::vector<std::vector<std::size_t>>* at_joint) {
    // For lx = 3 m and fy = 420 this is 3000 / 24 · 1.0 = 125 mm.
    const double one_way = 1000.0 * sp.lx / 24.0 * (0.4 + fy / 700.0);  // §7.3.1.1, one end continuous
    // Fewer than three corners enclose no panel with edge beams, so the thickness without beams
    // applies and αfm is reported as 0.
    if (a.joints.size() < 3)
        return {two_way ? std::max(1000.0 * sp.ly * (0.8 + fy / 1400.0) / 36.0, 125.0) : one_way, 0.0};
    double sum_alpha = 0.0, sum_width = 0.0;
    std::size_t widths = 0;
    const std::size_t n = a.joints.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t ja = a.joints[k], jb = a.joints[(k + 1) % n];
        const double s_mm = 1000.0 * norm(p.joints[jb].pos - p.joints[ja].pos);
        const auto f = edge_frame(p, ja, jb, at_joint);
        // An edge without a frame, or with a frame whose section is out of range, adds no
        // stiffness but still counts in the average over n edges.
        if (!f || p.frames[*f].section >= p.sections.size()) continue;
        const FrameSection& sec = p.sections[p.frames[*f].section];
        const SectionProps props = section_props(sec);
        const double ib = std::max(props.i33, props.i22) * 1e12;  // mm⁴
        // Second moment of the beam over that of a slab strip as wide as the edge is long; the
        // elastic moduli do not enter. A beam with 3.125e9 mm⁴ on a 4000 mm edge of a 120 mm slab
        // gives 3.125e9 / 5.76e8 = 5.4.
        if (s_mm > 0.0 && h > 0.0) sum_alpha += ib / (s_mm * h * h * h / 12.0);
        // Edges as long as the short span, within 1 mm, lie at the ends of the long span, so the
        // widths of their beams shorten the clear length used below.
        if (std::abs(s_mm - 1000.0 * sp.lx) <= 1.0) {
            sum_width += std::max(section_width(sec.shape), 50.0);
            ++widths;
        }
    }
    const double afm = sum_alpha / double(n);
    if (!two_way) return {one_way, afm};
    // One mean beam width is deducted, half at each end, and only if at least two such beams were
    // found; otherwise the full span is kept.
    const double ln = widths >= 2 ? 1000.0 * sp.ly - sum_width / double(widths) : 1000.0 * sp.ly;
    const double g = ln * (0.8 + fy / 1400.0), beta = sp.ly / sp.lx;
    // With ln = 4000 mm, fy = 420 and spans of 3 and 4 m, g = 4400 and beta = 1.33: stiff beams
    // need 4400 / 48 = 92 mm, while a panel without beams gets 122 mm raised to 125.
    if (afm > 2.0) return {std::max(g / (36.0 + 9.0 * beta), 90.0), afm};
    if (afm > 0.2) return {std::max(g / (36.0 + 5.0 * beta * (afm - 0.2)), 125.0), afm};
    return {std::max(g / 36.0, 125.0), afm};
}

// Steps 3: factored area load of one area (kPa).
double factored_load(const Project& p, std::size_t area, double h, double unit_weight) {
    // Self-weight comes from the thickness here, so the cases add only their area loads: 120 mm at
    // 24 kN/m³ gives 2.88 kPa.
    double dead = h / 1000.0 * unit_weight, live = 0.0;
    for (const PCase& c : p.cases) {
        const bool is_dead = c.kind == CaseKind::Dead || c.kind == CaseKind::SuperDead;
        const bool is_live = c.kind == CaseKind::Live || c.kind == CaseKind::RoofLive;
        if (!is_dead && !is_live) continue;
        // The conditional picks which of the two sums the load is added to; several loads on the
        // same area accumulate.
        for (const AreaLoad& l : c.area_loads)
            if (l.area == area) (is_dead ? dead : live) += l.value;
    }
    // The second combination governs when live load is small. Dead 4.08 and live 2 kPa give
    // max(8.10, 5.71) = 8.10.
    return std::max(1.2 * dead + 1.6 * live, 1.4 * dead);  // SNI 1727 / SNI 2847 §5.3.1
}

// Joint indices out of range are dropped, so callers compare the number of points with the number
// of joints to reject a panel with broken references.
std::vector<Vec3> corner_points(const Project& p, const PArea& a) {
    std::vector<Vec3> pts;
    for (const std::size_t j : a.joints)
        if (j < p.joints.size()) pts.push_back(p.joints[j].pos);
    return pts;
}

}  // namespace

std::optional<SlabDesign> design_slabs(const Project& p, std::size_t area, double fy,
                                       const std::optional<SlabType>& type,
                                       const std::vector<std::vector<std::size_t>>* at_joint) {
    // Missing geometry, type, thickness or material gives no record, whereas unusable fy, bar or
    // span further down gives a record with a note, so the panel stays visible in the results.
    if (area >= p.areas.size()) return std::nullopt;
    const PArea& a = p.areas[area];
    // 1. slab type and material
    const SlabType* st = slab_type_of(p, a, type);
    if (!st || !(st->thickness_mm > 0.0)) return std::nullopt;
    const Material* mat = material_of(p, *st);
    const std::vector<Vec3> pts = corner_points(p, a);
    if (!mat || pts.size() != a.joints.size() || pts.empty()) return std::nullopt;
    SlabDesign s;
    s.area = area;
    s.h_mm = st->thickness_mm;
    // Strength is divided by 1000 to get MPa, and anything lower is designed as 20 MPa.
    const double h = s.h_mm, fc = std::max(mat->strength / 1000.0, 20.0);
    // 2. spans
    const Spans sp = coefficient_spans(p, area, pts);
    s.lx = sp.lx;
    s.ly = sp.ly;
    const bool check = st->check_mode;
    // The type's own bar and spacing count only in check mode and only when positive; otherwise
    // the project's slab bar is used and the spacing is computed.
    const double bar = check && st->rebar_d > 0.0 ? st->rebar_d : p.design.d_slab;
    // Has to come before the moments and thickness, which divide by lx and fy. The note names the
    // first failing value in the order fy, bar, span.
    if (!(fy > 0.0) || !(bar > 0.0) || !(sp.lx > 0.0)) {
        s.note = bad_input_note(!(fy > 0.0) ? "fy" : !(bar > 0.0) ? "Ø tulangan" : "bentang lx", !(fy > 0.0) ? fy : !(bar > 0.0) ? bar : sp.lx);
        s.ratio = k_ratio_no_size;
        return s;
    }
    // 3. loads
    s.qu = factored_load(p, area, h, mat->unit_weight);
    // 4.–5. one- or two-way moments: M/14 at midspan, M/10 at the supports
    const bool two_way = sp.ly / sp.lx <= 2.0 && a.dist == Distribution::TwoWay;
    // The load is split so that crossing strips of both directions deflect equally at midspan,
    // which sends most of it along the short span. For 3 × 4 m, x takes 256 / 337 = 0.76 and y
    // takes 0.24; a one-way panel gives x everything.
    const double l4x = std::pow(sp.lx, 4), l4y = std::pow(sp.ly, 4);
    const double share_x = two_way ? l4y / (l4x + l4y) : 1.0, share_y = two_way ? l4x / (l4x + l4y) : 0.0;
    const double m_x = share_x * s.qu * sp.lx * sp.lx, m_y = share_y * s.qu * sp.ly * sp.ly;
    s.mx = {m_x / 14.0, m_x / 10.0};
    s.my = {m_y / 14.0, m_y / 10.0};
    // 6. bars of both directions at one depth
    const double d = h - p.design.cover_slab - bar / 2.0;
    const double given_s = check && st->rebar_s > 0.0 ? st->rebar_s : 0.0;
    // Index 1 is the support moment, the larger of the pair, so the one spacing chosen per
    // direction covers midspan too.
    const StripResult x = coefficient_strip(s.mx[1], d, h, fc, fy, bar, given_s);
    const StripResult y = coefficient_strip(s.my[1], d, h, fc, fy, bar, given_s);
    if (x.too_thin || y.too_thin) s.note = "Pelat terlalu tipis";
    s.bar_x_d = s.bar_y_d = bar;
    s.bar_x_s = x.s;
    s.bar_y_s = y.s;
    const double flexure = std::max(x.ratio, y.ratio);
    // 7. minimum thickness
    const auto [h_min, afm] = minimum_thickness(p, a, sp, h, fy, two_way, at_joint);
    s.ratio_t = h_min / h;
    // A note that the slab is too thin for flexure takes precedence; the thickness ratio still
    // enters the governing ratio.
    if (s.ratio_t > 1.0 && s.note.empty())
        s.note = "t < t min " + fixed(h_min, 0) + " mm (§8.3.1.2, αfm=" + fixed(afm, 1) + ") — tebalkan atau hitung lendutan";
    // 8. governing ratio
    s.ratio = std::max(flexure, s.ratio_t);
    // 9. panels that are not quadrilaterals
    if (!sp.rectangular && !a.shell)
        add_note(s.note, "panel non-persegi: dihitung sebagai persegi " + fixed(sp.lx, 2) + " × " + fixed(sp.ly, 2) +
                             " m (lebar terkecil × panjang terbesar, konservatif); elemen shell memberi momen lebih tepat");
    return s;
}

// Unlike the coefficient strip, this one takes the 1.8·h steel into the required area, keeps a 75
// mm floor and never accepts a prescribed spacing. The ratio is passed by reference so that
// successive calls for X and Y leave the larger one in it.
std::pair<double, double> strip_flexure_bars(const StripParams& s, double mu_in, double d, double& flexure_ratio) {
    const double mu = std::max(mu_in, 0.0), h = s.h, fc = s.fc, fy = s.fy;
    const double k = 1.0 - 2.0 * mu * 1e6 / (0.9 * 1000.0 * d * d) / (0.85 * fc);
    const double rho = k >= 0.0 ? 0.85 * fc / fy * (1.0 - std::sqrt(k)) : 0.0;
    double as = 0.0;
    if (!(d > 0.0) || !(k >= 0.0) || rho > 0.85 * beta1(fc) * fc / fy * 0.003 / 0.008) {
        // A section that cannot carry the moment gets a ratio of at least 1.5, so it fails even if
        // the capacity check below would give less. Bars are then still chosen, for four times the
        // 1.8·h steel.
        flexure_ratio = std::max(flexure_ratio, 1.5);
        as = 4.0 * 1.8 * h;
    } else {
        const double as_min = mu > 1e-6 ? std::max(0.25 * std::sqrt(fc) / fy, 1.4 / fy) * 1000.0 * d : 0.0;
        as = std::max({rho * 1000.0 * d, as_min, 1.8 * h});
    }
    // the spacing limit 2·h (≤ 450) is applied last: it wins over the 75 mm floor in thin slabs
    double sp = std::max(25.0 * std::floor(bar_area(s.bar) * 1000.0 / std::max(as, 1e-9) / 25.0), 75.0);
    // In a 35 mm slab, for example, the limit of 70 mm replaces the 75 mm floor.
    sp = std::min(sp, std::min(2.0 * h, 450.0));
    // A strip without demand keeps its bars but leaves the caller's ratio untouched.
    if (mu > 0.0) {
        const double prov = bar_area(s.bar) * 1000.0 / sp;
        const double phi_mn = 0.9 * fy * prov * (d - 0.5 * fy * prov / (0.85 * fc * 1000.0)) / 1e6;
        flexure_ratio = std::max(flexure_ratio, phi_mn > 0.0 ? mu / phi_mn : k_ratio_no_size);
    }
    return {s.bar, sp};
}

double sum_area_node_totals(const Project& p, const AnalysisOutput& o, std::size_t area,
                            std::span<const std::size_t> shells, int group) {
    if (area >= p.areas.size() || p.areas[area].joints.empty()) return 0.0;
    const PArea& a = p.areas[area];
    double total = 0.0;
    for (const PCase& c : p.cases) {
        const bool in_group = group == 0 ? (c.kind == CaseKind::Dead || c.kind == CaseKind::SuperDead)
                                         : (c.kind == CaseKind::Live || c.kind == CaseKind::RoofLive);
        if (!in_group) continue;
        // Results are matched by case name; a case without a result set adds nothing to the total.
        const fea::ResultSet* set = fea::find_result(o.analysis_results.sets, c.name);
        if (!set) continue;
        const auto& disp = set->max.displacements;
        const auto uz = [&](std::size_t j) { return j < disp.size() ? disp[j][2] : 0.0; };
        // the mean of the corner displacements, whatever the number of corners
        double ref = 0.0;
        // Measuring from the mean of the corners removes the common settlement of the supports.
        // Corners at −2, −2, −4 and −4 mm give −3, so a node at −8 mm sags 5 mm.
        for (const std::size_t j : a.joints) ref += uz(j);
        ref /= double(a.joints.size());
        double sag = 0.0;
        for (const std::size_t s : shells)
            if (s < o.model.shells.size())
                for (const std::size_t n : o.model.shells[s].joints) sag = std::max(sag, ref - uz(n));
        // Each case contributes its own largest sag, possibly at different nodes, so the sum is at
        // least the sag of the combined cases. Uplift counts as zero because sag starts there.
        total += sag;
    }
    return total;
}

std::vector<SlabDesign> design_slab_areas(const Project& p, const AnalysisOutput& o,
                                          std::span<const fea::ResultSet* const> sets,
                                          const std::vector<std::vector<std::size_t>>* at_joint) {
    std::vector<SlabDesign> out;
    // 10. bar of the meshed slabs
    const double bar = p.design.d_slab <= 8.0 ? 8.0 : p.design.d_slab;
    const double fy = p.design.fy_main;
    for (std::size_t k = 0; k < p.areas.size(); ++k) {
        const PArea& a = p.areas[k];
        if (a.kind != AreaKind::Slab && a.kind != AreaKind::Deck) continue;
        // 11. coefficient method for areas not meshed
        if (!a.shell) {
            if (auto s = design_slabs(p, k, fy, std::nullopt, at_joint)) out.push_back(std::move(*s));
            continue;
        }
        const AreaShells* mesh = nullptr;
        for (const AreaShells& as : o.area_shells)
            if (as.area == k) mesh = &as;
        // An area marked as meshed but without shells in the analysis yields no record; it does
        // not fall back to the coefficient method.
        if (!mesh || mesh->shells.empty()) continue;
        // 12. geometry
        const SlabType* st = slab_type_of(p, a, std::nullopt);
        const Material* mat = st ? material_of(p, *st) : nullptr;
        const std::vector<Vec3> pts = corner_points(p, a);
        if (!mat || !(st->thickness_mm > 0.0) || pts.size() != a.joints.size() || pts.empty()) continue;
        SlabDesign s;
        s.area = k;
        s.h_mm = st->thickness_mm;
        const StripParams strip{s.h_mm, std::max(mat->strength / 1000.0, 20.0), fy, bar};
        if (pts.size() == 4) {
            // Here the sides keep their corner order and are not sorted, so lx may be the longer
            // one; the deflection check takes the smaller of the two itself.
            s.lx = norm(pts[1] - pts[0]);
            s.ly = norm(pts[3] - pts[0]);
        } else {
            std::tie(s.lx, s.ly) = width_and_extent(pts);
            if (!(s.lx > 0.0) || !std::isfinite(s.lx)) s.lx = s.ly = 1.0;
        }
        // 13. Wood–Armer demands
        double xt = 0.0, xb = 0.0, yt = 0.0, yb = 0.0;
        // Both envelopes of each result set are scanned because the governing top and bottom
        // moments may sit on opposite sides. An element without results counts as zero.
        for (const fea::ResultSet* set : sets)
            for (const fea::Results* t : {&set->min, &set->max})
                for (const std::size_t e : mesh->shells) {
                    const bool has = e < t->shell_forces.size();
                    const double mx = has ? t->shell_forces[e][3] : 0.0, my = has ? t->shell_forces[e][4] : 0.0;
                    const double mxy = has ? std::abs(t->shell_forces[e][5]) : 0.0;
                    // The twisting moment is added in magnitude to the demand on both faces, and
                    // starting from zero drops a face that needs nothing. With mx = −12 and mxy =
                    // 3, the top gets 15 and the bottom 0.
                    xt = std::max(xt, mxy - mx);
                    xb = std::max(xb, mx + mxy);
                    yt = std::max(yt, mxy - my);
                    yb = std::max(yb, my + mxy);
                }
        s.mx = {xt, xb};
        s.my = {yt, yb};
        // 14. bars, the Y layer inside the X layer
        if (!(fy > 0.0)) {
            s.note = bad_input_note("fy", fy);
            s.ratio = k_ratio_no_size;
            out.push_back(std::move(s));
            continue;
        }
        const double d = s.h_mm - p.design.cover_slab - bar / 2.0;
        double flexure = 0.0;
        // One spacing per direction serves both faces, hence the larger of the top and bottom
        // moments. The Y call below loses one bar diameter of depth and raises the same flexure
        // value.
        std::tie(s.bar_x_d, s.bar_x_s) = strip_flexure_bars(strip, std::max(xt, xb), d, flexure);
        std::tie(s.bar_y_d, s.bar_y_s) = strip_flexure_bars(strip, std::max(yt, yb), d - bar, flexure);
        // 15. deflection: long-term dead (×3) plus live against span/240 (§24.2.2)
        const double d0 = sum_area_node_totals(p, o, k, mesh->shells, 0);
        const double d1 = sum_area_node_totals(p, o, k, mesh->shells, 1);
        // With a shorter span of 3 m the limit is 12.5 mm; a dead sag of 2 mm and a live sag of 3
        // mm give 9 / 12.5 = 0.72. The floor avoids division by zero.
        s.ratio_t = (3.0 * d0 + d1) / std::max(std::min(s.lx, s.ly) / 240.0, 1e-9);
        s.ratio = std::max(flexure, s.ratio_t);
        s.note = "pelat elemen hingga (Wood–Armer)";
        s.qu = 0.0;
        out.push_back(std::move(s));
    }
    return out;
}

// ---------------------------------------------------------------- sketch

void slab_design_text(paint::Painter& p, Box r, const SlabDesign& s, double cover, const std::string& label, bool dark) {
    const SketchPalette c = sketch_palette(dark);
    const float hgt = r.y1 - r.y0;
    // 1.–2. background and title
    paint::rect(p, {r.x0, r.y0}, {r.x1, r.y1}, 6.0f, c.background, std::nullopt);
    paint::text(p, {(r.x0 + r.x1) / 2, r.y0 + 8}, paint::Anchor::CenterTop,
                label + " — t = " + fixed(s.h_mm, 0) + " mm · " + fixed(s.lx, 2) + " × " + fixed(s.ly, 2) + " m", 13.0f,
                c.outline);
    // 3. plan of the panel, a zero span drawn as 0.1 m
    const float bx0 = r.x0 + 40, bx1 = r.x1 - 40, by0 = r.y0 + 34, by1 = r.y0 + 0.45f * hgt;
    // One scale for both axes keeps the panel's proportions, set by whichever direction fills its
    // space first.
    const double scale = std::min((bx1 - bx0) / std::max(s.lx, 0.1), (by1 - by0) / std::max(s.ly, 0.1));
    const float pw = float(s.lx * scale), ph = float(s.ly * scale);
    const float px0 = (bx0 + bx1 - pw) / 2, py0 = (by0 + by1 - ph) / 2, px1 = px0 + pw, py1 = py0 + ph;
    paint::Rgba fill = c.concrete;
    fill.a = 0x99;
    paint::rect(p, {px0, py0}, {px1, py1}, 0.0f, fill, paint::Stroke{1.5f, c.outline});
    // Six evenly spaced lines each way only indicate direction; the real spacing is in the labels
    // beside the plan.
    for (int k = 1; k <= 6; ++k) {
        const float y = py0 + ph * k / 7.0f, x = px0 + pw * k / 7.0f;
        paint::line(p, {px0 + 4, y}, {px1 - 4, y}, {1.0f, c.bar});
        paint::line(p, {x, py0 + 4}, {x, py1 - 4}, {1.0f, c.crosstie});
    }
    paint::text(p, {(px0 + px1) / 2, py1 + 4}, paint::Anchor::CenterTop,
                "X: Ø" + fixed(s.bar_x_d, 0) + "-" + fixed(s.bar_x_s, 0), 11.5f, c.bar);
    paint::text(p, {px1 + 4, (py0 + py1) / 2}, paint::Anchor::LeftCenter,
                "Y: Ø" + fixed(s.bar_y_d, 0) + "-" + fixed(s.bar_y_s, 0), 11.5f, c.crosstie);
    // 4. cut marks
    const float my = (py0 + py1) / 2;
    for (const float cx : {px0 - 14, px1 + 14}) paint::line(p, {cx - 6, my}, {cx + 6, my}, {2.0f, c.dimension});
    paint::text(p, {px0 - 14, my - 3}, paint::Anchor::CenterBottom, "A", 11.0f, c.dimension);
    // 5. the 1 m strip
    const float sx0 = r.x0 + 40, sx1 = r.x1 - 20, sy0 = r.y0 + 0.53f * hgt, sy1 = r.y1 - 84;
    const double h = std::max(s.h_mm, 1e-9);
    // One scale for width and thickness keeps the section true. The slab may fill at most 80 % of
    // the height, and a box too small for the margins gives 0 instead of a negative scale.
    const double k = std::max(std::min((sx1 - sx0) / 1000.0, 0.8 * (sy1 - sy0) / h), 0.0);
    const float rw = float(1000.0 * k), rh = float(s.h_mm * k);
    const float rx0 = (sx0 + sx1 - rw) / 2, ry0 = (sy0 + sy1 - rh) / 2, rx1 = rx0 + rw, ry1 = ry0 + rh;
    paint::rect(p, {rx0, ry0}, {rx1, ry1}, 0.0f, c.concrete, paint::Stroke{1.6f, c.outline});
    const double sx = std::max(s.bar_x_s, 0.0);
    // The floor of 50 mm limits the number of dots and prevents division by zero when the record
    // holds no spacing, as after a bad-input return.
    const std::uint32_t n = count_floor(1000.0 / std::max(sx, 50.0));
    const float dot_r = std::max(float(s.bar_x_d * k / 2), 2.0f);
    for (std::uint32_t i = 0; i <= n; ++i) {
        // Centres the row of n + 1 bars in the strip: six spacings of 150 mm leave 50 mm at either
        // end.
        const float x = rx0 + float(((1000.0 - n * sx) / 2.0 + i * sx) * k);
        for (const double depth : {cover + s.bar_x_d / 2.0, s.h_mm - cover - s.bar_x_d / 2.0})
            paint::circle(p, {x, ry0 + float(depth * k)}, dot_r, c.bar, paint::Stroke{0.6f, c.outline});
    }
    // Sum of both bar radii, so the Y bars touch the inner side of the X bars, with a minimum that
    // keeps them apart at small scales.
    const float off = std::max(dot_r + float(0.5 * s.bar_y_d * k), 3.0f);
    const float top = ry0 + float((cover + s.bar_x_d / 2.0) * k), bottom = ry0 + float((s.h_mm - cover - s.bar_x_d / 2.0) * k);
    const paint::Stroke ybar{std::max(float(s.bar_y_d * k), 1.5f), c.crosstie};
    paint::line(p, {rx0 + 4, top + off}, {rx1 - 4, top + off}, ybar);
    paint::line(p, {rx0 + 4, bottom - off}, {rx1 - 4, bottom - off}, ybar);
    paint_dim_v(p, ry0, ry1, rx0 - 10, fixed(s.h_mm, 0), c.dimension);
    paint::text(p, {(rx0 + rx1) / 2, ry0 - 4}, paint::Anchor::CenterBottom, "A – A (lajur 1 m)", 11.0f, c.dimension);
    // 6. result lines
    const std::string lines[] = {
        "Mx+ " + fixed(s.mx[0], 2) + " / Mx− " + fixed(s.mx[1], 2) + " kNm/m → Ø" + fixed(s.bar_x_d, 0) + "-" + fixed(s.bar_x_s, 0),
        "My+ " + fixed(s.my[0], 2) + " / My− " + fixed(s.my[1], 2) + " kNm/m → Ø" + fixed(s.bar_y_d, 0) + "-" + fixed(s.bar_y_s, 0),
        "Selimut " + fixed(cover, 0) + " mm · rasio lendutan " + fixed(s.ratio_t, 2),
        "Rasio " + fixed(s.ratio, 3) + " " + (s.ratio <= 1.0 ? "— memenuhi" : "— TIDAK memenuhi"),
    };
    // Four rows 17 points apart start 76 points above the lower edge, just below the area kept for
    // the strip, which ends at 84.
    for (std::size_t i = 0; i < std::size(lines); ++i)
        paint::text(p, {r.x0 + 10, r.y1 - 76 + 17.0f * float(i)}, paint::Anchor::LeftTop, lines[i], 11.5f, c.outline);
}

}  // namespace tavik
