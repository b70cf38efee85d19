/*
 * Builds a PDF in memory from paths, shapes, glyph runs and PNG pictures. Objects holds the bytes
 * already written, while the open page's operators gather in VectorPdfImpl::content and become a
 * stream only when the next page or the finish closes the page. Paths, shapes and text compare
 * their paint with a PaintState and write just the colour, line and opacity operators that differ,
 * so that record has to follow q and Q. Text marks its glyphs in the Face, which is why fonts are
 * subset and written at the end, with the shared resources, page tree and cross-reference table.
 * Calls run open, page, drawing, finish.
 */
#include "document/vector_pdf.hpp"

#include "document/builtin_fonts.hpp"

#include <cairo.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

// Index: 1. numbers and the document's objects; 2. the TrueType subset; 3. the fonts' objects;
// 4. pages, paths and texts; 5. the document's end.

namespace tavik {

namespace {

// ---------------------------------------------------------------- 1. numbers and objects

// A number as the content streams write it: at most `decimals` decimals, trailing zeros dropped.
void put_number(std::string& out, double v, int decimals = 6) {
    // PDF has no spelling for infinity or NaN, so both become 0 rather than break the stream.
    if (!std::isfinite(v)) v = 0.0;
    // Whatever would round to zero is made exactly 0 first: -0.0000001 at six decimals would
    // otherwise come out as "-0".
    if (std::abs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0.0;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    char* end = r.ptr;
    // Zeros go only after a point: 12.500000 becomes 12.5 and 3.000000 becomes 3, but a text
    // without a point, such as 100, must keep its zeros.
    if (std::find(buf, end, '.') != end) {
        while (end[-1] == '0') --end;
        if (end[-1] == '.') --end;
    }
    out.append(buf, end);
}

void put_int(std::string& out, long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Exactly four digits, the low 16 bits of v from the top down: 0x1A3 gives 01A3. Glyph codes and
// UTF-16 units both rely on the fixed width, since they are written with no separator.
void put_hex4(std::string& out, unsigned v) {
    static constexpr char digits[] = "0123456789ABCDEF";
    for (int s = 12; s >= 0; s -= 4) out.push_back(digits[(v >> s) & 15u]);
}

// zlib's fastest: the drawing set's PDF comes out a quarter larger than at the default level and
// is written in two thirds of the time
constexpr int k_deflate_level = 1;

// The bytes deflated (zlib stream, as /FlateDecode reads it); the bytes themselves if zlib fails.
std::string deflated(std::string_view raw, bool* ok) {
    // compressBound is the worst case for this length, so compress2 cannot run out of room; it
    // then overwrites `size` with the length really used, to which the buffer is cut.
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    const int r = compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                            uLong(raw.size()), k_deflate_level);
    *ok = r == Z_OK;
    // `ok` tells the caller which form it got: Objects::stream names the filter only for deflated
    // bytes, so the stream stays readable either way.
    if (!*ok) return std::string(raw);
    out.resize(size);
    return out;
}

// The document's bytes so far and where each object starts.
struct Objects {
    // The bytes above 127 on the second line mark the file as binary to programs that look at its
    // start. The header takes 15 bytes, so the first object written begins at offset 15.
    std::string bytes = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> at{0};  // by object number; 0 unused

    // Hands out the next object number before the object exists, so that others can refer to it.
    // The number must be written through begin() before the end, or its cross-reference entry
    // would keep offset 0.
    int reserve() {
        at.push_back(0);
        return int(at.size()) - 1;
    }
    // The offset is taken before the first byte of the object, as the cross-reference table must
    // point at the object's number.
    void begin(int n) {
        at[std::size_t(n)] = bytes.size();
        put_int(bytes, n);
        bytes += " 0 obj\n";
    }
    void end() { bytes += "endobj\n"; }
    void object(int n, std::string_view body) {
        begin(n);
        bytes += body;
        bytes += '\n';
        end();
    }
    // A stream deflated, `dict` the entries beside its length and filter.
    void stream(int n, std::string_view raw, std::string_view dict = {}) {
        bool ok = false;
        const std::string data = deflated(raw, &ok);
        begin(n);
        bytes += "<< /Length ";
        put_int(bytes, static_cast<long long>(data.size()));
        if (ok) bytes += " /Filter /FlateDecode";
        bytes += dict;
        bytes += " >>\nstream\n";
        bytes += data;
        bytes += "\nendstream\n";
        end();
    }
};

std::string ref(int n) {
    std::string s;
    put_int(s, n);
    return s + " 0 R";
}

// ---------------------------------------------------------------- 2. the TrueType subset

std::uint16_t u16(std::string_view b, std::size_t at) {
    // Big-endian, as TrueType stores its numbers. A read past the end gives 0, so the parser can
    // read first and check sizes afterwards: an empty font has 0 tables and then fails for want of
    // them.
    return at + 2 <= b.size() ? std::uint16_t((std::uint8_t(b[at]) << 8) | std::uint8_t(b[at + 1])) : 0;
}
std::int16_t s16(std::string_view b, std::size_t at) { return std::int16_t(u16(b, at)); }
std::uint32_t u32(std::string_view b, std::size_t at) { return (std::uint32_t(u16(b, at)) << 16) | u16(b, at + 2); }

void append_u16(std::string& s, unsigned v) {
    s.push_back(char(v >> 8));
    s.push_back(char(v));
}
void append_u32(std::string& s, std::uint32_t v) {
    append_u16(s, v >> 16);
    append_u16(s, v & 0xFFFFu);
}

// One parsed font: its tables, glyph count, advances, and what the document drew of it.
struct Face {
    // This view and those in `tables` and `hmtx` point into the caller's font bytes, which must
    // outlive the Face. Moving a Face keeps them good, as they do not point into the Face itself.
    std::string_view bytes;
    std::map<std::string, std::string_view> tables;
    unsigned n_glyphs = 0, units_per_em = 1000, n_hmetrics = 0;
    bool long_loca = false;
    std::array<std::int16_t, 4> bbox{};
    std::int16_t ascent = 0, descent = 0;
    std::string family;                   // no spaces, for the font's name
    std::vector<std::uint8_t> used;       // by glyph
    std::vector<std::u32string> unicode;  // by glyph: the text it was first drawn for

    std::string_view table(const char* tag) const {
        const auto it = tables.find(tag);
        return it == tables.end() ? std::string_view() : it->second;
    }
    std::string_view hmtx;  // the table, looked up once
    // The advance as a fraction of the font size. hmtx holds n_hmetrics records of four bytes,
    // advance first; glyphs after the last record share its advance. parse_face keeps both
    // n_hmetrics and units_per_em at 1 or more, so neither the subtraction nor the division fails.
    double advance_em(unsigned g) const {
        const unsigned k = std::min(g, n_hmetrics - 1);
        return double(u16(hmtx, 4 * std::size_t(k))) / double(units_per_em);
    }
    // The outline lies between loca's entries g and g + 1. Short entries hold half the offset: 10
    // and 25 mean bytes 20 to 50 of glyf. Equal entries are a glyph without outline, such as a
    // space, and give an empty view, as do entries that run backwards or past the table.
    std::string_view glyph(unsigned g) const {
        const std::string_view loca = table("loca"), glyf = table("glyf");
        if (g >= n_glyphs) return {};
        const std::size_t a =
            long_loca ? u32(loca, 4 * std::size_t(g)) : 2 * std::size_t(u16(loca, 2 * std::size_t(g)));
        const std::size_t b =
            long_loca ? u32(loca, 4 * std::size_t(g) + 4) : 2 * std::size_t(u16(loca, 2 * std::size_t(g) + 2));
        if (b <= a || b > glyf.size()) return {};
        return glyf.substr(a, b - a);
    }
};

// Reads the table directory and the few fields the PDF needs; none when a table lies outside the
// bytes, a needed table is missing, or one is too short for the counts it must serve.
std::optional<Face> parse_face(std::string_view b, std::string family) {
    Face f;
    f.bytes = b;
    f.family = std::move(family);
    // A space would end a PDF name early, and the family goes into /BaseFont and /FontName.
    std::erase(f.family, ' ');
    const unsigned n = u16(b, 4);
    for (unsigned i = 0; i < n; ++i) {
        const std::size_t e = 12 + 16 * std::size_t(i);
        const std::uint32_t off = u32(b, e + 8), len = u32(b, e + 12);
        // The sum is made in size_t, because two 32-bit values could wrap and pass the check.
        if (e + 16 > b.size() || std::size_t(off) + len > b.size()) return std::nullopt;
        f.tables[std::string(b.substr(e, 4))] = b.substr(off, len);
    }
    const auto head = f.table("head"), hhea = f.table("hhea"), maxp = f.table("maxp");
    // The least sizes cover the fields read below: head up to byte 51, hhea up to 35, maxp up to
    // 5.
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || f.table("loca").empty() || f.table("glyf").empty() ||
        f.table("hmtx").empty())
        return std::nullopt;
    f.units_per_em = std::max<unsigned>(1, u16(head, 18));
    f.bbox = {s16(head, 36), s16(head, 38), s16(head, 40), s16(head, 42)};
    f.long_loca = s16(head, 50) == 1;
    f.ascent = s16(hhea, 4);
    f.descent = s16(hhea, 6);
    f.n_hmetrics = std::max<unsigned>(1, u16(hhea, 34));
    f.n_glyphs = u16(maxp, 4);
    // loca has one entry more than there are glyphs, since the last glyph also needs an end. With
    // both sizes checked here, glyph() and advance_em() find their entries inside the tables.
    if (f.table("hmtx").size() < 4 * std::size_t(f.n_hmetrics) ||
        f.table("loca").size() < (f.long_loca ? 4 : 2) * (std::size_t(f.n_glyphs) + 1))
        return std::nullopt;
    f.hmtx = f.table("hmtx");
    f.used.assign(f.n_glyphs, 0);
    f.unicode.resize(f.n_glyphs);
    f.used[0] = 1;  // .notdef, which a character neither font has is drawn with
    return f;
}

// The glyphs a composite glyph is made of.
void add_components(const Face& f, unsigned g, std::vector<std::uint8_t>& keep, int depth) {
    const std::string_view d = f.glyph(g);
    // A contour count of 0 or more is a simple glyph, made of no others. Nesting deeper than the
    // limit is not followed.
    if (d.size() < 10 || s16(d, 0) >= 0 || depth > 8) return;
    std::size_t at = 10;
    for (;;) {
        if (at + 4 > d.size()) return;
        const unsigned flags = u16(d, at), part = u16(d, at + 2);
        // A record is flags and glyph id, then two offsets of one or two bytes each, then a scale
        // of 0, 2, 4 or 8 bytes. Flags 0x29, for instance, mean word offsets, one scale and more
        // to come: 4 + 4 + 2 = 10 bytes to the next record.
        at += 4 + ((flags & 1u) ? 4 : 2);
        if (flags & 8u)
            at += 2;
        else if (flags & 0x40u)
            at += 4;
        else if (flags & 0x80u)
            at += 8;
        // A part already kept is not entered again, which also stops glyphs that refer to each
        // other. Nothing is lost: it was entered when it was marked, or it is a drawn glyph that
        // subset_font's own loop visits.
        if (part < keep.size() && !keep[part]) {
            keep[part] = 1;
            add_components(f, part, keep, depth + 1);
        }
        // Bit 0x20 says that another component follows.
        if (!(flags & 0x20u)) return;
    }
}

// The sum TrueType uses for its tables: big-endian 32-bit words added modulo 2^32, the last one
// filled up with zeros. The bytes 01 02 03 04 05 give 0x01020304 + 0x05000000 = 0x06020304.
std::uint32_t table_sum(std::string_view t) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < t.size(); i += 4) {
        std::uint32_t w = 0;
        for (std::size_t k = 0; k < 4; ++k) w = (w << 8) | (i + k < t.size() ? std::uint8_t(t[i + k]) : 0u);
        sum += w;
    }
    return sum;
}

