// The calculation report as one HTML text: the values every chapter shares, the document in
// order (head, cover, sign-off with the contents marker, symbols, chapters 1 to 11, appendices),
// then the two passes on the finished text: the parts the options leave out are removed and the
// kept chapters renumbered with their subsections and the references to them, and the table of
// contents replaces its marker. Indonesian only; numbers through `fixed`; user text escaped.
#pragma once

#include "checks/compliance.hpp"
#include "report/report_input.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tavik {

// What the chapters read: the input and the values worked out once per report.
struct ReportContext {
    const Project& project;
    const AnalysisOutput& analysis;  // an empty output when the input has none
    const DesignResults* design = nullptr;
    ReportOptions options{};
    DisplayUnits units = DisplayUnits::SI;
    std::vector<std::string> labels;                            // member name per frame ("B1 #23")
    std::vector<double> levels;                                 // m, storey elevations, ascending and distinct
    std::vector<std::string> level_names;                       // per storey level
    double x_min = 0.0, x_max = 0.0, y_min = 0.0, y_max = 0.0;  // m, joint extents; 0 with no joints
    double height = 0.0;                                        // m, highest level less lowest
    std::vector<ComplianceItem> checklist;
};

// The shared values of the input; `empty` stands in for a missing analysis output.
ReportContext report_context(const ReportInput& in, const AnalysisOutput& empty);

// The whole report. The callers run the analysis first; without one the report is written from
// an empty output.
std::string write_report_html(const ReportInput& in);

// A reference in running text to a chapter (1 to 11) or appendix ('A' to 'D') of this report,
// settled by `apply_report_options`: `numbered`, its "{}" standing for the chapter's new number
// or the appendix letter, while the part is kept; `neutral` once it is removed. Both texts are
// fixed ones without "|" or "-->".
void append_chapter_ref(std::string& out, int chapter, std::string_view numbered, std::string_view neutral);
void append_appendix_ref(std::string& out, char appendix, std::string_view numbered, std::string_view neutral);

// Removes the chapters and appendices A to D whose switch is off, numbers the kept chapters
// from 1 (headings and their "<h3>" subsections) and settles the references.
std::string apply_report_options(std::string_view html, const ReportOptions& options);

// Replaces every "<!--TOC-->" by "<h2>Daftar Isi</h2><ul>" with one "<li>" per "<h2>" heading.
std::string insert_table_of_contents(std::string_view html);

}  // namespace tavik
