// Steel connections of the design run: single-plate shear tabs and four-bolt extended end plates
// at steel beam ends, column base plates with anchors, brace gussets, and the SNI 7860 seismic
// rows (width-thickness, brace slenderness, strong column–weak beam). Cold-formed members are
// never connected here. Units inside the checks mm, MPa, N, N·mm; records kN and kN·m.
#pragma once

#include "design/design.hpp"
#include "project/types.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- shared pieces

// One E70 fillet weld per mm of leg and mm of length: 0.75·0.6·490·0.707 N (SNI 1729 J2.4).
inline constexpr double k_fillet_strength = 155.8935;

// Bolt strengths of a run, threads in the shear plane (SNI 1729 Table J3.2), MPa.
struct BoltStrength {
    double fnt = 620.0;  // A325
    double fnv = 372.0;
};
// 1 = A490 (780/469 MPa); any other grade A325 (620/372 MPa).
BoltStrength bolt_strength(std::uint8_t bolt_grade);

// Minimum edge distance of SNI 1729 Table J3.4 (mm) for a bolt diameter (mm).
double min_edge_distance(double db);
// Minimum fillet weld size (mm) of SNI 1729 Table J2.4 for the thinner part joined (mm).
double min_fillet_weld(double t);

enum class ConnShape : std::uint8_t { ISection, Box };

// The connection view of a steel member's section; box: tw = both walls, tf = one wall.
struct ConnSteelProps {
    double h = 0.0, b = 0.0, tw = 0.0, tf = 0.0;  // mm
    double zx = 0.0;                              // mm³, plastic modulus about the major axis
    double area = 0.0;                            // mm²
    double fy = 0.0, fu = 0.0;                    // MPa
    ConnShape kind = ConnShape::ISection;
};

// The frame's material is steel and not cold-formed (a section or material index out of range is not).
bool is_connection_steel(const Project& p, std::size_t frame);
// None unless connection steel with an IShape or Box section.
std::optional<ConnSteelProps> steel_connection_props(const Project& p, std::size_t frame);
// Every size finite and positive, and the webs of positive height: what the checks divide by.
bool sizes_valid(const ConnSteelProps& s);

// The columns at a joint: the first frame whose role is Column, then every later one that is
// too. `frames_at_joint` is the joint's list of `frames_ending_at`.
std::vector<std::size_t> columns_at_joint(const Project& p, std::span<const std::size_t> frames_at_joint);

// Largest |M3| (kN·m) and |V2| (kN) at one end of a frame over every set and both tables.
struct EndForces {
    double mu = 0.0;
    double vu = 0.0;
};
EndForces beam_end_forces(std::span<const DesignSet> sets, std::size_t frame, char end);

// Largest compression −P (kN) of a frame over every set, table and station; 0 when never compressed.
double largest_compression(std::span<const DesignSet> sets, std::size_t frame);

// One designed beam end.
struct BeamEnd {
    std::size_t beam = 0;
    char end = 'i';
    bool pinned = false;  // released or a truss member
    double mu = 0.0;      // kN·m
    double vu = 0.0;      // kN
};

// ---------------------------------------------------------------- the five designs

// Single-plate shear connection, plate BJ 37, E70 welds (SNI 1729 J2, J3, J4). An end modelled
// fixed with a moment comes back not designed (`designed` false), the reason in its note.
ShearTabConnection design_shear_tab(const ConnSteelProps& beam, const BeamEnd& e, std::string support,
                                    const BoltStrength& bolts);

// Four-bolt unstiffened extended end plate to a steel column (SNI 7972 ch. 6); beam length in m.
EndPlateConnection design_end_plate(const ConnSteelProps& beam, double beam_length, const ConnSteelProps& column,
                                    std::size_t column_frame, const BeamEnd& e, bool seismic,
                                    const BoltStrength& bolts);

// One force record at a column base: compression positive.
struct BaseForce {
    std::string set;
    double pu = 0.0;  // kN, compression positive
    double mx = 0.0;  // kN·m, |M3|
    double my = 0.0;  // kN·m, |M2|
    double v = 0.0;   // kN, resultant shear
};
// The column sizes a base plate is laid out from (mm): depth along N, flange width along B, flange.
struct BaseColumn {
    double d = 0.0, bf = 0.0, tc = 0.0;
};
// Plate, thickness and anchors of one base (SNI 1729 J8, J3.7; SNI 2847 ch. 17); fc' in MPa.
BasePlateDesign size_base_plate(const BaseColumn& c, double fc, std::span<const BaseForce> records);
// The base plate of a steel column standing on a support; none for any other frame.
std::optional<BasePlateDesign> design_base_plate(const Project& p, std::size_t column, std::span<const DesignSet> sets);

// The gusset of a steel brace meeting a column or a beam; none for any other frame, and none for
// a bolted brace that would need more than ten 24 mm bolts. `at` is `frames_ending_at`.
std::optional<GussetConnection> design_gusset(const Project& p, std::span<const std::vector<std::size_t>> at,
                                              std::size_t brace, std::span<const DesignSet> sets,
                                              const BoltStrength& bolts);

// The SNI 7860 rows: member rows in frame order, then strong-column–weak-beam rows by joint
// (ductility 2 only). Empty unless ductility is not 0 and seismic loads are enabled.
std::vector<SeismicSteelCheck> check_seismic_steel(const Project& p, std::span<const std::vector<std::size_t>> at,
                                                   std::span<const DesignSet> sets);

// ---------------------------------------------------------------- the pass

// Beam ends, column bases, seismic rows, then braces; five empty lists without result sets.
ConnectionResults design_steel_connections(const Project& p, std::span<const DesignSet> sets);
// The same with the frames at each joint (frames_ending_at) given.
ConnectionResults design_steel_connections(const Project& p, std::span<const DesignSet> sets,
                                           std::span<const std::vector<std::size_t>> at);

}  // namespace tavik