// The font with the glyphs drawn and their parts, every other glyph empty (ids kept).
std::string subset_font(const Face& f) {
    std::vector<std::uint8_t> keep = f.used;
    // Looks through `used`, not `keep`, as the parts of parts are found by add_components itself.
    for (unsigned g = 0; g < f.n_glyphs; ++g)
        if (f.used[g]) add_components(f, g, keep, 0);
    std::string glyf, loca;
    for (unsigned g = 0; g < f.n_glyphs; ++g) {
        // An entry is written for a dropped glyph too, equal to the next one, which makes it
        // empty. The ids therefore stay as they were, and so do the codes in the page contents and
        // the hmtx table copied whole.
        append_u32(loca, std::uint32_t(glyf.size()));
        if (!keep[g]) continue;
        glyf += f.glyph(g);
        while (glyf.size() % 4) glyf.push_back('\0');
    }
    // The end of the last glyph, the one entry beyond the glyph count.
    append_u32(loca, std::uint32_t(glyf.size()));
    std::string head(f.table("head"));
    head[8] = head[9] = head[10] = head[11] = '\0';  // checkSumAdjustment, set below
    // loca is rebuilt with 32-bit offsets whatever the source had, so head has to say so or
    // readers would halve the entries.
    head[50] = 0, head[51] = 1;                      // long offsets in loca
    std::map<std::string, std::string> out;          // by tag, sorted as the directory wants
    out["head"] = head;
    out["glyf"] = glyf;
    out["loca"] = loca;
    // The hinting tables are copied when present, as the kept outlines may carry instructions that
    // use them. Tables that map characters to glyphs are left out, because the PDF addresses
    // glyphs by id.
    for (const char* tag : {"hhea", "hmtx", "maxp", "cvt ", "fpgm", "prep"})
        if (const auto t = f.table(tag); !t.empty()) out[tag] = std::string(t);
    const unsigned n = unsigned(out.size());
    // The directory's search fields come from the largest power of two not above n. With 9 tables:
    // pow2 is 8 and log2 is 3, so the fields are 128, 3 and 144 - 128 = 16.
    unsigned pow2 = 1, log2 = 0;
    while (pow2 * 2 <= n) pow2 *= 2, ++log2;
    std::string font;
    append_u32(font, 0x00010000u);
    append_u16(font, n);
    append_u16(font, pow2 * 16);
    append_u16(font, log2);
    append_u16(font, n * 16 - pow2 * 16);
    // Table data begins after the 12-byte header and 16 bytes for each entry. The directory loop
    // and the data loop walk the same sorted map and round to 4 alike, which keeps the offsets
    // true.
    std::size_t offset = 12 + 16 * std::size_t(n);
    for (const auto& [tag, t] : out) {
        font += tag;
        append_u32(font, table_sum(t));
        append_u32(font, std::uint32_t(offset));
        append_u32(font, std::uint32_t(t.size()));
        offset += (t.size() + 3) / 4 * 4;
    }
    std::size_t head_at = 0;
    for (const auto& [tag, t] : out) {
        if (tag == "head") head_at = font.size();
        font += t;
        while (font.size() % 4) font.push_back('\0');
    }
    // The whole font must add up to 0xB1B0AFBA once the adjustment is in. The sum is therefore
    // taken with the field at zero, and the difference is written into head last, high byte first.
    const std::uint32_t adjust = 0xB1B0AFBAu - table_sum(font);
    for (int k = 0; k < 4; ++k) font[head_at + 8 + std::size_t(k)] = char(adjust >> (24 - 8 * k));
    return font;
}

