// The geometry step of the steel tanks: the shell as a lattice of ring and meridian plate strips,
// the liquid pressure as outward joint loads in "FLUID", the vertical tank on its base ring with
// the API 650 bottom-course thickness check, the horizontal tank on two saddles.
#include "wizard/wizard.hpp"

#include "base/format.hpp"
#include "base/job_context.hpp"
#include "project/edits.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavik {

namespace {

const char* const k_times = "\u00d7";

// Minimum nominal shell thickness by diameter (API 650 5.6.1.1), mm.
double api650_minimum(double D) {
    if (D < 15.0) return 5.0;
    if (D < 36.0) return 6.0;
    if (D <= 60.0) return 8.0;
    return 10.0;
}

// The bottom course against API 650: the one-foot design thickness, the hydrostatic test thickness
// (5.6.3.2) and the minimum nominal thickness; the largest governs.
struct Api650Check {
    double one_foot = 0.0, hydrotest = 0.0, minimum = 0.0, required = 0.0;  // mm
    const char* governing = "";
    bool ok = false;
};

Api650Check api650_check(double D, double hL, double gamma, double t) {
    Api650Check c;
    // the one-foot point 0.3 m above the bottom: below it a liquid level presses nothing there
    const double head = hL - 0.3 < 0.0 ? 0.0 : hL - 0.3;
    c.one_foot = 4.9 * D * head * (gamma / 9.81) / 160.0 + 1.5;  // Sd 160 MPa, CA 1.5 mm
    c.hydrotest = 4.9 * D * head / 171.0;                        // St 171 MPa, water, no CA
    c.minimum = api650_minimum(D);
    c.required = c.minimum;
    c.governing = job_text("tebal minimum", "minimum thickness");
    if (c.one_foot > c.required) c.required = c.one_foot, c.governing = "one-foot";
    if (c.hydrotest > c.required)
        c.required = c.hydrotest, c.governing = job_text("uji hidrostatis", "hydrostatic test");
    c.ok = t >= c.required;  // NaN compares false
    return c;
}

std::string api650_line(const Api650Check& c, double t) {
    if (job_lang() == Lang::En)
        return "API 650 thickness check: one-foot " + fixed(c.one_foot, 2) +
               " mm (Sd 160 MPa, CA 1.5 mm), hydrostatic test " + fixed(c.hydrotest, 2) + " mm (St 171 MPa), minimum " +
               fixed(c.minimum, 2) + " mm; t required = " + fixed(c.required, 2) + " mm (governing: " + c.governing +
               "); t used = " + fixed(t, 1) + " mm \u2192 " + (c.ok ? "OK" : "NOT OK");
    return "Cek tebal API 650: one-foot " + fixed(c.one_foot, 2) + " mm (Sd 160 MPa, CA 1.5 mm), uji hidrostatis " +
           fixed(c.hydrotest, 2) + " mm (St 171 MPa), minimum " + fixed(c.minimum, 2) +
           " mm; t perlu = " + fixed(c.required, 2) + " mm (menentukan: " + c.governing +
           "); t pakai = " + fixed(t, 1) + " mm \u2192 " + (c.ok ? "OK" : "TIDAK OK");
}

}  // namespace

