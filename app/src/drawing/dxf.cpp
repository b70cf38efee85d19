// The AC1015 file of a drawing document: sections in file order, the header written last.
#include "drawing/dxf.hpp"

#include "base/format.hpp"
#include "base/job_context.hpp"
#include "heap.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <tuple>

namespace tavik {

namespace {

// Builds the whole DXF text of a drawing document in one string buffer. write_dxf_document first
// issues the handles of tables, blocks and layouts, then appends classes, tables, blocks, entities
// and objects, and at the end sets the header in front of them. The body sections share one
// DxfWriter, whose counter hands out entity handles as they are written, so the order of the calls
// decides the numbers. The Handles struct lets records name each other before either is written.
// The viewport handles found while the layouts' entities go out are carried in a vector to the
// objects section, which must therefore come after blocks and entities.
struct LayerRow {
    const char* name;
    const char* linetype;
    int colour;      // ACI
    int lineweight;  // 1/100 mm, −3 default
};
// The position in this list matters: write_tables pairs row k with Handles::layers[k] and picks
// the two unplotted layers by index 1 and 2. A new row belongs at the end, and the size 23 must be
// raised here and in Handles::layers together. Each linetype named here has to be a row of
// k_linetypes, since layers refer to linetypes by name.
constexpr std::array<LayerRow, 23> k_layers{{
    {"0", "Continuous", 7, -3},         {"Defpoints", "Continuous", 7, -3}, {"S-VIEWPORT", "Continuous", 8, 9},
    {"S-FRAME", "Continuous", 7, 50},   {"S-TITLE", "Continuous", 7, 25},   {"S-GRID", "CENTER", 8, 18},
    {"S-BUBBLE", "Continuous", 2, 25},  {"S-DIM", "Continuous", 3, 18},     {"S-BEAM", "Continuous", 5, 35},
    {"S-BEAM-HIDDEN", "HIDDEN", 5, 25}, {"S-COLUMN", "Continuous", 1, 50},  {"S-COLUMN-HATCH", "Continuous", 8, 9},
    {"S-SLAB", "Continuous", 9, 18},    {"S-WALL", "Continuous", 4, 35},    {"S-FOUND", "Continuous", 30, 35},
    {"S-TEXT", "Continuous", 7, 18},    {"S-LABEL", "Continuous", 4, 25},   {"S-LEVEL", "Continuous", 3, 18},
    {"R-CONC", "Continuous", 7, 35},    {"R-BAR", "Continuous", 1, 50},     {"R-STIRRUP", "Continuous", 3, 35},
    {"R-TEXT", "Continuous", 2, 18},    {"S-STAIR", "Continuous", 6, 35},
}};

// One linetype pattern. The dash array has a fixed size of four, so n_dashes tells how many
// leading entries count; HIDDEN uses two and the rest stay zero. A count of 0 means a line without
// a pattern.
struct LinetypeRow {
    const char* name;
    const char* description;
    std::array<double, 4> dashes;  // mm, negative a gap
    int n_dashes;
};
// Row k gets the fixed handle k_first_ltype + k, so the six rows take 0x102 to 0x107, and 0x107 is
// k_last_fixed. A seventh row would take 0x108, which issue_handles gives to the first layer,
// unless k_last_fixed is raised as well.
constexpr std::array<LinetypeRow, 6> k_linetypes{{
    {"ByBlock", "", {}, 0},
    {"ByLayer", "", {}, 0},
    {"Continuous", "Solid line", {}, 0},
    {"CENTER", "Center ____ _ ____ _ ____", {12, -3, 2, -3}, 4},
    {"HIDDEN", "Hidden __ __ __ __ __", {3, -1.5}, 2},
    {"DASHED", "Dashed __ __ __ __", {6, -3}, 2},
}};

// Fixed handles.
constexpr std::uint32_t k_block_record_table = 0x1, k_layer_table = 0x2, k_style_table = 0x3, k_ltype_table = 0x5,
                        k_view_table = 0x6, k_ucs_table = 0x7, k_vport_table = 0x8, k_appid_table = 0x9,
                        k_dimstyle_table = 0xA, k_root_dict = 0xC, k_group_dict = 0xD, k_plotstyle_dict = 0xE,
                        k_plotstyle_normal = 0xF, k_mline_dict = 0x17, k_mline_standard = 0x18,
                        k_plotsettings_dict = 0x19, k_layout_dict = 0x1A, k_vport_active = 0x101, k_first_ltype = 0x102,
                        k_last_fixed = 0x107;

// The counted handles, issued before any section is written.
struct Handles {
    // Parallel to k_layers: entry k is the handle of layer row k.
    std::array<std::uint32_t, 23> layers{};
    std::uint32_t style_standard = 0, style_tavik = 0, appid_acad = 0, dimstyle_standard = 0;
    // Same index as doc.dim_styles; the built-in "Standard" style has its own field above and
    // isn't counted here.
    std::vector<std::uint32_t> dimstyles;
    std::uint32_t model_record = 0;
    // One record for each paper space. There is at least one, even for a document without layouts.
    std::vector<std::uint32_t> paper_records;
    // Same index as doc.blocks. Entities inside a block name this handle as their owner.
    std::vector<std::uint32_t> block_records;
    std::uint32_t model_layout = 0;
    // Same index as paper_records. Record and layout point at each other in the file, so both
    // handles must exist before either is written.
    std::vector<std::uint32_t> paper_layouts;
};

// Fills Handles by drawing numbers from the writer's counter. It must run once, before the first
// section: block records name layouts that are written much later, in OBJECTS. The sequence of the
// calls fixes the numbers: the 23 layers take 0x108 to 0x11E, the two text styles 0x11F and 0x120,
// and so on.
Handles issue_handles(DxfWriter& w, const CadDoc& doc, std::size_t n_paper) {
    Handles h;
    // Starts the counter at the end of the fixed range, so no issued handle can equal one of the
    // constants above. Entities carry on from wherever this function stops.
    w.next_handle = k_last_fixed;
    for (auto& l : h.layers) l = dxf_new_handle(w);
    h.style_standard = dxf_new_handle(w);
    h.style_tavik = dxf_new_handle(w);
    h.appid_acad = dxf_new_handle(w);
    h.dimstyle_standard = dxf_new_handle(w);
    for (std::size_t k = 0; k < doc.dim_styles.size(); ++k) h.dimstyles.push_back(dxf_new_handle(w));
    h.model_record = dxf_new_handle(w);
    for (std::size_t k = 0; k < n_paper; ++k) h.paper_records.push_back(dxf_new_handle(w));
    for (std::size_t k = 0; k < doc.blocks.size(); ++k) h.block_records.push_back(dxf_new_handle(w));
    h.model_layout = dxf_new_handle(w);
    for (std::size_t k = 0; k < n_paper; ++k) h.paper_layouts.push_back(dxf_new_handle(w));
    return h;
}

// The first paper space has no number and the next ones count from 0: k = 0 gives "*Paper_Space",
// k = 1 "*Paper_Space0", k = 2 "*Paper_Space1". Tables and blocks both take the name from here, so
// record and block definition agree.
std::string paper_space_name(std::size_t k) {
    return k == 0 ? std::string("*Paper_Space") : "*Paper_Space" + std::to_string(k - 1);
}

// Writes fixed groups in list order. Order counts in DXF, because codes such as 70 or 40 take
// their meaning from the record and subclass marker they follow.
void groups(DxfWriter& w, std::initializer_list<std::pair<int, const char*>> list) {
    for (const auto& [code, value] : list) dxf_group(w, code, value);
}

// The groups shared by the symbol table records: type, handle, owning table and the two subclass
// markers. The caller goes on with the record's own groups. DIMSTYLE passes 105 as handle_code,
// since DXF stores the handle of that record there and not in group 5.
void record_head(DxfWriter& w, const char* type, std::uint32_t handle, std::uint32_t table, const char* subclass,
                 int handle_code = 5) {
    dxf_group(w, 0, type);
    dxf_handle(w, handle_code, handle);
    dxf_handle(w, 330, table);
    dxf_group(w, 100, "AcDbSymbolTableRecord");
    dxf_group(w, 100, subclass);
}

// Declares the object types that write_objects uses beyond the basic ones. Each entry pairs the
// record name found in the file with its C++ class name, so an object type added there may need an
// entry here.
void write_classes(DxfWriter& w) {
    groups(w, {{0, "SECTION"}, {2, "CLASSES"}});
    const std::pair<const char*, const char*> classes[] = {{"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault"},
                                                           {"ACDBPLACEHOLDER", "AcDbPlaceHolder"},
                                                           {"LAYOUT", "AcDbLayout"}};
    for (const auto& [record, name] : classes) {
        dxf_group(w, 0, "CLASS");
        dxf_group(w, 1, record);
        dxf_group(w, 2, name);
        groups(w, {{3, "ObjectDBX Classes"}, {90, "0"}, {280, "0"}, {281, "0"}});
    }
    dxf_group(w, 0, "ENDSEC");
}

// Writes one dimension style. Only the overall scale (40), the measurement factor (144), the name
// and the text style differ between styles; the sizes in between are shared and are multiplied by
// the scale, so 2.5 high text at scale 50 is drawn 125 high.
void write_dimstyle(DxfWriter& w, std::uint32_t handle, std::string_view name, double scale, double factor,
                    std::uint32_t text_style) {
    record_head(w, "DIMSTYLE", handle, k_dimstyle_table, "AcDbDimStyleTableRecord", 105);
    dxf_group(w, 2, name);
    dxf_group(w, 70, "0");
    dxf_real(w, 40, scale);
    groups(w, {{41, "1.5"}, {42, "1.0"}, {43, "7.0"}, {44, "1.5"}, {140, "2.5"}, {141, "0.0"}, {142, "1.2"}});
    dxf_real(w, 144, factor);
    groups(w, {{147, "0.8"},
               {73, "0"},
               {74, "0"},
               {77, "1"},
               {78, "8"},
               {172, "1"},
               {271, "0"},
               {277, "2"},
               {278, "44"},
               {289, "3"}});
    dxf_handle(w, 340, text_style);
}

// Writes the symbol tables. The count passed to each table head must equal the number of records
// that follow, so a record added by hand needs its count changed too.
void write_tables(DxfWriter& w, const CadDoc& doc, const Handles& h, std::size_t n_paper) {
    groups(w, {{0, "SECTION"}, {2, "TABLES"}});
    // VPORT
    dxf_table_head(w, "VPORT", k_vport_table, 1);
    record_head(w, "VPORT", k_vport_active, k_vport_table, "AcDbViewportTableRecord");
    groups(w, {{2, "*Active"}, {70, "0"},    {10, "0.0"}, {20, "0.0"},  {11, "1.0"},  {21, "1.0"},  {12, "0.0"},
               {22, "0.0"},    {13, "0.0"},  {23, "0.0"}, {14, "10.0"}, {24, "10.0"}, {15, "10.0"}, {25, "10.0"},
               {16, "0.0"},    {26, "0.0"},  {36, "1.0"}, {17, "0.0"},  {27, "0.0"},  {37, "0.0"},  {40, "100000.0"},
               {41, "1.4"},    {42, "50.0"}, {43, "0.0"}, {44, "0.0"},  {50, "0.0"},  {51, "0.0"},  {71, "0"},
               {72, "1000"},   {73, "1"},    {74, "3"},   {75, "0"},    {76, "0"},    {77, "0"},    {78, "0"}});
    dxf_group(w, 0, "ENDTAB");
    // LTYPE
    dxf_table_head(w, "LTYPE", k_ltype_table, k_linetypes.size());
    for (std::size_t k = 0; k < k_linetypes.size(); ++k) {
        const LinetypeRow& lt = k_linetypes[k];
        record_head(w, "LTYPE", k_first_ltype + std::uint32_t(k), k_ltype_table, "AcDbLinetypeTableRecord");
        dxf_group(w, 2, lt.name);
        dxf_group(w, 70, "0");
        dxf_group(w, 3, lt.description);
        dxf_group(w, 72, "65");
        dxf_int(w, 73, lt.n_dashes);
        // The pattern length is the sum of dashes and gaps, so gaps lose their sign: CENTER gives
        // 12 + 3 + 2 + 3 = 20 and HIDDEN 3 + 1.5 = 4.5. Linetypes without dashes get 0 and no
        // group 49.
        double total = 0.0;
        for (int d = 0; d < lt.n_dashes; ++d) total += std::fabs(lt.dashes[std::size_t(d)]);
        dxf_real(w, 40, total);
        for (int d = 0; d < lt.n_dashes; ++d) {
            // Here the sign stays, as a negative length is what marks a gap.
            dxf_real(w, 49, lt.dashes[std::size_t(d)]);
            dxf_group(w, 74, "0");
        }
    }
    dxf_group(w, 0, "ENDTAB");
    // LAYER
    dxf_table_head(w, "LAYER", k_layer_table, k_layers.size());
    for (std::size_t k = 0; k < k_layers.size(); ++k) {
        const LayerRow& l = k_layers[k];
        record_head(w, "LAYER", h.layers[k], k_layer_table, "AcDbLayerTableRecord");
        dxf_group(w, 2, l.name);
        dxf_group(w, 70, "0");
        dxf_int(w, 62, l.colour);
        dxf_group(w, 6, l.linetype);
        if (k == 1 || k == 2) dxf_group(w, 290, "0");  // Defpoints and S-VIEWPORT are not plotted
        dxf_int(w, 370, l.lineweight);
        // Points each layer at the placeholder object that write_objects puts into the plot style
        // dictionary under "Normal".
        dxf_handle(w, 390, k_plotstyle_normal);
    }
    dxf_group(w, 0, "ENDTAB");
    // STYLE
    dxf_table_head(w, "STYLE", k_style_table, 2);
    // Both records and the header rely on these names: texts refer to "TAVIK" by name in group 7,
    // while dimension styles refer to it by handle.
    const std::array<std::tuple<std::uint32_t, const char*, const char*, const char*>, 2> styles{
        {{h.style_standard, "Standard", "1.0", "txt"}, {h.style_tavik, "TAVIK", "0.9", "arial.ttf"}}};
    for (const auto& [handle, name, width, font] : styles) {
        record_head(w, "STYLE", handle, k_style_table, "AcDbTextStyleTableRecord");
        dxf_group(w, 2, name);
        groups(w, {{70, "0"}, {40, "0.0"}});
        dxf_group(w, 41, width);
        groups(w, {{50, "0.0"}, {71, "0"}, {42, "2.5"}});
        dxf_group(w, 3, font);
        dxf_group(w, 4, "");
    }
    dxf_group(w, 0, "ENDTAB");
    // VIEW and UCS: no records
    dxf_table_head(w, "VIEW", k_view_table, 0);
    dxf_group(w, 0, "ENDTAB");
    dxf_table_head(w, "UCS", k_ucs_table, 0);
    dxf_group(w, 0, "ENDTAB");
    // APPID
    dxf_table_head(w, "APPID", k_appid_table, 1);
    record_head(w, "APPID", h.appid_acad, k_appid_table, "AcDbRegAppTableRecord");
    groups(w, {{2, "ACAD"}, {70, "0"}});
    dxf_group(w, 0, "ENDTAB");
    // DIMSTYLE
    groups(w, {{0, "TABLE"}, {2, "DIMSTYLE"}});
    dxf_handle(w, 5, k_dimstyle_table);
    groups(w, {{330, "0"}, {100, "AcDbSymbolTable"}});
    dxf_int(w, 70, static_cast<long long>(doc.dim_styles.size() + 1));
    dxf_group(w, 100, "AcDbDimStyleTable");
    write_dimstyle(w, h.dimstyle_standard, "Standard", 1.0, 1.0, h.style_tavik);
    for (std::size_t k = 0; k < doc.dim_styles.size(); ++k)
        write_dimstyle(w, h.dimstyles[k], doc.dim_styles[k].name, doc.dim_styles[k].scale, doc.dim_styles[k].factor,
                       h.style_tavik);
    dxf_group(w, 0, "ENDTAB");
    // BLOCK_RECORD
    dxf_table_head(w, "BLOCK_RECORD", k_block_record_table, 1 + n_paper + doc.blocks.size());
    // Ties a block record to its layout through group 340. Ordinary blocks have no layout and pass
    // 0, which goes out as the null handle.
    const auto block_record = [&](std::uint32_t handle, std::string_view name, std::uint32_t layout) {
        record_head(w, "BLOCK_RECORD", handle, k_block_record_table, "AcDbBlockTableRecord");
        dxf_group(w, 2, name);
        dxf_handle(w, 340, layout);
    };
    block_record(h.model_record, "*Model_Space", h.model_layout);
    for (std::size_t k = 0; k < n_paper; ++k) block_record(h.paper_records[k], paper_space_name(k), h.paper_layouts[k]);
    for (std::size_t k = 0; k < doc.blocks.size(); ++k) block_record(h.block_records[k], doc.blocks[k].name, 0);
    dxf_group(w, 0, "ENDTAB");
    dxf_group(w, 0, "ENDSEC");
}

// The layout's entities; returns the handle of its viewport 1, or 0.
std::uint32_t write_layout_entities(DxfWriter& w, const Layout& layout, std::uint32_t owner) {
    std::uint32_t viewport = 0;
    for (const CadEntity& e : layout.entities) {
        const std::uint32_t handle = dxf_write_entity(w, e, owner, true);
        const auto* v = std::get_if<ent::Viewport>(&e.entity);
        if (v && v->id == 1 && viewport == 0) viewport = handle;
    }
    return viewport;
}

// Writes a block definition for each block record, in the same order as the records. Fills
// viewports for the second and later layouts; entry 0 is left to the caller, which writes the
// first layout in the ENTITIES section.
void write_blocks(DxfWriter& w, const CadDoc& doc, const Handles& h, std::size_t n_paper,
                  std::vector<std::uint32_t>& viewports) {
    groups(w, {{0, "SECTION"}, {2, "BLOCKS"}});
    // Model space gets an empty definition, since its entities go into the ENTITIES section with
    // this record as owner.
    dxf_write_block_begin(w, h.model_record, "*Model_Space", 0, false);
    dxf_write_block_end(w, h.model_record, false);
    for (std::size_t k = 0; k < n_paper; ++k) {
        dxf_write_block_begin(w, h.paper_records[k], paper_space_name(k), 0, true);
        // Layout 0 is skipped because its entities also belong in ENTITIES; writing them here too
        // would put them into the file twice. The upper bound covers a document without layouts,
        // where n_paper is 1 but doc.layouts is empty.
        if (k >= 1 && k < doc.layouts.size())
            viewports[k] = write_layout_entities(w, doc.layouts[k], h.paper_records[k]);
        dxf_write_block_end(w, h.paper_records[k], true);
    }
    for (std::size_t k = 0; k < doc.blocks.size(); ++k) {
        const BlockDef& b = doc.blocks[k];
        // Blocks that hold attribute definitions have to say so in their flags, so the entities
        // are searched before the block head is written. For an anonymous block the flag 1 wins
        // and the result isn't used.
        const bool attdef = std::any_of(b.entities.begin(), b.entities.end(), [](const CadEntity& e) {
            return std::holds_alternative<ent::AttDef>(e.entity);
        });
        dxf_write_block_begin(w, h.block_records[k], b.name, b.anonymous ? 1 : attdef ? 2 : 0, false);
        for (const CadEntity& e : b.entities) dxf_write_entity(w, e, h.block_records[k], false);
        dxf_write_block_end(w, h.block_records[k], false);
    }
    dxf_group(w, 0, "ENDSEC");
}

// Writes the dictionaries, the plot style and multiline style objects, and the layouts. Needs
// viewports complete, so it runs after the blocks and the first layout's entities. Each object
// names its owner in group 330 and is listed by that owner under group 350; a new object needs
// both links.
void write_objects(DxfWriter& w, const CadDoc& doc, const Handles& h, std::size_t n_paper,
                   const std::vector<std::uint32_t>& viewports) {
    groups(w, {{0, "SECTION"}, {2, "OBJECTS"}});
    dxf_write_dictionary(w, k_root_dict, 0,
                         {{"ACAD_GROUP", k_group_dict},
                          {"ACAD_LAYOUT", k_layout_dict},
                          {"ACAD_MLINESTYLE", k_mline_dict},
                          {"ACAD_PLOTSETTINGS", k_plotsettings_dict},
                          {"ACAD_PLOTSTYLENAME", k_plotstyle_dict}});
    dxf_write_dictionary(w, k_group_dict, k_root_dict, {});
    // The dictionary keys have to match the names that dxf_write_layout writes below. Without
    // layouts, n_paper is 1 and both places use "Layout1"; otherwise n_paper equals
    // doc.layouts.size(), so the index is in range.
    std::vector<std::pair<std::string, std::uint32_t>> layouts{{"Model", h.model_layout}};
    for (std::size_t k = 0; k < n_paper; ++k)
        layouts.emplace_back(doc.layouts.empty() ? std::string("Layout1") : doc.layouts[k].name, h.paper_layouts[k]);
    dxf_write_dictionary(w, k_layout_dict, k_root_dict, layouts);
    dxf_write_dictionary(w, k_mline_dict, k_root_dict, {{"Standard", k_mline_standard}});
    dxf_write_dictionary(w, k_plotsettings_dict, k_root_dict, {});
    // Written by hand because this dictionary has its own type and, after its single entry, a
    // second subclass part naming the default object in group 340. Entry and default are the same
    // placeholder.
    dxf_group(w, 0, "ACDBDICTIONARYWDFLT");
    dxf_handle(w, 5, k_plotstyle_dict);
    dxf_handle(w, 330, k_root_dict);
    groups(w, {{100, "AcDbDictionary"}, {281, "1"}, {3, "Normal"}});
    dxf_handle(w, 350, k_plotstyle_normal);
    dxf_group(w, 100, "AcDbDictionaryWithDefault");
    dxf_handle(w, 340, k_plotstyle_normal);
    dxf_group(w, 0, "ACDBPLACEHOLDER");
    dxf_handle(w, 5, k_plotstyle_normal);
    dxf_handle(w, 330, k_plotstyle_dict);
    dxf_group(w, 0, "MLINESTYLE");
    dxf_handle(w, 5, k_mline_standard);
    dxf_handle(w, 330, k_mline_dict);
    groups(w, {{100, "AcDbMlineStyle"},
               {2, "Standard"},
               {70, "0"},
               {3, ""},
               {62, "256"},
               {51, "90.0"},
               {52, "90.0"},
               {71, "2"},
               {49, "0.5"},
               {62, "256"},
               {6, "BYLAYER"},
               {49, "-0.5"},
               {62, "256"},
               {6, "BYLAYER"}});
    // The model tab comes first, with tab order 0 and no viewport handle. The paper tabs follow
    // from 1, so layout k has tab order k + 1.
    dxf_write_layout(w, h.model_layout, "Model", 0, 841.0, 594.0, h.model_record, 0, true);
    for (std::size_t k = 0; k < n_paper; ++k) {
        const bool none = doc.layouts.empty();
        dxf_write_layout(w, h.paper_layouts[k], none ? std::string_view("Layout1") : doc.layouts[k].name, int(k) + 1,
                         none ? 841.0 : doc.layouts[k].paper_width, none ? 594.0 : doc.layouts[k].paper_height,
                         h.paper_records[k], viewports[k], false);
    }
    dxf_group(w, 0, "ENDSEC");
}

// The preview's bounding box, 0,0 to 1000,1000 when it has no point.
std::array<double, 4> extents(const CadDoc& doc) {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    const auto take = [&](double x, double y) {
        // One bad coordinate drops the whole point. An infinite value would otherwise stretch the
        // box to infinity and end up in the header.
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    };
    for (const Prim& p : doc.prims) {
        switch (p.kind) {
            case PrimKind::Line:
                take(p.x1, p.y1), take(p.x2, p.y2);
                break;
            case PrimKind::Circle:
                take(p.cx, p.cy);
                break;
            case PrimKind::Text:
                take(p.x, p.y);
                break;
            case PrimKind::Quad:
            case PrimKind::Polygon:
                for (const DrawPt& q : p.points) take(q[0], q[1]);
                break;
        }
    }
    // Still inside out means no finite point was taken. The negated test also catches a NaN.
    if (!(x0 <= x1)) return {0.0, 0.0, 1000.0, 1000.0};
    return {x0, y0, x1, y1};
}

// Writes the header variables. The current text style, layer, linetype and dimension style are
// given by name and must exist in the tables, so renaming "TAVIK" there means changing it here as
// well.
void write_header(DxfWriter& w, const CadDoc& doc, std::uint32_t handseed) {
    const auto [x0, y0, x1, y1] = extents(doc);
    const auto var = [&](const char* name) { dxf_group(w, 9, name); };
    // Extents are written with three decimals, not the six of dxf_real. The values are finite
    // because extents() lets no others through.
    const auto coord = [&](int code, double v) {
        std::string s;
        append_fixed(s, v, 3);
        dxf_group(w, code, s);
    };
    groups(w, {{0, "SECTION"}, {2, "HEADER"}});
    var("$ACADVER"), dxf_group(w, 1, "AC1015");
    var("$ACADMAINTVER"), dxf_group(w, 70, "6");
    var("$DWGCODEPAGE"), dxf_group(w, 3, "ANSI_1252");
    var("$INSBASE"), groups(w, {{10, "0.0"}, {20, "0.0"}, {30, "0.0"}});
    var("$EXTMIN"), coord(10, x0), coord(20, y0), dxf_group(w, 30, "0.0");
    var("$EXTMAX"), coord(10, x1), coord(20, y1), dxf_group(w, 30, "0.0");
    var("$LIMMIN"), coord(10, x0), coord(20, y0);
    var("$LIMMAX"), coord(10, x1), coord(20, y1);
    var("$LTSCALE"), dxf_group(w, 40, "1.0");
    var("$TEXTSTYLE"), dxf_group(w, 7, "TAVIK");
    var("$CLAYER"), dxf_group(w, 8, "0");
    var("$CELTYPE"), dxf_group(w, 6, "ByLayer");
    var("$DIMSTYLE"), dxf_group(w, 2, "Standard");
    var("$DIMTXSTY"), dxf_group(w, 7, "TAVIK");
    var("$LUNITS"), dxf_group(w, 70, "2");
    var("$LUPREC"), dxf_group(w, 70, "0");
    // The next free handle, from which a program editing the file goes on counting. A seed at or
    // below a handle in use would lead to duplicates.
    var("$HANDSEED"), dxf_handle(w, 5, handseed);
    var("$TILEMODE"), dxf_group(w, 70, "1");
    var("$PSLTSCALE"), dxf_group(w, 70, "1");
    var("$MEASUREMENT"), dxf_group(w, 70, "1");
    var("$LWDISPLAY"), dxf_group(w, 290, "1");
    var("$INSUNITS"), dxf_group(w, 70, "4");
    var("$PSTYLEMODE"), dxf_group(w, 290, "1");
    dxf_group(w, 0, "ENDSEC");
}

// A rough size of the body, so that it grows seldom.
std::size_t body_estimate(const CadDoc& doc) {
    std::size_t n = doc.entities.size();
    for (const BlockDef& b : doc.blocks) n += b.entities.size();
    // A fixed part for tables and objects plus 320 bytes for each entity, so 1000 entities reserve
    // 336384 bytes. A low guess costs only a reallocation.
    return 16384 + 320 * n;
}

}  // namespace

// Opens a table; the caller adds exactly count records and the closing ENDTAB. The owner is 0, as
// tables hang under no other object.
void dxf_table_head(DxfWriter& w, std::string_view name, std::uint32_t handle, std::size_t count) {
    dxf_group(w, 0, "TABLE");
    dxf_group(w, 2, name);
    dxf_handle(w, 5, handle);
    dxf_group(w, 330, "0");
    dxf_group(w, 100, "AcDbSymbolTable");
    dxf_int(w, 70, static_cast<long long>(count));
}

// Writes the entries as pairs of name (3) and handle (350), in the order given. An empty list
// leaves a valid dictionary with its head alone; the root dictionary has owner 0.
void dxf_write_dictionary(DxfWriter& w, std::uint32_t handle, std::uint32_t owner,
                          const std::vector<std::pair<std::string, std::uint32_t>>& entries) {
    dxf_group(w, 0, "DICTIONARY");
    dxf_handle(w, 5, handle);
    dxf_handle(w, 330, owner);
    dxf_group(w, 100, "AcDbDictionary");
    dxf_group(w, 281, "1");
    for (const auto& [name, h] : entries) {
        dxf_group(w, 3, name);
        dxf_handle(w, 350, h);
    }
}

// Opens a block definition and issues a handle for the BLOCK entity itself, apart from the record
// handle passed as owner. The base point is the origin, so an INSERT places the block's 0,0 at its
// insertion point. Each call needs a dxf_write_block_end with the same owner.
void dxf_write_block_begin(DxfWriter& w, std::uint32_t owner, std::string_view name, int flags, bool paper_space) {
    dxf_entity_head(w, "BLOCK", owner, "0", paper_space);
    dxf_group(w, 100, "AcDbBlockBegin");
    dxf_group(w, 2, name);
    dxf_int(w, 70, flags);
    groups(w, {{10, "0.0"}, {20, "0.0"}, {30, "0.0"}});
    dxf_group(w, 3, name);
    dxf_group(w, 1, "");
}

void dxf_write_block_end(DxfWriter& w, std::uint32_t owner, bool paper_space) {
    dxf_entity_head(w, "ENDBLK", owner, "0", paper_space);
    dxf_group(w, 100, "AcDbBlockEnd");
}

// Writes a layout object in two parts: the plot settings, then the layout's own data after the
// "AcDbLayout" marker. Codes 70, 76 and 330 occur in both parts with different meanings, so a
// group moved across that marker changes its sense. Limits and extents run from 0,0 to the paper
// size.
void dxf_write_layout(DxfWriter& w, std::uint32_t handle, std::string_view name, int tab_order, double paper_width,
                      double paper_height, std::uint32_t block_record, std::uint32_t viewport, bool model) {
    const double pw = paper_width, ph = paper_height;
    dxf_group(w, 0, "LAYOUT");
    dxf_handle(w, 5, handle);
    dxf_handle(w, 330, k_layout_dict);
    groups(w, {{100, "AcDbPlotSettings"}, {1, ""}, {2, "DWG To PDF.pc3"}});
    // The sheet name is chosen by width, within 1 mm: 420.5 differs from 420 by 0.5 and takes the
    // A3 name. A width that matches none gets an empty name, while the size itself still goes out
    // in 44 and 45.
    dxf_group(w, 4,
              std::fabs(pw - 841.0) < 1.0   ? "ISO_full_bleed_A1_(841.00_x_594.00_MM)"
              : std::fabs(pw - 420.0) < 1.0 ? "ISO_full_bleed_A3_(420.00_x_297.00_MM)"
              : std::fabs(pw - 594.0) < 1.0 ? "ISO_full_bleed_A2_(594.00_x_420.00_MM)"
                                            : "");
    groups(w, {{6, ""}, {40, "0.0"}, {41, "0.0"}, {42, "0.0"}, {43, "0.0"}});
    dxf_real(w, 44, pw);
    dxf_real(w, 45, ph);
    groups(
        w,
        {{46, "0.0"}, {47, "0.0"}, {48, "0.0"}, {49, "0.0"}, {140, "0.0"}, {141, "0.0"}, {142, "1.0"}, {143, "1.0"}});
    dxf_group(w, 70, model ? "1024" : "688");
    groups(w, {{72, "1"},
               {73, "0"},
               {74, "5"},
               {7, ""},
               {75, "16"},
               {76, "0"},
               {77, "2"},
               {78, "300"},
               {147, "1.0"},
               {148, "0.0"},
               {149, "0.0"},
               {100, "AcDbLayout"}});
    dxf_group(w, 1, name);
    dxf_group(w, 70, "1");
    dxf_int(w, 71, tab_order);
    groups(w, {{10, "0.0"}, {20, "0.0"}});
    dxf_real(w, 11, pw);
    dxf_real(w, 21, ph);
    groups(w, {{12, "0.0"}, {22, "0.0"}, {32, "0.0"}, {14, "0.0"}, {24, "0.0"}, {34, "0.0"}});
    dxf_real(w, 15, pw);
    dxf_real(w, 25, ph);
    groups(w, {{35, "0.0"},
               {146, "0.0"},
               {13, "0.0"},
               {23, "0.0"},
               {33, "0.0"},
               {16, "1.0"},
               {26, "0.0"},
               {36, "0.0"},
               {17, "0.0"},
               {27, "1.0"},
               {37, "0.0"},
               {76, "1"}});
    // The second 330 names the block record that holds the layout's entities; the first one names
    // the owning dictionary.
    dxf_handle(w, 330, block_record);
    if (viewport != 0) dxf_handle(w, 331, viewport);
}

std::string write_dxf_document(const CadDoc& doc) {
    // At least one paper space is written even when the document has no layouts.
    const std::size_t n_paper = std::max<std::size_t>(doc.layouts.size(), 1);
    // One buffer for header and body: the body is written behind room kept for the header, which
    // is written last (the extents and the last handle are known only then) and put in front.
    constexpr std::size_t k_header_room = 16384;  // the longest header, every number at its widest, is under 8 kB
    DxfWriter w;
    w.out.reserve(k_header_room + body_estimate(doc));
    // Comes after reserve, so that the hint covers the final block of memory, and before assign,
    // which is the first to write to it. The assign stays within the reserved capacity and keeps
    // the same block.
    fea::advise_huge_pages(w.out.data(), w.out.capacity());
    w.out.assign(k_header_room, ' ');
    const Handles h = issue_handles(w, doc, n_paper);
    std::vector<std::uint32_t> viewports(n_paper, 0);
    // 1. the body, CLASSES to EOF
    write_classes(w);
    write_tables(w, doc, h, n_paper);
    write_blocks(w, doc, h, n_paper, viewports);
    groups(w, {{0, "SECTION"}, {2, "ENTITIES"}});
    for (std::size_t i = 0; i < doc.entities.size(); ++i) {
        // Looks for a stop request before the first entity and then after every 16384, to keep the
        // check cheap. The half-written text is given up and the caller gets an empty string.
        if (i % 16384 == 0 && stop_requested()) return {};
        dxf_write_entity(w, doc.entities[i], h.model_record, false);
    }
    // Follows the model space entities in the same section and fills the one viewport entry that
    // write_blocks left at 0.
    if (!doc.layouts.empty()) viewports[0] = write_layout_entities(w, doc.layouts[0], h.paper_records[0]);
    dxf_group(w, 0, "ENDSEC");
    write_objects(w, doc, h, n_paper, viewports);
    dxf_group(w, 0, "EOF");
    // 2. the header, in front of the body; the room it leaves is the one copy
    DxfWriter head;
    // The header goes into a writer of its own and issues no handles, so the body's counter is
    // final by now.
    write_header(head, doc, w.next_handle + 1);
    // The header is placed to end exactly where the body begins. One of 3000 bytes starts at 16384
    // - 3000 = 13384, and the blanks before it are erased. The min keeps the subtraction from
    // wrapping round if the header is longer than its room.
    const std::size_t start = k_header_room - std::min(head.out.size(), k_header_room);
    // For a header longer than the room: the body, without the blanks, is appended to the header
    // instead.
    if (head.out.size() > k_header_room) {
        head.out += std::string_view(w.out).substr(k_header_room);
        return std::move(head.out);
    }
    // Replaces as many characters as it inserts, so the body stays where it is; the erase below
    // then shifts the text once.
    w.out.replace(start, head.out.size(), head.out);
    w.out.erase(0, start);
    // out is a member of a local, which a plain return would copy; the move hands over the buffer.
    return std::move(w.out);
}

}  // namespace tavik
