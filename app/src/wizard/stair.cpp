// The geometry step of the concrete stair: straight, L or U flights and landings along the centre
// line of the waist slab, with the riser and tread comfort check and the stair's summary line.
#include "wizard/wizard.hpp"

#include "base/format.hpp"
#include "base/job_context.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

fea::Status<> build_stair(GeneratorContext& ctx) {
    Project& p = ctx.project;
    const WizardParams& w = ctx.params;

    // 1. limits and derived values
    const double a = std::clamp(w.span, 0.2, 0.4);
    const double W = std::max(w.width, 0.6), H = std::max(w.height, 1.0), Lb = std::max(w.height2, 0.6);
    const double t = std::max(w.slab_thickness, 80.0);
    const std::size_t n = std::max<std::size_t>(w.count1, 4);
    const StairShape form = stair_shape_of(w);
    const auto shape = std::size_t(form);
    const double o = H / double(n);
    const std::size_t k1 = form == StairShape::Straight ? n : n / 2, k2 = n - k1;
    const double x1 = double(k1) * a, z1 = double(k1) * o;
    const double gamma = ctx.concrete_mat < p.materials.size() ? p.materials[ctx.concrete_mat].unit_weight : 24.0;

    // 2. comfort of riser and tread
    const double step = 2.0 * o + a;
    if (!(o >= 0.12 && o <= 0.22 && step >= 0.55 && step <= 0.68))
        ctx.summary = job_text("Periksa kenyamanan: optrede ", "Check the comfort: riser ") + fixed(o * 1000.0, 0) +
                      " mm, 2\u00b7o + a = " + fixed(step * 1000.0, 0) +
                      job_text(" mm (umum 600\u2013650 mm). ", " mm (usual 600\u2013650 mm). ");

    // 3. one section for every member, its shape reset to the stair's
    const std::size_t sec = section_by_name_or_new(p, "Pelat tangga " + fixed(W * 1000.0, 0) + "\u00d7" + fixed(t, 0),
                                                   shape::Rect{W * 1000.0, t}, ctx.concrete_mat, Role::Beam);
    p.sections[sec].shape = shape::Rect{W * 1000.0, t};

    // 4. flights, landings and supports; x along the first flight, y across it
    const FlightInput in{sec, gamma, o, W, ctx.sdl_case, ctx.live_case};
    auto flight = [&](Vec3 s, Vec3 e) { add_flight_members(p, ctx.lookup, in, w, s, e); };
    auto landing = [&](Vec3 s, Vec3 e) { add_landing_member(p, ctx.lookup, in, w, s, e); };
    auto support = [&](Vec3 q, std::array<bool, 6> r) { p.joints[wizard_joint(ctx, q.x, q.y, q.z)].restraint = r; };
    // A free landing leaves the stair on two points, free to turn about the line between them.
    // The floor supports stand for line supports across the width: their hold in Z along that
    // line keeps the rotation about the flight's axis in plan, their hold in the flight's
    // direction the rotation about the vertical (the U stair's two supports lie over each other
    // in plan, so that the first alone leaves the turn about the line between them).
    const bool free_landing = landing_of(w) == Landing::Free;
    const bool hold = free_landing && form != StairShape::Straight;
    const std::array<bool, 6> foot{true, true, true, hold, false, hold};
    if (form == StairShape::Straight) {
        flight({0, 0, 0}, {double(n) * a, 0, H});
        support({0, 0, 0}, foot);
        support({double(n) * a, 0, H}, {false, true, true});
    } else if (form == StairShape::LShaped) {
        const double xc = x1 + W / 2.0;
        flight({0, 0, 0}, {x1, 0, z1});
        landing({x1, 0, z1}, {xc, 0, z1});
        landing({xc, 0, z1}, {xc, W / 2.0, z1});
        flight({xc, W / 2.0, z1}, {xc, W / 2.0 + double(k2) * a, H});
        support({0, 0, 0}, foot);
        support({xc, W / 2.0 + double(k2) * a, H}, {true, false, true, false, hold, false});
        if (!free_landing) support({xc, 0, z1}, {false, false, true});
    } else {
        const double xL = x1 + Lb / 2.0, y2 = W + 0.1;
        flight({0, 0, 0}, {x1, 0, z1});
        landing({x1, 0, z1}, {xL, 0, z1});
        landing({xL, 0, z1}, {xL, y2, z1});
        landing({xL, y2, z1}, {x1, y2, z1});
        flight({x1, y2, z1}, {x1 - double(k2) * a, y2, H});
        support({0, 0, 0}, foot);
        support({x1 - double(k2) * a, y2, H}, {true, false, true, hold, false, hold});
        if (!free_landing) {
            support({xL, 0, z1}, {false, false, true});
            support({xL, y2, z1}, {false, false, true});
        }
    }

    // 5. the stair in one line
    static constexpr const char* k_shapes[] = {"lurus", "bentuk L", "bentuk U"};
    static constexpr const char* k_shapes_en[] = {"straight", "L-shaped", "U-shaped"};
    if (job_lang() == Lang::En)
        ctx.summary += std::string("Stair, ") + k_shapes_en[shape] + ": " + std::to_string(n) + " risers \u00d7 " +
                       fixed(o * 1000.0, 0) + " mm, tread " + fixed(a * 1000.0, 0) + " mm, width " + fixed(W, 2) +
                       " m, slab " + fixed(t, 0) + " mm; live load " + fixed(w.area_live, 2) +
                       " kN/m\u00b2 (SNI 1727 Table 4.3-1).";
    else
        ctx.summary += std::string("Tangga ") + k_shapes[shape] + ": " + std::to_string(n) + " optrede \u00d7 " +
                       fixed(o * 1000.0, 0) + " mm, antrede " + fixed(a * 1000.0, 0) + " mm, lebar " + fixed(W, 2) +
                       " m, pelat " + fixed(t, 0) + " mm; beban hidup " + fixed(w.area_live, 2) +
                       " kN/m\u00b2 (SNI 1727 Tabel 4.3-1).";
    return fea::ok_status();
}

}  // namespace tavik
