// Rows of the analysis-results chapter: the largest joint displacements of every result set and
// the support reactions of one set. Cells are plain text; displacements in mm, forces in kN.
#pragma once

#include "analysis/analysis_output.hpp"
#include "report/report_tables.hpp"

#include <span>
#include <string>

namespace tavik {

// The report's force form: one decimal from a magnitude of 100 up, two below; "-0.00" kept.
std::string force_text(double x);

// One row per set that is not a pattern live-load copy (by its origin, `origins` parallel to
// `sets`): name, then max |UX|, |UY|, |UZ| over the joints and both bounds in mm, 3 decimals.
TableRows displacement_rows(std::span<const fea::ResultSet> sets, std::span<const SetOrigin> origins,
                            std::size_t n_joints);

// One row per joint with a restraint or a non-zero spring, in joint order: its number from 1,
// then the six reactions of the set's values in force form.
TableRows support_reaction_rows(const Project& p, const fea::ResultSet& set);

}  // namespace tavik
