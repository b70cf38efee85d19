// Three-dimensional two-joint frame element: local axes, 12 × 12 local stiffness with optional
// shear deformation, geometric (P-Delta) stiffness, rigid end offsets, condensation of end
// releases and rotation to global axes. Element DOFs: UX … RZ at end i, then at end j.
// Assembly and force recovery are left to the solver. Units: kN, m, kPa, rad.
#pragma once

#include "math.hpp"
#include "model.hpp"
#include "result.hpp"

#include <array>
#include <string>

namespace fea {

struct LocalAxes {
    Vec3 x;          // local axis 1, along the member
    Vec3 y;          // local axis 2
    Vec3 z;          // local axis 3
    double L = 0.0;  // m, joint-to-joint length
};

struct FrameProperties {
    double E = 0.0;    // kPa
    double G = 0.0;    // kPa
    double A = 0.0;    // m²
    double I33 = 0.0;  // m⁴
    double I22 = 0.0;  // m⁴
    double J = 0.0;    // m⁴
    double As2 = 0.0;  // m², 0 = no shear deformation in the 1-2 plane
    double As3 = 0.0;  // m², 0 = no shear deformation in the 1-3 plane
};

struct Condensed {
    Mat12 k{};                   // zero rows and columns at the released DOFs
    std::array<double, 12> q{};  // zero at the released DOFs
};

inline constexpr const char* UNSTABLE_RELEASES_TEXT =
    "end releases make the member unstable (e.g. torsion or a transverse DOF released at both ends)";

// Coincident joints give L = 0 and non-finite axes (validation keeps them out).
LocalAxes frame_local_axes(const Vec3& pi, const Vec3& pj, double beta_deg);

// Properties of a member from its section and material, with the truss rule and the shear
// deformation switch of the settings. The member's indices must be valid.
FrameProperties frame_member_properties(const FeModel& model, const FeMember& member);

// The member's twelve release flags; a truss keeps RX at end i and releases the other rotations.
std::array<bool, 12> frame_release_flags(const FeMember& member);

// L − offset_i.x + offset_j.x, not clamped.
double frame_flexible_length(double L, const FeMember& member);

Mat12 frame_local_stiffness(const FrameProperties& p, double L);

// Geometric stiffness for an axial force N (kN, tension positive) over the flexible length.
Mat12 frame_geometric_stiffness(double N, double L);

// u_end = u_joint + θ_joint × e with e = offset_i at end i and offset_j at end j.
Mat12 frame_offset_transform(const Vec3& offset_i, const Vec3& offset_j);

// Static condensation of the released DOFs; fails with UNSTABLE_RELEASES_TEXT.
Result<Condensed> condense_releases(const Mat12& k, const std::array<double, 12>& q,
                                    const std::array<bool, 12>& released);

// Rᵀ K_IJ R block by block, R with rows x, y, z.
Mat12 rotate_to_global(const LocalAxes& axes, const Mat12& k_local);

}  // namespace fea
