/*
 * Builds a project's whole drawing set in one CAD document and turns it into DXF text and a
 * preview. A DrawingBuild carries the document together with the levels, plan extent, scale and
 * bar schedules, which are filled once and then read by the step tests and sheet writers. After
 * the general notes, a plane truss gets its own sheet, while other projects run through the step
 * table in order. Details and texts are placed once the sheets are drawn. The DXF has to be
 * written before the preview is made, because making the preview takes the primitives and sheets
 * out of the document.
 */
#include "drawing/drawings.hpp"

#include "base/job_context.hpp"

#include "detailing/member_bars.hpp"
#include "drawing/bar_schedule.hpp"
#include "drawing/beam_elevations.hpp"
#include "drawing/beam_sheets.hpp"
#include "drawing/column_sheets.hpp"
#include "drawing/drawprev.hpp"
#include "drawing/dxf.hpp"
#include "drawing/footing_sheets.hpp"
#include "drawing/general_notes.hpp"
#include "drawing/layout_place.hpp"
#include "drawing/plan_sheets.hpp"
#include "drawing/portal_sheets.hpp"
#include "drawing/quantity_sheet.hpp"
#include "drawing/roof_sheets.hpp"
#include "drawing/sheet_frame.hpp"
#include "drawing/slab_sheets.hpp"
#include "drawing/stair_sheet.hpp"
#include "drawing/steel_sheet.hpp"
#include "drawing/truss_sheet.hpp"
#include "drawing/wall_sheets.hpp"
#include "project/levels.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavik {

