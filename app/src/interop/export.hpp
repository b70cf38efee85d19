// The exports, each written whole in memory for the save dialog: the maximum internal forces per
// section ("rekap_gaya_dalam.csv": UTF-8, comma separators, decimal point, line feeds), the
// tables workbook ("model.xlsx"), the DXF R12 plans and elevations ("Gambar_Kerja.dxf") and the
// IFC4 axis model ("model.ifc").
#pragma once

#include "analysis/analysis_output.hpp"
#include "design/design.hpp"
#include "drawing/drawing_input.hpp"
#include "project/types.hpp"
#include "result.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

inline constexpr const char* k_max_forces_csv_name = "rekap_gaya_dalam.csv";

// The sheets of the tables workbook, in the order of the export window's list.
inline constexpr std::size_t k_n_workbook_sheets = 10;

// What the workbook writer reads: the project, its results when present and the tables asked for.
struct WorkbookInput {
    const Project& project;
    const AnalysisOutput* analysis = nullptr;        // not owned; none when the analysis failed
    const DesignResults* design = nullptr;           // not owned
    std::array<bool, k_n_workbook_sheets> tables{};  // in the order of `k_workbook_sheets`
    std::size_t result_case = 0;                     // the result set the results views show
    std::size_t max_force_rows = 900000;             // "Gaya elemen" stops here; lowered only by tests
};

// What a sheet needs besides the project: the result set the results views show, an analysis
// output, or also the design results. A sheet whose need is not met is left out.
enum class SheetNeeds : std::uint8_t { Nothing, ResultSet, Analysis, Design };

struct SheetWriter;  // the sheet being written
struct SheetSource;  // what its rows read

// One sheet of the workbook: its tab, its label in the export window (one label in both
// languages), its bold header row, what it needs and its rows.
struct WorkbookSheet {
    const char* tab;
    const char* label;
    std::span<const char* const> header;
    SheetNeeds needs;
    void (*rows)(SheetWriter&, const SheetSource&);
};
extern const std::array<WorkbookSheet, k_n_workbook_sheets> k_workbook_sheets;

// The workbook of the ticked tables, or the workbook writer's message.
fea::Result<std::string> export_tables_xlsx(const WorkbookInput& in);
// The support text of a joint's six restraint flags: "Jepit", "Sendi", "Rol", "—" or "Custom".
std::string support_text(const std::array<bool, 6>& restraint);

// The DXF R12 plans of the chosen levels and, when asked, the elevations of every grid line;
// empty for a stopped job.
std::string export_view_dxf(const DrawingInput& in);

// The whole IFC4 file of the project's axis model; empty for a stopped job.
std::string export_ifc(const Project& p);
// The same with every designed concrete member's mark as its Name ("B3 300×500") and Tag ("B3").
std::string export_ifc(const Project& p, const DesignResults* design);
// The 22-character GlobalId of an index.
std::string ifc_global_id(std::uint64_t index);
// A text as the inside of an IFC string: backslash and apostrophe doubled, other characters
// beyond ASCII as \X2\…\X0\ (\X4\ beyond the basic plane), control characters as blanks.
std::string ifc_escape(std::string_view text);

// The text of "rekap_gaya_dalam.csv"; the governing members named by their type marks and numbers.
std::string write_max_forces_csv(const std::vector<SectionForceEnvelope>& rows, const Project& p,
                                 const MemberTypes& types = {});
// A CSV field between double quotes, inner quotes doubled so that a name cannot break a row.
std::string csv_quoted(std::string_view text);

}  // namespace tavik
