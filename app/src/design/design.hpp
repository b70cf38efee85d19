// Member design of a whole project: the result sets design works from, the member-design pass,
// the section force envelope and the rebar grade strengths. The records the pass fills are in
// design_results, the footings in footing, the tie beams in tiebeam, the concrete beam and
// column steps in rcbeam/rccolumn, the sketches in sketch.
// Units: section sizes, bars and spacings in mm; forces kN, moments kN·m; stresses MPa.
//
// Index: design sets and the pass · section force envelope · rebar grades.
#pragma once

#include "analysis/analysis_output.hpp"
#include "base/paint.hpp"
#include "design/design_results.hpp"
#include "design/design_set.hpp"
#include "design/sketch.hpp"
#include "project/types.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- design sets and the pass

// The result sets design works from: the Linear design combinations with their pattern and
// notional copies (pattern 1, pattern 2, notional X, notional Y); else one per load case.
std::vector<const fea::ResultSet*> design_combo_results(std::span<const PCombo> combos, const AnalysisOutput& o);

// Designs every frame of the project for `sets` (read in place, never copied).
DesignResults design_members(const Project& p, const AnalysisOutput& o, std::span<const fea::ResultSet* const> sets);
// The same for the frames flagged in `only` (every frame when it is empty).
DesignResults design_members(const Project& p, const AnalysisOutput& o, std::span<const fea::ResultSet* const> sets,
                             const std::vector<bool>& only);
// The same for sets seen through their patches (the live-load reduced sets of the design run).
DesignResults design_members(const Project& p, const AnalysisOutput& o, std::span<const DesignSet> sets,
                             const std::vector<bool>& only);

// The member types of the records (beam, column and steel types).
MemberTypes member_types_of(const Project& p, const DesignResults& d);

// ---------------------------------------------------------------- section force envelope

struct ForceMax {
    double value = 0.0;     // kN or kN·m, never below 0
    std::size_t frame = 0;  // member where it occurs
    std::string set;        // result set giving it; empty when never exceeded
};

struct SectionForceEnvelope {
    ForceMax compression;                                // max(−P, 0)
    ForceMax tension;                                    // max(P, 0)
    ForceMax shear2, shear3, torsion, moment2, moment3;  // magnitudes
    std::size_t section = 0;
    std::size_t count = 0;  // frames with this section
};

// Per used section, in section order, over the design sets (every set when there are none).
std::vector<SectionForceEnvelope> section_force_envelope(const Project& p, const AnalysisOutput& o);

// ---------------------------------------------------------------- rebar grades

struct RebarGradeRow {
    const char* name;
    double fy;  // MPa
    double fu;  // MPa
};
inline constexpr RebarGradeRow k_rebar_grades[] = {
    {"BjTP 280", 280, 350},  {"BjTS 280", 280, 350}, {"BjTS 420A", 420, 525},
    {"BjTS 420B", 420, 525}, {"BjTS 520", 520, 650},
};

// fu (MPa) of a grade: its row by exact name, else by fy (280, 420, 520 ± 0.5), else 1.25·fy.
double rebar_fu(std::string_view grade, double fy);

}  // namespace tavik
