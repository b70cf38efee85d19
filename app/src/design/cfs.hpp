// Cold-formed steel lipped channels to SNI 7971:2013: section properties from the centreline,
// effective widths of flange, lip and web, member compression (flexural, flexural-torsional,
// local and distortional buckling), moment capacity (section, lateral-torsional, distortional),
// tension, web shear and combined actions. The name test `is_cold_formed` keeps these members
// out of the hot-rolled design. Units: mm, MPa, N and N·mm inside; records in kN and kN·m.
#pragma once

#include "design/design.hpp"
#include "design/pass.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace tavik {

// A material name marking cold-formed steel: "ringan", "cold", "canai dingin" or "g550", any case.
bool is_cold_formed(std::string_view name);

struct CfsChannelProps {
    double a = 0.0;     // mm²
    double ix = 0.0;    // mm⁴, major axis
    double xbar = 0.0;  // mm, centroid from the web centreline
    double iy = 0.0;    // mm⁴
    double j = 0.0;     // mm⁴
    double cw = 0.0;    // mm⁶
    double m = 0.0;     // mm, shear centre from the web centreline
    double x0 = 0.0;    // mm, shear centre from the centroid
    double zf = 0.0;    // mm³, full section modulus
};

// Depth h, flange b, lip and thickness t (mm) of a lipped channel.
CfsChannelProps cfs_channel_props(double h, double b, double lip, double t);

// (effective flange width, effective lip length) of a flange of flat width wf with an edge lip
// of flat length dl at stress f.
std::pair<double, double> cfs_flange_lip_widths(double wf, double dl, double t, double f);

// Effective section modulus about the major axis at extreme-fibre stress f (mm³).
double cfs_effective_modulus(double h, double b, double lip, double t, double f);

// Elastic distortional buckling stress (MPa, at least 1), in compression or flexure.
double cfs_distortional_stress(double h, double b, double lip, double t, bool flexure);

// (Mn N·mm, mode text) of a member of length L (mm).
std::pair<double, const char*> cfs_buckling_modes(double h, double b, double lip, double t, double fy, double length);

// (lip mm, note) read from the section name's numbers, or the assumed lip of a flange width b.
std::pair<double, std::string> cfs_lip_from_name(std::string_view name, double h, double b);

// Capacities of one member (kN, kN·m) with its modes.
struct CfsCapacity {
    double phi_nc = 0.0, phi_nt = 0.0, phi_mb = 0.0, phi_vv = 0.0;  // N, N·mm
    double pe = 0.0;                                                // N
    const char* comp_mode = "";
    const char* flex_mode = "";
};
CfsCapacity cfs_capacity(double h, double b, double lip, double t, double fy, double fu, double length);

// The cold-formed step of the pass (the frame is already listed in `cold_formed_frames`).
void design_cold_formed_member(const DesignPass& dp, std::size_t frame, DesignResults& d);

}  // namespace tavik
