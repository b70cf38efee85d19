// The 3D DXF reader: the trimmed lines of the text are paired (borrowed slices, never copied)
// and the pairs walked once; every listed entity adds its segments to the model or, between
// BLOCK and ENDBLK, to that block; INSERT places a block's segments (moved, scaled and turned
// about Z, nested inserts too) where it stands in the model. Needs nothing beyond this file.
#include "wizard/dxf.hpp"

#include "base/job_context.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

namespace tavik {

namespace {

using Pair = std::pair<std::string_view, std::string_view>;  // code text, value text

// ---------------------------------------------------------------- lines and pairs

// Length of a UTF-8 white-space character starting at s[i], 0 when none.
std::size_t space_at(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    const unsigned c = b(0);
    if (c == ' ' || (c >= 0x09 && c <= 0x0d)) return 1;
    if (c == 0xc2 && (b(1) == 0x85 || b(1) == 0xa0)) return 2;
    if (c == 0xe1 && b(1) == 0x9a && b(2) == 0x80) return 3;  // U+1680
    if (c == 0xe2 && b(1) == 0x80) {
        const unsigned d = b(2);
        if ((d >= 0x80 && d <= 0x8a) || d == 0xa8 || d == 0xa9 || d == 0xaf) return 3;  // U+2000–200A, 2028, 2029, 202F
    }
    if (c == 0xe2 && b(1) == 0x81 && b(2) == 0x9f) return 3;  // U+205F
    if (c == 0xe3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
    return 0;
}

// Length of a UTF-8 white-space character ending at s[end - 1], 0 when none.
std::size_t space_before(std::string_view s, std::size_t end) {
    for (std::size_t len = 1; len <= 3 && len <= end; ++len)
        if (space_at(s, end - len) == len) return len;
    return 0;
}

std::string_view trim(std::string_view s) {
    std::size_t a = 0, e = s.size();
    while (a < e)
        if (const std::size_t k = space_at(s, a); k && a + k <= e)
            a += k;
        else
            break;
    while (e > a)
        if (const std::size_t k = space_before(s, e); k && e - k >= a)
            e -= k;
        else
            break;
    return s.substr(a, e - a);
}

std::vector<Pair> dxf_pairs(std::string_view text) {
    std::vector<Pair> pairs;
    pairs.reserve(text.size() / 16);
    std::string_view code;
    bool have_code = false;
    std::size_t at = 0;
    ReadProgress read(text.size());
    while (at < text.size() && !read.stopped_at(at)) {
        std::size_t end = text.find('\n', at);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        else if (end > at && text[end - 1] == '\r')
            --end;
        const std::string_view line = trim(text.substr(at, end - at));
        at = next;
        if (have_code)
            pairs.emplace_back(code, line);
        else
            code = line;
        have_code = !have_code;
    }
    return pairs;
}

// ---------------------------------------------------------------- numbers

// A signed 32-bit decimal integer: optional sign, then digits only.
std::optional<std::int32_t> read_int(std::string_view s) {
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) neg = s[0] == '-', s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::int64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
    }
    if (neg) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return std::int32_t(v);
}

// A well-formed decimal number beyond the range of a double: infinite when too large, 0 when too
// small (by its digits before the point, after leading zeros, plus its exponent).
double beyond_range(std::string_view s) {
    const bool neg = s[0] == '-';
    std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    std::int64_t magnitude = 0;
    for (bool lead = false; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if ((lead = lead || s[i] != '0')) ++magnitude;
    while (i < s.size() && s[i] != 'e' && s[i] != 'E') ++i;
    if (i < s.size()) {
        ++i;
        const bool neg_exp = i < s.size() && s[i] == '-';
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
        std::int64_t e = 0;
        for (; i < s.size() && e < 1'000'000; ++i) e = e * 10 + (s[i] - '0');
        magnitude += neg_exp ? -e : e;
    }
    if (magnitude <= 0) return 0.0;
    return neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

// A decimal number, "inf" and "nan" forms included; anything else reads as 0.
double read_real(std::string_view s) {
    if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ptr != s.data() + s.size()) return 0.0;
    if (ec == std::errc::result_out_of_range) return beyond_range(s);
    return ec == std::errc{} ? v : 0.0;
}

// ---------------------------------------------------------------- entities

struct Groups {
    std::array<Vec3, 4> p{};                     // codes 10–13, 20–23, 30–33
    std::int32_t flags = 0;                      // code 70
    std::array<std::int32_t, 4> index{};         // codes 71–74: face vertices, mesh counts
    std::string_view name;                       // code 2: block name
    std::array<double, 3> scale{1.0, 1.0, 1.0};  // codes 41–43
    double rotation = 0.0;                       // code 50, degrees
    std::vector<Vec3> vertices;                  // LWPOLYLINE: codes 10 and 20 at the elevation of code 38
};

bool is_zero_code(const Pair& q) { return q.first == "0"; }

// The groups after the entity start at `k`, up to the next pair with code "0"; returns its index.
std::size_t read_groups(const std::vector<Pair>& pairs, std::size_t k, Groups& g, bool lw) {
    double elevation = 0.0;
    for (++k; k < pairs.size() && !is_zero_code(pairs[k]); ++k) {
        const auto code = read_int(pairs[k].first);
        if (!code) continue;
        const std::int32_t c = *code;
        const std::string_view value = pairs[k].second;
        if (c >= 10 && c <= 13)
            g.p[std::size_t(c - 10)].x = read_real(value);
        else if (c >= 20 && c <= 23)
            g.p[std::size_t(c - 20)].y = read_real(value);
        else if (c >= 30 && c <= 33)
            g.p[std::size_t(c - 30)].z = read_real(value);
        else if (c == 38)
            elevation = read_real(value);
        else if (c == 70)
            g.flags = read_int(value).value_or(0);
        else if (c >= 71 && c <= 74)
            g.index[std::size_t(c - 71)] = read_int(value).value_or(0);
        else if (c == 2)
            g.name = value;
        else if (c >= 41 && c <= 43)
            g.scale[std::size_t(c - 41)] = read_real(value);
        else if (c == 50)
            g.rotation = read_real(value);
        if (!lw) continue;
        if (c == 10)
            g.vertices.push_back(Vec3{g.p[0].x, 0.0, elevation});
        else if (c == 20 && !g.vertices.empty())
            g.vertices.back().y = g.p[0].y;
    }
    return k;
}

struct Insert {
    std::size_t line = 0;
    std::size_t at = 0;  // segments of the container before it
    std::string_view name;
    Vec3 pos;
    std::array<double, 3> scale{};
    double rotation = 0.0;  // degrees
};

// The model or one block: its own segments and the inserts among them.
struct Container {
    Vec3 base;
    std::vector<DxfSegment> segments;
    std::vector<Insert> inserts;
};

struct Polyline {
    bool active = false;
    std::size_t line = 0;  // of the POLYLINE entity
    std::int32_t flags = 0;
    std::int32_t m = 0, n = 0;  // polygon mesh net
    std::vector<Vec3> vertices;
    std::vector<std::array<std::int32_t, 4>> faces;  // polyface mesh face records
};

void add(Container& c, const Vec3& a, const Vec3& b, std::size_t line) { c.segments.push_back(DxfSegment{a, b, line}); }

void chain(Container& c, const std::vector<Vec3>& v, bool closed, std::size_t line) {
    for (std::size_t k = 1; k < v.size(); ++k) add(c, v[k - 1], v[k], line);
    if (closed && v.size() > 2) add(c, v.back(), v.front(), line);
}

void close_polyline(Polyline& pl, Container& c) {
    const auto& v = pl.vertices;
    const auto edge = [&](const Vec3& a, const Vec3& b) { add(c, a, b, pl.line); };
    if (pl.flags & 64) {
        // polyface mesh: the visible edges of each face record (1-based; a negative index hides
        // the edge that starts at it)
        for (const auto& f : pl.faces) {
            std::size_t count = 0;
            while (count < 4 && f[count] != 0) ++count;
            for (std::size_t k = 0; k < count && count >= 2; ++k) {
                const std::int64_t s = f[k], e = f[(k + 1) % count];
                const auto i = std::size_t(std::abs(s)), j = std::size_t(std::abs(e));
                if (s < 0 || i > v.size() || j > v.size()) continue;
                if (count == 2 && k == 1) continue;
                edge(v[i - 1], v[j - 1]);
            }
        }
    } else if (pl.flags & 16) {
        // polygon mesh: the M × N net, closed in M (bit 1) and in N (bit 32)
        const auto m = std::size_t(std::max(pl.m, 0)), n = std::size_t(std::max(pl.n, 0));
        if (m && n && m <= v.size() / n) {
            for (std::size_t i = 0; i < m; ++i)
                for (std::size_t j = 0; j < n; ++j) {
                    if (j + 1 < n)
                        edge(v[i * n + j], v[i * n + j + 1]);
                    else if ((pl.flags & 32) && n > 2)
                        edge(v[i * n + j], v[i * n]);
                    if (i + 1 < m)
                        edge(v[i * n + j], v[(i + 1) * n + j]);
                    else if ((pl.flags & 1) && m > 2)
                        edge(v[i * n + j], v[j]);
                }
        }
    } else {
        chain(c, v, pl.flags & 1, pl.line);
    }
    pl = Polyline{};
}

// ---------------------------------------------------------------- blocks

// x' = R·x + t
struct Affine {
    std::array<double, 9> r{1, 0, 0, 0, 1, 0, 0, 0, 1};
    Vec3 t;
    Vec3 apply(const Vec3& v) const {
        return {r[0] * v.x + r[1] * v.y + r[2] * v.z + t.x, r[3] * v.x + r[4] * v.y + r[5] * v.z + t.y,
                r[6] * v.x + r[7] * v.y + r[8] * v.z + t.z};
    }
};

// this ∘ (the insert's placement of a block with base point `base`)
Affine placed(const Affine& outer, const Insert& in, const Vec3& base) {
    const double a = in.rotation * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
    const auto& k = in.scale;
    Affine local;
    local.r = {c * k[0], -s * k[1], 0.0, s * k[0], c * k[1], 0.0, 0.0, 0.0, k[2]};
    const Vec3 moved = local.apply(base);
    local.t = {in.pos.x - moved.x, in.pos.y - moved.y, in.pos.z - moved.z};
    Affine out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.r[3 * i + j] =
                outer.r[3 * i] * local.r[j] + outer.r[3 * i + 1] * local.r[3 + j] + outer.r[3 * i + 2] * local.r[6 + j];
    out.t = outer.apply(local.t);
    return out;
}

constexpr std::size_t k_max_depth = 16;                 // nested inserts followed
constexpr std::size_t k_max_placed = k_dxf_max_placed;  // inserts visited and segments placed by them, at most

struct Expander {
    const std::vector<Container>& blocks;
    const std::map<std::string_view, std::size_t>& by_name;
    std::vector<DxfSegment>& out;
    std::size_t placed_count = 0;    // the work done: every insert looked at, every segment it placed
    std::size_t block_segments = 0;  // segments placed from blocks
    std::size_t too_deep = 0;        // inserts not followed: nested past the limit
    std::size_t first_too_deep = 0;  // the line of the first

    bool cut() const { return placed_count > k_max_placed; }

    void expand(const Container& c, const Affine& f, std::size_t depth) {
        std::size_t next = 0;
        auto inserts_up_to = [&](std::size_t at) {
            for (; next < c.inserts.size() && c.inserts[next].at <= at; ++next) {
                if (++placed_count > k_max_placed) return;
                const Insert& in = c.inserts[next];
                const auto b = by_name.find(in.name);
                if (b == by_name.end()) continue;
                if (depth >= k_max_depth) {
                    if (too_deep++ == 0) first_too_deep = in.line;
                    continue;
                }
                const Container& blk = blocks[b->second];
                expand(blk, placed(f, in, blk.base), depth + 1);
            }
        };
        for (std::size_t k = 0; k < c.segments.size(); ++k) {
            inserts_up_to(k);
            if (depth > 0 && (cut() || ++placed_count > k_max_placed)) return;  // the model's own are all placed
            out.push_back(DxfSegment{f.apply(c.segments[k].a), f.apply(c.segments[k].b), c.segments[k].line});
            if (depth > 0) ++block_segments;
        }
        inserts_up_to(c.segments.size());
    }
};

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

double distance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

}  // namespace

DxfReading read_dxf(std::string_view text) {
    // a stopped reading returns nothing: its caller drops it
    ProgressSpan step(0.0, 0.5);
    const std::vector<Pair> pairs = dxf_pairs(text);
    if (stop_requested()) return {};
    step.reset(0.5, 0.95);
    Container model;
    std::vector<Container> blocks;
    std::map<std::string_view, std::size_t> by_name;
    std::optional<std::size_t> in_block;  // the block being defined, between BLOCK and ENDBLK
    auto target = [&]() -> Container& { return in_block ? blocks[*in_block] : model; };
    Polyline pl;

    std::size_t k = 0;
    std::size_t next_look = 0;  // the pair of the next progress report and stop check
    // the line of an entity's name, counted on from the last entity's
    std::size_t line = 1;
    const char* counted = text.data();
    const auto line_of = [&](const Pair& q) {
        line += std::size_t(std::count(counted, q.second.data(), '\n'));
        counted = q.second.data();
        return line;
    };
    while (k < pairs.size()) {
        if (k >= next_look) {
            next_look = k + (std::size_t(1) << 16);
            report_count({}, k, pairs.size());
            if (stop_requested()) return {};
        }
        const auto& [code, name] = pairs[k];
        if (code != "0" || name.size() < 4 || name.size() > 10) {
            ++k;
            continue;
        }
        Groups g;
        const std::size_t at = line_of(pairs[k]);
        if (name == "LINE") {
            k = read_groups(pairs, k, g, false);
            add(target(), g.p[0], g.p[1], at);
        } else if (name == "3DFACE") {
            k = read_groups(pairs, k, g, false);
            const auto& p = g.p;
            if (distance(p[3], p[2]) > 1e-9)
                chain(target(), {p[0], p[1], p[2], p[3]}, true, at);
            else
                chain(target(), {p[0], p[1], p[2]}, true, at);
        } else if (name == "VERTEX") {
            k = read_groups(pairs, k, g, false);
            if (!pl.active) continue;
            const bool face_record = (pl.flags & 64) && (g.flags & 128) && !(g.flags & 64);
            if (face_record)
                pl.faces.push_back(g.index);
            else
                pl.vertices.push_back(g.p[0]);
        } else if (name == "SEQEND") {
            ++k;
            if (pl.active) close_polyline(pl, target());
            pl = Polyline{};
        } else if (name == "POLYLINE") {
            pl = Polyline{};
            pl.active = true;
            pl.line = at;
            for (++k; k < pairs.size() && !is_zero_code(pairs[k]); ++k) {
                const auto& [c, v] = pairs[k];
                if (c == "70")
                    pl.flags = read_int(v).value_or(0);
                else if (c == "71")
                    pl.m = read_int(v).value_or(0);
                else if (c == "72")
                    pl.n = read_int(v).value_or(0);
            }
        } else if (name == "LWPOLYLINE") {
            k = read_groups(pairs, k, g, true);
            chain(target(), g.vertices, g.flags & 1, at);
        } else if (name == "BLOCK") {
            k = read_groups(pairs, k, g, false);
            blocks.push_back(Container{g.p[0], {}, {}});
            by_name.emplace(g.name, blocks.size() - 1);  // the first definition of a name counts
            in_block = blocks.size() - 1;
        } else if (name == "ENDBLK") {
            ++k;
            in_block.reset();
        } else if (name == "INSERT") {
            k = read_groups(pairs, k, g, false);
            Container& c = target();
            c.inserts.push_back(Insert{at, c.segments.size(), g.name, g.p[0], g.scale, g.rotation});
        } else {
            ++k;
        }
    }

    // the model with every insert placed, then the clean-up
    step.reset(0.95, 1.0);
    if (stop_requested()) return {};
    DxfReading out;
    out.segments.reserve(model.segments.size());
    Expander ex{blocks, by_name, out.segments};
    ex.expand(model, Affine{}, 0);
    out.blocks_cut = ex.cut();
    out.block_segments = ex.block_segments;
    out.n_too_deep = ex.too_deep;
    out.first_too_deep = ex.first_too_deep;
    if (stop_requested()) return {};
    // each left out counted, the first by its line
    const auto left_out = [](std::size_t& n, std::size_t& first, const DxfSegment& s) {
        if (n++ == 0) first = s.line;
        return true;
    };
    std::erase_if(out.segments, [&](const DxfSegment& s) {
        if (!finite(s.a) || !finite(s.b)) return left_out(out.n_not_finite, out.first_not_finite, s);
        if (!(distance(s.a, s.b) > 1e-9)) return left_out(out.n_zero_length, out.first_zero_length, s);
        return false;
    });
    return out;
}

std::vector<DxfSegment> read_dxf_segments(std::string_view text) { return read_dxf(text).segments; }

}  // namespace tavik
