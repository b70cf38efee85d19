/*
 * Turns a set of truss parameters into the joints, frames, supports and roof loads of a project,
 * and returns a text that sums them up. generate_roof_truss normalises the input, makes the
 * material and then the sections that refer to it, and lets one layout function place the joints
 * and list the joint pairs. King-post and W layouts cover the left half and are completed by
 * mirror; the other two cover the whole span. The chord frames that were created then go to
 * add_truss_loads, which splits them at the ridge and passes each side to load_side.
 */
#include "analysis/trusswiz.hpp"

#include "analysis/roof.hpp"
#include "base/job_context.hpp"
#include "project/edits.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <utility>

namespace tavik {

namespace {

// A purlin spacing so small that a side would get more stations than this is raised.
constexpr double k_max_stations = 10000.0;
// Panels per half span beyond this are not a roof truss; the count is capped to keep the run small.
constexpr std::uint32_t k_max_panels = 500;

double finite_or(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// Non-finite inputs take the value the clamping would give the nearest usable input.
TrussParams sanitised(const TrussParams& in) {
    // Works on a copy, and a second pass changes nothing, so generate_roof_truss and
    // add_truss_loads can both call it. Finite but out-of-range lengths and angles pass through
    // here and are clamped where they are used.
    TrussParams p = in;
    p.span = finite_or(p.span, 1.0);
    p.slope_deg = finite_or(p.slope_deg, 5.0);
    p.overhang = finite_or(p.overhang, 0.0);
    p.spacing = finite_or(p.spacing, 0.3);
    p.purlin_spacing = finite_or(p.purlin_spacing, 0.0);
    p.cover_q = finite_or(p.cover_q, 0.0);
    p.purlin_q = finite_or(p.purlin_q, 0.0);
    p.ceiling_q = finite_or(p.ceiling_q, 0.0);
    p.support_height = finite_or(p.support_height, 0.0);
    // Only the upper bound is set here; the layout functions raise a count of 0 to the least their
    // form can be built with.
    p.panels = std::min(p.panels, k_max_panels);
    if (p.form > static_cast<std::uint32_t>(TrussForm::HalfTruss)) p.form = 0;
    if (p.material > static_cast<std::uint32_t>(TrussMaterial::HotRolled)) p.material = 0;
    return p;
}

// The name in each record is the key find_or_add_material searches by, so renaming one makes
// existing projects gain a second material. Values are in kN and m: 200000000 kN/m² is 200 GPa.
Material truss_material_record(TrussMaterial m) {
    switch (m) {
        case TrussMaterial::ColdFormed:
            return {"Baja ringan G550", MaterialKind::Steel, 200000000.0, 0.3, 78.5, 550000.0, 550000.0, true};
        case TrussMaterial::HotRolled:
            return {"BJ41 (Steel)", MaterialKind::Steel, 200000000.0, 0.3, 77.0, 250000.0, 410000.0, false};
        case TrussMaterial::Timber:
        default:
            return {"Kayu E20 (isi nilai acuan)", MaterialKind::Timber, 19000000.0, 0.3, 8.0, 0.0, 0.0, true};
    }
}

// An existing material of the same name is returned untouched, so values the user has entered in
// it survive another run of the generator.
std::size_t find_or_add_material(Project& p, TrussMaterial kind) {
    const Material rec = truss_material_record(kind);
    for (std::size_t k = 0; k < p.materials.size(); ++k)
        if (p.materials[k].name == rec.name) return k;
    p.materials.push_back(rec);
    const std::size_t idx = p.materials.size() - 1;
    if (kind == TrussMaterial::Timber) {
        // The timber reference values live in a separate list tied to the material by index. An
        // entry is added only if none points at the new index yet, which keeps it to one per
        // material.
        const bool named =
            std::any_of(p.timber.begin(), p.timber.end(), [&](const TimberRef& t) { return t.material == idx; });
        if (!named) {
            TimberRef t;
            t.material = idx;
            t.emin = 9500.0;
            t.ke = 1.0;
            p.timber.push_back(t);
        }
    }
    return idx;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A positive finite number filling the whole text, or none.
std::optional<double> read_number(std::string_view s) {
    // from_chars takes no leading blanks and no plus sign, hence the trim by the caller. Comparing
    // `end` with the end of the text rejects trailing characters: "12" gives 12, while "12x" and
    // "8,5" give none. Text such as "inf" parses but fails the finite test.
    double v = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || !(v > 0.0)) return std::nullopt;
    return v;
}

// substr shortens the count to the text's length, so a name shorter than the prefix simply
// compares unequal.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Text with a fixed number of decimals and a decimal point; no "-0.00".

double distance(const Vec3& a, const Vec3& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Joint lists and member pairs of one truss form before the members are made.
struct TrussLayout {
    // Joint indices in order along the span, starting at the left; each neighbouring pair becomes
    // one chord member.
    std::vector<std::size_t> top;
    std::vector<std::size_t> bottom;
    std::vector<std::pair<std::size_t, std::size_t>> webs;
    // Pairs built with the chord section but kept out of the chord lists, so they receive no roof
    // or ceiling load. Only queen_post fills this.
    std::vector<std::pair<std::size_t, std::size_t>> straining;
};

// Lays out the left half of a king-post truss, or the whole of a half truss, with evenly spaced
// panels. The king-post result ends at the ridge line and needs mirror afterwards.
TrussLayout king_post_or_half(Project& p, double L, double t, std::uint32_t panels, bool half) {
    TrussLayout g;
    const std::size_t n = std::max<std::uint32_t>(panels, 1);
    // The panels divide the half span of a king-post truss but the full span of a half truss: with
    // L = 8 and 2 panels, d is 2 m in the first case and 4 m in the second.
    const double d = (half ? L : L / 2) / static_cast<double>(n);
    const std::size_t o = joint_at_or_add_v(p, {0, 0, 0});
    g.top.push_back(o);
    g.bottom.push_back(o);
    std::vector<std::optional<std::size_t>> foot(n + 1);  // bottom joint under top-chord joint i
    std::vector<std::size_t> top_at(n + 1, o);
    for (std::size_t i = 1; i <= n; ++i) {
        const double x = static_cast<double>(i) * d;
        // A half truss rises all the way to x = L; the other form rises to mid-span, where x and L
        // - x meet.
        const double z = half ? x * t : std::min(x, L - x) * t;
        top_at[i] = joint_at_or_add_v(p, {x, 0, z});
        g.top.push_back(top_at[i]);
        // The two-panel king-post truss has no bottom joint under the middle of the rafter. Its
        // foot stays empty, so no vertical is made there and the bottom chord runs straight from
        // the support to the post.
        if (!(panels == 2 && !half && i == 1)) {
            foot[i] = joint_at_or_add_v(p, {x, 0, 0});
            g.bottom.push_back(*foot[i]);
        }
    }
    // Verticals, one for each bottom joint that exists; at i = n this is the king post, or the
    // upright at the high end of a half truss.
    for (std::size_t i = 1; i <= n; ++i)
        if (foot[i]) g.webs.emplace_back(*foot[i], top_at[i]);
    // Diagonals run from a foot to the top joint one panel nearer the support. With 3 panels they
    // are foot 2 to top 1 and foot 3 to top 2; a single panel has none.
    if (panels >= 2)
        for (std::size_t a = 1; a + 1 <= panels && a + 1 <= n; ++a)
            if (foot[a + 1]) g.webs.emplace_back(*foot[a + 1], top_at[a]);
    return g;
}

// Lays out the left half of a W truss on a grid of 2n steps, with bottom joints at odd steps and
// top joints at even ones, so the webs zigzag between them. At least two panels are used. Slots of
// the wrong parity in top_key and bot_key stay unset and must not be read.
TrussLayout web_w(Project& p, double L, double t, std::uint32_t panels) {
    TrussLayout g;
    const std::size_t n = std::max<std::uint32_t>(panels, 2);
    const std::size_t m = 2 * n;
    // With L = 8 and 2 panels, m is 4 and d is 1 m: bottom joints fall at x = 1 and 3, top joints
    // at 2 and 4.
    const double d = (L / 2) / static_cast<double>(m);
    std::vector<std::size_t> top_key(m + 1), bot_key(m + 1);
    for (std::size_t k = 0; k <= m; ++k) {
        const double x = static_cast<double>(k) * d;
        if (k == 0) {
            const std::size_t o = joint_at_or_add_v(p, {0, 0, 0});
            top_key[0] = bot_key[0] = o;
            g.top.push_back(o);
            g.bottom.push_back(o);
        } else if (k % 2 == 1) {
            bot_key[k] = joint_at_or_add_v(p, {x, 0, 0});
            g.bottom.push_back(bot_key[k]);
        } else {
            top_key[k] = joint_at_or_add_v(p, {x, 0, std::min(x, L - x) * t});
            g.top.push_back(top_key[k]);
        }
    }
    // The last step is even and so produced only the ridge joint; the bottom joint below it is
    // added here to carry the centre post and to close the bottom chord at mid-span.
    bot_key[m] = joint_at_or_add_v(p, {L / 2, 0, 0});
    g.bottom.push_back(bot_key[m]);
    for (std::size_t k = 1; k < m; k += 2) {
        // At k = 1 the joint to the left is the support itself, and a web to it would lie on the
        // bottom chord, so only the right-hand diagonal is made.
        if (k >= 3) g.webs.emplace_back(top_key[k - 1], bot_key[k]);
        g.webs.emplace_back(bot_key[k], top_key[k + 1]);
    }
    g.webs.emplace_back(top_key[m], bot_key[m]);
    return g;
}

// Places the whole truss, both halves, so it needs no mirror; the panel count plays no part. The
// posts stand at the third points.
TrussLayout queen_post(Project& p, double L, double t) {
    TrussLayout g;
    // Both heights lie on the same rafter line: with L = 9 and t = 0.5, the posts are 1.5 m high
    // and the ridge is at 2.25 m.
    const double h = (L / 3) * t, H = (L / 2) * t;
    const std::size_t A = joint_at_or_add_v(p, {0, 0, 0});
    const std::size_t B = joint_at_or_add_v(p, {L / 3, 0, 0});
    const std::size_t C = joint_at_or_add_v(p, {2 * L / 3, 0, 0});
    const std::size_t D = joint_at_or_add_v(p, {L, 0, 0});
    const std::size_t E = joint_at_or_add_v(p, {L / 3, 0, h});
    const std::size_t F = joint_at_or_add_v(p, {2 * L / 3, 0, h});
    const std::size_t G = joint_at_or_add_v(p, {L / 2, 0, H});
    // M is the middle of the straining beam, which is therefore made of two members so that the
    // centre webs have a joint to meet at.
    const std::size_t M = joint_at_or_add_v(p, {L / 2, 0, h});
    g.top = {A, E, G, F, D};
    g.bottom = {A, B, C, D};
    g.webs = {{B, E}, {C, F}, {G, M}, {B, M}, {C, M}};
    g.straining = {{E, M}, {M, F}};
    return g;
}

// Reflects a joint about x = L/2. A joint already on that line has to come back as itself, which
// relies on joint_at_or_add_v finding the joint at that position.
std::size_t mirror_joint(Project& p, std::size_t j, double L) {
    const Vec3 q = p.joints[j].pos;
    return joint_at_or_add_v(p, {L - q.x, 0, q.z});
}

void mirror_list(Project& p, std::vector<std::size_t>& list, double L) {
    const std::size_t n = list.size();
    // The last entry is the joint on the ridge line and is not repeated; the others are appended
    // in reverse, so {support, a, ridge} becomes {support, a, ridge, a', support'}. The list must
    // not be empty, since n - 1 would wrap around.
    for (std::size_t k = n - 1; k-- > 0;) list.push_back(mirror_joint(p, list[k], L));
}

void mirror(Project& p, TrussLayout& g, double L) {
    mirror_list(p, g.top, L);
    mirror_list(p, g.bottom, L);
    std::vector<std::pair<std::size_t, std::size_t>> webs;
    for (const auto& [a, b] : g.webs) {
        webs.emplace_back(a, b);
        const std::size_t ma = mirror_joint(p, a, L), mb = mirror_joint(p, b, L);
        // A web on the ridge line, such as the centre post, reflects onto itself in one order of
        // ends or the other and is kept once.
        const bool same = (ma == a && mb == b) || (ma == b && mb == a);
        if (!same) webs.emplace_back(ma, mb);
    }
    g.webs = std::move(webs);
}

// One top-chord frame on its side of the ridge.
struct TopChord {
    // Index into the project's frames.
    std::size_t frame = 0;
    double length = 0.0;     // m
    bool j_outer = false;    // joint j lies farther from the ridge line than joint i
    double ridge_gap = 0.0;  // m, horizontal distance from the ridge line to the ridge-side end
};

// A line load on the truss for one load case. load_side applies it as it stands, or multiplies it
// by a tributary length in metres to get a force in kN.
struct LoadEntry {
    std::size_t case_ = 0;
    LoadDir dir = LoadDir::Gravity;
    // May be negative for wind; entries of exactly zero produce no load.
    double value = 0.0;  // kN/m of member
};

// Stations from the ridge at purlin spacing `ps`, each with its tributary length.
std::vector<std::pair<double, double>> purlin_stations(double total, double ps) {
    std::vector<double> at;
    for (std::size_t k = 0;; ++k) {
        const double s = static_cast<double>(k) * ps;
        // The tolerance keeps a station that lands on the eave from appearing twice, since the
        // eave is appended after the loop.
        if (!(s < total - 1e-6)) break;
        at.push_back(s);
    }
    at.push_back(total);
    std::vector<std::pair<double, double>> out;
    for (std::size_t k = 0; k < at.size(); ++k) {
        double trib = 0.0;
        if (k > 0) trib += 0.5 * (at[k] - at[k - 1]);
        if (k + 1 < at.size()) trib += 0.5 * (at[k + 1] - at[k]);
        out.emplace_back(at[k], trib);
    }
    return out;
}

// Puts the loads of one roof side on its frames, either as purlin point loads or as uniform line
// loads. `side` must be sorted from the ridge outwards, because stations are found by adding up
// frame lengths in list order.
void load_side(Project& p, const std::vector<TopChord>& side, const std::vector<LoadEntry>& loads,
               double purlin_spacing) {
    double total = 0.0;
    for (const TopChord& c : side) total += c.length;
    if (purlin_spacing > 0.0) {
        // Raising the spacing bounds the number of stations, and so of loads, for a very small but
        // positive input.
        const double ps = std::max(purlin_spacing, total / k_max_stations);
        for (const auto& [station, trib] : purlin_stations(total, ps)) {
            double start = 0.0;
            const TopChord* on = nullptr;
            for (const TopChord& c : side) {
                // A station that falls on a joint goes to the frame nearer the ridge. The small
                // allowance also lets the last frame take the eave station when the summed lengths
                // are rounded.
                if (start + c.length + 1e-9 >= station) {
                    on = &c;
                    break;
                }
                start += c.length;
            }
            if (!on) continue;
            const double d = station - start;
            // The load position is measured from joint i, while d runs from the ridge-side end. On
            // a 2 m frame with d = 0.5 this gives 0.5 if i is the ridge end and 1.5 if j is; the
            // clamp removes rounding beyond either end.
            const double a = std::clamp(on->j_outer ? d : on->length - d, 0.0, on->length);
            for (const LoadEntry& e : loads)
                if (e.value != 0.0)
                    p.cases[e.case_].frame_loads.push_back({on->frame, PointLoad{e.dir, a, e.value * trib}});
        }
    } else {
        for (const TopChord& c : side)
            for (const LoadEntry& e : loads)
                if (e.value != 0.0)
                    p.cases[e.case_].frame_loads.push_back(
                        {c.frame, DistributedLoad{e.dir, 0.0, 0.0, e.value, e.value}});
    }
}

// Each text begins with a blank because the summary appends it directly after a full stop.
// material_note_en holds the same notes and has to be changed together with this one.
std::string_view material_note(TrussMaterial m) {
    switch (m) {
        case TrussMaterial::ColdFormed:
            return " Baja ringan: program menampilkan gaya batang & reaksi; desain profil & sambungan "
                   "oleh pemasok (SNI 7971:2013).";
        case TrussMaterial::HotRolled:
            return " Desain baja SNI 1729.";
        case TrussMaterial::Timber:
        default:
            return " Desain kayu SNI 7973 (LRFD): isi nilai acuan Fb, Ft, Fc, Fv, Emin di Definisi › "
                   "Material sesuai jenis/mutu kayu.";
    }
}

std::string_view material_note_en(TrussMaterial m) {
    switch (m) {
        case TrussMaterial::ColdFormed:
            return " Cold-formed steel: the program shows the member forces and reactions; the profiles and "
                   "connections are designed by the supplier (SNI 7971:2013).";
        case TrussMaterial::HotRolled:
            return " Steel design SNI 1729.";
        case TrussMaterial::Timber:
        default:
            return " Timber design SNI 7973 (LRFD): enter the reference values Fb, Ft, Fc, Fv, Emin in Define › "
                   "Materials for the timber's species and grade.";
    }
}

// English counterparts of truss_form_name, used only in the summary; a new form needs an entry in
// both.
std::string_view truss_form_name_en(TrussForm f) {
    switch (f) {
        case TrussForm::QueenPost:
            return "timber: queen post (two posts + straining beam)";
        case TrussForm::WebW:
            return "cold-formed steel: W type";
        case TrussForm::HalfTruss:
            return "half truss / lean-to roof";
        case TrussForm::KingPost:
        default:
            return "timber: king post + struts";
    }
}

}  // namespace

std::string_view truss_form_name(TrussForm f) {
    switch (f) {
        case TrussForm::QueenPost:
            return "Kayu: tiang rangkap (dua tiang + balok kunci)";
        case TrussForm::WebW:
            return "Baja ringan: tipe W";
        case TrussForm::HalfTruss:
            return "Setengah kuda-kuda / atap sandar";
        case TrussForm::KingPost:
        default:
            return "Kayu: tiang makelar + skor";
    }
}

const TrussSections& truss_sections(TrussMaterial m) {
    // The value is used directly as a row number, which holds because the table is asserted to be
    // in enum order. Anything past the table reads the first row.
    const auto k = std::size_t(m);
    return k < std::size(k_truss_sections) ? k_truss_sections[k] : k_truss_sections[0];
}

std::string_view truss_material_name(TrussMaterial m) { return truss_sections(m).name; }

// The tests run from the most specific to the most general, and the first match wins. Sizes come
// out in mm.
Shape truss_section_shape(std::string_view name) {
    if (starts_with(name, "Kayu ")) {
        const std::string_view rest = name.substr(5);
        const auto slash = rest.find('/');
        if (slash == std::string_view::npos) return shape::Rect{80.0, 120.0};
        // The two sizes are read separately, and each falls back alone: "Kayu 8/12" gives 80 by
        // 120 mm, and "Kayu x/15" gives 80 by 150.
        const auto b = read_number(trim(rest.substr(0, slash)));
        std::string_view after = trim(rest.substr(slash + 1));
        // Cuts off words after the height, so that "Kayu 8/12 kelas II" still reads 12.
        after = after.substr(0, after.find_first_of(" \t"));
        const auto h = read_number(after);
        return shape::Rect{b ? *b * 10.0 : 80.0, h ? *h * 10.0 : 120.0};
    }
    if (starts_with(name, "C75")) return shape::Channel{75.0, 35.0, 0.75, 0.75};
    for (const SteelProfile& row : steel_profile_library())
        if (row.name == name) return row.shape;
    // Tested after the library, so an angle listed there keeps its own dimensions and only an
    // unlisted one gets this default.
    if (starts_with(name, "L ")) return shape::Angle{50.0, 50.0, 5.0};
    return shape::IShape{150.0, 75.0, 5.0, 7.0};
}

// Keyed by name alone: an existing section is overwritten in place and keeps its index, so other
// frames that use it change with it. Its remaining fields, such as rebar, are left as they were.
std::size_t truss_section(Project& p, std::string_view name, std::size_t material, Role role) {
    const Shape s = truss_section_shape(name);
    for (std::size_t k = 0; k < p.sections.size(); ++k) {
        FrameSection& sec = p.sections[k];
        if (sec.name != name) continue;
        sec.shape = s;
        sec.material = material;
        sec.role = role;
        return k;
    }
    FrameSection sec;
    sec.name = std::string(name);
    sec.material = material;
    sec.shape = s;
    sec.role = role;
    sec.rebar = Rebar{};  // design mode, cover 40, D19 bars, D10 stirrups at 150
    p.sections.push_back(std::move(sec));
    return p.sections.size() - 1;
}

fea::Result<std::string> generate_roof_truss(Project& p, const TrussParams& in, std::size_t dead_case,
                                             std::size_t sdl_case) {
    const TrussParams prm = sanitised(in);
    const auto form = static_cast<TrussForm>(prm.form);
    // 1. normalise
    const double L = std::max(prm.span, 1.0);
    // The geometry uses this clamped slope, while the load formulas in add_truss_loads read the
    // unclamped one from the parameters.
    const double theta_deg = std::clamp(prm.slope_deg, 5.0, 60.0);
    const double t = std::tan(theta_deg * k_deg);
    const double o = std::max(prm.overhang, 0.0);
    // 2. material, 3. sections
    const std::size_t mat = find_or_add_material(p, static_cast<TrussMaterial>(prm.material));
    const std::size_t chord = truss_section(p, prm.chord, mat, Role::Beam);
    const std::size_t web = truss_section(p, prm.web, mat, Role::Bracing);
    // 4. geometry, 5. mirror
    TrussLayout g;
    switch (form) {
        case TrussForm::QueenPost:
            g = queen_post(p, L, t);
            break;
        case TrussForm::WebW:
            g = web_w(p, L, t, prm.panels);
            break;
        case TrussForm::HalfTruss:
            g = king_post_or_half(p, L, t, prm.panels, true);
            break;
        case TrussForm::KingPost:
        default:
            g = king_post_or_half(p, L, t, prm.panels, false);
            break;
    }
    // Only these two layouts stop at the ridge line; mirroring the others would duplicate a
    // finished truss.
    if (form == TrussForm::KingPost || form == TrussForm::WebW) mirror(p, g, L);
    // Copied before the tips are inserted, so that the worker load is chosen among the joints of
    // the truss proper.
    const std::vector<std::size_t> top_without_tips = g.top;
    // 6. overhang tips
    if (o > 0.0) {
        // The tip continues the rafter line beyond the support and so lies below it: an overhang
        // of 0.6 m at t = 0.5 ends at z = -0.3. It goes first to keep the list in order along the
        // span.
        g.top.insert(g.top.begin(), joint_at_or_add_v(p, {-o, 0, -o * t}));
        // The high end of a half truss gets no overhang.
        if (form != TrussForm::HalfTruss) g.top.push_back(joint_at_or_add_v(p, {L + o, 0, -o * t}));
    }
    // 7. members
    std::vector<std::size_t> top_frames, bottom_frames;
    // Only pairs for which add_frame_once returns a frame enter the list, and only listed frames
    // are loaded later.
    for (std::size_t k = 0; k + 1 < g.top.size(); ++k)
        if (const auto f = add_frame_once(p, g.top[k], g.top[k + 1], chord, false)) top_frames.push_back(*f);
    for (std::size_t k = 0; k + 1 < g.bottom.size(); ++k)
        if (const auto f = add_frame_once(p, g.bottom[k], g.bottom[k + 1], chord, false)) bottom_frames.push_back(*f);
    for (const auto& [a, b] : g.straining) add_frame_once(p, a, b, chord, false);
    for (const auto& [a, b] : g.webs) add_frame_once(p, a, b, web, true);
    // 8. supports: pin in the truss plane, roller along X
    p.joints[g.bottom.front()].restraint = {true, true, true, true, false, true};
    p.joints[g.bottom.back()].restraint = {false, true, true, true, false, false};
    // 9. self weight
    p.cases[dead_case].self_weight = 1.0;
    // 10. loads
    return add_truss_loads(p, prm, L, theta_deg, dead_case, sdl_case, top_without_tips, top_frames, bottom_frames);
}

// Appends its loads to the cases, so it belongs to one call per truss; repeating it for the same
// frames doubles them. The combination, by contrast, is replaced.
std::string add_truss_loads(Project& p, const TrussParams& in, double L, double slope_geom_deg, std::size_t dead_case,
                            std::size_t sdl_case, const std::vector<std::size_t>& top_joints,
                            const std::vector<std::size_t>& top_frames, const std::vector<std::size_t>& bottom_frames) {
    const TrussParams prm = sanitised(in);
    const auto form = static_cast<TrussForm>(prm.form);
    const bool half = form == TrussForm::HalfTruss;
    // Two slopes are in play: theta resolves loads on the members as built, while `raw` enters the
    // code formulas and the summary.
    const double theta = slope_geom_deg * k_deg;
    const double raw = prm.slope_deg;
    const double o = std::max(prm.overhang, 0.0);
    // 1. loaded width
    const double s = std::max(prm.spacing, 0.3);
    // 2. cases
    const std::size_t c_lr = find_or_add_case(p, "Lr", CaseKind::RoofLive);
    // The 0 is only a filler; the index is used under the same flag further down. Cases are held
    // by index because adding another may move the list.
    const std::size_t c_r = prm.rain ? find_or_add_case(p, "R", CaseKind::Rain) : 0;
    const std::size_t c_w = prm.wind ? find_or_add_case(p, "W", CaseKind::Wind) : 0;
    const std::size_t c_la = find_or_add_case(p, std::string(k_worker_case), CaseKind::Other);
    // 3. roof live load, SNI 1727 §4.8
    const double at = (L + (half ? 1.0 : 2.0) * o) * s;
    // The reduction for area already contains the basic 0.96 kN/m². For 27 m² it is (1.2 - 0.297)
    // · 0.96 = 0.867.
    const double r1 = at <= 18.58 ? 0.96 : at >= 55.74 ? 0.576 : (1.2 - 0.011 * at) * 0.96;
    // Slope as rise per 12 of run. At 30° it is 6.93, so r2 is 0.854, and with r1 = 0.867 the live
    // load becomes 0.74 kN/m².
    const double f = 12.0 * std::tan(raw * k_deg);
    const double r2 = f <= 4.0 ? 1.0 : f >= 12.0 ? 0.6 : 1.2 - 0.05 * f;
    const double lr = std::clamp(r1 * r2, 0.58, 0.96);
    // 4. rain
    const double rain = (!prm.rain || raw >= 50.0) ? 0.0 : std::min(0.2, std::max(0.0, 0.4 - 0.008 * raw));
    // 5. wind velocity pressure at the mean roof height
    const double rise_len = half ? L : L / 2;
    // Half the rise above the support level, and never less than 1 m, so the height stays positive
    // whatever support height is given.
    const double z = std::max(1.0, std::tan(theta) * rise_len * 0.5 + prm.support_height);
    // Indexed by the exposure value, so both arrays must follow the order B, C, D of that enum.
    // They hold the same pairs as wind_kz.
    static constexpr std::array<double, 3> alpha = {7.0, 9.5, 11.5};
    static constexpr std::array<double, 3> zg = {365.76, 274.32, 213.36};
    const auto ex = std::min<std::size_t>(static_cast<std::size_t>(p.wind.exposure), 2);
    const double kz = 2.01 * std::pow(std::max(z, 4.6) / zg[ex], 2.0 / alpha[ex]);
    const WindSettings& w = p.wind;
    // Dividing by 1000 turns N/m² into kN/m²: kz = 0.85 and v = 30 with the other factors at 1
    // give 0.469.
    const double qz = 0.613 * kz * w.kzt * w.kd * w.ke * w.v * w.v / 1000.0;
    const double gcpi = w.enclosed ? 0.18 : 0.55;
    const double ratio = std::clamp(z / L, 0.25, 1.0);
    const double cp_ww = roof_cp_by_slope(raw, ratio, kRoofCpWindward);
    const double cp_lw = roof_cp_by_slope(raw, ratio, kRoofCpLeeward);
    // 6. roof surface dead load
    const double qd = prm.cover_q + prm.purlin_q;
    // 7. sides, each walked from the ridge to the eave
    const double ridge = half ? L : L / 2;
    std::array<std::vector<TopChord>, 2> sides;
    for (std::size_t fr : top_frames) {
        const Vec3& a = p.joints[p.frames[fr].i].pos;
        const Vec3& b = p.joints[p.frames[fr].j].pos;
        TopChord c;
        c.frame = fr;
        c.length = distance(a, b);
        // Frames may run either way, so the end farther from the ridge is worked out from the
        // coordinates.
        c.j_outer = std::abs(b.x - ridge) > std::abs(a.x - ridge);
        c.ridge_gap = std::abs((c.j_outer ? a.x : b.x) - ridge);
        // The frame's midpoint decides its side, left as 0 and right as 1. With the ridge at x =
        // 4, a frame from 4 to 6 has its midpoint at 5 and goes right.
        sides[ridge <= 0.5 * (a.x + b.x) ? 1 : 0].push_back(c);
    }
    // 8. roof loads on the top chord
    for (std::size_t side = 0; side < 2; ++side) {
        auto& list = sides[side];
        if (list.empty()) continue;
        // Gives load_side the ridge-to-eave order it needs, whatever order the frames were created
        // in.
        std::stable_sort(list.begin(), list.end(),
                         [](const TopChord& x, const TopChord& y) { return x.ridge_gap < y.ridge_gap; });
        // Wind is taken as blowing from the left, so the left side is windward and the right
        // leeward; a half truss has only the windward side.
        const double cp = (side == 0 || half) ? cp_ww : cp_lw;
        // Sign of the outward normal's X component, which points left on the left slope and right
        // on the right one.
        const double sigma = side == 0 ? -std::sin(theta) : std::sin(theta);
        // Covering and purlins are given per area of slope and need no conversion. Live load is
        // given per area in plan, so cos(theta) spreads it over the longer member: 0.74 kN/m² at
        // 30° and 3 m gives 1.92 kN/m.
        std::vector<LoadEntry> loads{{sdl_case, LoadDir::Gravity, qd * s},
                                     {c_lr, LoadDir::Gravity, lr * std::cos(theta) * s}};
        if (prm.rain) loads.push_back({c_r, LoadDir::Gravity, s * rain * std::cos(theta)});
        if (prm.wind) {
            // net suction; where Cp ≤ 0 it lifts the roof along its outward normal
            const double pw = qz * (gcpi - w.g * cp);
            loads.push_back({c_w, LoadDir::GlobalX, sigma * pw * s});
            loads.push_back({c_w, LoadDir::GlobalZ, pw * std::cos(theta) * s});
        }
        load_side(p, list, loads, prm.purlin_spacing);
    }
    // 9. ceiling on the bottom chord
    if (prm.ceiling_q > 0.0)
        for (std::size_t fr : bottom_frames)
            p.cases[sdl_case].frame_loads.push_back(
                {fr, DistributedLoad{LoadDir::Gravity, 0.0, 0.0, s * prm.ceiling_q, s * prm.ceiling_q}});
    // 10. worker on the ridge: the highest top-chord joint, the last of equal ones
    if (!top_joints.empty()) {
        std::size_t top = top_joints.front();
        for (std::size_t j : top_joints)
            if (p.joints[j].pos.z >= p.joints[top].pos.z) top = j;
        JointLoad jl;
        jl.joint = top;
        // Index 2 is the vertical component, negative downwards, in kN.
        jl.values[2] = -1.33;
        p.cases[c_la].joint_loads.push_back(jl);
    }
    // 11. the worker combination, kept by the automatic rebuild
    std::erase_if(p.combos, [](const PCombo& c) { return c.name == k_worker_combo; });
    PCombo combo;
    combo.name = std::string(k_worker_combo);
    combo.kind = ComboType::Linear;
    // The terms name their cases rather than index them, so the names are read from the project
    // for the two cases the caller chose.
    combo.terms = {{combo_term::Case{p.cases[dead_case].name}, 1.2},
                   {combo_term::Case{p.cases[sdl_case].name}, 1.2},
                   {combo_term::Case{std::string(k_worker_case)}, 1.6}};
    combo.design = true;
    combo.purpose = ComboPurpose::Strength;
    combo.manual = true;
    p.combos.push_back(std::move(combo));
    // 12. summary
    if (job_lang() == Lang::En) {
        // Both language branches report the same values in the same order; a change to one has to
        // be made in the other. The slope shown is the one entered, while the span and spacing are
        // the clamped ones.
        std::string text = "\nTruss ";
        text += truss_form_name_en(form);
        text += ", span " + fixed(L, 2) + " m, slope " + fixed(raw, 0) + "°, spacing " + fixed(s, 2) + " m, overhang " +
                fixed(o, 2) + " m. Loads: covering+purlins " + fixed(qd, 2) + " kN/m² on the slope, ceiling " +
                fixed(prm.ceiling_q, 2) + " kN/m², Lr " + fixed(lr, 2) + " kN/m² (SNI 1727 §4.8), ";
        if (prm.rain) text += "rain " + fixed(rain, 2) + " kN/m² (PPIUG 1983), ";
        text += "wind qh = " + fixed(qz, 3) + " kN/m² (Cp " + fixed(cp_ww, 2) + " / " + fixed(cp_lw, 2) + ", GCpi ±" +
                fixed(gcpi, 2) + "), worker 1.33 kN at the ridge.";
        text += material_note_en(static_cast<TrussMaterial>(prm.material));
        return text;
    }
    std::string text = "\nKuda-kuda ";
    text += truss_form_name(form);
    text += " bentang " + fixed(L, 2) + " m, kemiringan " + fixed(raw, 0) + "°, jarak " + fixed(s, 2) +
            " m, tritisan " + fixed(o, 2) + " m. Beban: penutup+gording " + fixed(qd, 2) + " kN/m² miring, plafon " +
            fixed(prm.ceiling_q, 2) + " kN/m², Lr " + fixed(lr, 2) + " kN/m² (SNI 1727 §4.8), ";
    if (prm.rain) text += "hujan " + fixed(rain, 2) + " kN/m² (PPIUG 1983), ";
    text += "angin qh = " + fixed(qz, 3) + " kN/m² (Cp " + fixed(cp_ww, 2) + " / " + fixed(cp_lw, 2) + ", GCpi ±" +
            fixed(gcpi, 2) + "), pekerja 1,33 kN di bubungan.";
    text += material_note(static_cast<TrussMaterial>(prm.material));
    return text;
}

}  // namespace tavik