fea::Status<> build_steel_tank(GeneratorContext& ctx) {
    Project& p = ctx.project;
    const WizardParams& w = ctx.params;
    const bool vertical = ctx.geometry_kind == StructureKind::VerticalTank;
    const double D = w.span, r = D / 2.0;
    const double Lax = vertical ? w.height : w.width;
    if (!(D > 0.0) || !std::isfinite(D))
        return fea::fail(job_text("Diameter tangki harus lebih dari 0 m", "The tank's diameter must be more than 0 m"));
    if (!(Lax > 0.0) || !std::isfinite(Lax))
        return fea::fail(
            vertical ? job_text("Tinggi tangki harus lebih dari 0 m", "The tank's height must be more than 0 m")
                     : job_text("Panjang tangki harus lebih dari 0 m", "The tank's length must be more than 0 m"));
    const std::size_t nc = std::max<std::size_t>(w.count1, 8);
    const std::size_t na = std::max<std::size_t>(w.count2, 2);
    const double t = w.wall_thickness;

    // strip widths and sections; a section of the same name is kept as it stands
    const double wr = Lax / double(na) * 1000.0;
    const double wm = 2.0 * std::numbers::pi * r / double(nc) * 1000.0;
    const double A = (wm / 1000.0) * (wr / 1000.0);
    const std::size_t ring_sec =
        section_by_name_with_shape(ctx.steel_mat, w, p, "Strip ring t" + fixed(t, 0) + k_times + fixed(wr, 0), wr);
    const std::size_t mer_sec =
        section_by_name_with_shape(ctx.steel_mat, w, p, "Strip mer t" + fixed(t, 0) + k_times + fixed(wm, 0), wm);

    // 1. joints station by station, 2. rings and meridians
    const double axis_z = r + 0.5;  // the horizontal tank's axis height
    std::vector<std::vector<std::size_t>> J(na + 1);
    for (std::size_t s = 0; s <= na; ++s) {
        const double u = double(s) * Lax / double(na);
        for (std::size_t k = 0; k < nc; ++k) {
            const double th = 2.0 * std::numbers::pi * double(k) / double(nc);
            const double c = r * std::cos(th), d = r * std::sin(th);
            J[s].push_back(vertical ? wizard_joint(ctx, c, d, u) : wizard_joint(ctx, u, c, d + axis_z));
        }
    }
    for (std::size_t s = 0; s <= na; ++s)
        for (std::size_t k = 0; k < nc; ++k) {
            const double th_deg = 360.0 * double(k) / double(nc);
            if (const auto f = wizard_member(ctx, J[s][k], J[s][(k + 1) % nc], ring_sec, false))
                p.frames[*f].beta = vertical ? 90.0 : 0.0;
            if (s < na)
                if (const auto f = wizard_member(ctx, J[s][k], J[s + 1][k], mer_sec, false))
                    p.frames[*f].beta = vertical ? th_deg : th_deg + 90.0;
        }

    // hydrostatic pressure, outward and normal to the axis; half shares at the end stations
    const std::size_t fluid = find_or_add_case(p, "FLUID", CaseKind::Fluid);
    const double hL = w.height2, gamma = w.liquid_unit_weight;
    for (std::size_t s = 0; s <= na; ++s)
        for (std::size_t k = 0; k < nc; ++k) {
            const double c = (s == 0 || s == na) ? 0.5 : 1.0;
            const Vec3 q = p.joints[J[s][k]].pos;
            const double d = vertical ? hL - q.z : hL + 0.5 - q.z;
            if (!(d > 1e-9)) continue;  // at the surface, up to rounding: no pressure
            const double F = gamma * d * A * c;
            double nx = 0.0, ny = q.y, nz = 0.0;
            if (vertical)
                nx = q.x;
            else
                nz = q.z - axis_z;
            const double len = std::sqrt(nx * nx + ny * ny + nz * nz);  // r > 0
            p.cases[fluid].joint_loads.push_back(
                JointLoad{J[s][k], {F * nx / len, F * ny / len, F * nz / len, 0, 0, 0}});
        }

    if (vertical) {
        // base ring and the bottom course's thickness
        for (const std::size_t j : J[0]) p.joints[j].restraint = ctx.base_restraint;
        ctx.summary = api650_line(api650_check(D, hL, gamma, t), t);
        return fea::ok_status();
    }
    // two saddles under the lowest part of the shell
    const std::size_t s1 = na / 5, s2 = na - na / 5;
    for (const std::size_t s : {s1, s2})
        for (const std::size_t j : J[s])
            if (p.joints[j].pos.z < 0.5 + 0.3 * r) p.joints[j].restraint = ctx.base_restraint;
    return fea::ok_status();
}

}  // namespace tavik
