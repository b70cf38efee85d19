// The group encoding and the entity groups of the AC1015 writer.
#include "base/format.hpp"
#include "base/text.hpp"
#include "drawing/dxf.hpp"
#include "drawing/utf8.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace tavik {

namespace {

// "  0\n" … "999\n": the code right-aligned in three characters and its line feed.
struct CodeLines {
    // Four characters for each code, without a terminating zero, so readers must pass the length
    // 4.
    std::array<std::array<char, 4>, 1000> text{};
    // Starts with blanks and the last digit, then overwrites the blanks only where a digit
    // belongs: 8 stays "  8", 62 gets a 6 in the middle, and 105 gets 0 in the middle and 1 in
    // front.
    constexpr CodeLines() {
        for (int c = 0; c < 1000; ++c) {
            auto& t = text[std::size_t(c)];
            t = {' ', ' ', char('0' + c % 10), '\n'};
            if (c >= 10) t[1] = char('0' + c / 10 % 10);
            if (c >= 100) t[0] = char('0' + c / 100);
        }
    }
};
// Computed at compile time and never changed, so writers can share it.
constexpr CodeLines k_code_lines;

// Group codes repeat for every value, so the usual ones are copied from the table. Codes outside 0
// to 999 are formatted without padding: 1000 goes out as "1000".
void code_line(std::string& out, int code) {
    if (code >= 0 && code < 1000) {
        out.append(k_code_lines.text[std::size_t(code)].data(), 4);
        return;
    }
    char buf[12];
    const auto r = std::to_chars(buf, buf + sizeof buf, code);
    out.append(buf, std::size_t(r.ptr - buf));
    out += '\n';
}

constexpr char k_hex[] = "0123456789ABCDEF";

}  // namespace

// Writes one code/value pair, each on its own line. A first pass looks for characters that need
// work; the usual plain ASCII value is then appended in one piece, and only the others are decoded
// character by character.
void dxf_group(DxfWriter& w, int code, std::string_view value) {
    std::string& out = w.out;
    code_line(out, code);
    bool plain = true;
    for (const char ch : value) {
        // char may be signed, and then bytes from 0x80 up would be negative and count as control
        // characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x80) {
            plain = false;
            break;
        }
    }
    if (plain) {
        out += value;
    } else {
        // The loop has no increment, because next_code_point moves i past the character it reads.
        for (std::size_t i = 0; i < value.size();) {
            const char32_t cp = next_code_point(value, i);
            if (cp < 0x20) {
                out += ' ';  // a line break here would break the code/value pairs
            } else if (cp < 0x80) {
                out += char(cp);
            } else if (cp <= 0xFFFF) {
                // Four hexadecimal digits, highest first: U+00E9 gives the digits 0, 0, E, 9 and
                // so "\U+00E9". The array has no terminating zero, hence the append by size.
                const char esc[] = {
                    '\\',          'U', '+', k_hex[(cp >> 12) & 15], k_hex[(cp >> 8) & 15], k_hex[(cp >> 4) & 15],
                    k_hex[cp & 15]};
                out.append(esc, sizeof esc);
            } else {
                out += '?';
            }
        }
    }
    out += '\n';
}

void dxf_real(DxfWriter& w, int code, double value) {
    code_line(w.out, code);
    // "inf" or "nan" would not be a number to a DXF reader, so such values are replaced before
    // formatting.
    append_fixed(w.out, std::isfinite(value) ? value : 0.0, 6);
    w.out += '\n';
}

void dxf_int(DxfWriter& w, int code, long long value) {
    code_line(w.out, code);
    // Large enough for the longest value, 20 characters with its sign.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    w.out.append(buf, r.ptr);
    w.out += '\n';
}

void dxf_handle(DxfWriter& w, int code, std::uint32_t handle) {
    code_line(w.out, code);
    char buf[12];
    const auto r = std::to_chars(buf, buf + sizeof buf, handle, 16);
    // std::to_chars gives lower-case digits, so a to f are raised here: 0x11E arrives as "11e" and
    // leaves as "11E". Handle 0 goes out as "0", the null reference.
    for (char* p = buf; p < r.ptr; ++p)
        if (*p >= 'a' && *p <= 'f') *p = char(*p - 'a' + 'A');
    w.out.append(buf, r.ptr);
    w.out += '\n';
}

