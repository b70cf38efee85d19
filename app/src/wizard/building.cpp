// The building operations the generators share: joints, members and loads once, the storey
// frame, floors, roof and walls.
#include "design/ductility.hpp"
#include "wizard/wizard.hpp"
#include "wizard/wizard_kit.hpp"

#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"
#include "analysis/roof.hpp"
#include "base/format.hpp"
#include "base/job_context.hpp"
#include "project/edits.hpp"
#include "seismic.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <set>
#include <unordered_set>

namespace tavik {

using namespace wizard_kit;

// ================================================================ shared building operations

void add_line_load(Project& p, std::size_t load_case, std::size_t frame, double w) {
    // The same value at both ends makes the load uniform. Each call appends an entry, so a second
    // load on the same frame stands beside the first instead of replacing it.
    p.cases[load_case].frame_loads.push_back(FrameLoadEntry{frame, DistributedLoad{LoadDir::Gravity, 0.0, 0.0, w, w}});
}

void add_down_load(Project& p, std::size_t load_case, std::size_t joint, double load) {
    // The load is given as a positive downward value, and the minus sign turns it against the z
    // axis.
    p.cases[load_case].joint_loads.push_back(JointLoad{joint, {0, 0, -load, 0, 0, 0}});
}

std::size_t wizard_joint(GeneratorContext& ctx, double x, double y, double z) {
    return joint_at_or_add(ctx.project, ctx.lookup, Vec3{x, y, z});
}

std::optional<std::size_t> wizard_member(GeneratorContext& ctx, std::size_t i, std::size_t j, std::size_t section,
                                         bool truss) {
    return add_frame_once(ctx.project, ctx.lookup, i, j, section, truss);
}

namespace {

void add_area_load(Project& p, std::size_t c, std::size_t area, double q) {
    p.cases[c].area_loads.push_back(AreaLoad{area, q});
}

bool near(double a, double b, double tol) { return std::abs(a - b) < tol; }

// Plan-index pairs of the beams of an nx × ny grid (row by row, x fastest): along X row by
// row, then along Y.
std::vector<std::pair<std::size_t, std::size_t>> grid_pairs(std::size_t nx, std::size_t ny) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    // The test c + 1 < nx, not c < nx - 1, keeps an unsigned zero from wrapping round, so an empty
    // grid gives no pairs. A 3 × 2 grid gives (0,1), (1,2), (3,4), (4,5) along X, then (0,3),
    // (1,4), (2,5) along Y.
    for (std::size_t r = 0; r < ny; ++r)
        for (std::size_t c = 0; c + 1 < nx; ++c) out.emplace_back(r * nx + c, r * nx + c + 1);
    for (std::size_t r = 0; r + 1 < ny; ++r)
        for (std::size_t c = 0; c < nx; ++c) out.emplace_back(r * nx + c, (r + 1) * nx + c);
    return out;
}

}  // namespace

// a and b are plan indices into the joint row of the level, and at() throws when one is out of
// range. The line loads go on only when add_frame_once hands back a frame; otherwise the function
// returns false and adds no load, so asking twice for one beam cannot load it twice.
bool add_level_beam(Project& p, ModelLookup& look, const std::vector<std::vector<std::size_t>>& levels,
                    std::size_t level, std::size_t section, std::size_t dead_case, std::size_t live_case,
                    const WizardParams& w, std::size_t a, std::size_t b) {
    const auto& row = levels.at(level);
    const auto f = add_frame_once(p, look, row.at(a), row.at(b), section, false);
    if (!f) return false;
    if (w.line_dead != 0.0) add_line_load(p, dead_case, *f, w.line_dead);  // NaN counts as set
    if (w.line_live != 0.0) add_line_load(p, live_case, *f, w.line_live);
    return true;
}