// ---------------------------------------------------------------- 3. the fonts' objects

std::string utf16_hex(const std::u32string& text) {
    std::string s;
    for (char32_t c : text) {
        // Beyond the first 65536 code points UTF-16 needs two units. U+1F600 less 0x10000 is
        // 0xF600: its upper bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
        if (c >= 0x10000) {
            const char32_t v = c - 0x10000;
            put_hex4(s, unsigned(0xD800 + (v >> 10)));
            put_hex4(s, unsigned(0xDC00 + (v & 0x3FF)));
        } else {
            put_hex4(s, unsigned(c));
        }
    }
    return s.empty() ? "FFFD" : s;
}

// Maps glyph codes back to text, so that readers can search and copy. One glyph may stand for
// several characters, such as a ligature. Glyph 0 is left out because it has no text of its own.
std::string to_unicode_cmap(const Face& f) {
    std::vector<unsigned> mapped;
    for (unsigned g = 1; g < f.n_glyphs; ++g)
        if (f.used[g] && !f.unicode[g].empty()) mapped.push_back(g);
    std::string s =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << /Registry (Adobe) "
        "/Ordering (UCS) /Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // A bfchar block may hold at most 100 entries, so 250 glyphs go out as blocks of 100, 100 and
    // 50.
    for (std::size_t i = 0; i < mapped.size(); i += 100) {
        const std::size_t n = std::min<std::size_t>(100, mapped.size() - i);
        put_int(s, static_cast<long long>(n));
        s += " beginbfchar\n";
        for (std::size_t k = i; k < i + n; ++k) {
            s += '<';
            put_hex4(s, mapped[k]);
            s += "> <";
            s += utf16_hex(f.unicode[mapped[k]]);
            s += ">\n";
        }
        s += "endbfchar\n";
    }
    s += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return s;
}

