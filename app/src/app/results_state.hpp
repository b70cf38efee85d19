// The results of the present project: the analysis and design outputs with the generation that
// moves whenever they are set or dropped, the last validation, and the lists worked out from
// the results (checklist, drift rows, gravity summary, maximum forces), each cached with what it
// was made at. An edit drops the results; the next run makes them anew.
#pragma once

#include "analysis/analysis_output.hpp"
#include "app/document.hpp"
#include "app/load_windows.hpp"
#include "app/workspace.hpp"
#include "checks/compliance.hpp"
#include "checks/modelcheck.hpp"
#include "design/design.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

// The last validation: the fingerprint it was made at and its findings in check order.
struct Validation {
    std::uint64_t stamp = 0;
    std::vector<ModelIssue> issues;
};

// What the slab and footing detail panels worked out, with what it was made at: the project
// revision and model fingerprint, the results generation and the object; the candidate check
// also with the candidate's values. A cache only.
struct DetailMemo {
    std::uint64_t revision = 0, fingerprint = 0, generation = 0;
    DetailEditKind kind = DetailEditKind::Slab;
    std::size_t object = 0;
    bool fix_known = false;  // the fix below was worked out
    std::optional<SlabType> slab_fix;
    std::optional<Foundation> footing_fix;
    // the last candidate and its design
    std::optional<SlabType> slab_candidate;
    std::optional<SlabDesign> slab_check;
    std::optional<Foundation> footing_candidate;
    std::optional<FoundationDesign> footing_check;
};

struct Results {
    std::optional<AnalysisOutput> analysis;
    std::optional<DesignResults> design;
    std::uint64_t results_generation = 0;           // moves whenever analysis or design results are set or dropped
    std::vector<ComplianceItem> seismic_checklist;  // the seismic notices of the last design run
    struct ChecklistMemo {
        std::uint64_t revision = 0;
        std::uint64_t generation = 0;  // `results_generation` when built
        bool analysed = false, designed = false;
        Lang lang = Lang::Id;  // of the rows' texts
        std::vector<ComplianceItem> items;
    };
    mutable std::optional<ChecklistMemo> checklist_memo;  // a cache only; see `compliance_checklist`
    // The storey drift rows of the seismic tab and what they were made at (a cache only; the
    // checklist tab reads `compliance_checklist`).
    struct DriftMemo {
        std::uint64_t revision = 0, generation = 0;  // `project_revision`, `results_generation`
        std::vector<DriftRow> rows;
    };
    std::optional<DriftMemo> drift_memo;
    std::optional<GravitySummaryMemo> gravity_memo;  // the gravity summary at a model fingerprint
    std::optional<DetailMemo> detail_memo;           // the detail panels' fixes and candidate checks
    // The members' screen names and the project revision, generation and frame count they were
    // made at (a cache only; see `screen_member_names`).
    struct NamesMemo {
        std::uint64_t revision = 0, generation = 0;
        std::size_t frames = 0;
        std::vector<std::string> names;
    };
    mutable std::optional<NamesMemo> names_memo;
    std::optional<Validation> validation;
    std::optional<std::string> last_error;
    bool redesign_previous_forces = false;  // status-bar mark: design ran on the previous forces
    // The maximum-forces rows and the generation, section and member counts they were made at.
    std::vector<SectionForceEnvelope> max_forces_rows;
    std::array<std::uint64_t, 3> max_forces_key{~std::uint64_t(0), 0, 0};
};

// Every member as the screens name it, one per frame: `member_name` with the design's type marks
// ("B1 #23"), "#23" for a member of no type and before a design run; worked out once per
// project revision and results generation.
const std::vector<std::string>& screen_member_names(const Document& doc, const Results& r);
// Frame `frame` in that list; "#n" past it.
std::string screen_member_name(const Document& doc, const Results& r, std::size_t frame);
// A wall or slab as the screens name it: `area_name` with the design's type marks ("W1 #61"),
// "A61" without a type or before a design run.
std::string screen_area_name(const Results& r, std::size_t area);

// The analysis and design results go; the generation moves.
void clear_results(Results& r);
// The design results go and the analysis stays: the next design run makes them anew.
void drop_design(Results& r);
// Design results over the shown analysis, with their seismic notices, replace the shown ones;
// the generation moves.
void keep_design(Results& r, DesignResults&& design, std::vector<ComplianceItem>&& seismic_checklist);

}  // namespace tavik
