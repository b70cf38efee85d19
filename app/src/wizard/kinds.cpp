// The geometry steps of the beam, truss, portal, tower, dome and grid kinds. Every joint and member
// goes through the run's lookup (wizard_joint, wizard_member); supports replace all six flags.
// Index: beams · plane truss · roof truss · gable portal · lattice towers · ribbed dome · grids.
#include "wizard/wizard.hpp"

#include "base/job_context.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace tavik {

namespace {

using K = StructureKind;
using Restraint = std::array<bool, 6>;  // UX, UY, UZ, RX, RY, RZ

constexpr Restraint k_free{};
constexpr Restraint k_fixed{true, true, true, true, true, true};
constexpr Restraint k_roller_yz{false, true, true, false, false, false};

void support(Project& p, std::size_t joint, const Restraint& r) { p.joints[joint].restraint = r; }

// The dead and then the live point load of the parameters on a joint, each only when not 0.
void add_point_loads(GeneratorContext& ctx, std::size_t joint) {
    const WizardParams& w = ctx.params;
    if (w.point_dead != 0.0) add_down_load(ctx.project, ctx.dead_case, joint, w.point_dead);
    if (w.point_live != 0.0) add_down_load(ctx.project, ctx.live_case, joint, w.point_live);
}

// The dead and then the live line load on a member, each only when not 0.
void add_line_loads(GeneratorContext& ctx, std::size_t frame, double dead, double live) {
    if (dead != 0.0) add_line_load(ctx.project, ctx.dead_case, frame, dead);
    if (live != 0.0) add_line_load(ctx.project, ctx.live_case, frame, live);
}

}  // namespace

// ================================================================ beams

fea::Status<> build_beam(GeneratorContext& ctx) {
    Project& p = ctx.project;
    const WizardParams& w = ctx.params;
    const bool continuous = ctx.geometry_kind == K::ContinuousBeam;

    // 1. spans, 2. positions, 3. joints
    std::vector<double> spans{w.span};
    if (continuous) {
        spans = parse_number_list(w.spans_x);
        if (spans.empty()) return fea::fail(job_text("Bentang tidak valid", "Invalid spans"));
    }
    std::vector<std::size_t> J;
    for (const double x : running_sums(spans)) J.push_back(wizard_joint(ctx, x, 0.0, 0.0));

    // 4. members with their line loads
    for (std::size_t k = 0; k + 1 < J.size(); ++k)
        if (const auto f = wizard_member(ctx, J[k], J[k + 1], ctx.beam_sec, false))
            add_line_loads(ctx, *f, w.line_dead, w.line_live);

    // 5. supports: pin and rollers unless the single beam is a cantilever, fixed-fixed or propped
    const BeamSupports supports = continuous ? BeamSupports::PinRoller : beam_supports_of(w);
    Restraint first{true, true, true, true, false, false}, last = k_roller_yz;
    if (supports == BeamSupports::Cantilever) first = k_fixed, last = k_free;
    if (supports == BeamSupports::FixedFixed) first = last = k_fixed;
    if (supports == BeamSupports::Propped) first = k_fixed;
    support(p, J.front(), first);
    for (std::size_t k = 1; k < J.size(); ++k) support(p, J[k], k + 1 == J.size() ? last : k_roller_yz);
    return fea::ok_status();
}

// ================================================================ plane truss

