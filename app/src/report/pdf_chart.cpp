#include "report/pdf_chart.hpp"

#include "base/text.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace tavik {

namespace {

constexpr auto npos = std::string_view::npos;

struct Attr {
    std::string_view name, value;
};

struct Tag {
    std::string_view name;
    std::vector<Attr> attrs;
    bool self_closing = false;
    std::size_t end = 0;  // just past the '>'
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view v) {
    while (!v.empty() && is_space(v.front())) v.remove_prefix(1);
    while (!v.empty() && is_space(v.back())) v.remove_suffix(1);
    return v;
}

// The tag opening at `at` (its '<'); none when it is cut or not well formed.
std::optional<Tag> read_tag(std::string_view s, std::size_t at) {
    Tag t;
    std::size_t k = at + 1;
    while (k < s.size() && !is_space(s[k]) && s[k] != '/' && s[k] != '>') ++k;
    t.name = s.substr(at + 1, k - at - 1);
    if (t.name.empty()) return std::nullopt;
    for (;;) {
        while (k < s.size() && is_space(s[k])) ++k;
        if (k >= s.size()) return std::nullopt;
        if (s[k] == '>') {
            t.end = k + 1;
            return t;
        }
        if (s[k] == '/') {
            if (k + 1 >= s.size() || s[k + 1] != '>') return std::nullopt;
            t.self_closing = true;
            t.end = k + 2;
            return t;
        }
        const std::size_t name_at = k;
        while (k < s.size() && !is_space(s[k]) && s[k] != '=' && s[k] != '>' && s[k] != '/') ++k;
        const std::string_view name = s.substr(name_at, k - name_at);
        while (k < s.size() && is_space(s[k])) ++k;
        if (name.empty() || k >= s.size() || s[k] != '=') return std::nullopt;
        ++k;
        while (k < s.size() && is_space(s[k])) ++k;
        if (k >= s.size() || (s[k] != '\'' && s[k] != '"')) return std::nullopt;
        const std::size_t close = s.find(s[k], k + 1);
        if (close == npos) return std::nullopt;
        t.attrs.push_back({name, s.substr(k + 1, close - k - 1)});
        k = close + 1;
    }
}

std::optional<std::string_view> attr(const Tag& t, std::string_view name) {
    for (const Attr& a : t.attrs)
        if (a.name == name) return a.value;
    return std::nullopt;
}

std::optional<double> number(std::string_view v) {
    v = trimmed(v);
    double x = 0.0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(x)) return std::nullopt;
    return x;
}

// A length in pixels: a bare number or one with "px".
std::optional<double> length(std::string_view v) {
    v = trimmed(v);
    if (v.ends_with("px")) v.remove_suffix(2);
    return number(v);
}

// The numbers of a list written with spaces and commas, as written.
std::optional<std::vector<std::string_view>> number_list(std::string_view v) {
    std::vector<std::string_view> out;
    std::size_t k = 0;
    while (k < v.size()) {
        if (is_space(v[k]) || v[k] == ',') {
            ++k;
            continue;
        }
        std::size_t e = k;
        while (e < v.size() && !is_space(v[e]) && v[e] != ',') ++e;
        if (!number(v.substr(k, e - k))) return std::nullopt;
        out.push_back(v.substr(k, e - k));
        k = e;
    }
    return out;
}

std::optional<Rgb> colour(std::string_view v) {
    v = trimmed(v);
    if (v == "black") return Rgb{0, 0, 0};
    if (v == "white") return Rgb{255, 255, 255};
    if (v.empty() || v[0] != '#' || (v.size() != 4 && v.size() != 7)) return std::nullopt;
    std::uint32_t x = 0;
    const auto [end, ec] = std::from_chars(v.data() + 1, v.data() + v.size(), x, 16);
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    if (v.size() == 4) {
        const auto twice = [](std::uint32_t d) { return std::uint8_t(d * 17); };
        return Rgb{twice(x >> 8 & 15), twice(x >> 4 & 15), twice(x & 15)};
    }
    return rgb_hex(x);
}

