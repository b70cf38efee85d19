// The bars-of-type window without the toolkit: what it shows for its type, the mode and bar
// choices and its apply step. The toolkit draws it in gui/bars_window_ui.cpp.
#pragma once

#include "app/document.hpp"
#include "app/results_state.hpp"
#include "app/session_state.hpp"
#include "app/workspace.hpp"
#include "base/paint.hpp"
#include "base/text.hpp"
#include "design/sketch.hpp"
#include "drawing/drawing_input.hpp"
#include "interop/export.hpp"
#include "project/types.hpp"
#include "report/document.hpp"
#include "report/report_input.hpp"
#include "report/report_pages.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

struct App;
struct Windows;

// ---------------------------------------------------------------- the window's state

// A design type: its list (beam or column types) and index, and its section, which holds the
// bars and stands alone when no design result lists the type.
struct TypeBarsKey {
    bool column = false;
    std::size_t type = 0;
    std::size_t section = 0;
    friend bool operator==(const TypeBarsKey&, const TypeBarsKey&) = default;
};

// ---------------------------------------------------------------- bars-of-type window

// The bars a design chose for a type, copied into the section when it turns manual.
struct TypeBarsSeed {
    double d_main = 0.0;                  // mm
    double d_stirrup = 0.0;               // mm
    double s_stirrup = 0.0;               // mm
    std::array<std::uint32_t, 4> bars{};  // support top, support bottom, midspan top, midspan bottom
    std::uint32_t col_count = 0;          // 0 for a beam type
};

// What the window shows for its key this frame.
struct TypeBarsView {
    std::string type_name;  // empty when no design type matches the key
    std::string section_name;
    bool is_column = false;
    std::optional<TypeBarsSeed> seed;
    std::optional<double> max_ratio;      // the type's largest ratio
    std::vector<std::string> also_types;  // other types on the same section
};
// A key whose section is out of the list gives an empty view; the dispatcher closes the window.
TypeBarsView type_bars_view(const Project& p, const std::optional<DesignResults>& d, const TypeBarsKey& key);
// "Tulangan tipe B2 — B 300×500" / "Bars of type B2 — B 300×500".
std::string type_bars_label(const TypeBarsView& v);

// The type listing a member (beam types first), else the bare section.
TypeBarsKey type_bars_key_of_member(const std::optional<DesignResults>& d, std::size_t member, std::size_t section);

// A mode choice: going from automatic to manual copies the seed in (spacing at least 50 mm).
void set_rebar_mode(Rebar& r, RebarMode mode, const std::optional<TypeBarsSeed>& seed);
// Column bars after their field: 4 to 64, rounded up to a multiple of 4.
std::uint32_t column_bar_count(std::int64_t typed);
std::span<const double> bar_diameter_options();  // mm, D10 … D36

// The ratio line under the buttons and its colour.
struct TypeRatioLine {
    std::string text;
    paint::Rgba colour;
};
TypeRatioLine type_ratio_line(double ratio);

// The window's requests of one frame.
struct TypeBarsRequests {
    bool apply = false;     // "Terapkan & cek ulang"
    bool back = false;      // "Kembali ke otomatis"
    bool keep_open = true;  // cleared by the close button
};
// Back to automatic, then a fresh design on apply or back; a cleared keep_open closes the window.
void apply_type_bars_requests(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session,
                              const TypeBarsRequests& r);

}  // namespace tavik
