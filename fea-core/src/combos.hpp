// Automatic load combinations: SNI 1727:2020 §2.3/§2.4 strength and service rows and the
// SNI 1726:2019 §4.2.2/§4.2.3 seismic rows (0.2 SDS on D, ρ, Ω0), the seismic intermediate
// parts (E_X, E_Y, orthogonal 100 % + 30 %, spectral ± accidental torsion) and the envelopes.
// Reads only case names and kinds, spectral names and directions; evaluates nothing.
#pragma once

#include "model.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fea {

// How the combination rebuild files a generated combination.
enum class ComboGroup : std::uint8_t {
    SeismicPart = 0,  // strength, not designed for
    Strength = 1,     // strength, designed for (except "ENVELOPE")
    Service = 2,
    Overstrength = 3,
};

// What a generated combination holds besides dead load and live load.
enum class ComboRow : std::uint8_t {
    Gravity = 0,   // dead, live, fluid, roof live and rain only
    Wind = 1,      // a wind case
    Seismic = 2,   // a seismic part, or a seismic source of one
    Envelope = 3,  // the envelope of the rows before it
};

struct ComboOptions {
    double sds = 0.0;         // g; ≤ 0 makes no seismic combination at all
    double rho = 1.0;         // redundancy factor ρ
    double omega0 = 0.0;      // overstrength factor Ω0; ≤ 0 makes no overstrength combination
    bool orthogonal = false;  // 100 % + 30 % of the two directions
    bool envelopes = true;    // append "ENVELOPE", "ENVELOPE LAYAN", "ENVELOPE Ω0"
};

struct GeneratedCombo {
    std::string name;
    std::vector<std::pair<TermSource, double>> terms;  // source, factor
    ComboType combo_type = ComboType::Linear;
    ComboGroup group = ComboGroup::Strength;
    ComboRow row = ComboRow::Gravity;
};

// Combination references are Combo(model.combos.size() + position in the returned list).
std::vector<GeneratedCombo> generate_combos(const FeModel& model, const ComboOptions& options, bool service,
                                            bool overstrength);

// True for the names of the intermediate seismic parts ("E_X", "0.3E_X+E_Y", "RSX+T", …).
bool is_seismic_combo(std::string_view name);

// Three decimals, rounded half to even on the exact value, trailing zeros and point removed.
std::string format_factor(double v);

}  // namespace fea