// The text of an element with its character references decoded and its white space collapsed
// as SVG does by default; none for a reference this reader does not know.
std::optional<std::string> element_text(std::string_view raw) {
    std::string s;
    s.reserve(raw.size());
    for (std::size_t k = 0; k < raw.size(); ++k) {
        if (raw[k] != '&') {
            s += raw[k];
            continue;
        }
        const std::size_t semi = raw.find(';', k);
        if (semi == npos) return std::nullopt;
        const std::string_view ref = raw.substr(k + 1, semi - k - 1);
        if (ref == "amp")
            s += '&';
        else if (ref == "lt")
            s += '<';
        else if (ref == "gt")
            s += '>';
        else if (ref == "quot")
            s += '"';
        else if (ref == "apos")
            s += '\'';
        else if (ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x' || ref[1] == 'X';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            std::uint32_t c = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), c, hex ? 16 : 10);
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || c == 0 || c > 0x10FFFF ||
                (c >= 0xD800 && c < 0xE000))
                return std::nullopt;
            append_utf8(s, c);
        } else {
            return std::nullopt;
        }
        k = semi;
    }
    std::string out;
    for (const char c : s) {
        if (c == '\n' || c == '\r') continue;
        const char d = c == '\t' ? ' ' : c;
        if (d == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += d;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// What a text takes from the root element, and the root's user units in pixels.
struct RootStyle {
    bool texts = false;  // texts may be taken out
    std::optional<std::string_view> family, size, fill, anchor;
    double scale = 1.0, dx = 0.0, dy = 0.0;
};

bool root_attr_plain(const Attr& a) {
    static constexpr std::string_view names[] = {"xmlns",       "version",   "width", "height",      "viewBox",
                                                 "font-family", "font-size", "fill",  "text-anchor", "style"};
    return a.name.starts_with("xmlns:") || std::ranges::find(names, a.name) != std::end(names);
}

// The root's own style sheet may only paint its box.
bool style_plain(std::string_view style) {
    while (!style.empty()) {
        const std::size_t semi = style.find(';');
        const std::string_view decl = trimmed(style.substr(0, semi));
        if (!decl.empty() && !decl.starts_with("background") && !decl.starts_with("border")) return false;
        if (semi == npos) break;
        style.remove_prefix(semi + 1);
    }
    return true;
}

RootStyle root_style(const Tag& root) {
    RootStyle r;
    for (const Attr& a : root.attrs)
        if (!root_attr_plain(a) || (a.name == "style" && !style_plain(a.value))) return r;
    r.family = attr(root, "font-family");
    r.size = attr(root, "font-size");
    r.fill = attr(root, "fill");
    r.anchor = attr(root, "text-anchor");
    const std::optional<std::string_view> w = attr(root, "width"), h = attr(root, "height"), vb = attr(root, "viewBox");
    if (w.has_value() != h.has_value()) return r;
    double width = 0.0, height = 0.0;
    if (w) {
        const std::optional<double> a = length(*w), b = length(*h);
        if (!a || !b || !(*a > 0.0) || !(*b > 0.0)) return r;
        width = *a;
        height = *b;
    }
    if (vb) {
        const auto box = number_list(*vb);
        if (!box || box->size() != 4) return r;
        const double x = *number((*box)[0]), y = *number((*box)[1]), bw = *number((*box)[2]), bh = *number((*box)[3]);
        if (!(bw > 0.0) || !(bh > 0.0)) return r;
        if (!w) {
            width = bw;
            height = bh;
        }
        // the view box fitted whole and centred (xMidYMid meet)
        r.scale = std::min(width / bw, height / bh);
        r.dx = (width - bw * r.scale) / 2.0 - x * r.scale;
        r.dy = (height - bh * r.scale) / 2.0 - y * r.scale;
    } else if (!w) {
        return r;
    }
    r.texts = true;
    return r;
}

// A text drawn in the PDF's fonts, or none when it is not plain.
std::optional<ChartText> plain_text(const Tag& t, std::string_view raw, const RootStyle& root) {
    static constexpr std::string_view names[] = {"x",    "y",           "font-size",  "font-family",
                                                 "fill", "text-anchor", "font-weight"};
    if (!root.texts || raw.find('<') != npos) return std::nullopt;
    for (const Attr& a : t.attrs)
        if (std::ranges::find(names, a.name) == std::end(names)) return std::nullopt;
    if (const auto weight = attr(t, "font-weight"); weight && trimmed(*weight) != "normal" && trimmed(*weight) != "400")
        return std::nullopt;
    const auto pick = [&](std::string_view name, std::optional<std::string_view> inherited) {
        const auto own = attr(t, name);
        return own ? own : inherited;
    };
    if (const auto family = pick("font-family", root.family)) {
        std::string lower(*family);
        std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (lower.find("mono") != std::string::npos) return std::nullopt;
    }
    const auto size_text = pick("font-size", root.size);
    const std::optional<double> size = size_text ? length(*size_text) : std::nullopt;
    if (!size || !(*size > 0.0)) return std::nullopt;
    const auto fill = pick("fill", root.fill);
    const std::optional<Rgb> paint = fill ? colour(*fill) : Rgb{0, 0, 0};
    if (!paint) return std::nullopt;
    TextAnchor anchor = TextAnchor::Start;
    if (const auto a = pick("text-anchor", root.anchor)) {
        const std::string_view v = trimmed(*a);
        if (v == "middle")
            anchor = TextAnchor::Middle;
        else if (v == "end")
            anchor = TextAnchor::End;
        else if (v != "start")
            return std::nullopt;
    }
    const auto x = attr(t, "x"), y = attr(t, "y");
    const std::optional<double> xv = x ? length(*x) : 0.0, yv = y ? length(*y) : 0.0;
    if (!xv || !yv) return std::nullopt;
    std::optional<std::string> text = element_text(raw);
    if (!text) return std::nullopt;
    return ChartText{
        std::move(*text), root.dx + root.scale * *xv, root.dy + root.scale * *yv, root.scale * *size, *paint, anchor};
}

// One plain stroke: its style, and its geometry as segments (a line) or as path data (a
// polyline, kept as written).
struct Stroke {
    std::string style;     // the attributes written after fill='none'
    bool chained = false;  // a line of a style that may be joined with others into polylines
    std::array<double, 4> segment{};
    std::string d;
};

// The style and the geometry of a plain stroke, or none.
std::optional<Stroke> plain_stroke(const Tag& t) {
    static constexpr std::string_view style_names[] = {
        "stroke",         "stroke-width",    "stroke-dasharray", "stroke-dashoffset",
        "stroke-linecap", "stroke-linejoin", "stroke-miterlimit"};
    const bool line = t.name == "line";
    if (!t.self_closing || (!line && t.name != "polyline")) return std::nullopt;
    Stroke g;
    bool butt = true;  // undashed with butt caps: the ends of joined lines show nothing
    for (const Attr& a : t.attrs) {
        const bool geometry =
            line ? (a.name == "x1" || a.name == "y1" || a.name == "x2" || a.name == "y2") : a.name == "points";
        if (geometry) continue;
        if (a.name == "fill") {
            if (!line && trimmed(a.value) != "none") return std::nullopt;
            continue;
        }
        if (std::ranges::find(style_names, a.name) == std::end(style_names) || a.value.find('\'') != npos)
            return std::nullopt;
        if (a.name == "stroke-linejoin" || a.name == "stroke-miterlimit") {
            if (line) continue;  // a line has no joins
        } else if (a.name.starts_with("stroke-dash") || (a.name == "stroke-linecap" && trimmed(a.value) != "butt")) {
            butt = false;
        }
        g.style += ' ';
        g.style += a.name;
        g.style += "='";
        g.style += a.value;
        g.style += '\'';
    }
    if (!line && attr(t, "fill") == std::nullopt) return std::nullopt;  // a polyline is filled black by default
    std::vector<std::string_view> xy;
    if (line) {
        for (const std::string_view name : {"x1", "y1", "x2", "y2"}) {
            const auto v = attr(t, name);
            const auto n = v ? number_list(*v) : std::nullopt;
            if (!v)
                xy.push_back("0");
            else if (n && n->size() == 1)
                xy.push_back(n->front());
            else
                return std::nullopt;
        }
        if (butt) {
            g.chained = true;
            for (std::size_t k = 0; k < 4; ++k) g.segment[k] = *number(xy[k]);
            return g;
        }
    } else {
        auto n = number_list(*attr(t, "points"));
        if (!n || n->size() < 4 || n->size() % 2 != 0) return std::nullopt;
        xy = std::move(*n);
    }
    for (std::size_t k = 0; k < xy.size(); k += 2) {
        g.d += k == 0 ? "M" : k == 2 ? "L" : " ";
        g.d += xy[k];
        g.d += ' ';
        g.d += xy[k + 1];
    }
    return g;
}

using Point = std::array<double, 2>;

// Chains of lines that meet end to end, each vertex joined to the straightest line going on
// from it (turning less than 60°). Lines drawn twice are drawn once; lines of no length, which
// show nothing with butt caps, are left out.
std::vector<std::vector<Point>> chains_of(std::vector<std::array<double, 4>> segments) {
    for (auto& s : segments)
        if (std::pair{s[2], s[3]} < std::pair{s[0], s[1]}) s = {s[2], s[3], s[0], s[1]};
    std::ranges::sort(segments);
    segments.erase(std::unique(segments.begin(), segments.end()), segments.end());
    std::erase_if(segments, [](const auto& s) { return s[0] == s[2] && s[1] == s[3]; });

    std::map<Point, std::vector<std::size_t>> at;  // the segments ending at each vertex
    for (std::size_t k = 0; k < segments.size(); ++k) {
        at[{segments[k][0], segments[k][1]}].push_back(k);
        at[{segments[k][2], segments[k][3]}].push_back(k);
    }
    std::vector<bool> used(segments.size(), false);
    const auto other_end = [&](std::size_t k, const Point& p) {
        const auto& s = segments[k];
        return p == Point{s[0], s[1]} ? Point{s[2], s[3]} : Point{s[0], s[1]};
    };
    const auto extend = [&](std::vector<Point>& chain) {
        for (;;) {
            const Point& a = chain[chain.size() - 2];
            const Point b = chain.back();
            const double dx = b[0] - a[0], dy = b[1] - a[1], len = std::hypot(dx, dy);
            double best = 0.5;  // cos 60°
            std::optional<std::size_t> next;
            for (const std::size_t k : at[b]) {
                if (used[k]) continue;
                const Point c = other_end(k, b);
                const double ex = c[0] - b[0], ey = c[1] - b[1];
                const double cos_turn = (dx * ex + dy * ey) / (len * std::hypot(ex, ey));
                if (cos_turn > best) {
                    best = cos_turn;
                    next = k;
                }
            }
            if (!next) return;
            used[*next] = true;
            chain.push_back(other_end(*next, b));
        }
    };
    std::vector<std::vector<Point>> chains;
    for (std::size_t k = 0; k < segments.size(); ++k) {
        if (used[k]) continue;
        used[k] = true;
        std::vector<Point> chain{{segments[k][0], segments[k][1]}, {segments[k][2], segments[k][3]}};
        extend(chain);
        std::ranges::reverse(chain);
        extend(chain);
        std::ranges::reverse(chain);
        chains.push_back(std::move(chain));
    }
    return chains;
}

// The chain without the vertices that lie within `tol` of the line through their kept
// neighbours (Douglas–Peucker), so a straight run of lines becomes one.
std::vector<Point> simplified(const std::vector<Point>& chain, double tol) {
    std::vector<bool> keep(chain.size(), false);
    keep.front() = keep.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, chain.size() - 1}};
    while (!spans.empty()) {
        const auto [i, j] = spans.back();
        spans.pop_back();
        const Point &a = chain[i], &b = chain[j];
        const double dx = b[0] - a[0], dy = b[1] - a[1], len = std::hypot(dx, dy);
        double worst = 0.0;
        std::size_t at = i;
        for (std::size_t k = i + 1; k < j; ++k) {
            const double px = chain[k][0] - a[0], py = chain[k][1] - a[1];
            const double t = len > 0.0 ? (px * dx + py * dy) / (len * len) : 0.0;
            // beyond either end the distance is to the end: a line turning back is kept
            const double d =
                t < 0.0 || t > 1.0 || len == 0.0
                    ? std::min(std::hypot(px, py), std::hypot(chain[k][0] - b[0], chain[k][1] - b[1])) + tol
                    : std::fabs(px * dy - py * dx) / len;
            if (d > worst) {
                worst = d;
                at = k;
            }
        }
        if (worst > tol) {
            keep[at] = true;
            spans.push_back({i, at});
            spans.push_back({at, j});
        }
    }
    std::vector<Point> out;
    for (std::size_t k = 0; k < chain.size(); ++k)
        if (keep[k]) out.push_back(chain[k]);
    return out;
}