// A tag of six capitals from the glyphs kept, which names a subset apart from another's.
std::string subset_tag(const Face& f) {
    // An FNV-1a style hash over the ids of the glyphs drawn, then six base-26 digits of it. It
    // depends on nothing else, so the same drawing gives the same tag on each run.
    std::uint32_t h = 2166136261u;
    for (unsigned g = 0; g < f.n_glyphs; ++g)
        if (f.used[g]) h = (h ^ g) * 16777619u;
    std::string t;
    for (int k = 0; k < 6; ++k, h /= 26) t.push_back(char('A' + h % 26));
    return t;
}

// The Type 0 font and everything under it; returns the font's object.
int write_font(Objects& o, const Face& f) {
    // All five numbers are reserved first, as the objects refer to ones written after them.
    const int type0 = o.reserve(), cid = o.reserve(), descriptor = o.reserve(), file = o.reserve(),
              unicode = o.reserve();
    const std::string name = subset_tag(f) + "+" + f.family;
    // Font descriptors measure in thousandths of the font size: 1024 units in a font of 2048 per
    // em become 500.
    const auto em = [&](double v) { return v * 1000.0 / double(f.units_per_em); };
    std::string s = "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [" +
                    ref(cid) + "] /ToUnicode " + ref(unicode) + " >>";
    o.object(type0, s);
    s = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
        ref(descriptor) + " /CIDToGIDMap /Identity /DW 0 /W [";
    // Under Identity-H and the identity glyph map, a code in the page contents is the glyph id
    // itself, so widths are listed by id. Text marks each glyph it shows as used, so none of them
    // falls back to the default width of 0.
    for (unsigned g = 0; g < f.n_glyphs; ++g) {
        if (!f.used[g]) continue;
        s += ' ';
        put_int(s, g);
        s += " [";
        put_number(s, f.advance_em(g) * 1000.0);
        s += ']';
    }
    s += "] >>";
    o.object(cid, s);
    s = "<< /Type /FontDescriptor /FontName /" + name + " /Flags 32 /FontBBox [";
    for (int k = 0; k < 4; ++k) {
        put_number(s, em(f.bbox[std::size_t(k)]));
        s += k < 3 ? " " : "";
    }
    s += "] /ItalicAngle 0 /Ascent ";
    put_number(s, em(f.ascent));
    s += " /Descent ";
    put_number(s, em(f.descent));
    s += " /CapHeight ";
    put_number(s, em(f.ascent));
    s += " /StemV 80 /FontFile2 " + ref(file) + " >>";
    o.object(descriptor, s);
    const std::string font = subset_font(f);
    // /Length1 is the font's size before deflating, which /Length does not tell.
    std::string length1 = " /Length1 ";
    put_int(length1, static_cast<long long>(font.size()));
    o.stream(file, font, length1);
    o.stream(unicode, to_unicode_cmap(f));
    return type0;
}

}  // namespace

// ---------------------------------------------------------------- 4. pages, paths and texts

// What the page's graphics state holds, as far as the content written so far set it.
struct PaintState {
    // colours unknown (-1) at the page's start
    std::array<int, 3> fill{-1, -1, -1}, stroke{-1, -1, -1};
    // -1 stands for not yet set, so the first positive width is written even when it equals PDF's
    // own default.
    double width = -1.0;
    // the rest at the page's defaults
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double miter_limit = 10.0;
    std::vector<double> dash;
    double dash_offset = 0.0;
    int opacity = -1;  // the ExtGState in use; -1 opaque
};

// The state of a document being written. `content` is kept apart from the bytes in `o`, so that an
// image object can be written while a page is still open. `saved` has one entry for each q not yet
// closed by Q, and the indices in `opacities` and `images` are the numbers in the names /G and /I.
struct VectorPdfImpl {
    Objects o;
    std::vector<Face> faces;  // by BuiltinFont
    int catalog = 0, pages = 0, resources = 0;
    std::vector<int> page_objects;
    bool in_page = false;
    std::string content;  // of the page
    PaintState state;
    std::vector<PaintState> saved;                 // at each open clip
    std::vector<std::array<double, 2>> opacities;  // by ExtGState: fill, stroke
    std::vector<int> images;                       // by image resource: its object
};

// These are defaulted here, where VectorPdfImpl is complete, because the pointer filled by
// open_vector_pdf needs the whole type to destroy it.
VectorPdf::VectorPdf() = default;
VectorPdf::VectorPdf(VectorPdf&&) noexcept = default;
VectorPdf& VectorPdf::operator=(VectorPdf&&) noexcept = default;
VectorPdf::~VectorPdf() = default;

