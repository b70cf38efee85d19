/*
 * Assigns a colour to each member and builds the legend that explains it, then paints that legend
 * into a corner of a pane. `member_colours` first fills in the default colour and then hands over
 * to one of three schemes: sorted text keys, fixed class rows or ratio bands. Each scheme writes
 * colours and legend counts in the same pass over the frames, so the two agree. Colours are
 * indexed like the project's frames, and a design ratio that is absent or not finite counts as not
 * designed.
 */
#include "view/colormode.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "project/member_queries.hpp"
#include "view/scene.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace tavik {

// The first four bands exclude their upper bound and the fifth includes 1.0, so a ratio that
// reaches it at exactly 1.0 still passes. NaN fails every comparison and would land in the last
// band, which is why callers test for finite values first.
std::size_t ratio_band(double r) {
    for (std::size_t i = 0; i < 4; ++i)
        if (r < k_ratio_bands[i].upper) return i;
    return r <= 1.0 ? 4 : 5;
}

paint::Rgba ratio_color(double ratio) {
    if (!std::isfinite(ratio)) return k_not_designed_colour;
    return k_ratio_bands[ratio_band(ratio)].colour;
}

// The pass/fail switch wins over the ratio switch, and both win over the mode chosen for the pane.
ColorMode effective_color_mode(bool passfail_colours, bool ratio_colours, ColorMode color_mode) {
    if (passfail_colours) return ColorMode::DesignStatus;
    if (ratio_colours) return ColorMode::DesignRatio;
    return color_mode;
}

namespace {

// An index out of range gives null for the frame as well as for its section; unlike the material
// index below, the section index is not clamped to a neighbour.
const FrameSection* section_of(const Project& p, std::size_t frame) {
    if (frame >= p.frames.size()) return nullptr;
    const std::size_t s = p.frames[frame].section;
    return s < p.sections.size() ? &p.sections[s] : nullptr;
}

// The section's material, its index clamped to the last material; none when the project has
// no materials at all (the clamp would otherwise point before the list).
const Material* material_of(const Project& p, const FrameSection& s) {
    if (p.materials.empty()) return nullptr;
    return &p.materials[std::min(s.material, p.materials.size() - 1)];
}

// Strengths are divided by 1000 for the MPa label, so 30000 reads "fc' 30 MPa". The text is the
// grouping key as well: materials whose labels come out equal share one colour and one legend row,
// whatever their names. Timber puts the name in front, so equal stiffness alone does not merge two
// timbers.
std::string grade_key(const Material* m) {
    if (!m) return "";
    switch (m->kind) {
        case MaterialKind::Concrete:
            return "fc' " + fixed(m->strength / 1000.0, 0) + " MPa";
        case MaterialKind::Steel:
            return "fy " + fixed(m->strength / 1000.0, 0) + " MPa";
        case MaterialKind::Timber:
            return m->name + " (Ew " + fixed(m->e / 1000.0, 0) + " MPa)";
        case MaterialKind::Other:
            break;
    }
    return m->name;
}

// Circle and pipe dimensions are printed as stored, while the drawn width and depth of other
// shapes are multiplied by 1000. `size_key_order` reads this text back, so a change of signs or
// layout here must be matched there.
std::string size_key(const FrameSection& s) {
    if (const auto* c = std::get_if<shape::Circle>(&s.shape)) return "Ø" + fixed(c->d, 0);
    if (const auto* c = std::get_if<shape::Pipe>(&s.shape)) return "Ø" + fixed(c->d, 1) + "×" + fixed(c->t, 1);
    const SectionProps sp = section_props(s);
    const double w = drawn_extent(sp.width), d = drawn_extent(sp.depth);
    return fixed(w * 1000.0, 0) + "×" + fixed(d * 1000.0, 0);
}

// Orders doubles by the IEEE total order.
std::int64_t total_order_key(double d) {
    const auto bits = std::bit_cast<std::int64_t>(d);
    // Negative doubles grow in magnitude as their bits grow, so every bit but the sign is flipped
    // to reverse them. −0.0 becomes −1, just below +0.0 at 0. Integer keys give the sort a
    // consistent order even for NaN, where comparing doubles would break its requirements.
    return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
}

}  // namespace