void append_number(std::string& out, double v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, ec == std::errc() ? end : buf);
}

// Strokes of one style gathered from a run.
struct StrokeGroup {
    std::string style;
    bool chained = false;
    std::vector<std::array<double, 4>> segments;  // chained lines
    std::vector<std::string> pieces;              // polylines' path data
};

struct Simplifier {
    // The renderer slows with the number of pieces in one path faster than with their total:
    // a path holds at most this many.
    static constexpr std::size_t k_pieces_per_path = 128;
    // Vertices this close to a straight line through their neighbours are left out: a tenth of
    // a picture pixel, the precision the charts write.
    static constexpr double k_straight = 0.1;

    std::string out;
    std::vector<ChartText> texts;
    std::vector<StrokeGroup> run;  // the strokes since the last element kept as written

    void add_stroke(Stroke s) {
        auto same = std::ranges::find_if(
            run, [&](const StrokeGroup& g) { return g.style == s.style && g.chained == s.chained; });
        if (same == run.end()) same = run.insert(run.end(), StrokeGroup{std::move(s.style), s.chained, {}, {}});
        if (s.chained)
            same->segments.push_back(s.segment);
        else
            same->pieces.push_back(std::move(s.d));
    }

    void paths(const StrokeGroup& g, const std::vector<std::string>& pieces) {
        for (std::size_t first = 0; first < pieces.size(); first += k_pieces_per_path) {
            out += "<path fill='none'";
            out += g.style;
            if (g.chained) out += " stroke-linejoin='bevel'";  // lines meeting at an angle: their ends' union
            out += " d='";
            for (std::size_t k = first; k < pieces.size() && k < first + k_pieces_per_path; ++k) out += pieces[k];
            out += "'/>";
        }
    }