namespace {

// Writes the open page's contents; without one it does nothing, so both the next page and the
// finish can call it freely.
void end_page(VectorPdfImpl& d) {
    if (!d.in_page) return;
    // Clips the caller left open are closed, since q and Q must balance within a page.
    for (; !d.saved.empty(); d.saved.pop_back()) d.content += "Q\n";
    // vector_pdf_page reserves the page and its contents one after the other, so the contents'
    // number is the page's plus one.
    d.o.stream(d.page_objects.back() + 1, d.content);
    d.content.clear();
    d.in_page = false;
}

// `now` has to be the colour in d.state that belongs to `op`: fill with rg, stroke with RG.
// Components go from 0..255 to 0..1, so 128 is written as 0.501961.
void set_colour(VectorPdfImpl& d, std::array<int, 3>& now, Rgb c, const char* op) {
    const std::array<int, 3> want{c.r, c.g, c.b};
    if (now == want) return;
    now = want;
    for (int v : want) {
        put_number(d.content, v / 255.0);
        d.content += ' ';
    }
    d.content += op;
    d.content += '\n';
}

void set_width(VectorPdfImpl& d, double width) {
    if (width == d.state.width) return;
    d.state.width = width;
    put_number(d.content, width);
    d.content += " w\n";
}

// A value that is not finite counts as opaque; the others are held to 0..1, the range PDF allows.
// With NaN gone, equal pairs also compare equal in set_opacity.
double opacity_of(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 1.0; }

// Opacity has no operator of its own in PDF: it is set through a named state, one for each
// distinct pair of fill and stroke. The pairs are only collected here, and finish_vector_pdf
// writes them into the resources under the same indices.
void set_opacity(VectorPdfImpl& d, double fill, double stroke) {
    int want = -1;
    if (fill < 1.0 || stroke < 1.0) {
        const std::array<double, 2> pair{fill, stroke};
        const auto at = std::ranges::find(d.opacities, pair);
        want = int(at - d.opacities.begin());
        if (at == d.opacities.end()) d.opacities.push_back(pair);
    }
    // A page that has used no transparency is at -1 already and leaves here, so plain drawings
    // carry no such state at all.
    if (want == d.state.opacity) return;
    // back to opaque through a state of full opacity
    if (want < 0) {
        const std::array<double, 2> opaque{1.0, 1.0};
        const auto at = std::ranges::find(d.opacities, opaque);
        want = int(at - d.opacities.begin());
        if (at == d.opacities.end()) d.opacities.push_back(opaque);
        if (want == d.state.opacity) return;
    }
    d.state.opacity = want;
    d.content += "/G";
    put_int(d.content, want);
    d.content += " gs\n";
}

// The stroke's cap, join, mitre limit and dashes, where they differ from the state's.
void set_line(VectorPdfImpl& d, const PdfPaint& p) {
    PaintState& st = d.state;
    std::string& c = d.content;
    if (p.cap != st.cap) {
        st.cap = p.cap;
        // The enum's number is the operand itself, so LineCap must keep PDF's order of 0 butt, 1
        // round, 2 square; LineJoin likewise has 0 miter, 1 round, 2 bevel.
        put_int(c, int(p.cap));
        c += " J\n";
    }
    if (p.join != st.join) {
        st.join = p.join;
        put_int(c, int(p.join));
        c += " j\n";
    }
    // PDF wants a limit of at least 1. It matters for mitred joins only, so with another join the
    // old limit stays in the state until a mitred stroke needs a different one.
    const double miter = std::isfinite(p.miter_limit) ? std::max(p.miter_limit, 1.0) : 10.0;
    if (p.join == LineJoin::Miter && miter != st.miter_limit) {
        st.miter_limit = miter;
        put_number(c, miter);
        c += " M\n";
    }
    // dashes all finite and not negative, not all zero; an odd list goes round twice
    std::vector<double> dash;
    bool any = false, sound = true;
    for (double v : p.dash) {
        sound = sound && std::isfinite(v) && v >= 0.0;
        any = any || v > 0.0;
    }
    // A list that fails the test leaves `dash` empty, which is written as "[] 0 d", a solid line.
    // An odd list such as 5 2 1 becomes 5 2 1 5 2 1, with dashes and gaps trading places the
    // second time.
    if (sound && any) {
        dash = p.dash;
        if (dash.size() % 2) dash.insert(dash.end(), p.dash.begin(), p.dash.end());
    }
    const double offset = dash.empty() || !std::isfinite(p.dash_offset) ? 0.0 : p.dash_offset;
    if (dash != st.dash || offset != st.dash_offset) {
        st.dash = dash;
        st.dash_offset = offset;
        c += '[';
        for (std::size_t k = 0; k < dash.size(); ++k) {
            if (k) c += ' ';
            put_number(c, dash[k], 3);
        }
        c += "] ";
        put_number(c, offset, 3);
        c += " d\n";
    }
}

void put_point(std::string& c, const std::array<double, 2>& q, const char* op) {
    // a thousandth of a point: a third of a micrometre of paper
    put_number(c, q[0], 3);
    c += ' ';
    put_number(c, q[1], 3);
    c += op;
}

// The painting operator of a path, after its pieces.
void put_paint(std::string& c, bool fill, bool stroke, bool even_odd) {
    c += fill && stroke ? (even_odd ? "B*\n" : "B\n") : fill ? (even_odd ? "f*\n" : "f\n") : "S\n";
}

}  // namespace

fea::Result<VectorPdf> open_vector_pdf(const PdfFonts&) {
    VectorPdf doc;
    doc.impl = std::make_unique<VectorPdfImpl>();
    VectorPdfImpl& d = *doc.impl;
    // The order matters: vector_pdf_text takes index 0 for Sans and 1 for Mono, and the same
    // indices become /F0 and /F1.
    for (BuiltinFont f : {BuiltinFont::Sans, BuiltinFont::Mono}) {
        auto face = parse_face(builtin_font_bytes(f), builtin_font_family(f));
        if (!face) return fea::fail("font");
        d.faces.push_back(std::move(*face));
    }
    // Reserved now because pages refer to them, but written at the finish, when the pages, fonts,
    // opacities and images are all known.
    d.catalog = d.o.reserve();
    d.pages = d.o.reserve();
    d.resources = d.o.reserve();
    return doc;
}

void vector_pdf_page(VectorPdf& doc, double width, double height) {
    VectorPdfImpl& d = *doc.impl;
    end_page(d);
    // Keep these two together: end_page finds the contents at the page's number plus one.
    const int page = d.o.reserve(), content = d.o.reserve();
    std::string s = "<< /Type /Page /Parent " + ref(d.pages) + " /MediaBox [0 0 ";
    put_number(s, width);
    s += ' ';
    put_number(s, height);
    s += "] /Resources " + ref(d.resources) + " /Contents " + ref(content) + " >>";
    d.o.object(page, s);
    d.page_objects.push_back(page);
    d.in_page = true;
    // y downwards, as the callers' points
    d.content = "1 0 0 -1 0 ";
    put_number(d.content, height);
    d.content += " cm\n";
    // A new page starts from PDF's defaults, so nothing remembered from the last one may suppress
    // an operator here.
    d.state = PaintState{};
}

