// The roof window without the toolkit: the covering and framing tables with their weights, the
// picks that set a weight, the preview of the edited definition (generated again only when the
// definition or the model's fingerprint changes), the reaction table's cell texts, the uplift
// line and the manual result line. Weights in kN/m² of sloped surface, reactions in kN (line
// loads of a hip roof in kN/m).
#pragma once

#include "analysis/roof.hpp"
#include "app/app.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace tavik {

struct RoofCovering {
    const char* name;
    double weight;       // kN/m² of slope
    const char* source;  // where the weight comes from; empty for the manual row
};
// clang-format off
inline constexpr RoofCovering k_roof_coverings[] = {
    {"Genteng tanah liat/keramik + reng + usuk", 0.50, "PPPURG 1987 Tabel 1 (50 kg/m²)"},
    {"Genteng beton + reng + usuk", 0.60, "tipikal produk"},
    {"Genteng metal pasir", 0.08, "tipikal produk"},
    {"Spandek / zincalume 0,35–0,45 mm", 0.05, "tipikal produk"},
    {"Seng gelombang BJLS-25", 0.10, "PPPURG 1987 Tabel 1 (10 kg/m²)"},
    {"Fiber semen gelombang 5 mm", 0.11, "PPPURG 1987 Tabel 1 (11 kg/m²)"},
    {"Sirap kayu + reng + usuk", 0.40, "PPPURG 1987 Tabel 1 (40 kg/m²)"},
    {"Sirap aspal (bitumen) + multipleks 12 mm", 0.18, "tipikal produk"},
    {"uPVC / ASA", 0.06, "tipikal produk"},
    {"Polikarbonat", 0.03, "tipikal produk"},
    {"Lainnya (isi manual)", 0.0, ""},
};
// clang-format on
inline constexpr std::size_t k_manual_covering_row = 10;  // keeps the weight in its field

struct RoofFraming {
    const char* name;
    double weight;  // kN/m² of slope
};
inline constexpr RoofFraming k_roof_framings[] = {
    {"Baja ringan (kuda-kuda + reng)", 0.10},
    {"Kayu (kuda-kuda + gording)", 0.15},
    {"Baja profil (WF/CNP + gording)", 0.25},
    {"Lainnya (isi manual)", 0.0},
};
inline constexpr std::size_t k_manual_framing_row = 3;

// "name (0.50)": a row as the covering and framing lists show it.
std::string roof_item_text(const char* name, double weight);
// The entry a combo over `n` entries shows for a stored index: the last one for any larger.
std::size_t shown_choice(std::size_t stored, std::size_t n);

// Picks a row; every row but the manual one also sets its weight.
void pick_roof_covering(RoofDef& def, std::size_t row);
void pick_roof_framing(RoofDef& def, std::size_t row);
// A covering index above the table is reset to the first row (its weight is left).
void reset_roof_covering(RoofDef& def);

// `generate_roof` of the project and the edited definition, kept in App.roof_preview and made
// again only when the definition or App.fingerprint (refreshed here, at most every 0.5 s) moved.
const RoofResult& roof_window_preview(Document& doc, Windows& win, Session& session);

// A hip roof gives peak line loads on its ring beams (kN/m); the others reactions per support (kN).
bool roof_line_loads(const RoofResult& r);
std::string roof_reaction_heading(bool line_loads);

inline constexpr std::array<const char*, 8> k_roof_reaction_header{"x (m)", "y (m)", "D",      "Lr",
                                                                   "R",     "W↓ X/Y", "W→ X/Y", "0,9D+W"};
struct RoofReactionCells {
    std::array<std::string, 8> cells;
    bool uplift = false;  // the governing 0.9D + W is below 0: the anchor takes uplift
};
RoofReactionCells roof_reaction_cells(const RoofSupportRow& row);
// "Gaya angkat angkur terbesar 3.45 kN" when some row's 0.9D + W is below 0; none otherwise.
std::optional<std::string> roof_uplift_line(const RoofResult& r);

// ": qD = 0.335 kN/m² (per proyeksi datar) · Lr = 0.960 kN/m²", after the bold "Hasil".
std::string manual_roof_result_line(const RoofWindow& w);

}  // namespace tavik