void build_plane_truss(GeneratorContext& ctx) {
    Project& p = ctx.project;
    const WizardParams& w = ctx.params;

    // 1. panels, 2. joints: the bottom chord first
    const std::size_t n = std::max<std::size_t>(w.count1, 2);
    const double dx = w.span / double(n), H = w.height;
    std::vector<std::size_t> B, T;
    for (std::size_t i = 0; i <= n; ++i) B.push_back(wizard_joint(ctx, double(i) * dx, 0.0, 0.0));
    for (std::size_t i = 0; i <= n; ++i) T.push_back(wizard_joint(ctx, double(i) * dx, 0.0, H));

    // 3. chords, verticals (the Warren web only at the ends), one diagonal per panel
    for (std::size_t i = 0; i < n; ++i) {
        wizard_member(ctx, B[i], B[i + 1], ctx.beam_sec, true);
        wizard_member(ctx, T[i], T[i + 1], ctx.beam_sec, true);
    }
    const TrussType type = truss_type_of(w);
    const bool warren = type == TrussType::Warren;
    for (std::size_t i = 0; i <= n; ++i)
        if (!warren || i == 0 || i == n) wizard_member(ctx, B[i], T[i], ctx.brace_sec, true);
    const std::size_t h = n / 2;
    for (std::size_t i = 0; i < n; ++i) {
        // rising from bottom left to top right, or falling from top left to bottom right
        const bool rising = warren ? i % 2 == 0 : (type == TrussType::Pratt) == (i >= h);
        if (rising)
            wizard_member(ctx, B[i], T[i + 1], ctx.brace_sec, true);
        else
            wizard_member(ctx, T[i], B[i + 1], ctx.brace_sec, true);
    }

    // 4. top-joint loads, 5. pin and roller, all in the XZ plane
    for (const std::size_t j : T) add_point_loads(ctx, j);
    support(p, B.front(), {true, true, true, true, false, true});
    support(p, B.back(), {false, true, true, true, false, true});
    for (const auto* chord : {&B, &T})
        for (const std::size_t j : *chord) p.joints[j].restraint[1] = true;

    // 6. the lateral load at the top joint over the pin
    ctx.level_joints.push_back({T.front()});
}

// ================================================================ roof truss

TrussParams roof_truss_options(const WizardParams& w) {
    const std::size_t material = std::min(w.truss_material, std::size(k_truss_materials) - 1);
    const TrussMaterialRow& defaults = truss_material_row(material);
    const double purlins = w.purlin_spacing > 0.0 ? w.purlin_spacing : 0.0;  // NaN reads as battens

    TrussParams o;
    o.chord = blank_text(w.beam_section) ? std::string(defaults.chord) : w.beam_section;
    o.web = blank_text(w.brace_section) ? std::string(defaults.web) : w.brace_section;
    o.form = std::uint32_t(std::min<std::size_t>(w.variant, 3));
    o.material = std::uint32_t(material);
    o.span = w.span;
    o.slope_deg = w.roof_slope_deg;
    o.overhang = w.roof_overhang;
    o.spacing = w.width;
    o.panels = std::uint32_t(std::clamp<std::size_t>(w.count1, 1, std::numeric_limits<std::uint32_t>::max()));
    o.purlin_spacing = purlins;
    o.cover_q = roof_coverings()[std::min<std::size_t>(w.roof_covering, 10)].q;
    o.purlin_q = purlins > 0.0 ? 0.05 : 0.02;
    o.ceiling_q = w.ceiling_load;
    o.support_height = w.support_height;
    o.rain = true;
    o.wind = true;
    return o;
}

fea::Status<> build_roof_truss(GeneratorContext& ctx) {
    auto text = generate_roof_truss(ctx.project, roof_truss_options(ctx.params), ctx.dead_case, ctx.sdl_case);
    if (!text) return fea::fail(text.error());
    ctx.summary = std::move(*text);
    return fea::ok_status();
}

// ================================================================ gable portal

