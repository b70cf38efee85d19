// The geometry step of the concrete reservoir: the six faces of the box as one lattice of concrete
// plate strips on an n × n × n grid, the water pressure as joint loads in "FLUID", the box on the
// ground or on four corner columns.
#include "wizard/wizard.hpp"

#include "base/format.hpp"
#include "project/edits.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace tavik {

fea::Status<> build_reservoir(GeneratorContext& ctx) {
    Project& p = ctx.project;
    const WizardParams& w = ctx.params;
    const double L = w.span, B = w.width, H = w.height;
    const double z0 = w.height2 > 0.0 ? w.height2 : 0.0;
    const std::size_t n = std::max<std::size_t>(w.count1, 2);
    const double ax = L / double(n), ay = B / double(n), az = H / double(n);
    auto edge = [n](std::size_t v) { return v == 0 || v == n; };
    auto surface = [&](std::size_t i, std::size_t j, std::size_t k) { return edge(i) || edge(j) || edge(k); };

    // 1. one strip section for every member
    const double b = ax * 1000.0;
    const std::size_t sec = section_by_name_with_shape(
        ctx.concrete_mat, w, p, "Strip beton t" + fixed(w.wall_thickness, 0) + "\u00d7" + fixed(b, 0), b);

    // 2. the joints of the surface points
    const std::uint64_t m = n + 1;
    auto key = [m](std::size_t i, std::size_t j, std::size_t k) { return (std::uint64_t(k) * m + i) * m + j; };
    std::unordered_map<std::uint64_t, std::size_t> at;
    at.reserve(std::size_t(6 * m * m));
    for (std::size_t k = 0; k <= n; ++k)
        for (std::size_t i = 0; i <= n; ++i)
            for (std::size_t j = 0; j <= n; ++j)
                if (surface(i, j, k))
                    at.emplace(key(i, j, k), wizard_joint(ctx, double(i) * ax, double(j) * ay, double(k) * az + z0));

    // 3. members to the +X, +Y and +Z neighbours on the surface, turned by the first point's face
    for (std::size_t k = 0; k <= n; ++k)
        for (std::size_t i = 0; i <= n; ++i)
            for (std::size_t j = 0; j <= n; ++j) {
                if (!surface(i, j, k)) continue;
                const std::size_t a = at.at(key(i, j, k));
                double beta[3];
                if (edge(i))
                    beta[0] = (!edge(k) || edge(j)) ? 90.0 : 0.0, beta[1] = 90.0, beta[2] = 0.0;
                else if (edge(k))
                    beta[0] = beta[1] = edge(j) ? 90.0 : 0.0, beta[2] = 90.0;
                else
                    beta[0] = beta[1] = beta[2] = 90.0;
                const std::size_t next[3][3] = {{i + 1, j, k}, {i, j + 1, k}, {i, j, k + 1}};
                for (int d = 0; d < 3; ++d) {
                    const auto [ni, nj, nk] = next[d];
                    if (ni > n || nj > n || nk > n || !surface(ni, nj, nk)) continue;
                    if (const auto f = wizard_member(ctx, a, at.at(key(ni, nj, nk)), sec, false))
                        p.frames[*f].beta = beta[d];
                }
            }

    // 4. water to 0.9 H: each joint loaded over its own share of each face it lies on (half along
    // an edge of the face, a quarter at a corner), so that each face carries its resultant
    const std::size_t fluid = find_or_add_case(p, "FLUID", CaseKind::Fluid);
    const double gamma = w.liquid_unit_weight, hL = 0.9 * H, p0 = gamma * hL;
    auto share = [&](std::size_t v) { return edge(v) ? 0.5 : 1.0; };
    for (std::size_t k = 0; k <= n; ++k)
        for (std::size_t i = 0; i <= n; ++i)
            for (std::size_t j = 0; j <= n; ++j) {
                if (!surface(i, j, k)) continue;
                const double d = hL - double(k) * az;
                if (!(d > 1e-9)) continue;  // at the surface, up to rounding: no pressure
                const double q = gamma * d;
                std::array<double, 6> v{};
                if (edge(i)) v[0] = (i == 0 ? -1.0 : 1.0) * q * ay * share(j) * az * share(k);
                if (edge(j)) v[1] = (j == 0 ? -1.0 : 1.0) * q * ax * share(i) * az * share(k);
                if (k == 0) v[2] = -p0 * ax * share(i) * ay * share(j);
                p.cases[fluid].joint_loads.push_back(JointLoad{at.at(key(i, j, k)), v});
            }

    // 5. supports
    if (z0 > 0.0) {
        for (const auto& [i, j] :
             {std::pair{std::size_t(0), std::size_t(0)}, {n, std::size_t(0)}, {n, n}, {std::size_t(0), n}}) {
            const std::size_t top = at.at(key(i, j, 0));
            const Vec3 q = p.joints[top].pos;
            const std::size_t g = wizard_joint(ctx, q.x, q.y, 0.0);
            p.joints[g].restraint = ctx.base_restraint;
            wizard_member(ctx, g, top, ctx.column_sec, false);
        }
        return fea::ok_status();
    }
    for (std::size_t i = 0; i <= n; ++i)
        for (std::size_t j = 0; j <= n; ++j) p.joints[at.at(key(i, j, 0))].restraint = {false, false, true};
    p.joints[at.at(key(0, 0, 0))].restraint = {true, true, true, false, false, true};
    p.joints[at.at(key(n, 0, 0))].restraint = {false, true, true};
    return fea::ok_status();
}

}  // namespace tavik
