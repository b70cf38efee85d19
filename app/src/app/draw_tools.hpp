// The MODEL ribbon's member drawing group without the toolkit: the Column button's click, which
// dropdown a tool lights, the shear walls hung under selected beams, the beams on every grid
// line of a plan and the ribbon's other model edits (mat foundation, slabs, merged joints, supports).
#pragma once

#include "app/app.hpp"

namespace tavik {

// A pending polygon of three or more points becomes an area, the pending picks are emptied and
// the tool toggles between quick column and select. The drawing section is left alone.
void column_button_click(App& app);

// The Beam dropdown is lit by draw frame, beam on grid line, secondary beams and X-bracing; the
// Slab dropdown by polygon slab, quick area and rectangular area; the Support dropdown never.
bool beam_tool_active(const Workspace& ws);
bool slab_tool_active(const Workspace& ws);

// One wall area under every selected non-vertical frame, hanging to the next joint level below
// its lower end: one undo step, the first Wall slab type (else a new "Dinding beton 250" of the
// first concrete material, added as fc' 30 when the project has none), a notification of the
// count. A wall on the same joints as an existing area is not added again.
void create_walls_under_beams(Document& doc, Results& results, Workspace& ws, Session& session);

// Beams on every grid line between columns at the active plan pane's level.
void beams_on_all_grid_lines(Document& doc, Results& results, Workspace& ws, Session& session);

// The MODEL ribbon's other edits, each taking its undo checkpoint only once it knows it will
// change the project.
// The mat foundation at the base with its notification.
void raft_command(Document& doc, Results& results, Workspace& ws, Session& session);
// A slab of the first slab type in every grid panel carried on all four edges; "n pelat dibuat".
void auto_slabs_command(Document& doc, Results& results, Workspace& ws, Session& session);
// Joints closer than 1 mm merged; "n joint digabung".
void merge_joints_command(Document& doc, Results& results, Workspace& ws, Session& session);
// The restraints of a support kind on every selected joint: 0 fixed, 1 pinned, 2 roller, 3 free.
void assign_support(Document& doc, Results& results, Workspace& ws, std::size_t kind);

}  // namespace tavik