void build_gable_portal(GeneratorContext& ctx) {
    Project& p = ctx.project;
    const WizardParams& w = ctx.params;
    const std::size_t nf = std::max<std::size_t>(w.count1, 2);
    const double H = w.height, rise = w.height2;

    struct Frame {
        std::size_t a, b, c, d, e;  // column bases, eaves, ridge
    };
    std::vector<Frame> F;
    for (std::size_t k = 0; k < nf; ++k) {
        // 1. joints, 2. column bases
        const double y = double(k) * w.width;
        const Frame f{wizard_joint(ctx, 0.0, y, 0.0), wizard_joint(ctx, w.span, y, 0.0), wizard_joint(ctx, 0.0, y, H),
                      wizard_joint(ctx, w.span, y, H), wizard_joint(ctx, w.span / 2.0, y, H + rise)};
        F.push_back(f);
        support(p, f.a, ctx.base_restraint);
        support(p, f.b, ctx.base_restraint);

        // 3. columns and rafters, 4. rafter loads by the frame's tributary width
        wizard_member(ctx, f.a, f.c, ctx.column_sec, false);
        wizard_member(ctx, f.b, f.d, ctx.column_sec, false);
        const double t = (k == 0 || k + 1 == nf) ? w.width / 2.0 : w.width;
        for (const auto& [i, j] : {std::pair{f.c, f.e}, std::pair{f.e, f.d}})
            if (const auto m = wizard_member(ctx, i, j, ctx.beam_sec, false))
                add_line_loads(ctx, *m, w.line_dead * t, w.line_live * t);

        if (k >= 1) {
            // 5. eave and ridge members, 6. roof X-bracing of the end bays
            const Frame& q = F[k - 1];
            wizard_member(ctx, q.c, f.c, ctx.brace_sec, false);
            wizard_member(ctx, q.d, f.d, ctx.brace_sec, false);
            wizard_member(ctx, q.e, f.e, ctx.brace_sec, false);
            if (k == 1 || k + 1 == nf) {
                wizard_member(ctx, q.c, f.e, ctx.brace_sec, true);
                wizard_member(ctx, q.e, f.c, ctx.brace_sec, true);
                wizard_member(ctx, q.d, f.e, ctx.brace_sec, true);
                wizard_member(ctx, q.e, f.d, ctx.brace_sec, true);
            }
        }
        // 7. the lateral load at each frame's left eave
        ctx.level_joints.push_back({f.c});
    }
}

// ================================================================ lattice towers

