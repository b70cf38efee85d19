// What every member step of one design pass shares: the project, the output, the design sets,
// the effective roles and the frames at each joint (built once per pass), and the checked
// real-to-count conversion and number texts of the calculation lines.
#pragma once

#include "analysis/analysis_output.hpp"
#include "design/design_set.hpp"
#include "project/types.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavik {

struct DesignPass {
    const Project& p;
    const AnalysisOutput& o;
    std::vector<DesignSet> sets;                     // views only, nothing copied
    std::vector<Role> roles;                         // frame_role per frame
    std::vector<std::vector<std::size_t>> at_joint;  // frames with an end at each joint
};

DesignPass make_design_pass(const Project& p, const AnalysisOutput& o, std::span<const DesignSet> sets);
DesignPass make_design_pass(const Project& p, const AnalysisOutput& o, std::span<const fea::ResultSet* const> sets);

// The station list of a frame in one table; empty when the table has none for it.
std::span<const fea::Six> stations_of(const fea::Results& r, std::size_t frame);

// Stations of a frame (read from the first set's maxima table), 0 without sets.
std::size_t station_count(const DesignPass& dp, std::size_t frame);

// Members at joint `j` whose effective role is Column and whose section is a rectangle.
std::vector<std::size_t> rect_columns_at(const DesignPass& dp, std::size_t joint);

inline constexpr std::uint32_t k_count_limit = 100000;  // bars; a larger count saturates here

// ⌈x⌉ as a count: NaN and values ≤ 0 give 0, values beyond the limit give the limit.
std::uint32_t count_ceil(double x);
// ⌊x⌋ as a count, saturating the same way.
std::uint32_t count_floor(double x);

// The shortest decimal text that reads back to `x` (a "plain" number of the texts).
std::string plain(double x);

// The ratio and the note of a member with an input that is not positive.
inline constexpr double k_ratio_no_size = 9.9;
std::string bad_input_note(const char* what, double value);

}  // namespace tavik