void vector_pdf_paths(VectorPdf& doc, const PdfPathBatch& batch, std::optional<Rgb> fill, std::optional<Rgb> stroke,
                      double stroke_width) {
    VectorPdfImpl& d = *doc.impl;
    if (!d.in_page || (!fill && !stroke)) return;
    const auto& pts = batch.points;
    std::string& c = d.content;
    // PDF allows no state operators between a path and its painting, so the paint goes first,
    // before it is known whether any subpath is fit to draw. The mark and the copied state let
    // both be undone together.
    const std::size_t mark = c.size();
    const PaintState before = d.state;
    set_opacity(d, 1.0, 1.0);
    if (fill) set_colour(d, d.state.fill, *fill, "rg");
    if (stroke) {
        set_colour(d, d.state.stroke, *stroke, "RG");
        set_width(d, stroke_width);
        // Default paint puts back the caps, joins and dashes that an earlier shape may have
        // changed.
        set_line(d, PdfPaint{});
    }
    bool any = false;
    for (std::size_t k = 0; k < batch.starts.size(); ++k) {
        // A subpath ends where the next one starts, the last at the end of the points: starts 0
        // and 4 with 10 points give 0 to 4 and 4 to 10. Ranges of fewer than two points are
        // skipped.
        const std::size_t b = batch.starts[k], e = k + 1 < batch.starts.size() ? batch.starts[k + 1] : pts.size();
        if (e > pts.size() || e < b + 2) continue;
        bool finite = true;
        for (std::size_t i = b; i < e && finite; ++i) finite = std::isfinite(pts[i][0]) && std::isfinite(pts[i][1]);
        if (!finite) continue;
        for (std::size_t i = b; i < e; ++i) put_point(c, pts[i], i == b ? " m\n" : " l\n");
        if (k < batch.closed.size() && batch.closed[k]) c += "h\n";
        any = true;
    }
    if (!any) {
        c.resize(mark);  // the paint set above stays as it was
        d.state = before;
        return;
    }
    // One operator paints all the subpaths together, so overlapping ones share a single nonzero
    // winding count.
    put_paint(c, bool(fill), bool(stroke), false);
}

void vector_pdf_shapes(VectorPdf& doc, const PdfShapes& shapes, const PdfPaint& paint) {
    VectorPdfImpl& d = *doc.impl;
    const double fill_opacity = opacity_of(paint.fill_opacity), stroke_opacity = opacity_of(paint.stroke_opacity);
    const bool fill = paint.fill && fill_opacity > 0.0;
    // A paint that could not be seen counts as absent, so it writes no colour or line operators.
    const bool stroke = paint.stroke && stroke_opacity > 0.0 && std::isfinite(paint.width) && paint.width > 0.0;
    if (!d.in_page || (!fill && !stroke)) return;
    // the points each op takes, and whether they are all there
    std::size_t need = 0;
    // M and L take one point, C three and Z none, so "MLCZ" needs 5. When the count differs from
    // the points given, nothing is drawn.
    for (char op : shapes.ops) need += op == 'C' ? 3 : op == 'Z' ? 0 : 1;
    if (need != shapes.points.size()) return;
    std::string& c = d.content;
    const std::size_t mark = c.size();
    const PaintState before = d.state;
    set_opacity(d, fill ? fill_opacity : 1.0, stroke ? stroke_opacity : 1.0);
    if (fill) set_colour(d, d.state.fill, *paint.fill, "rg");
    if (stroke) {
        set_colour(d, d.state.stroke, *paint.stroke, "RG");
        set_width(d, paint.width);
        set_line(d, paint);
    }
    const auto& pts = shapes.points;
    bool any = false;
    std::size_t op = 0, at = 0;
    while (op < shapes.ops.size()) {
        // one subpath: from its 'M' to the next
        std::size_t end_op = op + 1, end_at = at + 1;
        while (end_op < shapes.ops.size() && shapes.ops[end_op] != 'M') {
            end_at += shapes.ops[end_op] == 'C' ? 3 : shapes.ops[end_op] == 'Z' ? 0 : 1;
            ++end_op;
        }
        // A move with nothing after it draws nothing and is dropped. A subpath with a coordinate
        // that is not finite is dropped whole, while the others are still drawn.
        bool sound = shapes.ops[op] == 'M' && end_op > op + 1;
        for (std::size_t i = at; i < end_at && sound; ++i) sound = std::isfinite(pts[i][0]) && std::isfinite(pts[i][1]);
        if (sound) {
            std::size_t i = at;
            for (std::size_t k = op; k < end_op; ++k) {
                switch (shapes.ops[k]) {
                    case 'M':
                        put_point(c, pts[i++], " m\n");
                        break;
                    case 'L':
                        put_point(c, pts[i++], " l\n");
                        break;
                    case 'C':
                        put_point(c, pts[i++], " ");
                        put_point(c, pts[i++], " ");
                        put_point(c, pts[i++], " c\n");
                        break;
                    default:
                        c += "h\n";
                        break;
                }
            }
            any = true;
        }
        op = end_op;
        at = end_at;
    }
    if (!any) {
        // Cutting the text without restoring the state would make later calls believe that the
        // removed operators were in force.
        c.resize(mark);
        d.state = before;
        return;
    }
    put_paint(c, fill, stroke, paint.even_odd);
}