// A frame counts as an edge only when it runs along one side of the plan rectangle. Having both
// ends on the boundary is not enough: a beam from xmin to xmax at mid-depth has that too, yet lies
// inside. Heights are not looked at, so a column on the boundary would pass as well; callers here
// pick the frames of one level first.
bool is_edge_frame(const Project& p, const PlanBounds& b, std::size_t frame) {
    const Vec3& a = p.joints[p.frames[frame].i].pos;
    const Vec3& c = p.joints[p.frames[frame].j].pos;
    constexpr double tol = 1e-6;
    auto on_boundary = [&](const Vec3& v) {
        return near(v.x, b.xmin, tol) || near(v.x, b.xmax, tol) || near(v.y, b.ymin, tol) || near(v.y, b.ymax, tol);
    };
    if (!on_boundary(a) || !on_boundary(c)) return false;
    const bool along_x_side = near(a.x, c.x, tol) && (near(a.x, b.xmin, tol) || near(a.x, b.xmax, tol));
    const bool along_y_side = near(a.y, c.y, tol) && (near(a.y, b.ymin, tol) || near(a.y, b.ymax, tol));
    return along_x_side || along_y_side;
}

// Searches the half-open index range first to end, with end cut to the number of frames. Both ends
// must lie at z, which leaves out columns and sloping members that only touch the level.
std::vector<std::size_t> frames_at_level(const Project& p, double z, std::size_t first, std::size_t end) {
    std::vector<std::size_t> out;
    end = std::min(end, p.frames.size());
    for (std::size_t k = first; k < end; ++k)
        if (near(p.joints[p.frames[k].i].pos.z, z, 1e-6) && near(p.joints[p.frames[k].j].pos.z, z, 1e-6))
            out.push_back(k);
    return out;
}

std::size_t section_by_name_with_shape(std::size_t material, const WizardParams& w, Project& p, const std::string& name,
                                       double b_mm) {
    // A section already carrying this name is used as it is, whatever its size; b_mm and the wall
    // thickness matter only when a new one has to be appended.
    if (const auto k = named(p.sections, name)) return *k;
    return append_section(p, name, shape::Rect{b_mm, w.wall_thickness}, material, Role::Beam);
}

// Splits the sloping line from a to b into four equal members, each starting at the joint where
// the last one ended. The loads are known per plan area but act along the sloping length, hence
// the factor cos_a: a rise of 3 over a run of 4 gives a length of 5 and a factor of 0.8.
void add_flight_members(Project& p, ModelLookup& look, const FlightInput& in, const WizardParams& w, const Vec3& a,
                        const Vec3& b) {
    const Vec3 d{b.x - a.x, b.y - a.y, b.z - a.z};
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A flight of zero length takes the factor 1 instead of dividing by zero.
    const double cos_a = len > 0.0 ? std::hypot(d.x, d.y) / len : 1.0;
    // The steps are triangles in section, so on average they add half a riser of material with
    // unit weight gamma to the finishes.
    const double finish = in.width * cos_a * (w.area_dead + 0.5 * in.gamma * in.riser);
    const double live = in.width * cos_a * w.area_live;
    std::size_t prev = joint_at_or_add(p, look, a);
    for (int k = 1; k <= 4; ++k) {
        const double t = k / 4.0;
        const std::size_t next = joint_at_or_add(p, look, Vec3{a.x + t * d.x, a.y + t * d.y, a.z + t * d.z});
        if (const auto f = add_frame_once(p, look, prev, next, in.section, false)) {
            add_line_load(p, in.finish_case, *f, finish);
            add_line_load(p, in.live_case, *f, live);
        }
        prev = next;
    }
}

// The landing is taken as level: one member, with the area loads times the width and no slope
// factor.
void add_landing_member(Project& p, ModelLookup& look, const FlightInput& in, const WizardParams& w, const Vec3& a,
                        const Vec3& b) {
    const std::size_t ja = joint_at_or_add(p, look, a);
    const std::size_t jb = joint_at_or_add(p, look, b);
    const auto f = add_frame_once(p, look, ja, jb, in.section, false);
    if (!f) return;
    add_line_load(p, in.finish_case, *f, w.area_dead * in.width);
    add_line_load(p, in.live_case, *f, w.area_live * in.width);
}

// ================================================================ storey frame