// Only the section, grade and size modes form keys here. Members without a valid section all get
// the same key and so end up in one legend row.
std::string color_key(const Project& p, ColorMode mode, std::size_t frame) {
    const FrameSection* s = section_of(p, frame);
    if (!s) return "";
    switch (mode) {
        case ColorMode::Section:
            return s->name;
        case ColorMode::MaterialGrade:
            return grade_key(material_of(p, *s));
        case ColorMode::Size:
            return size_key(*s);
        default:
            return "";
    }
}

// Ranks a size label by the product of its numbers: "300×500" gives 150000, "Ø400" gives 400 and
// "Ø114.3×4.5" gives 514.35. Leading diameter signs are removed first.
double size_key_order(std::string_view key) {
    constexpr std::string_view diameter = "Ø", times = "×";
    while (key.starts_with(diameter)) key.remove_prefix(diameter.size());
    // Starting from 1 means a label without any readable number ranks as 1.
    double product = 1.0;
    while (true) {
        const std::size_t cut = key.find(times);
        const std::string_view piece = key.substr(0, cut);
        double v = 0.0;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
        // A piece counts only when it is a number from end to end; anything else leaves the
        // product as it was.
        if (ec == std::errc{} && end == piece.data() + piece.size() && !piece.empty()) product *= v;
        if (cut == std::string_view::npos) break;
        // The size is in bytes, so the whole multi-byte sign is skipped and the next piece starts
        // at its first digit.
        key.remove_prefix(cut + times.size());
    }
    return product;
}