    void flush() {
        for (const StrokeGroup& g : run) {
            if (!g.chained) {
                paths(g, g.pieces);
                continue;
            }
            std::vector<std::string> pieces;
            for (const std::vector<Point>& chain : chains_of(g.segments)) {
                std::string d;
                const std::vector<Point> kept = simplified(chain, k_straight);
                for (std::size_t k = 0; k < kept.size(); ++k) {
                    d += k == 0 ? "M" : k == 1 ? "L" : " ";
                    append_number(d, kept[k][0]);
                    d += ' ';
                    append_number(d, kept[k][1]);
                }
                pieces.push_back(std::move(d));
            }
            paths(g, pieces);
        }
        run.clear();
    }

    void keep(std::string_view element) {
        flush();
        out += element;
    }
};

}  // namespace

PdfChart simplify_chart_svg(std::string_view svg) {
    PdfChart unchanged{std::string(svg), {}};
    const std::size_t open = svg.find_first_not_of(" \t\r\n");
    if (open == npos || !svg.substr(open).starts_with("<svg")) return unchanged;
    const std::optional<Tag> root = read_tag(svg, open);
    if (!root || root->name != "svg" || root->self_closing) return unchanged;
    const RootStyle style = root_style(*root);

    Simplifier s;
    s.out.reserve(svg.size());
    s.out += svg.substr(0, root->end);
    std::size_t at = root->end;
    for (;;) {
        const std::size_t lt = svg.find('<', at);
        if (lt == npos) return unchanged;
        s.out += svg.substr(at, lt - at);  // white space between elements
        const std::string_view rest = svg.substr(lt);
        if (rest.starts_with("</svg")) break;
        if (rest.starts_with("<!--")) {
            const std::size_t end = svg.find("-->", lt);
            if (end == npos) return unchanged;
            s.keep(svg.substr(lt, end + 3 - lt));
            at = end + 3;
            continue;
        }
        if (rest.starts_with("</") || rest.starts_with("<!") || rest.starts_with("<?")) return unchanged;
        const std::optional<Tag> tag = read_tag(svg, lt);
        if (!tag) return unchanged;
        if (tag->self_closing) {
            if (std::optional<Stroke> g = plain_stroke(*tag))
                s.add_stroke(std::move(*g));
            else
                s.keep(svg.substr(lt, tag->end - lt));
            at = tag->end;
            continue;
        }
        if (tag->name != "text") return unchanged;  // a group or a definition: children would inherit
        const std::size_t close = svg.find("</text>", tag->end);
        if (close == npos) return unchanged;
        if (std::optional<ChartText> t = plain_text(*tag, svg.substr(tag->end, close - tag->end), style)) {
            if (!t->text.empty()) s.texts.push_back(std::move(*t));
        } else {
            s.keep(svg.substr(lt, close + 7 - lt));
        }
        at = close + 7;
    }
    s.flush();
    s.out += "</svg>";
    return PdfChart{std::move(s.out), std::move(s.texts)};
}

}  // namespace tavik
