// The member design panel drawn with the toolkit: the header, the controls, the warnings and the
// view of the member's design record (concrete beam or column, steel, timber, circular column,
// cold-formed or none), with their sketches and calculation tables. The panel only records
// requests; app/member_detail.hpp applies them and builds every text the views show.
#pragma once

#include "app/app.hpp"
#include "app/member_detail.hpp"

#include "design/sketch.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tavik {

// A painting area of w × h points at the cursor that reacts to nothing but hovering: the
// painter's primitives replayed clipped to it, skipped when off screen.
void paint_area(float w, float h, const std::function<void(paint::Painter&, Box)>& paint_fn);

// The host's call: draws the panel of `frame` and applies its requests in the same frame.
// An index past the member list draws nothing.
void member_design_panel(App& app, std::size_t frame);

// The panel alone; `zone` is the beam zone shown and written on a click in the zone row.
void draw_member_panel(const Document& doc, const Results& results, std::size_t member,
                       const std::vector<std::string>& labels, MemberAction& act, std::uint32_t& zone, bool dark);

// Four columns "Besaran", "Rumus / pasal", "Substitusi", "Hasil" under the grid id `id`;
// nothing at all for an empty list.
void formula_table(const char* id, std::span<const CheckLine> lines);

}  // namespace tavik