// Shows glyphs by id at given origins, which must number at least as many as the glyphs, and
// records each glyph's use and text for the font objects written at the end.
void vector_pdf_text(VectorPdf& doc, const PdfTextBatch& batch) {
    VectorPdfImpl& d = *doc.impl;
    if (!d.in_page || batch.glyphs.empty() || !std::isfinite(batch.size) || !std::isfinite(batch.degrees)) return;
    Face& face = d.faces[batch.font == BuiltinFont::Sans ? 0 : 1];
    std::string& c = d.content;
    set_opacity(d, 1.0, 1.0);
    c += "BT\n/F";
    put_int(c, batch.font == BuiltinFont::Sans ? 0 : 1);
    c += ' ';
    put_number(c, batch.size);
    c += " Tf\n";
    set_colour(d, d.state.fill, batch.colour, "rg");
    // along the baseline and across it, on the page whose y runs down
    const double r = batch.degrees * 3.14159265358979323846 / 180.0, ux = std::cos(r), uy = -std::sin(r);
    // a run of glyphs each at the end of the one before is one show; another starts a new one
    double next_x = NAN, next_y = NAN;
    bool open = false;
    std::size_t byte = 0;
    for (std::size_t k = 0; k < batch.glyphs.size(); ++k) {
        // An id beyond the font's count is shown as glyph 0, the missing-glyph box.
        const unsigned g = batch.glyphs[k] < face.n_glyphs ? unsigned(batch.glyphs[k]) : 0u;
        const double x = batch.origins[k][0], y = batch.origins[k][1];
        // the glyph's text, for readers: its UTF-8 cluster
        const std::size_t bytes = k < batch.cluster_bytes.size() ? std::size_t(std::max(0, batch.cluster_bytes[k])) : 0;
        // The first text found for a glyph stays. One drawn first with an empty cluster, such as
        // the second glyph of a pair, can still receive its text later. Glyph 0 gets none, as it
        // stands for many characters.
        if (!face.used[g] || (face.unicode[g].empty() && g != 0)) {
            face.used[g] = 1;
            std::u32string text;
            for (std::size_t at = byte; at < std::min(byte + bytes, batch.utf8.size());) {
                const Utf8Char ch = next_utf8_char(batch.utf8, at);
                text.push_back(ch.c);
                at += ch.bytes;
            }
            if (g != 0) face.unicode[g] = text;
        }
        // Advanced before the origin is checked, so that a skipped glyph does not shift the text
        // of those after it.
        byte += bytes;
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        if (!open || std::abs(x - next_x) > 1e-6 || std::abs(y - next_y) > 1e-6) {
            if (open) c += "> Tj\n";
            // The text matrix. At 0 degrees it is 1 0 0 -1 x y, whose -1 undoes the page's flip
            // and keeps the glyphs upright; at 90 degrees the baseline runs up the page.
            for (double v : {ux, uy, uy, -ux, x, y}) {
                put_number(c, v);
                c += ' ';
            }
            c += "Tm <";
            open = true;
        }
        put_hex4(c, g);
        // Where a reader will place the next glyph, from the same advance as the font's /W entry.
        // At size 10 with advance 0.6, a glyph at x = 100 puts the next at 106: an origin there
        // extends the string, while 108 closes it and writes a new matrix.
        const double advance = face.advance_em(g) * batch.size;
        next_x = x + advance * ux;
        next_y = y + advance * uy;
    }
    if (open) c += "> Tj\n";
    c += "ET\n";
}

void vector_pdf_begin_clip(VectorPdf& doc, double x, double y, double w, double h) {
    VectorPdfImpl& d = *doc.impl;
    if (!d.in_page) return;
    // The state is saved beside the q, before the rectangle is looked at, so a rectangle that is
    // not finite clips nothing but still pairs with its vector_pdf_end_clip.
    d.saved.push_back(d.state);
    d.content += "q\n";
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return;
    put_point(d.content, {x, y}, " ");
    // W takes the rectangle as the clip and n ends the path without painting it. A negative width
    // or height becomes 0.
    put_point(d.content, {std::max(w, 0.0), std::max(h, 0.0)}, " re W n\n");
}

void vector_pdf_end_clip(VectorPdf& doc) {
    VectorPdfImpl& d = *doc.impl;
    if (!d.in_page || d.saved.empty()) return;
    d.content += "Q\n";
    // Q brings back the colours, line and opacity of the matching q, so the record must go back
    // too, or needed operators would be left out. A call without an open clip is ignored.
    d.state = std::move(d.saved.back());
    d.saved.pop_back();
}

