/*
 * Turns a chart's SVG source into shapes and texts in pixels, or into nothing. read_chart_svg
 * walks the source from the root to its closing tag; read_tag splits each element, apply lays its
 * properties over the style taken from the root, and read_shape or read_text makes the item.
 * Reading is all or nothing: what a helper rejects travels up as nullopt and ends the whole
 * reading, so a picture is not returned in part. An empty shape or text is different: it is valid,
 * paints nothing and is left out. Tags hold views into the source, which must stay alive
 * meanwhile.
 */
#include "report/pdf_chart.hpp"

#include "base/text.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace tavik {

namespace {

constexpr auto npos = std::string_view::npos;
constexpr double k_pi = 3.14159265358979323846;
// a quarter circle as one cubic: the controls this far along the tangents, in radii
constexpr double k_kappa = 0.5522847498307936;

struct Attr {
    std::string_view name, value;
};

// Name and attributes point into the source and are not copies.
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
    // The name runs up to a space, "/" or ">"; each turn of the loop then reads either the end of
    // the tag or one attribute. "<rect x='1'/>" gives the name "rect", one attribute and
    // self_closing set.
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
            // A slash outside a quoted value is accepted only directly before the ">".
            if (k + 1 >= s.size() || s[k + 1] != '>') return std::nullopt;
            t.self_closing = true;
            t.end = k + 2;
            return t;
        }
        const std::size_t name_at = k;
        while (k < s.size() && !is_space(s[k]) && s[k] != '=' && s[k] != '>' && s[k] != '/') ++k;
        const std::string_view name = s.substr(name_at, k - name_at);
        while (k < s.size() && is_space(s[k])) ++k;
        // An attribute without "=" is rejected, and so is a value without quotes below. The size
        // is tested before s[k] is read, because the source may end here.
        if (name.empty() || k >= s.size() || s[k] != '=') return std::nullopt;
        ++k;
        while (k < s.size() && is_space(s[k])) ++k;
        if (k >= s.size() || (s[k] != '\'' && s[k] != '"')) return std::nullopt;
        // The value ends at the same kind of quote that opened it, so it may contain the other
        // kind and also a ">".
        const std::size_t close = s.find(s[k], k + 1);
        if (close == npos) return std::nullopt;
        // The value is stored as written; character references in it are not decoded.
        t.attrs.push_back({name, s.substr(k + 1, close - k - 1)});
        k = close + 1;
    }
}

std::optional<std::string_view> attr(const Tag& t, std::string_view name) {
    // The first of a repeated attribute counts here, whereas properties run through apply in
    // order, so there the last one stays.
    for (const Attr& a : t.attrs)
        if (a.name == name) return a.value;
    return std::nullopt;
}

std::optional<double> number(std::string_view v) {
    v = trimmed(v);
    // from_chars does not accept a leading plus sign, so it is taken off first.
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    double x = 0.0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
    // The whole text has to be used up, so "12abc" fails. from_chars also reads "inf" and "nan",
    // which the finite test turns away.
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(x)) return std::nullopt;
    return x;
}

// A length in pixels: a bare number or one with "px"; with `percent_of`, a percentage of it.
std::optional<double> length(std::string_view v, std::optional<double> percent_of = std::nullopt) {
    v = trimmed(v);
    // "50%" of 700 gives 350. Without a reference length the percent sign stays in the text and
    // number rejects it.
    if (percent_of && v.ends_with('%')) {
        v.remove_suffix(1);
        const std::optional<double> p = number(v);
        if (!p) return std::nullopt;
        return *p / 100.0 * *percent_of;
    }
    // Other units are left in place, so "12pt" fails in number instead of being taken for pixels.
    if (v.ends_with("px")) v.remove_suffix(2);
    return number(v);
}

// The numbers of a list written with spaces and commas.
std::optional<std::vector<double>> number_list(std::string_view v) {
    std::vector<double> out;
    std::size_t k = 0;
    // Separators may repeat, and an empty text gives an empty list, not a failure. "0,0 10,5"
    // gives four numbers; "10-5" is rejected because nothing separates its numbers. One bad entry
    // rejects the list.
    while (k < v.size()) {
        if (is_space(v[k]) || v[k] == ',') {
            ++k;
            continue;
        }
        std::size_t e = k;
        while (e < v.size() && !is_space(v[e]) && v[e] != ',') ++e;
        const std::optional<double> x = number(v.substr(k, e - k));
        if (!x) return std::nullopt;
        out.push_back(*x);
        k = e;
    }
    return out;
}

