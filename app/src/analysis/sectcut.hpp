// Section cuts: the resultant force and moment that cross a plane normal to a global axis,
// from the member station forces and the shell resultants of one result block. The result is
// the action of the part below the plane (lower coordinate) on the part above it, so a cut
// just above the supports gives the base reaction. Units: m, kN, kN·m.
#pragma once

#include "analysis/analysis_output.hpp"
#include "project/types.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

// The open section-cut window's plane; absent in the application while the window is closed.
struct SectionCut {
    std::size_t axis = 2;     // plane normal: 0 X, 1 Y, 2 Z
    double coordinate = 0.0;  // m, along `axis`
    bool breakdown = false;   // per-member breakdown shown
};

// Normal to Z, halfway between the two lowest joint elevations (0 with fewer than two).
SectionCut default_section_cut(const Project& p);

// The middle of the joints' extent along `axis` (0 without joints): where a newly chosen axis cuts.
double centred_cut_coordinate(const Project& p, std::size_t axis);

// The quick planes of an axis: for Z halfway between consecutive joint levels, numbered from 1;
// for X and Y halfway between consecutive grid lines. (plane number, coordinate in m).
std::vector<std::pair<std::size_t, double>> quick_cut_planes(const Project& p, std::size_t axis);

struct CutRow {
    std::string label;
    Vec3 force;             // kN, global axes
    Vec3 moment;            // kN·m, global axes, about the cut's reference point
    std::size_t frame = 0;  // a member's row: its frame; 0 in the summed rows
};

struct CutResult {
    std::vector<CutRow> members;         // one per member cut, in frame order
    CutRow frames{"Frames", {}, {}, 0};  // the member rows summed
    CutRow shells{"Shell", {}, {}, 0};
    CutRow total{"Total", {}, {}, 0};
    std::size_t shell_count = 0;  // shell segments found
    Vec3 reference;               // m, the point all moments are taken about
    std::size_t axis = 2;
    double coordinate = 0.0;
};

// How a shell crossed by the plane passes force across it. Nodal: the forces and moments its
// nodes above the plane take from it, K·u of its displacements, which with the members' station
// forces hold every load above the plane in equilibrium exactly, wherever the plane meets the
// mesh. Resultants: its centre's in-plane and transverse tractions along the cut segment, with
// no bending moments; for result blocks that hold magnitudes (spectral, envelope bounds), whose
// displacements are no state of the structure, and for a block without displacements.
enum class ShellCutForces { Nodal, Resultants };

// Members whose ends lie strictly on opposite sides of the plane (shifted up by 1e-6 m, so a
// joint on the plane counts as below) are cut on their flexible part; their station forces
// are interpolated there. A shell with joints on both sides adds its force as `shells` says
// (the resultants where the block holds no displacements). With no reference given, the
// moments are about the mean of the cut points, a shell's the midpoint of its cut segment (the
// origin when nothing is cut).
CutResult section_cut_forces(const AnalysisOutput& o, const fea::Results& block, std::size_t axis, double coordinate,
                             const std::optional<Vec3>& reference, std::span<const std::string> labels,
                             ShellCutForces shells = ShellCutForces::Nodal);

// The largest and the smallest value of every row of a cut over one result set, component by
// component, moments about one reference point. A single-valued set gives its cut twice. For
// a combination the frame, shell and total rows are the extremes of the combination's own
// resultant: a linear combination adds its terms' ranges with their factors, an envelope takes
// the extremes over its terms, and a case or a single-valued combination is its cut; each of
// these is in equilibrium with its loads. Other sets (spectral, absolute and SRSS sums) bound
// those rows by the sums of the member extremes. The member and shell rows always hold each
// member's own extremes, from the set's two blocks. Shells pass their nodal forces in a set of
// signed values and their resultants in the others.
struct CutRange {
    CutResult max;
    CutResult min;
};
CutRange section_cut_range(const AnalysisOutput& o, const fea::ResultSet& set, std::size_t axis, double coordinate,
                           std::span<const std::string> labels);

}  // namespace tavik