namespace {

constexpr std::array<paint::Rgba, 16> k_legend_palette{{
    {86, 156, 214, 255},
    {230, 126, 34, 255},
    {46, 204, 113, 255},
    {231, 76, 60, 255},
    {155, 89, 182, 255},
    {241, 196, 15, 255},
    {26, 188, 156, 255},
    {236, 112, 160, 255},
    {149, 165, 166, 255},
    {52, 152, 219, 255},
    {211, 84, 0, 255},
    {39, 174, 96, 255},
    {192, 57, 43, 255},
    {142, 68, 173, 255},
    {243, 156, 18, 255},
    {22, 160, 133, 255},
}};

// One class of a fixed-row mode: its colour and its legend key.
struct ClassRow {
    paint::Rgba colour;
    // Indonesian and English wording of the row; `in_lang` picks one when the legend is built.
    const char* id;
    const char* en;
};

// Material type: Concrete, Steel, Timber, Other (legend order).
constexpr ClassRow k_kind_rows[4] = {
    {{175, 175, 168, 255}, "Beton", "Concrete"},
    {{70, 135, 215, 255}, "Baja", "Steel"},
    {{196, 140, 72, 255}, "Kayu", "Timber"},
    {{160, 110, 200, 255}, "Lainnya", "Other"},
};
// End fixity: released ends 0, 1, 2, then truss.
constexpr ClassRow k_fixity_rows[4] = {
    {{40, 170, 220, 255}, "Jepit – jepit", "Fixed – fixed"},
    {{240, 170, 40, 255}, "Jepit – sendi", "Fixed – pinned"},
    {{230, 70, 70, 255}, "Sendi – sendi", "Pinned – pinned"},
    {{170, 120, 230, 255}, "Truss (aksial saja)", "Truss (axial only)"},
};
// Role: Column, Beam, Brace, Truss.
constexpr ClassRow k_role_rows[4] = {
    {{230, 126, 34, 255}, "Kolom (K)", "Column (K)"},
    {{86, 156, 214, 255}, "Balok (B)", "Beam (B)"},
    {{46, 204, 113, 255}, "Bresing (BR)", "Brace (BR)"},
    {{170, 120, 230, 255}, "Truss (T)", "Truss (T)"},
};
// Design status: pass, fail, not designed.
constexpr ClassRow k_status_rows[3] = {
    {{40, 190, 90, 255}, "Lulus (rasio ≤ 1,00)", "Pass (ratio ≤ 1.00)"},
    {{235, 45, 45, 255}, "Gagal (rasio > 1,00)", "Fail (ratio > 1.00)"},
    {k_not_designed_colour, "Belum didesain", "Not designed"},
};

// A missing section or an empty material list falls into the last row, together with materials of
// kind Other.
std::size_t kind_class(const Project& p, std::size_t f) {
    const FrameSection* s = section_of(p, f);
    const Material* m = s ? material_of(p, *s) : nullptr;
    if (!m) return 3;
    switch (m->kind) {
        case MaterialKind::Concrete:
            return 0;
        case MaterialKind::Steel:
            return 1;
        case MaterialKind::Timber:
            return 2;
        case MaterialKind::Other:
            break;
    }
    return 3;
}

std::size_t fixity_class(const PFrame& fr) {
    // Tested before the releases, so a truss member stays in its own row whatever its end flags
    // say.
    if (fr.truss) return 3;
    // The two flags add up to the row index 0, 1 or 2; a single release gives row 1 at either end.
    return std::size_t(fr.release_i) + std::size_t(fr.release_j);
}

std::size_t role_class(const Project& p, std::size_t f) {
    // Reads the frame without a range check, so f must be a valid index; the loop in `by_class`
    // guarantees that. The truss flag takes precedence over the role derived from the model.
    if (p.frames[f].truss) return 3;
    switch (frame_role(p, f)) {
        case Role::Column:
            return 0;
        case Role::Bracing:
            return 2;
        default:
            // Any role other than column or bracing is coloured as a beam.
            return 1;
    }
}

double ratio_of(std::span<const double> ratios, std::size_t f) {
    // A span shorter than the frame list, or an empty one before any design, reads as NaN and
    // therefore as not designed.
    return f < ratios.size() ? ratios[f] : std::numeric_limits<double>::quiet_NaN();
}

std::size_t status_class(std::span<const double> ratios, std::size_t f) {
    const double r = ratio_of(ratios, f);
    if (!std::isfinite(r)) return 2;
    // The limit is inclusive, as in `ratio_band`, so the status and ratio modes agree on a ratio
    // of exactly 1.0.
    return r <= 1.0 ? 0 : 1;
}

// Classes with at least one member, in row order.
template <std::size_t N>
void class_legend(const ClassRow (&rows)[N], const std::array<std::size_t, N>& counts, Lang lang,
                  std::vector<LegendEntry>& out) {
    // Rows without members are left out here, whereas the ratio legend keeps its empty bands.
    for (std::size_t k = 0; k < N; ++k)
        if (counts[k] > 0) out.push_back({in_lang(lang, rows[k].id, rows[k].en), rows[k].colour, counts[k]});
}

// Shared by the modes with fixed rows: `classify` maps a frame index to a row, which sets the
// member's colour and raises that row's count. `mc.colours` must already have one entry per frame,
// because it is written by index.
template <std::size_t N, class Classify>
void by_class(const Project& p, const ClassRow (&rows)[N], Classify classify, Lang lang, MemberColours& mc) {
    std::array<std::size_t, N> counts{};
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        // The clamp to the last row protects both array accesses below from a class number that is
        // too large.
        const std::size_t k = std::min(classify(f), N - 1);
        mc.colours[f] = rows[k].colour;
        ++counts[k];
    }
    class_legend(rows, counts, lang, mc.legend);
}

// Groups members by key text and gives each distinct key a rank, which selects its palette colour
// and its place in the legend. Ranks depend on the set of keys present, so a new section or size
// can shift the colours of those after it.
void by_key(const Project& p, ColorMode mode, MemberColours& mc) {
    std::vector<std::string> keys(p.frames.size());
    for (std::size_t f = 0; f < p.frames.size(); ++f) keys[f] = color_key(p, mode, f);
    std::vector<std::string> ranked = keys;
    // Duplicates must be adjacent for `unique` to remove them, so the sort comes first.
    std::stable_sort(ranked.begin(), ranked.end());
    ranked.erase(std::unique(ranked.begin(), ranked.end()), ranked.end());
    // Alphabetical order would put "1000×300" before "200×300", so sizes are ranked again by
    // product. Being stable, this sort keeps the alphabetical order of ties: "200×300" stays ahead
    // of "300×200", both 60000.
    if (mode == ColorMode::Size && ranked.size() >= 2)
        std::stable_sort(ranked.begin(), ranked.end(), [](const std::string& a, const std::string& b) {
            return total_order_key(size_key_order(a)) < total_order_key(size_key_order(b));
        });
    // The map's keys are views into the strings of `ranked`, so that vector must not be changed or
    // reordered from here on.
    std::unordered_map<std::string_view, std::size_t> rank_of;
    rank_of.reserve(ranked.size());
    for (std::size_t r = 0; r < ranked.size(); ++r) rank_of.emplace(ranked[r], r);
    std::vector<std::size_t> counts(ranked.size(), 0);
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        // The lookup cannot fail, since `ranked` was built from these same keys.
        const std::size_t rank = rank_of.at(keys[f]);
        // The palette repeats after 16 keys: rank 16 gets the colour of rank 0 again.
        mc.colours[f] = k_legend_palette[rank % k_legend_palette.size()];
        ++counts[rank];
    }
    for (std::size_t r = 0; r < ranked.size(); ++r)
        mc.legend.push_back({ranked[r], k_legend_palette[r % k_legend_palette.size()], counts[r]});
}

