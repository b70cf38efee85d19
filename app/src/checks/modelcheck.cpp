#include "checks/modelcheck.hpp"

#include "analysis/build.hpp"

namespace tavik {

const char* severity_word(IssueSeverity s) {
    switch (s) {
        case IssueSeverity::Error: return "KESALAHAN";
        case IssueSeverity::Warning: return "PERINGATAN";
        case IssueSeverity::Info: return "INFO";
    }
    return "INFO";
}

std::vector<ModelIssue> check_model(const Project& p) {
    // references outside their lists come first, so that no later check reads past a list
    std::vector<ModelIssue> out;
    for (auto& text : check_model_references(p)) out.push_back(ModelIssue{std::move(text), {}, {}, {}});
    return out;
}

std::string format_model_issues(const std::vector<ModelIssue>& issues) {
    if (issues.empty()) return "Tidak ada masalah ditemukan.";
    std::string out;
    for (const auto& i : issues) out += std::string("[") + severity_word(i.severity) + "] " + i.message + "\n";
    return out;
}

}  // namespace tavik