namespace {

// A definition already in the document wins, so a second call of define_symbol_blocks on the same
// document adds nothing.
void add_block_once(CadDoc& doc, BlockDef b) {
    if (!find_block(doc, b.name)) add_block(doc, std::move(b));
}

// One step of the set: whether its sheet comes, and its writer (none while this build lacks it).
struct Step {
    // Only reads the build, so drawn_steps can ask for the list of sheets without drawing one.
    bool (*drawn)(const DrawingBuild&);
    // May be null; build_drawing_set then passes the step over, though drawn_steps still lists it.
    void (*write)(DrawingBuild&);
};

bool always(const DrawingBuild&) { return true; }
bool has_levels(const DrawingBuild& b) { return !b.levels.empty(); }
// The first level is the base, so a second one is needed: levels 0 and 3.5 m pass, a lone 0 does
// not.
bool above_base(const DrawingBuild& b) { return b.levels.size() > 1; }
bool slab_designs(const DrawingBuild& b) { return b.design && !b.design->slabs.empty(); }
bool beam_types(const DrawingBuild& b) { return b.design && !b.design->types.beams.empty(); }
// One row in one of the five groups is enough. The groups are filled in shared_values, so this
// test gives a true answer only after it has run.
bool bar_rows(const DrawingBuild& b) {
    return b.design && (!b.beam_rows.empty() || !b.column_rows.empty() || !b.slab_rows.empty() ||
                        !b.footing_rows.empty() || !b.wall_rows.empty());
}
bool with_design(const DrawingBuild& b) { return b.design != nullptr; }
bool column_types(const DrawingBuild& b) { return b.design && !b.design->types.columns.empty(); }
bool footings(const DrawingBuild& b) { return b.design && !b.design->foundations.empty(); }
bool pile_caps(const DrawingBuild& b) {
    return b.design && std::any_of(b.design->foundations.begin(), b.design->foundations.end(),
                                   [](const FoundationDesign& f) { return f.pile_cap.has_value() || f.pile; });
}
bool connections(const DrawingBuild& b) {
    return b.design && (!b.design->connections.shear_tabs.empty() || !b.design->connections.end_plates.empty() ||
                        !b.design->connections.base_plates.empty());
}
bool coupling_beams(const DrawingBuild& b) { return b.design && !b.design->coupling_beams.empty(); }
// A wall counts only if its boundary check exists and asks for an element; a check that found none
// needed brings no sheet.
bool boundary_elements(const DrawingBuild& b) {
    return b.design && std::any_of(b.design->walls.begin(), b.design->walls.end(),
                                   [](const WallDesign& w) { return w.boundary && w.boundary->required; });
}
bool walls(const DrawingBuild& b) { return b.design && !b.design->walls.empty(); }
bool stairs(const DrawingBuild& b) { return has_stair_members(b.project); }

// Steps 3 to 22; their sheet writers come with later sheets of the set.
const std::array<Step, 20> k_steps{{
    {has_levels, draw_foundation_plan},                // 3 foundation plan
    {above_base, draw_level_plans},                    // 4 level plans
    {always, draw_portal_elevations},                  // 5 portal elevations
    {always, draw_beam_elevations},                    // 6 beam elevations
    {slab_designs, draw_slab_plans},                   // 7 slab plans
    {slab_designs, draw_slab_table_sheet},             // 8 slab table
    {beam_types, draw_beam_table},                     // 9 beam table
    {beam_types, draw_beam_details},                   // 10 beam details
    {bar_rows, draw_bar_schedule},                     // 11 bar schedule
    {with_design, draw_material_quantities},           // 12 material quantities (the writer tests its take-off)
    {column_types, draw_column_table},                 // 13 column table
    {column_types, draw_column_joint_sheet},           // 14 column and joint detail
    {footings, draw_footing_sheet},                    // 15 spread footings
    {pile_caps, draw_pile_cap_sheet},                  // 16 pile caps
    {connections, draw_steel_connection_sheet},        // 17 steel connections
    {coupling_beams, draw_coupling_beam_sheet},        // 18 coupling beams
    {boundary_elements, draw_boundary_element_sheet},  // 19 boundary elements
    {stairs, draw_stair_sheet},                        // 20 stair
    {always, draw_roof_plan},                          // 21 roof plan (drawn for an enabled roof only)
    {walls, draw_wall_sheet},                          // 22 walls: plan and vertical sections, dowels, laps
}};

// Must run before the step tests, which read the levels and schedule rows filled here. Joint
// positions are in metres and the plan extent in millimetres, hence the factor 1000.
void shared_values(DrawingBuild& b) {
    const Project& p = b.project;
    std::vector<double> zs;
    zs.reserve(p.joints.size());
    for (const PJoint& j : p.joints) zs.push_back(j.pos.z);
    b.levels = unique_levels(std::move(zs));
    if (!p.joints.empty()) {
        // Starts from a real joint rather than the 0 to 1000 mm defaults; otherwise a plan lying
        // between x = 20 m and 30 m would stretch back to 0. With no joints the defaults stay.
        b.plan_min_x = b.plan_max_x = 1000.0 * p.joints[0].pos.x;
        b.plan_min_y = b.plan_max_y = 1000.0 * p.joints[0].pos.y;
        for (const PJoint& j : p.joints) {
            b.plan_min_x = std::min(b.plan_min_x, 1000.0 * j.pos.x),
            b.plan_max_x = std::max(b.plan_max_x, 1000.0 * j.pos.x);
            b.plan_min_y = std::min(b.plan_min_y, 1000.0 * j.pos.y),
            b.plan_max_y = std::max(b.plan_max_y, 1000.0 * j.pos.y);
        }
    }
    // Adds 8 m to both extents before the scale is chosen: a 24 m by 12 m plan is passed on as
    // 32000 by 20000 mm.
    b.plan_scale = choose_drawing_scale(b.plan_max_x - b.plan_min_x + 8000.0, b.plan_max_y - b.plan_min_y + 8000.0);
    if (b.design) {
        b.beam_layouts = beam_bar_layout(p, *b.design, b.analysis);
        b.beam_rows = beam_bar_schedule(p, *b.design, b.analysis);
        b.column_rows = column_bar_schedule(p, *b.design);
        b.slab_rows = slab_bar_schedule(p, *b.design);
        b.footing_rows = footing_bar_schedule(b.project, *b.design);
        b.wall_rows = wall_bar_schedule(p, *b.design);
        // A named local, so that it is still alive while slab_panel_types works on what
        // detailing_of returns.
        Detailing scratch;
        b.slab_panel_types = slab_panel_types(detailing_of(p, *b.design, scratch));
    }
}

}  // namespace

