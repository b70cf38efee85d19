// The DXF AC1015 text of a drawing document: header, classes, tables (23 layers, six linetypes,
// two text styles, the dimension styles, block records), blocks, entities (model space and the
// first layout's viewports), objects with the layouts' plot settings; and the group encoding its
// entities share. The file is pure ASCII: other characters go out as "\U+XXXX", reals with six
// decimals through base/format.hpp, never through the C locale.
#pragma once

#include "drawing/cad.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavik {

struct DxfWriter {
    std::string out;                // the text being written
    std::uint32_t next_handle = 0;  // the last handle issued
    std::string scratch;            // reused for escaped texts
};

// One group: the code right-aligned in three characters, then the value; control characters
// become blanks, characters above U+007F "\U+XXXX" escapes, above U+FFFF (and bad UTF-8) "?".
void dxf_group(DxfWriter& w, int code, std::string_view value);
// A real with six decimals; a non-finite one as 0.000000.
void dxf_real(DxfWriter& w, int code, double value);
void dxf_int(DxfWriter& w, int code, long long value);
// Upper-case hexadecimal without leading zeros.
void dxf_handle(DxfWriter& w, int code, std::uint32_t handle);
std::uint32_t dxf_new_handle(DxfWriter& w);

void dxf_table_head(DxfWriter& w, std::string_view name, std::uint32_t handle, std::size_t count);
void dxf_write_dictionary(DxfWriter& w, std::uint32_t handle, std::uint32_t owner,
                          const std::vector<std::pair<std::string, std::uint32_t>>& entries);
void dxf_write_block_begin(DxfWriter& w, std::uint32_t owner, std::string_view name, int flags, bool paper_space);
void dxf_write_block_end(DxfWriter& w, std::uint32_t owner, bool paper_space);
void dxf_write_layout(DxfWriter& w, std::uint32_t handle, std::string_view name, int tab_order, double paper_width,
                      double paper_height, std::uint32_t block_record, std::uint32_t viewport, bool model);

// Entity texts: line feeds become blanks, carriage returns go, °, ± and the diameter signs
// become %%d, %%p and %%c.
std::string dxf_escape_symbols(std::string_view text);
// 0 type, 5 a new handle, 330 owner, 100 AcDbEntity, 67 in paper space, 8 layer: the start of
// every entity, ATTRIB, SEQEND, BLOCK and ENDBLK. Returns the handle it issued.
std::uint32_t dxf_entity_head(DxfWriter& w, std::string_view type, std::uint32_t owner, std::string_view layer,
                              bool paper_space);
// The groups every entity starts with: the head, then its colour and linetype scale when set.
std::uint32_t dxf_entity_common(DxfWriter& w, std::string_view type, std::uint32_t owner, const CadEntity& e,
                                bool paper_space);
// The text groups of TEXT, ATTRIB and ATTDEF.
void dxf_write_text(DxfWriter& w, double x, double y, double height, std::string_view text, TextAlign align,
                    double rotation);
// One entity; for an INSERT also its ATTRIBs and SEQEND. Returns the entity's own handle.
std::uint32_t dxf_write_entity(DxfWriter& w, const CadEntity& e, std::uint32_t owner, bool paper_space);

// The complete file, ending with the EOF group; empty for a job stopped while it writes.
std::string write_dxf_document(const CadDoc& doc);

}  // namespace tavik
