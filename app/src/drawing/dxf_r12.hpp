// A minimal DXF release 12 (AC1009) writer: header in millimetres with the Windows-1252 code
// page, the layer table, and LINE, CIRCLE, centred and left TEXT and rectangle entities appended to one
// text. Coordinates with two decimals, text heights with one; the caller closes the file.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavik {

struct R12Layer {
    std::string name;
    int colour = 7;  // ACI
};

// Header, layer table and the opening of the ENTITIES section.
void dxf_r12_header(std::string& out, const std::vector<R12Layer>& layers);
void dxf_r12_line(std::string& out, std::string_view layer, double x1, double y1, double x2, double y2);
void dxf_r12_circle(std::string& out, std::string_view layer, double x, double y, double radius);
// The outline of an axis-aligned rectangle centred at (x, y): bottom, right, top, left edges.
void dxf_r12_rect(std::string& out, std::string_view layer, double x, double y, double width, double height);
// One text centred on (x, y); control characters become blanks, so a label stays on one line.
void dxf_r12_text(std::string& out, std::string_view layer, double x, double y, double height, std::string_view text);
// One text whose insertion point (x, y) is its left end on the base line; control characters
// become blanks.
void dxf_r12_left_text(std::string& out, std::string_view layer, double x, double y, double height,
                       std::string_view text);
// Closes the ENTITIES section and the file.
void dxf_r12_end(std::string& out);

// UTF-8 text in Windows-1252, "?" for a character outside it, control characters as blanks.
std::string to_windows_1252(std::string_view utf8);

}  // namespace tavik
