// The working-drawing set of a project in one call: the symbol blocks, the levels, plan extent
// and plan scale the sheets share, the bar layouts and schedules worked out once, the sheet
// writers in their fixed order (a step whose writer this build lacks is passed over), and the
// DXF text and preview of the document. A plane-truss model gets the notes and its truss sheet.
#pragma once

#include "base/drawing_set.hpp"
#include "checks/beamdetail.hpp"
#include "checks/verdict.hpp"
#include "drawing/cad.hpp"
#include "drawing/drawing_input.hpp"

#include <string>
#include <vector>

namespace tavik {

// A slab panel type of the slab plans, listed by the slab table as P1, P2, … (mm).
// A slab type of the detailing record as the slab sheets draw it.
struct SlabPanelType {
    double dia_x = 0.0, spacing_x = 0.0, thickness = 0.0, dia_y = 0.0, spacing_y = 0.0;  // mm
    std::string mark;                                                                    // "S1"
    std::vector<std::size_t> areas;                                                      // project areas
    std::string symbol = "D";  // "D" deformed, "Ø" plain: the grade the slab was designed at
};

// What one build shares between its sheets; the document is filled by them.
struct DrawingBuild {
    explicit DrawingBuild(const DrawingInput& in) : project(in.project), analysis(in.analysis), design(in.design) {
        doc.project = &project;
        if (design) doc.design_status = design_status_text(design->failing);
    }
    CadDoc doc;
    const Project& project;
    const AnalysisOutput* analysis = nullptr;
    const DesignResults* design = nullptr;
    std::vector<double> levels;  // m, ascending; the first is the base level
    double plan_min_x = 0.0, plan_max_x = 1000.0, plan_min_y = 0.0, plan_max_y = 1000.0;  // mm
    double plan_scale = 20.0;
    // with design results: the beams' bar layouts and the five schedule groups
    std::vector<BeamBarLayout> beam_layouts;
    std::vector<BarScheduleRow> beam_rows, column_rows, slab_rows, footing_rows, wall_rows;
    std::vector<SlabPanelType> slab_panel_types;  // the record's slab types, with design results
};

struct DrawingSetResult {
    std::string dxf;  // empty for a preview-only build
    DrawingSet preview;
};

enum class DrawingOutput : std::uint8_t { DxfAndPreview, PreviewOnly };

// Sets the current paper from the project. Never fails: missing data leaves sheets out.
DrawingSetResult build_drawing_set(const DrawingInput& in, DrawingOutput output = DrawingOutput::DxfAndPreview);

// The builder's values for an input, before any sheet (the current paper set).
DrawingBuild start_drawing_build(const DrawingInput& in);
// The steps 3 to 22 whose sheets come for this build (whether or not their writers are in).
std::vector<int> drawn_steps(const DrawingBuild& b);

// The five symbol blocks, each unless the document has one of its name.
void define_symbol_blocks(CadDoc& doc);
// At least one frame, no area, every joint in the plane y = 0, a truss member and no roof.
bool is_plane_truss(const Project& p);
// A frame whose section's name begins "Pelat tangga", exact case.
bool has_stair_members(const Project& p);

}  // namespace tavik
