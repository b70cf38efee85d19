/*
 * Gives the design preferences window its section texts, the clamp for its number rows and the
 * label for a stored ductility code. The section table is constant data, and the two functions
 * keep no state, so they can be called in any order.
 */
#include "app/prefs_window.hpp"

#include "design/ductility.hpp"

#include <cmath>

namespace tavik {

// clang-format off
const std::array<PrefsSection, 6> k_prefs_sections{{
    {"1  Material tulangan", "1  Reinforcement material", true,
     "BjTS 420B: fy = 420 MPa · BjTP 280: fy = 280 MPa. fc' diambil dari material penampang.",
     "fc' is taken from the section material."},
    {"2  Selimut beton", "2  Concrete cover", true,
     "SNI 2847 Tabel 20.6.1.3.1: balok/kolom tidak terpapar 40 mm; pelat 20 mm; terpapar cuaca 50 mm.",
     "SNI 2847 Table 20.6.1.3.1."},
    {"3  Diameter tulangan awal", "3  Starting bar sizes", true,
     "Program memakai diameter ini lebih dulu; bila tidak muat atau melebihi ρmaks, diameter dinaikkan otomatis.",
     "Used first; increased automatically when needed."},
    {"4  Sistem struktur & kekakuan retak", "4  Structural system & cracked stiffness", true,
     "SRPMK: KDS D–F (desain kapasitas, sengkang pengekang, elemen batas). SRPMM: KDS C. SNI 2847 Tabel "
     "6.6.3.1.1: balok 0,35Ig, kolom 0,70Ig.",
     "SMF for SDC D–F; Table 6.6.3.1.1: beams 0.35Ig, columns 0.70Ig."},
    {"5  Baja — SNI 1729:2020", "5  Steel — SNI 1729:2020", false, "", ""},
    {"6  Analisa: shell & beban hidup", "6  Analysis: shells & live load", false,
     "Mesh lebih kecil = lebih teliti tetapi lebih lama (dinding & pelat elemen hingga). Beban hidup berpola "
     "diselubungkan bersama beban penuh. Kenaikan qa 4/3 umum dipakai untuk beban sementara, tetapi hanya bila "
     "disetujui ahli geoteknik; bawaannya mati.",
     "Smaller mesh = more accurate but slower. Use the 4/3 increase only when the geotechnical engineer allows it."},
}};
// clang-format on

bool clamp_to_range(double& value, const DragRange& r) {
    // The NaN test has to come first: both range comparisons are false for NaN, which would
    // otherwise pass through unclamped. With k_fy_range, 230 becomes 240 and 710 becomes 700, both
    // returning true; 420 stays and returns false.
    const double before = value;
    if (std::isnan(value))
        value = r.lo;
    else if (value < r.lo)
        value = r.lo;
    else if (value > r.hi)
        value = r.hi;
    // NaN counts as changed, so a caller learns that its value was replaced by the lower bound.
    return value != before || std::isnan(before);
}

// The array index is unchecked, so this relies on ductility_level returning 0 to 2 for every
// stored code.
const char* ductility_label(std::uint8_t stored) { return k_ductility_labels[ductility_level(stored)]; }

}  // namespace tavik
