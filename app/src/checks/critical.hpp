// Critical responses of one analysed result set: the governing station of each member action
// (M3 both signs, compression, tension, shear), the largest span deflection of the roughly
// horizontal members and the largest downward joint displacement; and the span deflection of one
// member from its M3 diagram relative to its chord. Reads the analysed model only. kN, m.
#pragma once

#include "analysis.hpp"
#include "model.hpp"
#include "results.hpp"
#include "solver.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

enum class CriticalKind : std::uint8_t { MomentPos, MomentNeg, Compression, Tension, Shear, SpanDeflection, JointUz };
inline constexpr std::size_t k_critical_kinds = 7;

// "M+", "M-", "N tekan", "N tarik", "V", "δ bentang", "Uz joint" (one text in both languages).
const char* critical_label(CriticalKind k);

struct CriticalItem {
    std::optional<std::size_t> frame;  // analysis frame, kinds MomentPos … SpanDeflection
    std::optional<std::size_t> joint;  // analysis joint, kind JointUz
    std::string note;                  // SpanDeflection: "L/412"
    double x = 0.0;                    // m from end i; 0 for JointUz
    double value = 0.0;                // kN, kN·m (signed); SpanDeflection −δ in mm; JointUz UZ in mm
    CriticalKind kind = CriticalKind::MomentPos;
};

struct MemberDeflection {
    double delta = 0.0;  // m, largest deflection from the chord, never below 0
    double x = 0.0;      // m from end i where it occurs
};

// Curvature −M3/EI integrated twice from end i (exact for M3 linear between stations), less the
// chord; a positive M3 along the span bends the member downward and gives a positive δ.
// (0, 0) below two stations, with EI ≤ 0 or a frame, section or material not in the model.
MemberDeflection member_deflection(const fea::FeModel& m, std::span<const double> stations,
                                   std::span<const fea::Six> forces, std::size_t frame);

// At most seven items: kinds MomentPos … Shear found, then JointUz, then SpanDeflection.
// `enabled` has one flag per frame; frames beyond its end count as enabled. An index beyond the
// result sets gives none.
std::vector<CriticalItem> find_critical_members(const fea::FeModel& m, const fea::AnalysisResults& r,
                                                std::size_t result_index, const std::vector<bool>& enabled);

}  // namespace tavik