void define_symbol_blocks(CadDoc& doc) {
    add_block_once(doc, title_block_definition());
    BlockDef bubble{"TAVIK-BUBBLE", {}, false};
    block_add_entity(bubble.entities, ent::Circle{0, 0, 5});
    block_add_entity(bubble.entities, ent::AttDef{"NAMA", "", 0, 0, 4, TextAlign::MiddleCenter});
    add_block_once(doc, std::move(bubble));
    BlockDef level{"TAVIK-LEVEL", {}, false};
    block_add_entity(level.entities, ent::LwPolyline{{{0, 0}, {-2, 3}, {2, 3}}, 0.0, true});
    block_add_entity(level.entities, ent::Line{-2, 3, 14, 3});
    block_add_entity(level.entities, ent::AttDef{"ELEVASI", "", 3, 4, 2.5, TextAlign::Left});
    add_block_once(doc, std::move(level));
    BlockDef north{"TAVIK-NORTH", {}, false};
    block_add_entity(north.entities, ent::Circle{0, 0, 8});
    // Fills the left half of the needle; the outline that follows draws the right half, sharing
    // the edge from (0, 9) to (0, -3).
    block_add_solid_fill(north.entities, {0, 9}, {-3, -6}, {0, -3});
    block_add_entity(north.entities, ent::LwPolyline{{{0, 9}, {3, -6}, {0, -3}}, 0.0, true});
    block_add_entity(north.entities, ent::Text{"U", 0, 11, 3.5, 0, TextAlign::Center});
    add_block_once(doc, std::move(north));
    BlockDef cut{"TAVIK-CUT", {}, false};
    block_add_entity(cut.entities, ent::Circle{0, 0, 4});
    block_add_solid_fill(cut.entities, {4, 0}, {7.5, 2}, {7.5, -2});
    block_add_entity(cut.entities, ent::AttDef{"HURUF", "", 0, 0, 3.5, TextAlign::MiddleCenter});
    add_block_once(doc, std::move(cut));
}

// The tolerance is 1e-6 m, a thousandth of a millimetre. One truss member is enough, but a single
// area or a roof sends the project through the ordinary steps.
bool is_plane_truss(const Project& p) {
    return !p.frames.empty() && p.areas.empty() &&
           std::all_of(p.joints.begin(), p.joints.end(), [](const PJoint& j) { return std::abs(j.pos.y) < 1e-6; }) &&
           std::any_of(p.frames.begin(), p.frames.end(), [](const PFrame& f) { return f.truss; }) &&
           !p.roof.has_value();
}

bool has_stair_members(const Project& p) {
    return std::any_of(p.frames.begin(), p.frames.end(), [&](const PFrame& f) {
        // The index is tested before it is used, so a frame pointing past the section list simply
        // does not count as a stair.
        return f.section < p.sections.size() && p.sections[f.section].name.starts_with("Pelat tangga");
    });
}

DrawingBuild start_drawing_build(const DrawingInput& in) {
    // Set ahead of the blocks and the plan scale, so that whatever asks for the current paper from
    // here on gets this project's.
    set_current_paper(paper_of(in.project.info.paper));
    // The build refers to the project instead of copying it, so the project must outlive the
    // build. The document's pointer goes to that same project, not into the build, and stays valid
    // when the build is returned.
    DrawingBuild b(in);
    define_symbol_blocks(b.doc);
    shared_values(b);
    return b;
}

std::vector<int> drawn_steps(const DrawingBuild& b) {
    std::vector<int> out;
    for (std::size_t k = 0; k < k_steps.size(); ++k)
        if (k_steps[k].drawn(b)) out.push_back(int(k) + 3);
    return out;
}

DrawingSetResult build_drawing_set(const DrawingInput& in, DrawingOutput output) {
    DrawingBuild b = start_drawing_build(in);

    draw_general_notes(b);
    if (is_plane_truss(in.project)) {
        draw_truss_detail(b);
    } else {
        for (const Step& s : k_steps) {
            // The index comes from the element's address, which works only because the loop binds
            // by reference. Index 5 of 20 gives its writer the progress span 0.25 to 0.30.
            const double k = double(&s - k_steps.data()), n = double(k_steps.size());
            const ProgressSpan step(k / n, (k + 1.0) / n);  // a writer of many sheets counts them
            if (stop_requested()) return {};                // the caller drops a stopped set
            if (s.write && s.drawn(b)) s.write(b);
        }
    }

    const PdfFonts& fonts = sheet_fonts();
    // Placement needs the finished document, so it waits until the last writer is done.
    place_sheet_details(b.doc, fonts);
    place_sheet_texts(b.doc, fonts);
    // a text moved out of its detail widens its frame: a detail that now meets another moves again
    place_sheet_details(b.doc, fonts);

    DrawingSetResult out;
    if (stop_requested()) return {};
    if (output == DrawingOutput::DxfAndPreview) out.dxf = write_dxf_document(b.doc);
    if (stop_requested()) return {};
    // Moves the document's contents away, so nothing may read its primitives or sheets after this.
    out.preview = make_drawing_set(std::move(b.doc));
    return out;
}

}  // namespace tavik