void build_tower(GeneratorContext& ctx) {
    Project& p = ctx.project;
    const WizardParams& w = ctx.params;
    const bool tapered = ctx.geometry_kind == K::TaperedTower;
    const bool triangle = !tapered && w.count2 == 3;
    const std::size_t n = std::max<std::size_t>(w.count1, 1);

    // levels: corners in order, or one joint on the axis where the width vanishes
    std::vector<std::vector<std::size_t>> lv(n + 1);
    for (std::size_t i = 0; i <= n; ++i) {
        const double t = double(i) / double(n);
        const double z = t * w.height;
        const double width = tapered ? w.span + (w.width - w.span) * t : w.span;
        if (width <= 1e-6) {
            lv[i] = {wizard_joint(ctx, 0.0, 0.0, z)};
        } else if (triangle) {
            const double R = width / std::sqrt(3.0), c = std::sqrt(3.0) / 2.0;
            lv[i] = {wizard_joint(ctx, 0.0, R, z), wizard_joint(ctx, -c * R, -0.5 * R, z),
                     wizard_joint(ctx, c * R, -0.5 * R, z)};
        } else {
            const double h = width / 2.0;
            lv[i] = {wizard_joint(ctx, -h, -h, z), wizard_joint(ctx, h, -h, z), wizard_joint(ctx, h, h, z),
                     wizard_joint(ctx, -h, h, z)};
        }
    }
    for (const std::size_t j : lv[0]) support(p, j, ctx.base_restraint);

    // panels
    for (std::size_t pn = 1; pn <= n; ++pn) {
        const auto& L = lv[pn - 1];
        const auto& U = lv[pn];
        const std::size_t nL = L.size(), nU = U.size();
        for (std::size_t k = 0; k < nL; ++k) {
            // 1. leg
            wizard_member(ctx, L[k], U[std::min(k, nU - 1)], ctx.column_sec, false);
            // a panel closing on an apex has legs alone: the upper level has no face
            if (nU < 2) continue;
            const std::size_t k1 = k + 1 == nL ? 0 : k + 1;
            if (bracing_of(w) == Bracing::K) {
                // 2., 3. K bracing: the horizontal divided at its middle joint and bending there,
                // so that the joint is held across the face as well as in it
                const Vec3& a = p.joints[U[k]].pos;
                const Vec3& b = p.joints[U[k1]].pos;
                const std::size_t m = wizard_joint(ctx, (a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0);
                wizard_member(ctx, U[k], m, ctx.brace_sec, false);
                wizard_member(ctx, m, U[k1], ctx.brace_sec, false);
                wizard_member(ctx, L[k], m, ctx.brace_sec, true);
                wizard_member(ctx, L[k1], m, ctx.brace_sec, true);
                continue;
            }
            // 2. horizontal, 3. X or single-diagonal bracing
            wizard_member(ctx, U[k], U[k1], ctx.brace_sec, true);
            wizard_member(ctx, L[k], U[k1], ctx.brace_sec, true);
            if (bracing_of(w) == Bracing::CrossX) wizard_member(ctx, L[k1], U[k], ctx.brace_sec, true);
        }
        // 4. base horizontals
        if (pn == 1 && nL != 1)
            for (std::size_t k = 0; k < nL; ++k) wizard_member(ctx, L[k], L[(k + 1) % nL], ctx.brace_sec, true);
        // 5. the level takes the lateral load
        ctx.level_joints.push_back(U);
    }

    // top load shared by the top joints
    const double share = w.point_dead / double(lv[n].size());
    if (share != 0.0)
        for (const std::size_t j : lv[n]) add_down_load(p, ctx.dead_case, j, share);
}

// ================================================================ ribbed dome

fea::Status<> build_ribbed_dome(GeneratorContext& ctx) {
    Project& p = ctx.project;
    const WizardParams& w = ctx.params;
    const double a = w.span, f = w.height;
    if (!(f > 0.0))
        return fea::fail(job_text("Tinggi kubah harus lebih dari 0 m", "The dome's height must be more than 0 m"));
    const std::size_t m = std::max<std::size_t>(w.count1, 3);
    const std::size_t r = std::max<std::size_t>(w.count2, 1);

    // 1. sphere through the base ring and the crown
    const double Rs = (f * f + a * a) / (2.0 * f);
    const double z0 = f - Rs;
    // beyond a hemisphere the rings cannot be placed by radius (the cap widens above the base):
    // they go at equal angles along the meridian from the base ring to the crown
    const bool tall = f > std::abs(a);
    const double phi0 = std::acos(std::clamp(-z0 / Rs, -1.0, 1.0));  // base ring from the axis

    // 2., 3. rings; 4. crown
    std::vector<std::vector<std::size_t>> R(r + 1);
    for (std::size_t i = 0; i <= r; ++i) {
        const double s = 1.0 - double(i) / double(r + 1);
        double rho = s * a;
        double z = std::sqrt(std::max(Rs * Rs - rho * rho, 0.0)) + z0;
        if (tall && i > 0) {
            rho = std::copysign(Rs * std::sin(s * phi0), a);
            z = z0 + Rs * std::cos(s * phi0);
        } else if (tall) {
            z = 0.0;  // the base ring exactly, as the angle gives it
        }
        for (std::size_t k = 0; k < m; ++k) {
            const double th = 2.0 * std::numbers::pi * double(k) / double(m);
            R[i].push_back(wizard_joint(ctx, rho * std::cos(th), rho * std::sin(th), z));
        }
    }
    const std::size_t crown = wizard_joint(ctx, 0.0, 0.0, f);

    // 5. base ring
    for (const std::size_t j : R[0]) support(p, j, ctx.base_restraint);

    // 6. rings, ribs and one diagonal per panel; 7. members to the crown
    for (std::size_t i = 0; i <= r; ++i)
        for (std::size_t k = 0; k < m; ++k) {
            const std::size_t k1 = (k + 1) % m;
            wizard_member(ctx, R[i][k], R[i][k1], ctx.beam_sec, false);
            if (i == 0) continue;
            wizard_member(ctx, R[i - 1][k], R[i][k], ctx.beam_sec, false);
            wizard_member(ctx, R[i - 1][k], R[i][k1], ctx.brace_sec, true);
        }
    for (std::size_t k = 0; k < m; ++k) wizard_member(ctx, R[r][k], crown, ctx.beam_sec, false);

    // 8. point loads on every joint above the base ring
    for (std::size_t i = 1; i <= r; ++i)
        for (const std::size_t j : R[i]) add_point_loads(ctx, j);
    add_point_loads(ctx, crown);
    return fea::ok_status();
}

// ================================================================ beam grid and double-layer grid

void build_flat_grid(GeneratorContext& ctx) {
    Project& p = ctx.project;
    const WizardParams& w = ctx.params;
    const std::size_t nx = std::max<std::size_t>(w.count1, 1), ny = std::max<std::size_t>(w.count2, 1);
    const double ax = w.span / double(nx), ay = w.width / double(ny);

    // the top grid (the grillage itself at height 0), row by row
    const double top_z = ctx.geometry_kind == K::DoubleLayerGrid ? w.height : 0.0;
    std::vector<std::vector<std::size_t>> T(ny + 1);
    for (std::size_t j = 0; j <= ny; ++j)
        for (std::size_t i = 0; i <= nx; ++i) T[j].push_back(wizard_joint(ctx, double(i) * ax, double(j) * ay, top_z));

    if (ctx.geometry_kind == K::BeamGrid) {
        // beams both ways; the perimeter on vertical supports, the interior loaded
        for (std::size_t j = 0; j <= ny; ++j)
            for (std::size_t i = 0; i <= nx; ++i) {
                if (i < nx) wizard_member(ctx, T[j][i], T[j][i + 1], ctx.beam_sec, false);
                if (j < ny) wizard_member(ctx, T[j][i], T[j + 1][i], ctx.beam_sec, false);
                if (i == 0 || i == nx || j == 0 || j == ny)
                    support(p, T[j][i], {false, false, true});
                else
                    add_point_loads(ctx, T[j][i]);
            }
        // held in plan by the two corners on y = 0
        support(p, T[0][0], {true, true, true, false, false, true});
        support(p, T[0][nx], {false, true, true});
        return;
    }

    // the bottom grid under the bay centres
    std::vector<std::vector<std::size_t>> B(ny);
    for (std::size_t j = 0; j < ny; ++j)
        for (std::size_t i = 0; i < nx; ++i)
            B[j].push_back(wizard_joint(ctx, (double(i) + 0.5) * ax, (double(j) + 0.5) * ay, 0.0));

    // top chords with every top joint loaded
    for (std::size_t j = 0; j <= ny; ++j)
        for (std::size_t i = 0; i <= nx; ++i) {
            if (i < nx) wizard_member(ctx, T[j][i], T[j][i + 1], ctx.beam_sec, true);
            if (j < ny) wizard_member(ctx, T[j][i], T[j + 1][i], ctx.beam_sec, true);
            add_point_loads(ctx, T[j][i]);
        }
    // bottom chords and the four webs of each bottom joint
    for (std::size_t j = 0; j < ny; ++j)
        for (std::size_t i = 0; i < nx; ++i) {
            if (i + 1 < nx) wizard_member(ctx, B[j][i], B[j][i + 1], ctx.beam_sec, true);
            if (j + 1 < ny) wizard_member(ctx, B[j][i], B[j + 1][i], ctx.beam_sec, true);
            for (const std::size_t t : {T[j][i], T[j][i + 1], T[j + 1][i], T[j + 1][i + 1]})
                wizard_member(ctx, B[j][i], t, ctx.brace_sec, true);
        }
    // carried at the four top corners
    support(p, T[0][0], {true, true, true});
    support(p, T[0][nx], {false, true, true});
    support(p, T[ny][0], {true, false, true});
    support(p, T[ny][nx], {false, false, true});
}

}  // namespace tavik