// Counts up first, so next_handle is the last number issued: from 0x107 the first call returns
// 0x108.
std::uint32_t dxf_new_handle(DxfWriter& w) { return ++w.next_handle; }

namespace {

// Appends the escaped form of `text` to `out`; control characters other than breaks and tabs dropped.
void append_escaped(std::string& out, std::string_view raw) {
    const std::string text = clean_control_chars(raw, Breaks::Keep);
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
            out += ' ';
        else if (c == '\r') {
        } else if (c < 0x80)
            out += char(c);
        else {
            // Remembers where the character starts, so that one without a replacement can be
            // copied with all its bytes. next_code_point has already moved i, which is why this
            // branch skips the increment below.
            const std::size_t from = i;
            const char32_t cp = next_code_point(text, i);
            if (cp == 0x00B0)
                out += "%%d";
            else if (cp == 0x00B1)
                out += "%%p";
            else if (cp == 0x2300 || cp == 0x00D8)
                out += "%%c";
            else
                out.append(text.substr(from, i - from));
            continue;
        }
        ++i;
    }
}

// A quick test that may say yes for text that comes out unchanged, such as an accented letter.
// That costs a copy and nothing else.
bool needs_escape(std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c >= 0x80) return true;
    }
    return false;
}

// The escaped text, in the writer's scratch buffer when it changes.
std::string_view escaped(DxfWriter& w, std::string_view text) {
    if (!needs_escape(text)) return text;
    w.scratch.clear();
    append_escaped(w.scratch, text);
    return w.scratch;
}

// The same text dxf_real would write for 0.0, without formatting a number.
void zero(DxfWriter& w, int code) { dxf_group(w, code, "0.000000"); }

// DXF puts y ten codes and z twenty codes above x, so code 11 writes 11, 21 and 31. The drawing is
// flat and z is 0.
void point(DxfWriter& w, int code, double x, double y) {
    dxf_real(w, code, x);
    dxf_real(w, code + 10, y);
    zero(w, code + 20);
}

// The alignments centred vertically. Callers add the vertical group themselves, as its code
// differs: 73 for TEXT, 74 for ATTRIB and ATTDEF.
bool middle(TextAlign a) { return a == TextAlign::MiddleCenter || a == TextAlign::MiddleLeft; }

}  // namespace

std::string dxf_escape_symbols(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped(out, text);
    return out;
}

std::uint32_t dxf_entity_head(DxfWriter& w, std::string_view type, std::uint32_t owner, std::string_view layer,
                              bool paper_space) {
    dxf_group(w, 0, type);
    const std::uint32_t h = dxf_new_handle(w);
    dxf_handle(w, 5, h);
    dxf_handle(w, 330, owner);
    dxf_group(w, 100, "AcDbEntity");
    if (paper_space) dxf_group(w, 67, "1");
    dxf_group(w, 8, layer);
    return h;
}

// Colour and linetype scale are left out when unset or 1, and the reader then takes its defaults,
// colour by layer and scale 1.
std::uint32_t dxf_entity_common(DxfWriter& w, std::string_view type, std::uint32_t owner, const CadEntity& e,
                                bool paper_space) {
    const std::uint32_t h = dxf_entity_head(w, type, owner, e.layer, paper_space);
    if (e.color) dxf_int(w, 62, *e.color);
    if (std::fabs(e.ltscale - 1.0) > 1e-9) dxf_real(w, 48, e.ltscale);
    return h;
}

void dxf_write_text(DxfWriter& w, double x, double y, double height, std::string_view text, TextAlign align,
                    double rotation) {
    dxf_group(w, 100, "AcDbText");
    point(w, 10, x, y);
    dxf_real(w, 40, height);
    dxf_group(w, 1, escaped(w, text));
    if (std::fabs(rotation) > 1e-9) dxf_real(w, 50, rotation);
    // The same width factor as the "TAVIK" style has in the STYLE table; change the two together.
    dxf_group(w, 41, "0.9");
    dxf_group(w, 7, "TAVIK");
    // Left-aligned text needs only point 10. For the others the reader places the text by the
    // second point, 11, so the position is written there too. MiddleLeft keeps the horizontal
    // value 0 and relies on the caller's vertical group.
    if (align != TextAlign::Left) {
        const bool right = align == TextAlign::Right, left = align == TextAlign::MiddleLeft;
        dxf_group(w, 72, right ? "2" : left ? "0" : "1");
        point(w, 11, x, y);
    }
}

