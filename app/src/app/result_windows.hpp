// The result tables without the toolkit: the supported-joint rows, the header texts and the
// cells of the displacement, reaction and element force tables in the display units. A set of
// single values shows one number per cell; an envelope or spectral set shows "max / min".
#pragma once

#include "analysis/analysis_output.hpp"
#include "base/paint.hpp"
#include "checks/compliance.hpp"
#include "design/design.hpp"
#include "project/types.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace tavik {

// The result tables window's requests of one frame.
struct ResultTablesRequests {
    std::size_t tab = 0;  // the tab shown (a copy)
};

struct App;
struct Document;
struct Results;
struct Workspace;
struct Windows;
struct Session;
struct Document;
struct Results;

inline constexpr std::size_t k_result_tab_count = 7;
// The tab row's label of tab 0–6 in the current language.
const char* result_tab_label(std::size_t tab);
// Tabs above 6 are drawn as tab 5.
std::size_t drawn_result_tab(std::size_t tab);

// Joints with a restraint or a non-zero spring, in project order.
std::vector<std::size_t> reaction_rows(const Project& p);

// Tab 0 displacements, tab 1 reactions: "Joint" and the six component headers with their units.
std::array<std::string, 7> joint_table_headers(std::size_t tab);
// Component c (0–5) of joint j for tab 0 or 1.
std::string joint_cell(const fea::ResultSet& s, std::size_t tab, std::size_t joint, std::size_t c);

std::array<std::string, 8> element_table_headers();
// The member's name (`screen_member_name`), section name, "N max / N min" along the member and
// the largest |V2|, |V3|, |T|, |M2|, |M3|.
std::array<std::string, 8> element_row(const Project& p, const fea::ResultSet& s, std::size_t member, std::string name);

// ---------------------------------------------------------------- run-wide tabs

// One row per load case: the set name, six "applied | reaction" cells in the display units and
// the relative error with "✔" below 1e-6, else "⚠".
std::vector<std::array<std::string, 8>> equilibrium_rows(const fea::AnalysisResults& r);

struct ModalRows {
    std::vector<std::array<std::string, 8>> rows;  // mode, T, Ux %, Uy %, Rz %, ΣUx %, ΣUy %, ΣRz %
    bool few_modes = false;                        // ΣUx or ΣUy below 90 % (beyond rounding)
};
ModalRows modal_rows(const fea::ModalResult& m);

// "Gempa statik ekivalen arah X: SDS 0.528, …, V 1234.5 kN" and the storey rows z, W, Cvx, Fx
// in kN and m whatever the display units.
std::string elf_label(char direction, const fea::ElfResult& e);
std::vector<std::array<std::string, 4>> elf_storey_rows(const fea::ElfResult& e);

// Case, z, h, δxe, Δ, Δa with two decimals and Δ / Δa with three, coloured by its band.
struct DriftGridRow {
    std::array<std::string, 7> cells;
    paint::Rgba ratio_color{};
};
std::vector<DriftGridRow> drift_grid_rows(std::span<const DriftRow> rows);

// "[clause]  value  — batas: requirement" ("— limit:" in English).
std::string checklist_line(const ComplianceItem& item);
// Information and not-applicable rows are shown weak and left out of the counts.
bool counted_verdict(ComplianceVerdict v);

// The storey drift rows of the present results, made again only when the project revision or
// the results generation moved; empty without an analysis.
const std::vector<DriftRow>& run_drift_rows(const Document& doc, Results& results);

}  // namespace tavik