void by_ratio(const Project& p, std::span<const double> ratios, Lang lang, MemberColours& mc) {
    std::array<std::size_t, 6> counts{};
    std::size_t not_designed = 0;
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const double r = ratio_of(ratios, f);
        // Must come before `ratio_band`, which would count NaN and +infinity as failures.
        if (!std::isfinite(r)) {
            mc.colours[f] = k_not_designed_colour;
            ++not_designed;
            continue;
        }
        const std::size_t b = ratio_band(r);
        mc.colours[f] = k_ratio_bands[b].colour;
        ++counts[b];
    }
    // All bands are listed even with a count of 0, so the scale stays complete and in the same
    // order while results change.
    for (std::size_t b = 0; b < k_ratio_bands.size(); ++b)
        mc.legend.push_back({k_ratio_bands[b].label, k_ratio_bands[b].colour, counts[b]});
    // This row appears only when needed; together with the bands its count adds up to the number
    // of frames.
    if (not_designed > 0)
        mc.legend.push_back({in_lang(lang, "Belum didesain", "Not designed"), k_not_designed_colour, not_designed});
}

}  // namespace

MemberColours member_colours(const Project& p, ColorMode mode, std::span<const double> ratios, bool dark, Lang lang) {
    MemberColours mc;
    // The list gets its full size here because the schemes below assign by frame index and never
    // append.
    mc.colours.assign(p.frames.size(), default_member_colour(dark));
    switch (mode) {
        case ColorMode::Section:
        case ColorMode::MaterialGrade:
        case ColorMode::Size:
            by_key(p, mode, mc);
            break;
        case ColorMode::MaterialType:
            by_class(
                p, k_kind_rows, [&p](std::size_t f) { return kind_class(p, f); }, lang, mc);
            break;
        case ColorMode::EndFixity:
            by_class(
                p, k_fixity_rows, [&p](std::size_t f) { return fixity_class(p.frames[f]); }, lang, mc);
            break;
        case ColorMode::Role:
            by_class(
                p, k_role_rows, [&p](std::size_t f) { return role_class(p, f); }, lang, mc);
            break;
        case ColorMode::DesignStatus:
            by_class(
                p, k_status_rows, [ratios](std::size_t f) { return status_class(ratios, f); }, lang, mc);
            break;
        case ColorMode::DesignRatio:
            by_ratio(p, ratios, lang, mc);
            break;
        case ColorMode::Default:
        default:
            // The default mode only sets trusses apart and adds no legend rows, so
            // `paint_legend_box` draws nothing for it.
            for (std::size_t f = 0; f < p.frames.size(); ++f)
                if (p.frames[f].truss) mc.colours[f] = {180, 140, 255, 255};
            break;
    }
    return mc;
}

namespace {

// A row's position is the numeric value of its mode, so these titles must follow the order of the
// enumerators. The colour field is not used here.
constexpr ClassRow k_titles[k_n_color_modes] = {
    {{}, "Default (frame/truss)", "Default (frame/truss)"},
    {{}, "Penampang", "Section"},
    {{}, "Mutu bahan (grade)", "Material grade"},
    {{}, "Material dasar (beton/baja/kayu)", "Material type"},
    {{}, "Ukuran (dimensi)", "Size"},
    {{}, "Kondisi ujung (jepit/sendi)", "End fixity"},
    {{}, "Peran (kolom/balok/bresing)", "Role"},
    {{}, "Status desain (lulus/gagal)", "Design status"},
    {{}, "Rasio desain (utilisasi)", "Design ratio"},
};

}  // namespace

