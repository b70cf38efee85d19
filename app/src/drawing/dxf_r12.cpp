/*
 * Builds a DXF drawing as text by appending pairs of lines, a group code and then its value, to a
 * string the caller owns. The header must come first, since it leaves the ENTITIES section open;
 * the shapes and texts then go in any order, and the end call comes last. No state is kept between
 * calls, so nothing checks this order. Layer names and texts pass through one conversion to
 * single-byte characters, while coordinates pass through one number writer.
 */
#include "drawing/dxf_r12.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "drawing/utf8.hpp"

#include <array>
#include <cmath>

namespace tavik {

namespace {

// Windows-1252 bytes 0x80–0x9F and the characters they stand for (0 where undefined).
constexpr std::array<char16_t, 32> k_high{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                          0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char to_1252(char32_t cp) {
    if (cp < 0x20) return ' ';
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return char(cp);
    // The table index is the byte's offset from 0x80: U+2013 stands at index 22 and becomes 0x96.
    // Code points 0x80 to 0x9F are not in the table, so they end as "?".
    for (std::size_t k = 0; k < k_high.size(); ++k)
        if (k_high[k] != 0 && k_high[k] == cp) return char(0x80 + k);
    return '?';
}

void group(std::string& out, std::string_view code, std::string_view value) {
    out += code;
    out += '\n';
    out += value;
    out += '\n';
}

void number(std::string& out, std::string_view code, double v, int decimals) {
    out += code;
    out += '\n';
    // NaN or infinity would be written as text that is no number, so it becomes 0 and the pair
    // stays readable.
    append_fixed(out, std::isfinite(v) ? v : 0.0, decimals);
    out += '\n';
}

void entity(std::string& out, std::string_view type, std::string_view layer) {
    // Code 0 starts a new entity and thereby ends the one before it; no closing pair is needed.
    group(out, "0", type);
    group(out, "8", to_windows_1252(layer));
}

}  // namespace

std::string to_windows_1252(std::string_view raw) {
    const std::string utf8 = clean_control_chars(raw);  // a value is one line
    std::string out;
    // Each code point gives one byte, so the input's length is enough room.
    out.reserve(utf8.size());
    // The loop has no step of its own: next_code_point moves i forward.
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = next_code_point(utf8, i);
        out += cp == k_bad_utf8 ? '?' : to_1252(cp);
    }
    return out;
}

void dxf_r12_header(std::string& out, const std::vector<R12Layer>& layers) {
    group(out, "0", "SECTION");
    group(out, "2", "HEADER");
    group(out, "9", "$ACADVER");
    group(out, "1", "AC1009");
    group(out, "9", "$DWGCODEPAGE");  // the texts below are in this code page
    group(out, "3", "ANSI_1252");
    group(out, "9", "$INSUNITS");
    group(out, "70", "4");
    group(out, "0", "ENDSEC");
    group(out, "0", "SECTION");
    group(out, "2", "TABLES");
    group(out, "0", "TABLE");
    group(out, "2", "LAYER");
    group(out, "70", std::to_string(layers.size()));
    for (const R12Layer& l : layers) {
        group(out, "0", "LAYER");
        // Converted just as in entity(), so that an entity's layer name matches its entry here.
        group(out, "2", to_windows_1252(l.name));
        group(out, "70", "0");
        group(out, "62", std::to_string(l.colour));
        group(out, "6", "CONTINUOUS");
    }
    group(out, "0", "ENDTAB");
    group(out, "0", "ENDSEC");
    group(out, "0", "SECTION");
    group(out, "2", "ENTITIES");
}

void dxf_r12_line(std::string& out, std::string_view layer, double x1, double y1, double x2, double y2) {
    entity(out, "LINE", layer);
    number(out, "10", x1, 2);
    number(out, "20", y1, 2);
    group(out, "30", "0");
    number(out, "11", x2, 2);
    number(out, "21", y2, 2);
    group(out, "31", "0");
}

void dxf_r12_circle(std::string& out, std::string_view layer, double x, double y, double radius) {
    entity(out, "CIRCLE", layer);
    number(out, "10", x, 2);
    number(out, "20", y, 2);
    group(out, "30", "0");
    number(out, "40", radius, 2);
}

void dxf_r12_rect(std::string& out, std::string_view layer, double x, double y, double width, double height) {
    const double x0 = x - width / 2, x1 = x + width / 2, y0 = y - height / 2, y1 = y + height / 2;
    // Each edge starts where the last one ended: 200 x 100 at (0, 0) runs from (-100, -50) round
    // to the same corner.
    dxf_r12_line(out, layer, x0, y0, x1, y0);
    dxf_r12_line(out, layer, x1, y0, x1, y1);
    dxf_r12_line(out, layer, x1, y1, x0, y1);
    dxf_r12_line(out, layer, x0, y1, x0, y0);
}

void dxf_r12_left_text(std::string& out, std::string_view layer, double x, double y, double height,
                       std::string_view text) {
    entity(out, "TEXT", layer);
    number(out, "10", x, 2);
    number(out, "20", y, 2);
    group(out, "30", "0");
    number(out, "40", height, 1);
    group(out, "1", to_windows_1252(text));
}

void dxf_r12_text(std::string& out, std::string_view layer, double x, double y, double height, std::string_view text) {
    dxf_r12_left_text(out, layer, x, y, height, text);
    // These pairs still belong to the TEXT entity just appended, so nothing may be written in
    // between. 72 = 1 centres it horizontally and 73 = 2 vertically; with these set, readers place
    // the text by the point in 11 and 21.
    group(out, "72", "1");
    group(out, "73", "2");
    number(out, "11", x, 2);
    number(out, "21", y, 2);
    group(out, "31", "0");
}

void dxf_r12_end(std::string& out) {
    group(out, "0", "ENDSEC");
    group(out, "0", "EOF");
}

}  // namespace tavik
