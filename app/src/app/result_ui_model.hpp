// The result tables without the toolkit: the supported-joint rows, the header texts and the
// cells of the displacement, reaction and element force tables in the display units. A set of
// single values shows one number per cell; an envelope or spectral set shows "max / min".
#pragma once

#include "analysis/analysis_output.hpp"
#include "project/types.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace tavik {

// Joints with a restraint or a non-zero spring, in project order.
std::vector<std::size_t> reaction_rows(const Project& p);

// Tab 0 displacements, tab 1 reactions: "Joint" and the six component headers with their units.
std::array<std::string, 7> joint_table_headers(std::size_t tab);
// Component c (0–5) of joint j for tab 0 or 1.
std::string joint_cell(const fea::ResultSet& s, std::size_t tab, std::size_t joint, std::size_t c);

std::array<std::string, 8> element_table_headers();
// Member number, section name, "N max / N min" along the member and the largest |V2|, |V3|,
// |T|, |M2|, |M3|.
std::array<std::string, 8> element_row(const Project& p, const fea::ResultSet& s, std::size_t member);

// ---------------------------------------------------------------- run-wide tabs

// One row per load case: the set name, six "applied | reaction" cells in the display units and
// the relative error with "✔" below 1e-6, else "⚠".
std::vector<std::array<std::string, 8>> equilibrium_rows(const fea::AnalysisResults& r);

struct ModalRows {
    std::vector<std::array<std::string, 8>> rows;  // mode, T, Ux %, Uy %, Rz %, ΣUx %, ΣUy %, ΣRz %
    bool few_modes = false;                        // ΣUx or ΣUy below 90 %
};
ModalRows modal_rows(const fea::ModalResult& m);

// "Gempa statik ekivalen arah X: SDS 0.528, …, V 1234.5 kN" and the storey rows z, W, Cvx, Fx
// in kN and m whatever the display units.
std::string elf_label(char direction, const fea::ElfResult& e);
std::vector<std::array<std::string, 4>> elf_storey_rows(const fea::ElfResult& e);

}  // namespace tavik