fea::Status<> build_storey_frame(GeneratorContext& ctx) {
    using K = StructureKind;
    Project& p = ctx.project;
    const WizardParams& w = ctx.params;
    const K kind = ctx.geometry_kind;

    // 1. levels
    std::vector<double> levels;
    if (kind == K::BracedBox) {
        // At least one storey is made, and n storeys need n + 1 levels, the base at 0 included.
        const std::size_t n = std::max<std::size_t>(w.count1, 1);
        for (std::size_t s = 0; s <= n; ++s) levels.push_back(double(s) * w.height);
    } else {
        levels = running_sums(parse_number_list(w.storey_heights));
    }
    // Two levels are the least that make a storey. Later steps rely on this when they read L[0]
    // and work out n - 2.
    if (levels.size() < 2) return fea::fail(job_text("Tinggi lantai tidak valid", "Invalid storey heights"));

    // 2. plan points
    std::vector<double> xs, ys;
    std::vector<std::pair<double, double>> plan;
    switch (kind) {
        case K::PlanarFrame:
            xs = running_sums(parse_number_list(w.spans_x));
            for (const double x : xs) plan.emplace_back(x, 0.0);
            break;
        case K::ConcreteBuilding:
            xs = running_sums(parse_number_list(w.spans_x));
            ys = running_sums(parse_number_list(w.spans_y));
            // x must run fastest, so that the point in row r and column c has index r * nx + c.
            // The beam pairs and the slab corners are both computed from that index.
            for (const double y : ys)
                for (const double x : xs) plan.emplace_back(x, y);
            break;
        case K::BracedBox:
            // The corners go round the box, so neighbours in the list share a side, and 0–2 and
            // 1–3 are the diagonals.
            plan = {{0.0, 0.0}, {w.span, 0.0}, {w.span, w.width}, {0.0, w.width}};
            break;
        default: {  // the cylindrical frame
            // Fewer than three points would not close a ring. The span serves as the radius: with
            // n = 4 and a span of 5 the points are (5,0), (0,5), (-5,0) and (0,-5), up to
            // rounding.
            const std::size_t n = std::max<std::size_t>(w.count1, 3);
            for (std::size_t i = 0; i < n; ++i) {
                const double th = 2.0 * std::numbers::pi * double(i) / double(n);
                plan.emplace_back(w.span * std::cos(th), w.span * std::sin(th));
            }
        }
    }

    // 3. joints, 4. base supports
    std::vector<std::vector<std::size_t>> L;
    // Each level repeats the plan points in the same order, so L[s][q] stands straight above L[s -
    // 1][q]. Columns and braces depend on this.
    for (const double z : levels) {
        std::vector<std::size_t> row;
        row.reserve(plan.size());
        for (const auto& [x, y] : plan) row.push_back(wizard_joint(ctx, x, y, z));
        L.push_back(std::move(row));
    }
    // This overwrites the whole restraint of a base joint, so it has to come before step 6, where
    // a planar frame sets components 1, 3 and 5 on every joint in addition.
    for (const std::size_t j : L[0]) p.joints[j].restraint = ctx.base_restraint;

    // 5. storeys
    const std::size_t P = plan.size();
    const auto grid = grid_pairs(xs.size(), ys.size());  // the building's beams
    for (std::size_t s = 1; s < levels.size(); ++s) {
        for (std::size_t q = 0; q < P; ++q) wizard_member(ctx, L[s - 1][q], L[s][q], ctx.column_sec, false);
        auto beam = [&](std::size_t a, std::size_t b) {
            add_level_beam(p, ctx.lookup, L, s, ctx.beam_sec, ctx.dead_case, ctx.live_case, w, a, b);
        };
        if (kind == K::BracedBox || kind == K::CylindricalFrame) {
            for (std::size_t q = 0; q + 1 < P; ++q) beam(q, q + 1);
            // Closes the ring from the last point back to the first; both kinds have at least
            // three points, so this beam differs from those before it.
            beam(P - 1, 0);
        } else if (kind == K::PlanarFrame) {
            for (std::size_t q = 1; q < P; ++q) beam(q - 1, q);
        } else {
            for (const auto& [a, b] : grid) beam(a, b);
        }
        if (kind == K::BracedBox) {
            // Two crossing truss members on each of the four sides; the modulo takes the last side
            // from corner 3 back to corner 0.
            for (std::size_t k = 0; k < 4; ++k) {
                const std::size_t k1 = (k + 1) % 4;
                wizard_member(ctx, L[s - 1][k], L[s][k1], ctx.brace_sec, true);
                wizard_member(ctx, L[s - 1][k1], L[s][k], ctx.brace_sec, true);
            }
            // Only the top level gets the two plan diagonals.
            if (s + 1 == levels.size()) {
                wizard_member(ctx, L[s][0], L[s][2], ctx.brace_sec, true);
                wizard_member(ctx, L[s][1], L[s][3], ctx.brace_sec, true);
            }
        }
        // The base row L[0] is not recorded, so the rows added here begin with the first level
        // above the base.
        ctx.level_joints.push_back(L[s]);
    }

    // 6. after the storeys
    if (kind == K::PlanarFrame)
        for (auto& j : p.joints) j.restraint[1] = j.restraint[3] = j.restraint[5] = true;
    // This comes last because it finds the storey beams by their height among the frames already
    // in the project.
    if (kind == K::ConcreteBuilding) build_floors_roof_walls(ctx, xs, ys, levels, L);
    return fea::ok_status();
}