namespace {

struct PngReader {
    std::string_view bytes;
    std::size_t at = 0;
};

// cairo's read callback: it delivers the whole length asked for or reports an error, and moves
// `at` only on success, so `at` stays within the bytes.
cairo_status_t read_png(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    if (r->bytes.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
    std::copy_n(r->bytes.data() + r->at, length, data);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// The picture's image object (and its mask, when any pixel is not opaque); 0 when the bytes
// do not read as a PNG.
int write_image(Objects& o, std::string_view png) {
    PngReader reader{png};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(read_png, &reader);
    // Each way out passes through here, so the surface is released once on failure as well as on
    // success.
    const auto done = [&](int n) {
        cairo_surface_destroy(image);
        return n;
    };
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) return done(0);
    cairo_surface_flush(image);
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const cairo_format_t format = cairo_image_surface_get_format(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    // The loop below reads 32-bit pixels with 8 bits a channel, so any other format is refused.
    if (!data || w <= 0 || h <= 0 || (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) return done(0);
    std::string rgb, alpha;
    rgb.reserve(3 * std::size_t(w) * std::size_t(h));
    alpha.reserve(std::size_t(w) * std::size_t(h));
    bool opaque = true;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < w; ++x) {
            // premultiplied native ARGB to straight RGB and alpha
            const std::uint32_t v = row[x];
            // The top byte of RGB24 is undefined in cairo, so it must not be taken for alpha.
            const unsigned a = format == CAIRO_FORMAT_RGB24 ? 255u : v >> 24;
            for (int k = 0; k < 3; ++k) {
                const unsigned p = v >> (16 - 8 * k) & 0xFF;
                // cairo stores colours multiplied by alpha, while the PDF mask is applied to plain
                // ones, so this divides with rounding: p = 64 at alpha 128 gives (16320 + 64) /
                // 128 = 128. Alpha 0 has no colour to recover and gives 0.
                rgb += char(a == 0 ? 0 : a == 255 ? p : std::min(255u, (p * 255 + a / 2) / a));
            }
            alpha += char(a);
            opaque = opaque && a == 255;
        }
    }
    // Numbers are reserved only after the picture has been read, so a failed one leaves no object
    // unwritten. The mask, a grey image of the same size, exists only if some pixel is not opaque.
    const int n = o.reserve(), mask = opaque ? 0 : o.reserve();
    std::string dict = " /Type /XObject /Subtype /Image /Width ";
    put_int(dict, w);
    dict += " /Height ";
    put_int(dict, h);
    const std::string common = dict;
    dict += " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Interpolate true";
    if (mask) dict += " /SMask " + ref(mask);
    o.stream(n, rgb, dict);
    if (mask) o.stream(mask, alpha, common + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Interpolate true");
    return done(n);
}

}  // namespace

// Each call writes its own image object, even for bytes drawn before. False means that nothing was
// added to the page.
bool vector_pdf_png(VectorPdf& doc, std::string_view png, double x, double y, double w, double h) {
    VectorPdfImpl& d = *doc.impl;
    if (!d.in_page || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) || !(w > 0.0) ||
        !(h > 0.0))
        return false;
    const int image = write_image(d.o, png);
    if (!image) return false;
    d.images.push_back(image);
    std::string& c = d.content;
    c += "q\n";
    // the image's rows run down from its top
    for (double v : {w, 0.0, 0.0, -h, x, y + h}) {
        put_number(c, v);
        c += ' ';
    }
    c += "cm\n/I";
    put_int(c, static_cast<long long>(d.images.size() - 1));
    c += " Do\nQ\n";
    return true;
}

// ---------------------------------------------------------------- 5. the document's end

fea::Result<std::string> finish_vector_pdf(VectorPdf& doc) {
    VectorPdfImpl& d = *doc.impl;
    // A PDF needs a page, so an empty document gets a blank one of A4 size in points.
    if (d.page_objects.empty()) vector_pdf_page(doc, 595.28, 841.89);
    end_page(d);
    Objects& o = d.o;
    std::string s = "<< /Font <<";
    for (std::size_t k = 0; k < d.faces.size(); ++k) {
        // Written only now, as the subset, widths and text map depend on the glyphs of all pages.
        const int font = write_font(o, d.faces[k]);
        s += " /F";
        put_int(s, static_cast<long long>(k));
        s += ' ' + ref(font);
    }
    s += " >>";
    if (!d.opacities.empty()) {
        s += " /ExtGState <<";
        for (std::size_t k = 0; k < d.opacities.size(); ++k) {
            s += " /G";
            put_int(s, static_cast<long long>(k));
            s += " << /ca ";
            put_number(s, d.opacities[k][0], 4);
            s += " /CA ";
            put_number(s, d.opacities[k][1], 4);
            s += " >>";
        }
        s += " >>";
    }
    if (!d.images.empty()) {
        s += " /XObject <<";
        for (std::size_t k = 0; k < d.images.size(); ++k) {
            s += " /I";
            put_int(s, static_cast<long long>(k));
            s += ' ' + ref(d.images[k]);
        }
        s += " >>";
    }
    s += " >>";
    // One resources object serves all the pages, which named it before it was written.
    o.object(d.resources, s);
    s = "<< /Type /Pages /Kids [";
    for (int p : d.page_objects) s += ref(p) + ' ';
    s += "] /Count ";
    put_int(s, static_cast<long long>(d.page_objects.size()));
    s += " >>";
    o.object(d.pages, s);
    o.object(d.catalog, "<< /Type /Catalog /Pages " + ref(d.pages) + " >>");
    const int info = o.reserve();
    o.object(info, "<< /Producer (Tavik) >>");
    // Taken after the last object; startxref sends readers to this byte.
    const std::size_t xref = o.bytes.size();
    o.bytes += "xref\n0 ";
    // The count includes the free entry 0, so it is the highest object number plus one, which is
    // also what /Size wants.
    put_int(o.bytes, static_cast<long long>(o.at.size()));
    o.bytes += "\n0000000000 65535 f \n";
    for (std::size_t n = 1; n < o.at.size(); ++n) {
        std::string offset;
        put_int(offset, static_cast<long long>(o.at[n]));
        // Entries must be exactly 20 bytes, as readers find them by multiplication: ten digits of
        // offset, five of generation, the letter, and a two-byte line end made of a space and a
        // newline. Offset 15 becomes 0000000015.
        o.bytes.append(10 - std::min<std::size_t>(10, offset.size()), '0');
        o.bytes += offset + " 00000 n \n";
    }
    o.bytes += "trailer\n<< /Size ";
    put_int(o.bytes, static_cast<long long>(o.at.size()));
    o.bytes += " /Root " + ref(d.catalog) + " /Info " + ref(info) + " >>\nstartxref\n";
    put_int(o.bytes, static_cast<long long>(xref));
    o.bytes += "\n%%EOF\n";
    // The bytes are moved out, so the document is spent after this call and cannot be drawn on or
    // finished again.
    return std::move(o.bytes);
}

}  // namespace tavik
