// Number lists typed in the wizard, the names of the sections it makes, and its sizing notes.
#include "design/ductility.hpp"
#include "wizard/wizard.hpp"
#include "wizard/wizard_kit.hpp"

#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"
#include "analysis/roof.hpp"
#include "base/format.hpp"
#include "project/types.hpp"
#include "seismic.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <set>
#include <unordered_set>

namespace tavik {

using namespace wizard_kit;

// ================================================================ number lists and section names

namespace {

// Length of the Unicode white-space character at the start of `s`, 0 when there is none.
std::size_t space_at(std::string_view s) {
    // Each return value is a byte count, since trim cuts by that amount: 1 for ASCII, 2 or 3 for
    // UTF-8 sequences. Zero also covers empty input, which ends the trim loops.
    if (s.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(s[0]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    // substr clamps at the end of `s`, so a character cut short compares unequal instead of
    // reading past the view.
    auto starts = [&](std::string_view p) { return s.substr(0, p.size()) == p; };
    // The first two characters take two bytes in UTF-8 and U+1680 takes three; its lead byte 0xE1
    // adds the extra one.
    if (starts("\u0085") || starts("\u00a0") || starts("\u1680")) return 2 + (c == 0xE1);
    if (c == 0xE2) {
        for (const std::string_view p : {"\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007",
                                         "\u2008", "\u2009", "\u200a", "\u2028", "\u2029", "\u202f", "\u205f"})
            if (starts(p)) return 3;
    }
    if (starts("\u3000")) return 3;
    return 0;
}

// Tries the last 1, 2 and 3 bytes and accepts a suffix only when one white-space character fills
// it exactly. A multi-byte space is thus removed whole, never by its trailing byte alone.
std::size_t space_before_end(std::string_view s) {
    for (std::size_t len = 1; len <= 3 && len <= s.size(); ++len)
        if (space_at(s.substr(s.size() - len)) == len) return len;
    return 0;
}

// The result is a view into the caller's text and must not outlive it. Text of white space alone
// comes back empty.
std::string_view trim(std::string_view s) {
    while (const std::size_t n = space_at(s)) s.remove_prefix(n);
    while (const std::size_t n = space_before_end(s)) s.remove_suffix(n);
    return s;
}

// A whole decimal number ("+" allowed, finite only).
std::optional<double> read_number(std::string_view s) {
    // from_chars takes no leading plus, so it is stripped here. A second sign is refused,
    // otherwise "+-5" would read as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    double v = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The pointer test rejects trailing text such as "6m". from_chars also accepts "inf" and
    // "nan", which the finite test removes.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Zero, negative and unreadable items are dropped without a report. The empty pieces left by
// repeated separators vanish the same way.
void keep_positive(std::string_view item, std::vector<double>& out) {
    const auto v = read_number(item);
    if (v && *v > 0.0) out.push_back(*v);
}

}  // namespace

// Appends a section with the wizards' reinforcement: designed, cover 40, bars 19, stirrups 10 at 150.
std::size_t wizard_kit::append_section(Project& p, const std::string& name, const Shape& shape, std::size_t material,
                                       Role role) {
    FrameSection s;
    s.name = name;
    s.shape = shape;
    s.material = material;
    s.role = role;
    // The reinforcement comes from Rebar's own defaults, so changing those changes every section
    // appended here.
    s.rebar = Rebar{};
    p.sections.push_back(std::move(s));
    return p.sections.size() - 1;
}

bool blank_text(std::string_view text) { return trim(text).empty(); }

// One semicolon anywhere changes the meaning of the comma: "6,5; 4" gives 6.5 and 4, while "6,5"
// alone gives 6 and 5. Order and duplicates are kept, and text with no usable number gives an
// empty list.
std::vector<double> parse_number_list(std::string_view text) {
    std::vector<double> out;
    if (text.find(';') != std::string_view::npos) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t at = text.find(';', start);
            std::string piece(trim(text.substr(start, at == std::string_view::npos ? at : at - start)));
            std::replace(piece.begin(), piece.end(), ',', '.');
            keep_positive(piece, out);
            if (at == std::string_view::npos) break;
            start = at + 1;
        }
        return out;
    }
    std::size_t start = 0;
    // The loop runs one step past the last character so that the end of the text closes the last
    // item like a separator.
    for (std::size_t k = 0; k <= text.size(); ++k) {
        if (k == text.size() || text[k] == ',' || text[k] == ' ') {
            keep_positive(trim(text.substr(start, k - start)), out);
            start = k + 1;
        }
    }
    return out;
}

// Turns n spacings into n + 1 positions: 6, 5, 4 becomes 0, 6, 11, 15. An empty list still gives
// the single position 0.
std::vector<double> running_sums(std::span<const double> values) {
    std::vector<double> out{0.0};
    out.reserve(values.size() + 1);
    double sum = 0.0;
    for (const double v : values) out.push_back(sum += v);
    return out;
}

// Reads what follows the first blank, so "B 300x500" gives 300 and 500, in that order. A name
// without a blank, or with more than two numbers such as "B 300x500x20", gives nothing.
std::optional<std::pair<double, double>> parse_dims_pair(std::string_view name) {
    name = trim(name);
    const std::size_t blank = name.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::string_view rest = name.substr(blank + 1);
    std::size_t at = std::string_view::npos, len = 0;
    for (std::size_t k = 0; k < rest.size(); ++k) {
        if (rest[k] == 'x' || rest[k] == 'X') {
            at = k, len = 1;
            break;
        }
        // The multiplication sign is two bytes in UTF-8, so two bytes are compared here and
        // skipped after the match.
        if (rest.substr(k, 2) == k_times) {
            at = k, len = 2;
            break;
        }
    }
    if (at == std::string_view::npos) return std::nullopt;
    const auto a = read_number(trim(rest.substr(0, at)));
    const auto b = read_number(trim(rest.substr(at + len)));
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

// An existing section with this name is returned untouched, even if its shape, material or role
// differ from the arguments. For a new one, dimensions in the name replace a rectangular fallback,
// provided both exceed 50; other shapes are kept as given.
std::size_t section_by_name_or_new(Project& p, const std::string& name, const Shape& fallback, std::size_t material,
                                   Role role) {
    if (const auto k = named(p.sections, name)) return *k;
    Shape shape = fallback;
    if (std::holds_alternative<shape::Rect>(fallback))
        if (const auto d = parse_dims_pair(name); d && d->first > 50.0 && d->second > 50.0)
            shape = shape::Rect{d->first, d->second};
    // The index is clamped to the last material. The empty list is handled first because size() -
    // 1 would wrap around.
    return append_section(p, name, shape, p.materials.empty() ? material : std::min(material, p.materials.size() - 1),
                          role);
}

// Half of each of the two longest spans, adjacent or not, so the result is never below that of a
// real interior line: 6, 4, 5 gives 5.5. A single span gives half its length.
double tributary_length(std::span<const double> values) {
    if (values.empty()) return 0.0;
    std::vector<double> v(values.begin(), values.end());
    std::sort(v.begin(), v.end(), std::greater<>());
    return v.size() == 1 ? v[0] / 2.0 : (v[0] + v[1]) / 2.0;
}

// ================================================================ sizing notes

double wizard_concrete_mpa(const Project& p) {
    // The first concrete in the list decides, whatever others follow. Strength is stored in kPa,
    // hence the division, and the result is at least 15 MPa.
    for (const auto& m : p.materials)
        if (m.kind == MaterialKind::Concrete) return std::max(m.strength / 1000.0, 15.0);
    return 25.0;
}

// An empty result, passed to sizing_notes as its bar diameter, leaves out the special-frame step
// there.
std::optional<double> wizard_beam_bar(const Project& p) {
    if (special_frame(p.design)) return p.design.d_beam;
    return std::nullopt;
}

// Works in sequence: beam from span, slab from beam width, load from slab, column from load and
// beam. Spans are in m, section sizes in mm, fc and fy in MPa. Without an X span or a storey
// height there is no result.
std::optional<SizingResult> sizing_notes(StructureKind kind, const WizardParams& p, double fc, double fy,
                                         std::optional<double> db) {
    // 1. the lists
    const auto sx = parse_number_list(p.spans_x);
    const auto hs = parse_number_list(p.storey_heights);
    if (sx.empty() || hs.empty()) return std::nullopt;
    const bool building = kind == StructureKind::ConcreteBuilding;
    const std::vector<double> sy = building ? parse_number_list(p.spans_y) : std::vector<double>{};
    const double n = double(hs.size());

    // 2., 3. the beam from the longest span
    double L = 0.0;
    for (const double v : sx) L = std::max(L, v);
    for (const double v : sy) L = std::max(L, v);
    SizingResult r;
    // A longest span of 7 m gives 583.3, rounded up to 600 mm, and then a width of 300 mm.
    r.beam_h = std::max(ceil50(1000.0 * L / 12.0), 300.0);
    r.beam_b = std::max({ceil50(0.5 * r.beam_h), 250.0, ceil50(0.3 * r.beam_h)});
    r.notes.push_back("Balok: h \u2248 L/12 = " + fixed(1000.0 * L, 0) + "/12 \u2192 " + fixed(r.beam_h, 0) +
                      " mm; b \u2248 h/2 \u2265 250 mm \u2192 " + fixed(r.beam_b, 0) + " mm");

    double pu = 0.0;
    if (building) {
        // 4. two-way slab (SNI 2847 §8.3.1.2) and the interior column's tributary area
        const double lx = *std::max_element(sx.begin(), sx.end());
        // Starting above zero keeps lmin, the divisor of beta, positive when no Y span could be
        // read.
        double ly = 0.1;
        for (const double v : sy) ly = std::max(ly, v);
        const double lmax = std::max(lx, ly), lmin = std::min(lx, ly);
        const double ln = std::max(lmax - r.beam_b / 1000.0, 0.5);
        const double beta = lmax / lmin;
        // Spans 6 and 4 m with a 250 mm beam and fy 420 give ln 5.75 and beta 1.5, so h is 127.8
        // and the slab 130 mm.
        const double h = std::max((fy / 1400.0 + 0.8) * (1000.0 * ln) / (36.0 + 9.0 * beta), 90.0);
        if (p.slabs) {
            r.slab_t = ceil10(h);
            r.notes.push_back("Pelat dua arah (SNI 2847 \u00a78.3.1.2): h = ln(0,8 + fy/1400)/(36 + 9\u03b2) = " +
                              fixed(h, 0) + " mm (ln = " + fixed(ln, 2) + " m, \u03b2 = " + fixed(beta, 2) +
                              ") \u2192 " + fixed(r.slab_t, 0) + " mm");
        }
        // The 0.5 m floor keeps the area, and with it the column load, above zero when the Y list
        // is empty.
        const double area = tributary_length(sx) * std::max(tributary_length(sy), 0.5);
        const double qd = r.slab_t / 1000.0 * 24.0 + p.area_dead + 1.5;
        const double qu = 1.2 * qd + 1.6 * p.area_live;
        r.notes.push_back("Kolom interior: A = " + fixed(area, 1) + " m\u00b2, qu = 1,2\u00b7" + fixed(qd, 2) +
                          " + 1,6\u00b7" + fixed(p.area_live, 2) + " = " + fixed(qu, 2) +
                          " kPa (termasuk 1,5 kPa berat balok/kolom)");
        pu = n * area * qu;
    } else {
        // 5. a frame line: beam weight and line loads over the longest span
        pu = L * (1.2 * (24.0 * r.beam_h * r.beam_b * 1e-6 + p.line_dead) + 1.6 * p.line_live) * n;
    }

    // 6. column from 0.35·fc' on the gross area
    const double ag = 1000.0 * pu / (0.35 * fc);
    // pu in kN times 1000 over MPa gives mm². For 817 kN and fc 25, ag is about 93 300, its root
    // 305.5, and the column 350 mm.
    const double c = std::max({ceil50(std::sqrt(ag)), 300.0, r.beam_b + 100.0});
    r.notes.push_back("Pu \u2248 " + fixed(n, 0) + " lantai \u00d7 qu \u00d7 A = " + fixed(pu, 0) +
                      " kN; Ag = Pu/(0,35\u00b7fc') = " + fixed(ag / 100.0, 0) + " cm\u00b2 \u2192 " + fixed(c, 0) +
                      " mm (min. 300 mm, \u2265 b balok + 100)");

    // 7. special moment frame: bar anchorage (§18.8.2.3) and strong column – weak beam
    double column = c;
    // Both candidates can only enlarge the column: with a 19 mm bar and a 500 mm beam they are 400
    // and 450, so a 350 mm column becomes 450.
    if (db) {
        for (const double cand : {ceil50(20.0 * *db), ceil50(0.9 * r.beam_h)})
            if (cand > column) column = cand;  // a NaN candidate never wins
        r.notes.push_back("SRPMK: kolom \u2265 20\u00b7db balok = 20\u00b7" + fixed(*db, 0) + " = " +
                          fixed(20.0 * *db, 0) +
                          " mm (\u00a718.8.2.3) dan \u2265 0,9\u00b7h balok (kolom kuat\u2013balok lemah) "
                          "\u2192 kolom " +
                          fixed(column, 0) + "\u00d7" + fixed(column, 0) + " mm");
    }
    r.notes.push_back(
        "Ini ukuran awal. Saat \"Buat model\", model dianalisa dan didesain; balok, kolom, dan pelat "
        "diperbesar sampai elemen, simpangan antar tingkat (gempa), dan geser HBK lulus.");
    r.column_b = r.column_h = column;
    return r;
}

}  // namespace tavik
