// wizard/sizing: the analysis-driven sizing loop of the generated concrete building. Each pass
// analyses and designs the working project; a failing pass enlarges the failing kinds of
// members by fixed steps (50 mm for sections, 10 mm for slabs) and merges the sections that
// became identical, until everything passes or ten passes have run. Sizes in mm.
#pragma once

#include "design/design_results.hpp"
#include "project/types.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace tavik {

// What failed in one pass.
struct SizingFlags {
    bool beams = false;    // a reinforced-concrete beam above ratio 1.0
    bool columns = false;  // a reinforced-concrete column above ratio 1.0
    bool joints = false;   // a beam–column joint shear above 1.0
    bool drift = false;    // a storey drift above 1.0001 × its allowance (seismic only)
    bool slabs = false;    // a slab above ratio 1.0

    bool any() const { return beams || columns || joints || drift || slabs; }
    bool beam_grow() const { return beams || drift; }
    bool column_grow() const { return columns || joints || drift; }
};

// The flags of one design; `drift` is read only when `seismic` is set.
SizingFlags sizing_flags(const DesignResults& d, std::span<const DriftRow> drift, bool seismic);

// One pass's analysis and design of the project; none when the analysis failed.
using SizingCheck = std::function<std::optional<SizingFlags>(const Project&)>;
// run_analysis, run_design and, with seismic loads, the storey drift rows.
std::optional<SizingFlags> analyse_and_design(const Project& p);

// Enlarges the used rectangular sections and the used slab types as the flags ask, then merges
// identical sections.
void grow_sizes(Project& p, const SizingFlags& f);
// Drops every section equal in name, shape and material to an earlier one; members follow.
void merge_identical_sections(Project& p);

inline constexpr std::size_t k_sizing_passes = 10;
// Up to ten passes of the rebuilt combinations and `check`; the sentence for the summary.
std::string sizing_loop(Project& p, const SizingCheck& check);

}  // namespace tavik
