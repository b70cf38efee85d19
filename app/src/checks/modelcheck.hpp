// The model check: ordered findings on the whole project before every analysis, each with
// its severity, the objects it concerns and the quick action offered. Reads the project only;
// texts in the language asked for (the screen's). Dangling references come first, as errors, so that no later
// check reads outside a list; then the implausible values and those outside their stored
// ranges (plausibility.hpp, field_ranges.hpp), as errors, so that no analysis runs on them.
// Distances in m.
#pragma once

#include "base/text.hpp"
#include "project/types.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

enum class IssueSeverity : std::uint8_t { Error = 0, Warning = 1, Info = 2 };

enum class QuickFix : std::uint8_t {
    None = 0,
    MergeJoints = 1,
    RemoveFreeJoints = 2,
    LiveLoadByOccupancy = 3,
    FoundationData = 4,
    SeismicDialog = 5,
    Combinations = 6
};

struct ModelIssue {
    std::string message;
    std::vector<std::size_t> joints;  // 0-based
    std::vector<std::size_t> frames;
    std::vector<std::size_t> areas;
    IssueSeverity severity = IssueSeverity::Error;
    QuickFix fix = QuickFix::None;
};

// "KESALAHAN", "PERINGATAN", "INFO" (English: "ERROR", "WARNING", "INFO").
const char* severity_word(IssueSeverity s, Lang lang = Lang::Id);

std::vector<ModelIssue> check_model(const Project& p, Lang lang = Lang::Id);

// "[WORD] message\n" per finding; "Tidak ada masalah ditemukan." for none.
std::string format_model_issues(const std::vector<ModelIssue>& issues, Lang lang = Lang::Id);

// ---------------------------------------------------------------- coincident joints

inline constexpr double k_coincident_tol = 0.001;  // m, joints closer than this coincide

// Distance between two joints as the coincidence test measures it.
double joint_distance(const Vec3& a, const Vec3& b);

struct CoincidentPairs {
    std::vector<std::pair<std::size_t, std::size_t>> first;  // (a, b), a < b, by a then b
    std::size_t count = 0;                                   // all pairs
};

// Every pair of joints closer than k_coincident_tol, through the joint index: the first
// `keep` pairs in (a, b) order and the number of all pairs, as comparing every pair gives them.
// Joints on one exact point are counted as a heap, so that many of them cost what one does.
// Joints with a coordinate that is not finite pair with nothing.
CoincidentPairs coincident_joint_pairs(std::span<const PJoint> joints, std::size_t keep = 5);

}  // namespace tavik