// ================================================================ floors, roof and walls

void build_floors_roof_walls(GeneratorContext& ctx, std::span<const double> xs, std::span<const double> ys,
                             std::span<const double> levels, const std::vector<std::vector<std::size_t>>& L) {
    Project& p = ctx.project;
    const WizardParams& w = ctx.params;
    const std::size_t nx = xs.size(), ny = ys.size(), n = levels.size();
    const double z_top = levels.back();
    const bool flat_roof = roof_type_of(w) == RoofType::ConcreteSlab;

    // 1. floor slabs
    if (w.slabs) {
        // An index equal to the list size means no match. The new type is then pushed to exactly
        // that index, so slab is valid either way.
        std::size_t slab = p.slab_types.size();
        for (std::size_t k = 0; k < p.slab_types.size(); ++k)
            if (std::abs(p.slab_types[k].thickness_mm - w.slab_thickness) < 1e-6 &&
                p.slab_types[k].kind == AreaKind::Slab) {
                slab = k;
                break;
            }
        if (slab == p.slab_types.size())
            p.slab_types.push_back(SlabType{"Pelat " + fixed(w.slab_thickness, 0), ctx.concrete_mat, w.slab_thickness,
                                            AreaKind::Slab, 10.0, 150.0, false, 0.0});
        // A pitched roof leaves the top level without a slab. With four levels, slabs go on levels
        // 1 to 3 under a flat roof and 1 to 2 otherwise; with two levels and a pitched roof the
        // loop does not run.
        const std::size_t last = flat_roof ? n - 1 : n - 2;
        for (std::size_t lv = 1; lv <= last; ++lv) {
            for (std::size_t r = 0; r + 1 < ny; ++r)
                for (std::size_t c = 0; c + 1 < nx; ++c) {
                    // The corners are listed round the panel, not row by row: with nx = 3, the
                    // panel at r = 0, c = 1 has plan points 1, 2, 5, 4.
                    p.areas.push_back(floor_panel({L[lv][r * nx + c], L[lv][r * nx + c + 1],
                                                   L[lv][(r + 1) * nx + c + 1], L[lv][(r + 1) * nx + c]},
                                                  slab));
                    const std::size_t idx = p.areas.size() - 1;
                    if (w.area_dead != 0.0) add_area_load(p, ctx.sdl_case, idx, w.area_dead);
                    // Only a flat roof reaches this level. Its panels take the roof live load in
                    // place of the floor live load, not on top of it.
                    if (lv == n - 1) {
                        add_area_load(p, find_or_add_case(p, "Lr", CaseKind::RoofLive), idx, 0.96);
                    } else if (w.area_live != 0.0) {
                        add_area_load(p, ctx.live_case, idx, w.area_live);
                    }
                }
        }
    }

    // 2. the rest works on the plan rectangle
    std::string note;
    // Reads the first and last grid lines, so both lists must hold at least one value.
    const PlanBounds bounds{xs.front(), xs.back(), ys.front(), ys.back()};
    // Steps 5 and 6 append to these notes, so clearing them here keeps those of a former run from
    // piling up.
    p.wall_notes.clear();

    // 3. roof
    if (flat_roof) {
        // Drops a pitched roof the project may still hold.
        p.roof.reset();
    } else {
        const std::size_t ring =
            section_by_name_or_new(p, "B ring 200\u00d7300", shape::Rect{200, 300}, ctx.concrete_mat, Role::Beam);
        const auto top = frames_at_level(p, z_top, 0, p.frames.size());
        const std::set<std::size_t> top_set(top.begin(), top.end());
        // The top beams were made with the ordinary beam section in the storey loop and are
        // switched to the ring section here. Step 5 reads their depth, so this must come before
        // it.
        for (const std::size_t f : top) p.frames[f].section = ring;
        // Takes the line loads that add_level_beam placed in the dead and live cases off the ring
        // beams, since the roof's loads reach them as reactions. Cases of other kinds keep theirs.
        for (auto& c : p.cases) {
            if (c.kind != CaseKind::Dead && c.kind != CaseKind::Live) continue;
            std::erase_if(c.frame_loads, [&](const FrameLoadEntry& e) { return top_set.count(e.frame) > 0; });
        }
        RoofDef r;
        r.enabled = true;
        // Roof types count from 1 and forms from 0: type 1 gives form 0, type 2 form 1, and type 3
        // or above form 2.
        r.form = std::min<std::size_t>(w.roof_type - 1, 2);
        r.ridge = 0;
        r.slope_deg = w.roof_slope_deg;
        // The width, a plan dimension for the braced box, serves here as the roof spacing and is
        // kept at 0.6 or more.
        r.spacing = std::max(w.width, 0.6);
        r.overhang = w.roof_overhang;
        // Limited before it is used as an index into the covering table on the next line.
        r.cover = std::min<std::size_t>(w.roof_covering, 10);
        r.cover_q = roof_coverings()[r.cover].q;
        r.frame = truss_material_row(w.truss_material).framing;
        r.frame_q = roof_framings()[r.frame].q;
        r.ceiling_q = w.ceiling_load;
        r.me_q = 0.0;
        r.rain = 1;
        r.rain_head = 50.0;
        r.wind = true;
        r.high_at_max = true;
        p.roof = r;
        ensure_roof_load_cases(p);
        std::string cover(roof_coverings()[r.cover].name);
        for (char& ch : cover)
            if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
        note += job_text(" Atap ", " Roof ") + std::string(roof_form_name(r.form)) + " " + fixed(w.roof_slope_deg, 0) +
                "\u00b0, " + cover +
                job_text(" di atas balok ring 200\u00d7300 (beban kuda-kuda masuk sebagai reaksi).",
                         " on ring beams 200\u00d7300 (the trusses' loads enter as reactions).");
    }

    // 4. tie beams (sloof) between the column bases, SNI 2847 §18.13.3
    if (w.tie_beams) {
        std::string name = w.tie_beam_section;
        // Only this default name is sized from the spans; a different name is kept as entered.
        if (name == "S 200\u00d7300") {
            double lmax = 0.0;
            for (const double v : parse_number_list(w.spans_x)) lmax = std::max(lmax, v);
            for (const double v : parse_number_list(w.spans_y)) lmax = std::max(lmax, v);
            const auto col = parse_dims_pair(w.column_section);
            const double c = col ? std::min(col->first, col->second) : 400.0;
            // One twentieth of the longest clear span in mm, capped at 450, rounded up to a step
            // of 50 and not below 200. A 6 m span with a 400 mm column gives 5600 / 20 = 280, so
            // 300 and a section of 300 by 400; a 4 m span gives 180, so 200, and the default name
            // stays.
            const double b = std::max(50.0 * std::ceil(std::min((1000.0 * lmax - c) / 20.0, 450.0) / 50.0), 200.0);
            if (b > 200.0) name = "S " + fixed(b, 0) + k_times + fixed(std::max(b + 100.0, 300.0), 0);
        }
        // The size is read back from the name, so a newly made section agrees with what it is
        // called; a name without readable dimensions falls back to 200 × 300.
        const auto dims = parse_dims_pair(name);
        const Shape fallback = dims ? Shape{shape::Rect{dims->first, dims->second}} : Shape{shape::Rect{200, 300}};
        const std::size_t sec = section_by_name_or_new(p, name, fallback, ctx.concrete_mat, Role::Beam);
        for (const auto& [a, b] : grid_pairs(nx, ny))
            if (const auto f = wizard_member(ctx, L[0][a], L[0][b], sec, false); f && !ctx.tie_beam_frame)
                ctx.tie_beam_frame = f;
        ctx.tie_beam_name = name;
        note += " Sloof " + name +
                job_text(" di antara kaki kolom (SNI 2847 \u00a718.13.3).",
                         " between the column bases (SNI 2847 \u00a718.13.3).");
    }

    // 5. walls on the beams of every storey, their height clear of the beams above
    if (w.wall_load > 0.0) {
        std::size_t loaded = 0;
        // Without tie beams the base level has no beams from this generator to carry walls, so the
        // count starts one level up. The top level is left out in both cases.
        for (std::size_t i = w.tie_beams ? 0 : 1; i + 1 < n; ++i) {
            // The deepest beam of the level above sets the clear height for the whole storey, each
            // beam counting as at least 0.05 m deep.
            double d = 0.0;
            for (const std::size_t f : frames_at_level(p, levels[i + 1], 0, p.frames.size()))
                d = std::max(d, std::max(section_props(p.sections[p.frames[f].section]).depth, 0.05));
            // Levels at 4 and 8 m with a deepest beam of 0.5 m leave 3.5 m of wall; at 2.5 kN/m²
            // that makes 8.75 kN/m. A beam deeper than the storey gives 0, not a negative load.
            const double h = std::max(levels[i + 1] - levels[i] - d, 0.0);
            const double line = h * w.wall_load;
            for (const std::size_t f : frames_at_level(p, levels[i], 0, p.frames.size())) {
                if (!w.walls_interior && !is_edge_frame(p, bounds, f)) continue;
                add_line_load(p, ctx.sdl_case, f, line);
                ++loaded;
            }
            p.wall_notes.push_back("Dinding lantai " + std::to_string(i + 1) + " (z = " + fixed(levels[i], 2) +
                                   " m): " + fixed(w.wall_load, 2) + " kN/m\u00b2 \u00d7 " + fixed(h, 2) +
                                   " m = " + fixed(line, 2) + " kN/m pada balok " +
                                   (w.walls_interior ? "tepi dan dalam" : "tepi"));
        }
        note += job_text(" Dinding otomatis ", " Walls placed ") + fixed(w.wall_load, 2) +
                job_text(" kN/m\u00b2 pada ", " kN/m\u00b2 on ") + std::to_string(loaded) +
                job_text(" balok.", " beams.");
    }

    // 6. flat-roof parapet and rain ponding (SNI 1727 chapter 8)
    if (flat_roof) {
        if (w.parapet_height > 0.0) {
            // The parapet weighs at least 2.5 kN/m² even when no wall load is set: a height of 1.2
            // m then gives 3 kN/m.
            const double line = std::max(w.wall_load, 2.5) * w.parapet_height;
            for (const std::size_t f : frames_at_level(p, z_top, 0, p.frames.size()))
                if (is_edge_frame(p, bounds, f)) add_line_load(p, ctx.sdl_case, f, line);
            p.wall_notes.push_back("Parapet h = " + fixed(w.parapet_height, 2) + " m: " + fixed(line, 2) +
                                   " kN/m pada balok tepi atap");
        }
        if (w.rain_depth > 0.0) {
            // Water weighs about 0.0098 kN/m² for each mm of depth, so 50 mm gives 0.49 kN/m².
            const double rain = 0.0098 * w.rain_depth;
            const std::size_t rc = find_or_add_case(p, "R", CaseKind::Rain);
            // Panels are picked by height, not by index: all corners must lie at the top level, so
            // floor panels below stay free of rain.
            for (std::size_t a = 0; a < p.areas.size(); ++a) {
                const auto& js = p.areas[a].joints;
                const bool on_top = std::all_of(js.begin(), js.end(),
                                                [&](std::size_t j) { return near(p.joints[j].pos.z, z_top, 1e-6); });
                if (on_top) add_area_load(p, rc, a, rain);
            }
            p.wall_notes.push_back("Air hujan dak (SNI 1727 Bab 8): R = 0,0098 \u00d7 " + fixed(w.rain_depth, 0) +
                                   " mm = " + fixed(rain, 2) + " kN/m\u00b2");
        }
    }

    // 7.
    ctx.summary += note;
}

}  // namespace tavik
