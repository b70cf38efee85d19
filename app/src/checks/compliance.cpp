#include "checks/compliance.hpp"

#include "base/format.hpp"

#include <array>
#include <cstddef>

namespace tavik {

namespace {

enum class SlotKind : unsigned char { Unlimited, Limit, NotPermitted };

struct Slot {
    SlotKind kind = SlotKind::Unlimited;
    double limit = 0.0;  // m, for Limit
};

constexpr Slot TB{SlotKind::Unlimited, 0.0};
constexpr Slot TI{SlotKind::NotPermitted, 0.0};
constexpr Slot hn_max(double m) { return {SlotKind::Limit, m}; }

// A family matches when the name holds one of `any` (empty entries unused) and, when given,
// also `with`.
struct Family {
    std::array<std::string_view, 3> any;
    std::string_view with;
    std::array<Slot, 5> slots;  // A and B, C, D, E, F
};

// SNI 1726:2019 Table 12, the systems the presets name; tested in this order.
constexpr std::array<Family, 5> k_families{{
    {{"srpmk", "", ""}, "", {TB, TB, TB, TB, TB}},
    {{"srpmm", "", ""}, "beton", {TB, TB, TI, TI, TI}},
    {{"srpmb", "", ""}, "beton", {TB, TI, TI, TI, TI}},
    {{"srpmm", "", ""}, "baja", {TB, TB, hn_max(10.0), TI, TI}},
    {{"srbe", "srbkk", "dinding geser beton khusus"}, "", {TB, TB, hn_max(48.0), hn_max(48.0), hn_max(30.0)}},
}};

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

bool matches(const Family& f, const std::string& name) {
    bool any = false;
    for (const std::string_view a : f.any)
        if (!a.empty() && name.find(a) != std::string::npos) any = true;
    return any && (f.with.empty() || name.find(f.with) != std::string::npos);
}

std::size_t slot_of(char sdc) {
    switch (sdc) {
        case 'A':
        case 'B': return 0;
        case 'C': return 1;
        case 'D': return 2;
        case 'E': return 3;
        default: return 4;
    }
}

}  // namespace

std::pair<bool, std::string> seismic_system_limit(std::string_view system, char sdc, double hn) {
    const std::string name = ascii_lower(system);
    for (const Family& f : k_families) {
        if (!matches(f, name)) continue;
        const Slot s = f.slots[slot_of(sdc)];
        const std::string letter(1, sdc);
        switch (s.kind) {
            case SlotKind::NotPermitted: return {false, "tidak diizinkan (TI) untuk KDS " + letter};
            case SlotKind::Unlimited: return {true, "KDS " + letter + ": tanpa batas tinggi (TB)"};
            case SlotKind::Limit:
                return {hn <= s.limit + 1e-6, "KDS " + letter + ": hn ≤ " + fixed(s.limit, 0) + " m"};
        }
    }
    return {true, "periksa Tabel 12 secara manual untuk sistem ini"};
}

}  // namespace tavik