// A paint: a colour, or none for "none"; not read (nullopt outside) for anything else.
std::optional<std::optional<Rgb>> paint_of(std::string_view v) {
    v = trimmed(v);
    if (v == "none") return std::optional<Rgb>();
    struct Named {
        std::string_view name;
        Rgb colour;
    };
    static constexpr Named names[] = {{"black", {0, 0, 0}},      {"white", {255, 255, 255}}, {"red", {255, 0, 0}},
                                      {"green", {0, 128, 0}},    {"blue", {0, 0, 255}},      {"gray", {128, 128, 128}},
                                      {"grey", {128, 128, 128}}, {"silver", {192, 192, 192}}};
    for (const Named& n : names)
        if (v == n.name) return std::optional<Rgb>(n.colour);
    // Takes the forms with three and six digits. The empty test comes first because v[0] is read
    // next.
    if (v.empty() || v[0] != '#' || (v.size() != 4 && v.size() != 7)) return std::nullopt;
    std::uint32_t x = 0;
    const auto [end, ec] = std::from_chars(v.data() + 1, v.data() + v.size(), x, 16);
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    if (v.size() == 4) {
        // Doubling a hex digit is d × 16 + d = d × 17, so "#f80" becomes 255, 136, 0.
        const auto twice = [](std::uint32_t d) { return std::uint8_t(d * 17); };
        return std::optional<Rgb>(Rgb{twice(x >> 8 & 15), twice(x >> 4 & 15), twice(x & 15)});
    }
    return std::optional<Rgb>(rgb_hex(x));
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
        // An ampersand with no semicolon after it cannot be a reference and rejects the text.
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
            // "&#x41;" leaves "41", read in base 16 as 65, the letter A; "&#65;" gives the same in
            // base 10.
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            std::uint32_t c = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), c, hex ? 16 : 10);
            // Besides malformed digits this rejects zero, values above the last Unicode code point
            // and the surrogate range, none of which can be written as a valid character.
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || c == 0 || c > 0x10FFFF ||
                (c >= 0xD800 && c < 0xE000))
                return std::nullopt;
            append_utf8(s, c);
        } else {
            return std::nullopt;
        }
        // Moves to the semicolon; the loop's own step then passes it.
        k = semi;
    }
    // Collapsing comes after decoding, so a space or line break written as a reference is treated
    // like a typed one.
    std::string out;
    for (const char c : s) {
        // Line breaks vanish and do not become spaces: "a", a break and "b" give "ab", while a
        // space after the break is kept and gives "a b".
        if (c == '\n' || c == '\r') continue;
        const char d = c == '\t' ? ' ' : c;
        if (d == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += d;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The properties an element paints with, inherited from the root where it sets none.
struct Style {
    // An empty paint means none. Black fill and no stroke are SVG's initial values, so a line
    // without a stroke colour paints nothing.
    std::optional<Rgb> fill = Rgb{0, 0, 0}, stroke;
    // The overall opacity is kept apart from the two paint opacities because read_shape has to
    // know whether it spans both fill and stroke.
    double fill_opacity = 1.0, stroke_opacity = 1.0, opacity = 1.0;
    double width = 1.0;
    std::vector<double> dash;
    double dash_offset = 0.0;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double miter_limit = 4.0;
    bool even_odd = false;
    // text
    double font_size = 12.0;
    bool bold = false;
    BuiltinFont font = BuiltinFont::Sans;
    TextAnchor anchor = TextAnchor::Start;
};

std::optional<double> unit_interval(std::string_view v) {
    const std::optional<double> x = number(v);
    if (!x) return std::nullopt;
    // A value outside the range is brought to its nearest end rather than rejected: 1.4 counts as
    // 1.
    return std::clamp(*x, 0.0, 1.0);
}

// The first family of the list the built-in fonts answer to: only a monospaced one gives the
// monospaced font, every other family the proportional one.
BuiltinFont font_of(std::string_view families) {
    // Unknown families are passed over until one is recognised. "Arial, monospace" gives the
    // monospaced font, "DejaVu Sans, monospace" the proportional one.
    while (!families.empty()) {
        const std::size_t comma = families.find(',');
        std::string name(trimmed(families.substr(0, comma)));
        // Quotes are removed and letters lowered so that differently written names compare equal.
        std::erase_if(name, [](char c) { return c == '"' || c == '\''; });
        std::ranges::transform(name, name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (name == "monospace" || name == "dejavu sans mono") return BuiltinFont::Mono;
        if (name == "sans-serif" || name == "serif" || name == "dejavu sans") return BuiltinFont::Sans;
        if (comma == npos) break;
        families.remove_prefix(comma + 1);
    }
    return BuiltinFont::Sans;
}

// Sets the property `name` from its value; false when it is not one this reader follows (or
// not a value it reads), true also for a name that paints nothing.
bool apply(Style& s, std::string_view name, std::string_view value) {
    const std::string_view v = trimmed(value);
    if (name == "fill" || name == "stroke") {
        // Two levels of optional: an empty outer one is a paint that cannot be read, an empty
        // inner one is "none" and clears the inherited colour.
        const auto p = paint_of(v);
        if (!p) return false;
        (name == "fill" ? s.fill : s.stroke) = *p;
        return true;
    }
    if (name == "fill-opacity" || name == "stroke-opacity" || name == "opacity") {
        const auto x = unit_interval(v);
        if (!x) return false;
        (name == "fill-opacity" ? s.fill_opacity : name == "stroke-opacity" ? s.stroke_opacity : s.opacity) = *x;
        return true;
    }
    if (name == "stroke-width") {
        const auto x = length(v);
        if (!x || *x < 0.0) return false;
        s.width = *x;
        return true;
    }
    if (name == "stroke-dasharray") {
        // Clears a dash pattern inherited from the root.
        if (v == "none") {
            s.dash.clear();
            return true;
        }
        auto list = number_list(v);
        // One negative length rejects the pattern; an empty list passes and leaves the stroke
        // solid.
        if (!list || std::ranges::any_of(*list, [](double d) { return d < 0.0; })) return false;
        s.dash = std::move(*list);
        return true;
    }
    if (name == "stroke-dashoffset") {
        const auto x = length(v);
        if (!x) return false;
        s.dash_offset = *x;
        return true;
    }
    if (name == "stroke-linecap") {
        if (v != "butt" && v != "round" && v != "square") return false;
        s.cap = v == "butt" ? LineCap::Butt : v == "round" ? LineCap::Round : LineCap::Square;
        return true;
    }
    if (name == "stroke-linejoin") {
        if (v != "miter" && v != "round" && v != "bevel") return false;
        s.join = v == "miter" ? LineJoin::Miter : v == "round" ? LineJoin::Round : LineJoin::Bevel;
        return true;
    }
    if (name == "stroke-miterlimit") {
        const auto x = number(v);
        if (!x || *x < 1.0) return false;
        s.miter_limit = *x;
        return true;
    }
    if (name == "fill-rule") {
        if (v != "nonzero" && v != "evenodd") return false;
        s.even_odd = v == "evenodd";
        return true;
    }
    if (name == "font-size") {
        const auto x = length(v);
        if (!x || *x < 0.0) return false;
        s.font_size = *x;
        return true;
    }
    if (name == "font-weight") {
        // Numeric weights other than 400 and 700 are rejected, since the style holds just bold or
        // not bold.
        if (v == "normal" || v == "400") {
            s.bold = false;
            return true;
        }
        if (v == "bold" || v == "700") {
            s.bold = true;
            return true;
        }
        return false;
    }
    if (name == "font-family") {
        s.font = font_of(v);
        return true;
    }
    if (name == "text-anchor") {
        if (v != "start" && v != "middle" && v != "end") return false;
        s.anchor = v == "start" ? TextAnchor::Start : v == "middle" ? TextAnchor::Middle : TextAnchor::End;
        return true;
    }
    // These two names are accepted without effect; a name not handled above ends the reading of
    // the chart.
    return name == "id" || name == "class";
}

// The root's own style sheet may only paint its box, which the picture does not draw.
bool style_plain(std::string_view style) {
    // Declarations are cut at semicolons and empty ones skipped, so a trailing semicolon does no
    // harm. The test is on the beginning of each declaration: "border-radius:4px" passes,
    // "fill:red" fails.
    while (!style.empty()) {
        const std::size_t semi = style.find(';');
        const std::string_view decl = trimmed(style.substr(0, semi));
        if (!decl.empty() && !decl.starts_with("background") && !decl.starts_with("border")) return false;
        if (semi == npos) break;
        style.remove_prefix(semi + 1);
    }
    return true;
}

// The root: its size, the view box's place in it and the style it hands down.
struct Root {
    double width = 0.0, height = 0.0;        // pixels
    double view_w = 0.0, view_h = 0.0;       // user units, what percentages are of
    double scale = 1.0, dx = 0.0, dy = 0.0;  // user units to pixels
    Style style;
};

std::optional<Root> read_root(const Tag& t) {
    Root r;
    // Size and namespace attributes are passed over in this loop, the size being read below. Other
    // attributes have to be properties that apply can read, which then become defaults for the
    // elements.
    for (const Attr& a : t.attrs) {
        if (a.name == "xmlns" || a.name.starts_with("xmlns:") || a.name == "version" || a.name == "width" ||
            a.name == "height" || a.name == "viewBox")
            continue;
        if (a.name == "style") {
            if (!style_plain(a.value)) return std::nullopt;
            continue;
        }
        // a group opacity and the text's baseline are not handed down here
        if (a.name == "opacity" || !apply(r.style, a.name, a.value)) return std::nullopt;
    }
    const auto w = attr(t, "width"), h = attr(t, "height"), vb = attr(t, "viewBox");
    // Width and height have to come together; one alone rejects the picture.
    if (w.has_value() != h.has_value()) return std::nullopt;
    if (w) {
        const std::optional<double> a = length(*w), b = length(*h);
        if (!a || !b || !(*a > 0.0) || !(*b > 0.0)) return std::nullopt;
        r.width = *a;
        r.height = *b;
    }
    if (vb) {
        const auto box = number_list(*vb);
        if (!box || box->size() != 4) return std::nullopt;
        const double x = (*box)[0], y = (*box)[1], bw = (*box)[2], bh = (*box)[3];
        if (!(bw > 0.0) || !(bh > 0.0)) return std::nullopt;
        // With a view box alone, its size becomes the picture's, at one pixel per user unit.
        if (!w) {
            r.width = bw;
            r.height = bh;
        }
        // the view box fitted whole and centred (xMidYMid meet)
        r.view_w = bw;
        r.view_h = bh;
        // A 700 × 420 picture with the view box "0 0 350 420" has the ratios 2 and 1, so the scale
        // is 1 and dx = (700 - 350) / 2 = 175 centres it. Subtracting x × scale moves a view box
        // that does not start at zero.
        r.scale = std::min(r.width / bw, r.height / bh);
        r.dx = (r.width - bw * r.scale) / 2.0 - x * r.scale;
        r.dy = (r.height - bh * r.scale) / 2.0 - y * r.scale;
    } else if (!w) {
        return std::nullopt;
    } else {
        // Without a view box user units are pixels, so the default scale of 1 and zero offsets
        // stay.
        r.view_w = r.width;
        r.view_h = r.height;
    }
    return r;
}

// The shapes being built, in pixels.
struct Builder {
    // Held by reference, so the Root has to outlive the builder.
    const Root& root;
    PdfShapes out;
    // The box starts inside out, so the first point sets all four sides.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;

    std::array<double, 2> at(double x, double y) const { return {root.dx + root.scale * x, root.dy + root.scale * y}; }
    // Operations and points stay in step: "M" and "L" take one point, "C" takes three and "Z"
    // none. A reader of the shape relies on these counts to pair them.
    void point(char op, double x, double y) {
        out.ops += op;
        out.points.push_back(at(x, y));
        x0 = std::min(x0, out.points.back()[0]), x1 = std::max(x1, out.points.back()[0]);
        y0 = std::min(y0, out.points.back()[1]), y1 = std::max(y1, out.points.back()[1]);
    }
    void curve(double ax, double ay, double bx, double by, double x, double y) {
        out.ops += 'C';
        out.points.push_back(at(ax, ay));
        out.points.push_back(at(bx, by));
        out.points.push_back(at(x, y));
        // Only the end point widens the box. That is enough for quarters that start on an axis of
        // the ellipse, because their control points lie within the box of the two ends, and the
        // start was counted by the operation before.
        x0 = std::min(x0, out.points.back()[0]), x1 = std::max(x1, out.points.back()[0]);
        y0 = std::min(y0, out.points.back()[1]), y1 = std::max(y1, out.points.back()[1]);
    }
    // an ellipse's quarter from its point at `a` radians to the next, counter-clockwise in the
    // picture's y-down axes, as SVG draws rounded corners and ellipses
    void quarter(double cx, double cy, double rx, double ry, double a) {
        // For a unit circle at the origin and a = 0 the curve leaves (1, 0), has its controls at
        // (1, 0.552) and (0.552, 1) and ends at (0, 1). The start is not written, so the path must
        // already stand there.
        const double c0 = std::cos(a), s0 = std::sin(a), c1 = std::cos(a + k_pi / 2), s1 = std::sin(a + k_pi / 2);
        curve(cx + rx * (c0 - k_kappa * s0), cy + ry * (s0 + k_kappa * c0), cx + rx * (c1 + k_kappa * c0),
              cy + ry * (s1 + k_kappa * s0), cx + rx * c1, cy + ry * s1);
    }
    void ellipse(double cx, double cy, double rx, double ry) {
        // Begins at the rightmost point, which is where the quarter for angle 0 starts; each
        // quarter ends where the next begins.
        point('M', cx + rx, cy);
        for (int k = 0; k < 4; ++k) quarter(cx, cy, rx, ry, k * k_pi / 2);
        out.ops += 'Z';
    }
};

// A shape's element read into `b`; false when it is not one this reader follows. An element
// that draws nothing (a rectangle of no size, a circle of no radius) leaves `b` empty.
bool read_geometry(const Tag& t, Builder& b) {
    // A missing attribute counts as 0, while one that cannot be read gives nullopt, so the shape
    // is rejected rather than misplaced.
    const auto value = [&](std::string_view name, std::optional<double> percent_of = std::nullopt) {
        const auto v = attr(t, name);
        return v ? length(*v, percent_of) : std::optional<double>(0.0);
    };
    if (t.name == "rect") {
        const auto x = value("x", b.root.view_w), y = value("y", b.root.view_h), w = value("width", b.root.view_w),
                   h = value("height", b.root.view_h);
        // A missing radius stays empty instead of becoming 0, so that it can take the other one's
        // value below.
        auto rx = attr(t, "rx") ? value("rx", b.root.view_w) : std::nullopt;
        auto ry = attr(t, "ry") ? value("ry", b.root.view_h) : std::nullopt;
        if (!x || !y || !w || !h || (attr(t, "rx") && !rx) || (attr(t, "ry") && !ry)) return false;
        if (!(*w > 0.0) || !(*h > 0.0)) return true;
        // A single radius serves both directions; these two lines also leave both empty when
        // neither is given.
        if (!rx) rx = ry;
        if (!ry) ry = rx;
        // Radii are held between 0 and half the side, so opposite corners cannot overlap: a width
        // of 10 with rx = 8 uses 5.
        const double rw = std::min(rx ? std::max(*rx, 0.0) : 0.0, *w / 2),
                     rh = std::min(ry ? std::max(*ry, 0.0) : 0.0, *h / 2);
        if (rw > 0.0 && rh > 0.0) {
            // Goes round clockwise on the picture, from the left end of the top edge. Each
            // straight side ends where the next corner's quarter starts, which quarter requires;
            // the angles are therefore -90, 0, 90 and 180 degrees in this order.
            b.point('M', *x + rw, *y);
            b.point('L', *x + *w - rw, *y);
            b.quarter(*x + *w - rw, *y + rh, rw, rh, -k_pi / 2);
            b.point('L', *x + *w, *y + *h - rh);
            b.quarter(*x + *w - rw, *y + *h - rh, rw, rh, 0.0);
            b.point('L', *x + rw, *y + *h);
            b.quarter(*x + rw, *y + *h - rh, rw, rh, k_pi / 2);
            b.point('L', *x, *y + rh);
            b.quarter(*x + rw, *y + rh, rw, rh, k_pi);
        } else {
            b.point('M', *x, *y);
            b.point('L', *x + *w, *y);
            b.point('L', *x + *w, *y + *h);
            b.point('L', *x, *y + *h);
        }
        b.out.ops += 'Z';
        return true;
    }
    if (t.name == "circle" || t.name == "ellipse") {
        const bool circle = t.name == "circle";
        const auto cx = value("cx"), cy = value("cy");
        // A circle reads "r" for both radii and so shares the ellipse's path.
        const auto rx = value(circle ? "r" : "rx"), ry = value(circle ? "r" : "ry");
        if (!cx || !cy || !rx || !ry) return false;
        if (*rx > 0.0 && *ry > 0.0) b.ellipse(*cx, *cy, *rx, *ry);
        return true;
    }
    if (t.name == "line") {
        const auto x1 = value("x1"), y1 = value("y1"), x2 = value("x2"), y2 = value("y2");
        if (!x1 || !y1 || !x2 || !y2) return false;
        b.point('M', *x1, *y1);
        b.point('L', *x2, *y2);
        return true;
    }
    if (t.name == "polyline" || t.name == "polygon") {
        const auto v = attr(t, "points");
        const auto list = v ? number_list(*v) : std::optional<std::vector<double>>(std::vector<double>{});
        // An odd count leaves a coordinate without its partner and rejects the element.
        if (!list || list->size() % 2) return false;
        // Fewer than two points make no segment, which is valid and leaves the builder empty.
        if (list->size() < 4) return true;
        for (std::size_t k = 0; k < list->size(); k += 2) b.point(k ? 'L' : 'M', (*list)[k], (*list)[k + 1]);
        if (t.name == "polygon") b.out.ops += 'Z';
        return true;
    }
    return false;
}

bool is_geometry(const Tag& t, std::string_view name) {
    // Has to name the same attributes that read_geometry reads. One missing here would be passed
    // to apply, which does not know it, and would reject the shape.
    if (t.name == "rect")
        return name == "x" || name == "y" || name == "width" || name == "height" || name == "rx" || name == "ry";
    if (t.name == "circle") return name == "cx" || name == "cy" || name == "r";
    if (t.name == "ellipse") return name == "cx" || name == "cy" || name == "rx" || name == "ry";
    if (t.name == "line") return name == "x1" || name == "y1" || name == "x2" || name == "y2";
    return name == "points";
}

// A shape's element; none when not followed, an empty shape when it paints nothing.
std::optional<ChartShape> read_shape(const Tag& t, const Root& root) {
    // Starts from a copy of the root's style, so an element's settings do not reach the next one.
    Style s = root.style;
    for (const Attr& a : t.attrs)
        if (!is_geometry(t, a.name) && !apply(s, a.name, a.value)) return std::nullopt;
    Builder b{root, {}};
    if (!read_geometry(t, b)) return std::nullopt;
    ChartShape shape;
    // a line is never filled; a polyline fills as if closed
    const bool fill = s.fill && t.name != "line" && s.fill_opacity * s.opacity > 0.0;
    const bool stroke = s.stroke && s.width > 0.0 && s.stroke_opacity * s.opacity > 0.0;
    // The empty shape returned here has no operations, by which read_chart_svg knows to leave it
    // out.
    if (b.out.ops.empty() || (!fill && !stroke)) return shape;
    // an opacity over both paints is the opacity of their picture as one: not the same as each
    // paint's own where they overlap
    if (s.opacity < 1.0 && fill && stroke) return std::nullopt;
    if (fill) {
        shape.paint.fill = s.fill;
        shape.paint.fill_opacity = s.fill_opacity * s.opacity;
        shape.paint.even_odd = s.even_odd;
    }
    if (stroke) {
        shape.paint.stroke = s.stroke;
        shape.paint.stroke_opacity = s.stroke_opacity * s.opacity;
        // Widths and dashes are lengths in user units and are scaled like the points; the mitre
        // limit is a ratio and stays as it is.
        shape.paint.width = s.width * root.scale;
        shape.paint.cap = s.cap;
        shape.paint.join = s.join;
        shape.paint.miter_limit = s.miter_limit;
        for (double d : s.dash) shape.paint.dash.push_back(d * root.scale);
        shape.paint.dash_offset = s.dash_offset * root.scale;
    }
    // Set for an open path that is only stroked, and opaquely. A polyline that inherits the
    // default black fill counts as filled and does not qualify.
    shape.line = (t.name == "line" || t.name == "polyline") && !fill && shape.paint.stroke_opacity >= 1.0;
    // a mitre reaches at most half the limit times the width past its corner
    const double reach = stroke ? shape.paint.width * std::max(0.5 * shape.paint.miter_limit, 1.0) : 0.0;
    shape.box = {b.x0 - reach, b.y0 - reach, b.x1 + reach, b.y1 + reach};
    shape.shapes = std::move(b.out);
    return shape;
}

// "rotate(a)" or "rotate(a cx cy)", in degrees clockwise on the picture; none for another transform.
struct Rotation {
    double degrees = 0.0, cx = 0.0, cy = 0.0;
};
std::optional<Rotation> rotation_of(std::string_view v) {
    v = trimmed(v);
    if (!v.starts_with("rotate") || !v.ends_with(')')) return std::nullopt;
    // Drops the word "rotate"; the trim after it allows spaces before the bracket.
    v.remove_prefix(6);
    v = trimmed(v);
    if (!v.starts_with('(')) return std::nullopt;
    // The text now starts with "(" and still ends with ")", so taking two off the length removes
    // both. One number turns about the origin, three give a centre, and two are rejected.
    const auto list = number_list(v.substr(1, v.size() - 2));
    if (!list || (list->size() != 1 && list->size() != 3)) return std::nullopt;
    Rotation r{(*list)[0]};
    if (list->size() == 3) r.cx = (*list)[1], r.cy = (*list)[2];
    return r;
}

// A text element with its content; none when not followed, an empty text when it draws nothing.
std::optional<ChartText> read_text(const Tag& t, std::string_view raw, const Root& root) {
    if (raw.find('<') != npos) return std::nullopt;  // a child element
    Style s = root.style;
    std::optional<Rotation> turn;
    bool shifted = false;
    for (const Attr& a : t.attrs) {
        // The position is read after the loop; apply does not know these names and would reject
        // the text.
        if (a.name == "x" || a.name == "y") continue;
        if (a.name == "transform") {
            turn = rotation_of(a.value);
            if (!turn) return std::nullopt;
            continue;
        }
        if (a.name == "dominant-baseline") {
            // the baseline stays on the anchor point, as the SVG renderer of the report's
            // pictures draws it
            const std::string_view v = trimmed(a.value);
            if (v != "auto" && v != "alphabetic" && v != "middle" && v != "central") return std::nullopt;
            // Records the request for a centred baseline without moving the point; the flag is
            // passed on in the result.
            shifted = v == "middle" || v == "central";
            continue;
        }
        // Stroke properties are turned away because ChartText is given a fill colour and no
        // outline.
        if (a.name.starts_with("stroke") || !apply(s, a.name, a.value)) return std::nullopt;
    }
    const auto x = attr(t, "x"), y = attr(t, "y");
    const std::optional<double> xv = x ? length(*x) : 0.0, yv = y ? length(*y) : 0.0;
    if (!xv || !yv) return std::nullopt;
    // Decoded before the test for invisible text, so an unknown reference rejects the chart even
    // if the text would not be drawn.
    std::optional<std::string> text = element_text(raw);
    if (!text) return std::nullopt;
    ChartText out;
    if (!s.fill || !(s.font_size > 0.0) || s.fill_opacity * s.opacity <= 0.0 || text->empty()) return out;
    if (s.fill_opacity * s.opacity < 1.0) return std::nullopt;  // glyphs are drawn opaque
    out.text = std::move(*text);
    out.size = root.scale * s.font_size;
    out.colour = *s.fill;
    out.anchor = s.anchor;
    out.bold = s.bold;
    out.font = s.font;
    // the anchor point turned about the rotation's centre; the glyphs turned with it
    double px = *xv, py = *yv;
    if (turn) {
        // The turn is done in user units, before scaling, because the centre is given in them.
        // With y pointing down, rotate(90) takes (10, 0) to (0, 10), which is clockwise on the
        // picture.
        const double r = turn->degrees * k_pi / 180.0, c = std::cos(r), sn = std::sin(r);
        const double ux = px - turn->cx, uy = py - turn->cy;
        px = turn->cx + c * ux - sn * uy;
        py = turn->cy + sn * ux + c * uy;
        // SVG counts clockwise and the result counts the other way: rotate(-90), a text reading
        // upwards, is stored as 90.
        out.degrees = -turn->degrees;
    }
    out.shifted = shifted;
    out.x = root.dx + root.scale * px;
    out.y = root.dy + root.scale * py;
    return out;
}

}  // namespace

// Keeps `at` just past the last element read and looks for the next "<" from there. Success has
// one way out, the root's closing tag.
std::optional<ChartPicture> read_chart_svg(std::string_view svg) {
    const std::size_t open = svg.find_first_not_of(" \t\r\n");
    if (open == npos || !svg.substr(open).starts_with("<svg")) return std::nullopt;
    const std::optional<Tag> root_tag = read_tag(svg, open);
    // The prefix test above would also accept a longer name such as "svgx", so the whole name is
    // compared here.
    if (!root_tag || root_tag->name != "svg" || root_tag->self_closing) return std::nullopt;
    const std::optional<Root> root = read_root(*root_tag);
    if (!root) return std::nullopt;

    ChartPicture picture{root->width, root->height, {}};
    std::size_t at = root_tag->end;
    for (;;) {
        const std::size_t lt = svg.find('<', at);
        // The source ended before the root was closed.
        if (lt == npos) return std::nullopt;
        if (!trimmed(svg.substr(at, lt - at)).empty()) return std::nullopt;  // text outside a text element
        const std::string_view rest = svg.substr(lt);
        if (rest.starts_with("</svg")) {
            const std::size_t gt = svg.find('>', lt);
            // Only white space may stand between "</svg" and its ">". What follows the closing tag
            // is not looked at.
            if (gt == npos || !trimmed(svg.substr(lt + 5, gt - lt - 5)).empty()) return std::nullopt;
            break;
        }
        if (rest.starts_with("<!--")) {
            const std::size_t end = svg.find("-->", lt);
            if (end == npos) return std::nullopt;
            at = end + 3;
            continue;
        }
        // A stray closing tag, a declaration, a CDATA section or a processing instruction ends the
        // reading. Comments also begin with "<!", so they have to be handled before this test.
        if (rest.starts_with("</") || rest.starts_with("<!") || rest.starts_with("<?")) return std::nullopt;
        const std::optional<Tag> tag = read_tag(svg, lt);
        if (!tag) return std::nullopt;
        if (tag->name == "text") {
            if (tag->self_closing) {
                at = tag->end;
                continue;
            }
            // The content reaches to the first closing tag in exactly this spelling; a child
            // element inside it is rejected by read_text.
            const std::size_t close = svg.find("</text>", tag->end);
            if (close == npos) return std::nullopt;
            std::optional<ChartText> t = read_text(*tag, svg.substr(tag->end, close - tag->end), *root);
            if (!t) return std::nullopt;
            if (!t->text.empty()) picture.items.emplace_back(std::move(*t));
            // Seven is the length of "</text>".
            at = close + 7;
            continue;
        }
        if (tag->name == "title" || tag->name == "desc") {  // not drawn
            if (!tag->self_closing) {
                // The content is skipped unread up to the matching closing tag, so markup inside
                // it does not reject the chart.
                const std::string close = "</" + std::string(tag->name) + ">";
                const std::size_t end = svg.find(close, tag->end);
                if (end == npos) return std::nullopt;
                at = end + close.size();
            } else {
                at = tag->end;
            }
            continue;
        }
        if (!tag->self_closing) return std::nullopt;  // a group, or a shape with children
        std::optional<ChartShape> shape = read_shape(*tag, *root);
        if (!shape) return std::nullopt;
        // Items are kept in source order, which in SVG is also the order of painting.
        if (!shape->shapes.ops.empty()) picture.items.emplace_back(std::move(*shape));
        at = tag->end;
    }
    return picture;
}

}  // namespace tavik
