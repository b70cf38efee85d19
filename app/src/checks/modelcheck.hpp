// The model check: ordered findings on the whole project before every analysis, each with
// its severity, the objects it concerns and the quick action offered. Reads the project only;
// texts are Indonesian only.
#pragma once

#include "project/types.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavik {

enum class IssueSeverity : std::uint8_t { Error = 0, Warning = 1, Info = 2 };

enum class QuickFix : std::uint8_t {
    None = 0, MergeJoints = 1, RemoveFreeJoints = 2, LiveLoadByOccupancy = 3,
    FoundationData = 4, SeismicDialog = 5, Combinations = 6
};

struct ModelIssue {
    std::string message;
    std::vector<std::size_t> joints;  // 0-based
    std::vector<std::size_t> frames;
    std::vector<std::size_t> areas;
    IssueSeverity severity = IssueSeverity::Error;
    QuickFix fix = QuickFix::None;
};

// "KESALAHAN", "PERINGATAN", "INFO".
const char* severity_word(IssueSeverity s);

std::vector<ModelIssue> check_model(const Project& p);

// "[WORD] message\n" per finding; "Tidak ada masalah ditemukan." for none.
std::string format_model_issues(const std::vector<ModelIssue>& issues);

}  // namespace tavik
