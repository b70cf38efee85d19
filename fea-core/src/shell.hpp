// Flat four-node shell: QM6 membrane with a penalty drilling stiffness, Reissner–Mindlin plate
// with MITC4 transverse shear, 2 × 2 Gauss points. A warped element works on its mean plane,
// tied to its true nodes by rigid links along the normal. Element DOFs: UX … RZ of nodes 1–4.
// Assembly, loads and recovery are left to the solver. Units: kN, m, kPa, rad.
#pragma once

#include "math.hpp"
#include "model.hpp"
#include "result.hpp"

#include <array>
#include <string>

namespace fea {

struct ShellGeometry {
    std::array<double, 8> local_xy{};  // m, x1, y1 … x4, y4 in the mean plane from the centroid
    Vec3 e1;                           // unit local x axis
    Vec3 e2;                           // unit local y axis, e3 × e1
    Vec3 e3;                           // unit normal
    double area = 0.0;                 // m², sum of det J at the Gauss points
    std::array<double, 4> warp{};      // m, offset of each node from the mean plane along e3
};

// The eight stress resultants at the element centre, local axes, per unit length.
struct ShellResultants {
    double Nx = 0.0, Ny = 0.0, Nxy = 0.0;  // kN/m, tension positive
    double Mx = 0.0, My = 0.0, Mxy = 0.0;  // kN·m/m, positive: tension on the e3 face
    double Vx = 0.0, Vy = 0.0;             // kN/m
};

// Rows γxz, γyz over (w, θx, θy) of nodes 1 to 4, and det J at (ξ, η).
struct ShearStrainMatrix {
    Mat<2, 12> b{};
    double det_j = 0.0;
};

// Fails with "degenerate shell (zero area)", "degenerate shell", "shell is strongly warped
// (nodes not coplanar)" or "shell node order is not counter-clockwise or element is concave".
Result<ShellGeometry> check_shell_geometry(const std::array<Vec3, 4>& p);

// Stiffness in the element's local axes, warping links included. Never fails.
Mat24 shell_stiffness(const ShellGeometry& g, double E, double nu, double t);
Mat24 shell_global_stiffness(const ShellGeometry& g, double E, double nu, double t);

ShearStrainMatrix mitc4_shear_matrix(const ShellGeometry& g, double xi, double eta);

// Resultants of the 24 global nodal displacements (UX … RZ of node 1, then 2, 3, 4).
ShellResultants shell_resultants(const ShellGeometry& g, double E, double nu, double t,
                                 const std::array<double, 24>& d_global);

// Global Z forces F1 … F4 (kN) of a uniform pressure q (kPa, positive downward).
std::array<double, 4> shell_nodal_loads(const ShellGeometry& g, double q);

}  // namespace fea