namespace {

// Group 3 for every full 250 characters but the last piece, group 1 for the rest.
void mtext_chunks(DxfWriter& w, std::string_view text) {
    constexpr std::size_t k_chunk = 250;
    std::size_t start = 0, i = 0, n = 0;
    const std::size_t total = utf8_chars(text);
    while (total - n > k_chunk) {
        std::size_t count = 0;
        while (i < text.size() && count < k_chunk) {
            ++i;
            while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
            ++count;
        }
        dxf_group(w, 3, text.substr(start, i - start));
        n += count;
        start = i;
    }
    dxf_group(w, 1, text.substr(start));
}

// The visitor for dxf_write_entity, with an overload for each kind of entity; a kind added to the
// variant without one here doesn't compile. It holds references and serves a single call. Each
// overload returns the handle that common() issued for the entity itself.
struct EntityWriter {
    DxfWriter& w;
    const CadEntity& e;
    std::uint32_t owner;
    bool paper;

    std::uint32_t common(std::string_view type) { return dxf_entity_common(w, type, owner, e, paper); }

    std::uint32_t operator()(const ent::Line& v) {
        const auto h = common("LINE");
        dxf_group(w, 100, "AcDbLine");
        point(w, 10, v.x1, v.y1);
        point(w, 11, v.x2, v.y2);
        return h;
    }
    std::uint32_t operator()(const ent::LwPolyline& v) {
        const auto h = common("LWPOLYLINE");
        dxf_group(w, 100, "AcDbPolyline");
        // The vertex count comes before the vertices and must match them.
        dxf_int(w, 90, static_cast<long long>(v.points.size()));
        dxf_group(w, 70, v.closed ? "1" : "0");
        if (v.width > 0.0) dxf_real(w, 43, v.width);  // an infinite width goes out as 0
        for (const DrawPt& p : v.points) {
            dxf_real(w, 10, p[0]);
            dxf_real(w, 20, p[1]);
        }
        return h;
    }
    // The part CIRCLE and ARC have in common. An arc is a circle record followed by its own marker
    // and the two angles.
    std::uint32_t circle(std::string_view type, double cx, double cy, double r) {
        const auto h = common(type);
        dxf_group(w, 100, "AcDbCircle");
        point(w, 10, cx, cy);
        dxf_real(w, 40, r);
        return h;
    }
    std::uint32_t operator()(const ent::Circle& v) { return circle("CIRCLE", v.cx, v.cy, v.radius); }
    std::uint32_t operator()(const ent::Arc& v) {
        const auto h = circle("ARC", v.cx, v.cy, v.radius);
        dxf_group(w, 100, "AcDbArc");
        dxf_real(w, 50, v.start_angle);
        dxf_real(w, 51, v.end_angle);
        return h;
    }
    std::uint32_t operator()(const ent::Text& v) {
        const auto h = common("TEXT");
        dxf_write_text(w, v.x, v.y, v.height, v.text, v.align, v.rotation);
        // TEXT carries this marker twice, and the vertical alignment belongs to the second part.
        // It can't move into dxf_write_text, since attributes put theirs under another marker.
        dxf_group(w, 100, "AcDbText");
        if (middle(v.align)) dxf_group(w, 73, "2");
        return h;
    }
    std::uint32_t operator()(const ent::MText& v) {
        const auto h = common("MTEXT");
        dxf_group(w, 100, "AcDbMText");
        point(w, 10, v.x, v.y);
        dxf_real(w, 40, v.height);
        dxf_real(w, 41, v.width);
        dxf_group(w, 71, "1");
        dxf_group(w, 72, "5");
        mtext_chunks(w, escaped(w, v.text));
        dxf_group(w, 7, "TAVIK");
        return h;
    }
    // The corners go out in stored order. SOLID takes its third and fourth corner crosswise, so
    // swapping p3 and p4 would turn a rectangle into a bow tie.
    std::uint32_t operator()(const ent::Solid& v) {
        const auto h = common("SOLID");
        dxf_group(w, 100, "AcDbTrace");
        point(w, 10, v.p1[0], v.p1[1]);
        point(w, 11, v.p2[0], v.p2[1]);
        point(w, 12, v.p3[0], v.p3[1]);
        point(w, 13, v.p4[0], v.p4[1]);
        return h;
    }
    std::uint32_t operator()(const ent::Insert& v) {
        const auto h = common("INSERT");
        dxf_group(w, 100, "AcDbBlockReference");
        // Announces that ATTRIBs follow. The reader then goes on until SEQEND, so this group, the
        // attributes and the SEQEND hang on the same test.
        if (!v.attribs.empty()) dxf_group(w, 66, "1");
        dxf_group(w, 2, v.block);
        point(w, 10, v.x, v.y);
        if (std::fabs(v.scale - 1.0) > 1e-12) {
            dxf_real(w, 41, v.scale);
            dxf_real(w, 42, v.scale);
            dxf_real(w, 43, v.scale);
        }
        if (std::fabs(v.rotation) > 1e-9) dxf_real(w, 50, v.rotation);
        if (v.attribs.empty()) return h;
        const double c = std::cos(v.rotation * k_deg), s = std::sin(v.rotation * k_deg);
        for (const Attrib& a : v.attribs) {
            common("ATTRIB");
            // Attribute positions are relative to the block, but ATTRIB needs drawing coordinates:
            // scale, rotate, then move. With scale 2, rotation 90 and insertion point 100,50, the
            // position 3,1 becomes 6,2, then -2,6, and at last 98,56.
            const double ax = v.scale * a.x, ay = v.scale * a.y;
            dxf_write_text(w, c * ax - s * ay + v.x, s * ax + c * ay + v.y, a.height * v.scale, a.value, a.align,
                           v.rotation);
            dxf_group(w, 100, "AcDbAttribute");
            dxf_group(w, 2, a.tag);
            dxf_group(w, 70, "0");
            if (middle(a.align)) dxf_group(w, 74, "2");
        }
        dxf_entity_head(w, "SEQEND", owner, e.layer, paper);
        return h;
    }
    // The definition has no default text, and the tag also serves as the prompt in group 3.
    std::uint32_t operator()(const ent::AttDef& v) {
        const auto h = common("ATTDEF");
        dxf_write_text(w, v.x, v.y, v.height, "", v.align, 0.0);
        dxf_group(w, 100, "AcDbAttributeDefinition");
        dxf_group(w, 3, v.tag);
        dxf_group(w, 2, v.tag);
        dxf_group(w, 70, "0");
        if (middle(v.align)) dxf_group(w, 74, "2");
        return h;
    }
    std::uint32_t operator()(const ent::Dimension& v) {
        const auto h = common("DIMENSION");
        dxf_group(w, 100, "AcDbDimension");
        dxf_group(w, 2, v.block);
        point(w, 10, v.line_x, v.line_y);
        point(w, 11, v.text_x, v.text_y);
        dxf_group(w, 70, "32");
        dxf_group(w, 71, "5");
        // With no group 1 the reader shows the measured length, so an empty text is left out.
        if (!v.text.empty()) dxf_group(w, 1, escaped(w, v.text));
        dxf_group(w, 3, v.style);
        // A rotated dimension builds on the aligned one: first this marker with the two measured
        // points, then the angle and its own marker.
        dxf_group(w, 100, "AcDbAlignedDimension");
        point(w, 13, v.x1, v.y1);
        point(w, 14, v.x2, v.y2);
        dxf_real(w, 50, v.angle);
        dxf_group(w, 100, "AcDbRotatedDimension");
        return h;
    }
    std::uint32_t operator()(const ent::Hatch& v) {
        const auto h = common("HATCH");
        dxf_group(w, 100, "AcDbHatch");
        zero(w, 10);
        zero(w, 20);
        zero(w, 30);
        dxf_group(w, 210, "0.0");
        dxf_group(w, 220, "0.0");
        dxf_group(w, 230, "1.0");
        dxf_group(w, 2, v.pattern ? "ANSI31" : "SOLID");
        dxf_group(w, 70, v.pattern ? "0" : "1");
        dxf_group(w, 71, "0");
        // The loop count, and the vertex count of each loop below, must match what follows, as the
        // reader counts its way through the data.
        dxf_int(w, 91, static_cast<long long>(v.loops.size()));
        for (const auto& loop : v.loops) {
            dxf_group(w, 92, "3");
            dxf_group(w, 72, "0");
            dxf_group(w, 73, "1");
            dxf_int(w, 93, static_cast<long long>(loop.size()));
            for (const DrawPt& p : loop) {
                dxf_real(w, 10, p[0]);
                dxf_real(w, 20, p[1]);
            }
            dxf_group(w, 97, "0");
        }
        dxf_group(w, 75, "1");
        dxf_group(w, 76, "1");
        if (v.pattern) {
            // ANSI31 is one family of lines at 45 degrees, spaced 3.175 times the scale. The
            // offset to the next line stands at right angles to the line direction phi: angle 0
            // and scale 10 give d = 31.75 and an offset of about -22.45, 22.45.
            const double a = v.pattern->angle, d = 3.175 * v.pattern->scale, phi = (a + 45.0) * k_deg;
            dxf_real(w, 52, a);
            dxf_real(w, 41, v.pattern->scale);
            dxf_group(w, 77, "0");
            dxf_group(w, 78, "1");
            dxf_real(w, 53, a + 45.0);
            dxf_group(w, 43, "0.0");
            dxf_group(w, 44, "0.0");
            dxf_real(w, 45, -d * std::sin(phi));
            dxf_real(w, 46, d * std::cos(phi));
            dxf_group(w, 79, "0");
        }
        dxf_group(w, 98, "0");
        return h;
    }
    std::uint32_t operator()(const ent::Viewport& v) {
        const auto h = common("VIEWPORT");
        dxf_group(w, 100, "AcDbViewport");
        point(w, 10, v.cx, v.cy);
        dxf_real(w, 40, v.width);
        dxf_real(w, 41, v.height);
        // Id 1 is the viewport of the sheet itself, the one write_layout_entities looks for; it
        // gets its own status here and its own flags in group 90.
        dxf_group(w, 68, v.id == 1 ? "1" : "2");
        dxf_int(w, 69, v.id);
        dxf_real(w, 12, v.view_cx);
        dxf_real(w, 22, v.view_cy);
        static constexpr std::pair<int, const char*> fixed_groups[] = {
            {13, "0.0"}, {23, "0.0"}, {14, "10.0"}, {24, "10.0"}, {15, "10.0"}, {25, "10.0"}, {16, "0.0"}, {26, "0.0"},
            {36, "1.0"}, {17, "0.0"}, {27, "0.0"},  {37, "0.0"},  {42, "50.0"}, {43, "0.0"},  {44, "0.0"}};
        for (const auto& [code, value] : fixed_groups) dxf_group(w, code, value);
        // Together with the paper height in group 41 this sets the scale: 200 high on paper
        // showing 20000 of the model is 1:100.
        dxf_real(w, 45, v.view_height);
        dxf_group(w, 50, "0.0");
        dxf_group(w, 51, "0.0");
        dxf_group(w, 72, "100");
        dxf_group(w, 90, v.id == 1 ? "557088" : "16384");
        static constexpr std::pair<int, const char*> tail[] = {{1, ""},      {281, "0"},   {71, "0"},    {74, "0"},
                                                               {110, "0.0"}, {120, "0.0"}, {130, "0.0"}, {111, "1.0"},
                                                               {121, "0.0"}, {131, "0.0"}, {112, "0.0"}, {122, "1.0"},
                                                               {132, "0.0"}, {79, "0"},    {146, "0.0"}};
        for (const auto& [code, value] : tail) dxf_group(w, code, value);
        return h;
    }
};

}  // namespace

std::uint32_t dxf_write_entity(DxfWriter& w, const CadEntity& e, std::uint32_t owner, bool paper_space) {
    return std::visit(EntityWriter{w, e, owner, paper_space}, e.entity);
}

}  // namespace tavik