const char* legend_title(ColorMode mode, Lang lang) {
    // A value past the last mode takes the last title instead of reading beyond the table.
    const ClassRow& r = k_titles[std::min<std::size_t>(std::size_t(mode), k_n_color_modes - 1)];
    return in_lang(lang, r.id, r.en);
}

// The box is anchored 8 points from the pane's bottom right corner and grows up and to the left
// with its content, so its size has to be known before the first rectangle is drawn.
void paint_legend_box(paint::Painter& out, const ScreenRect& pane, std::string_view title,
                      std::span<const LegendEntry> rows, bool dark, Lang lang) {
    const float w = pane.width(), h = pane.height();
    // Panes too small for the box get none. Written as negated comparisons, the tests reject NaN
    // sizes too.
    if (rows.empty() || !(h >= 200.0f) || !(w >= 240.0f)) return;
    const bool compact = h < 360.0f || w < 520.0f;
    const float k = compact ? 0.8f : 1.0f;
    const std::size_t max_rows = compact ? 6 : 14;
    // Rows past the limit are not drawn but summed up in a closing line: 16 rows at full size show
    // 14 and "+2".
    const std::size_t shown = std::min(rows.size(), max_rows);
    const bool more = rows.size() > max_rows;
    // The longest text among the title and the rows actually shown sets the width; a long key
    // hidden behind the closing line does not widen the box.
    std::size_t chars = utf8_chars(title);
    for (std::size_t i = 0; i < shown; ++i) chars = std::max(chars, utf8_chars(rows[i].key));
    const paint::Rgba text = dark ? paint::Rgba{225, 230, 236, 255} : paint::Rgba{30, 30, 30, 255};
    const paint::Rgba muted = dark ? paint::Rgba{140, 150, 165, 255} : paint::Rgba{110, 115, 125, 255};
    const paint::Rgba fill = dark ? paint::Rgba{20, 24, 31, 200} : paint::Rgba{255, 255, 255, 215};

    // The width is estimated from the character count and not measured: 20 characters at full size
    // give 70 + 128 = 198 points.
    const float box_w = 70.0f * k + 6.4f * k * float(chars);
    // The closing line takes a row of its own. The tallest full-size box is 24 + 17 × 15 + 6 = 285
    // points, which fits the 360 that size requires; the tallest compact one is about 120, within
    // the minimum of 200. Raising the row limits means checking these sums again.
    const float box_h = 24.0f * k + 17.0f * k * float(shown + (more ? 1 : 0)) + 6.0f;
    const float right = pane.x1 - 8.0f, bottom = pane.y1 - 8.0f;
    const float left = right - box_w, top = bottom - box_h;
    paint::rect(out, {left, top}, {right, bottom}, 6.0f, fill, paint::Stroke{1.0f, muted});
    paint::text(out, {left + 8.0f, top + 5.0f}, paint::Anchor::LeftTop, std::string(title), 11.5f * k, text);
    for (std::size_t i = 0; i < shown; ++i) {
        // The same 24-point header and 17-point pitch as in the box height; they have to change
        // together or the rows leave the box.
        const float y = top + 24.0f * k + 17.0f * k * float(i);
        paint::rect(out, {left + 8.0f, y + 2.0f}, {left + 8.0f + 16.0f * k, y + 2.0f + 9.0f * k}, 2.0f, rows[i].colour,
                    std::nullopt);
        paint::text(out, {left + 30.0f * k, y}, paint::Anchor::LeftTop, rows[i].key, 11.0f * k, text);
        paint::text(out, {right - 6.0f, y}, paint::Anchor::RightTop, std::to_string(rows[i].count), 11.0f * k, muted);
    }
    // Drawn at row index `max_rows`, directly below the last row shown and in the space reserved
    // for it above.
    if (more)
        paint::text(out, {left + 30.0f * k, top + 24.0f * k + 17.0f * k * float(max_rows)}, paint::Anchor::LeftTop,
                    "+" + std::to_string(rows.size() - max_rows) + " " + in_lang(lang, "lainnya", "more"), 11.0f * k,
                    muted);
}

}  // namespace tavik
