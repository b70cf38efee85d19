// The tables workbook: up to ten worksheets of the model, its results and its concrete design,
// one table per sheet with a bold header row. Written in the writer's constant-memory mode (rows
// strictly in order) into a file of the private temporary folder, read back and removed.

#include "interop/export.hpp"
#include "project/names.hpp"

#include "base/format.hpp"
#include "base/job_context.hpp"
#include "base/text.hpp"
#include "detailing/member_bars.hpp"
#include "platform/platform.hpp"

#include "math.hpp"

#include <xlsxwriter.h>

#include <unistd.h>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>

namespace tavik {

// Turns a model and its results into the bytes of an Excel workbook. export_tables_xlsx opens a
// temporary file and calls write_sheets, which walks the table k_workbook_sheets, skips what is
// not ticked or lacks its data, and lets each entry's function fill its sheet through this cursor.
// The header occupies row 0, so a row function calls next() before the cells of each row and never
// goes back, because rows already passed have been flushed. A stop request is noticed between
// sheets and, in the longest sheet, between result sets; the export then fails with the stop
// message.
struct SheetWriter {
    lxw_worksheet* ws = nullptr;
    lxw_format* bold = nullptr;
    lxw_row_t row = 0;  // the row being written, 0 the header

    // a NUL would cut the cell, other controls make a cell a strict reader refuses
    void text(lxw_col_t col, const std::string& s, lxw_format* f = nullptr) {
        worksheet_write_string(ws, row, col, clean_control_chars(s, Breaks::Keep).c_str(),
                               f);  // a cell beyond the limits is ignored
    }
    // A non-finite value as the text "NaN", "inf" or "-inf": the file format has no such number.
    void number(lxw_col_t col, double v) {
        if (std::isfinite(v))
            worksheet_write_number(ws, row, col, v, nullptr);
        else
            text(col, fixed(v, 0));
    }
    void boolean(lxw_col_t col, bool v) { worksheet_write_boolean(ws, row, col, v ? 1 : 0, nullptr); }
    void whole(lxw_col_t col, std::size_t v) { worksheet_write_number(ws, row, col, double(v), nullptr); }
    void next() { ++row; }
};

// What the sheets' rows read: the project, the analysis output when present and the result set
// the results views show.
struct SheetSource {
    const Project& p;
    // Null when nothing has been analysed; write_sheets then skips each sheet that needs more than
    // the project, so the row functions dereference it unchecked.
    const AnalysisOutput* o = nullptr;
    // Points into o's result sets; null without an analysis or when the requested case is out of
    // range.
    const fea::ResultSet* chosen = nullptr;
    const WorkbookInput& in;
};

namespace {

// The sheet under its tab name with its header row, or the writer's message.
fea::Result<SheetWriter> add_sheet(lxw_workbook* wb, lxw_format* bold, const char* tab,
                                   std::span<const char* const> header) {
    // Checked before adding because adding reports a failure only as a null pointer, while this
    // gives the library's reason, such as a name over 31 characters or one already used in the
    // workbook.
    if (const lxw_error e = workbook_validate_sheet_name(wb, tab); e != LXW_NO_ERROR)
        return fea::fail(std::string(lxw_strerror(e)));
    SheetWriter s{workbook_add_worksheet(wb, tab), bold, 0};
    if (!s.ws)
        return fea::fail(job_text("Lembar \"", "The sheet \"") + std::string(tab) +
                         job_text("\" tidak dapat ditambahkan.", "\" cannot be added."));
    lxw_col_t c = 0;
    for (const char* h : header) {
        // Written directly rather than through SheetWriter::text, which drops the error code: a
        // header that cannot be written fails the sheet.
        if (const lxw_error e = worksheet_write_string(s.ws, 0, c++, h, bold); e != LXW_NO_ERROR)
            return fea::fail(std::string(lxw_strerror(e)));
    }
    // The cursor is returned still on row 0, so a row function may add cells to the header row
    // before its first next().
    return s;
}

// The list follows the order of the alternatives in Shape and is indexed by it, so a new or moved
// alternative needs the same change here.
const char* shape_name(const Shape& s) {
    static constexpr const char* names[] = {"Rectangle", "Circle", "WF / I", "Pipe",   "Box/Hollow",
                                            "Channel",   "Angle",  "Tee",    "General"};
    return names[s.index()];
}

// Indexed by the value of the enumerator, so the order has to match LoadDir; a value past the
// seventh name gives "?".
const char* dir_name(LoadDir d) {
    static constexpr const char* names[] = {"L1", "L2", "L3", "GX", "GY", "GZ", "GZ↓"};
    const auto k = std::size_t(d);
    return k < std::size(names) ? names[k] : "?";
}

void joint_sheet(SheetWriter& s, const Project& p) {
    for (std::size_t k = 0; k < p.joints.size(); ++k) {
        const PJoint& j = p.joints[k];
        s.next();
        // Numbers are shown from one while the model counts from zero: joint index 0 is listed as
        // 1. The other sheets do the same wherever they refer to a joint, member or area by
        // number.
        s.whole(0, k + 1);
        s.number(1, j.pos.x);
        s.number(2, j.pos.y);
        s.number(3, j.pos.z);
        s.text(4, support_text(j.restraint));
        // Fills columns 5 to 10 in the order of the restraint array. The flags go out as text
        // cells, so a spreadsheet sum does not count them.
        for (lxw_col_t c = 0; c < 6; ++c) s.text(lxw_col_t(5 + c), j.restraint[c] ? "1" : "0");
    }
}

void member_sheet(SheetWriter& s, const Project& p) {
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& f = p.frames[k];
        s.next();
        s.whole(0, k + 1);
        s.whole(1, f.i + 1);
        s.whole(2, f.j + 1);
        // The straight distance between the two joints, not a stored length.
        s.number(3, fea::norm(p.joints[f.j].pos - p.joints[f.i].pos));
        s.text(4, p.sections[f.section].name);
        s.text(5, f.truss ? "Truss" : "Frame");
        s.number(6, f.beta);
        s.boolean(7, f.release_i);
        s.boolean(8, f.release_j);
    }
}

void section_sheet(SheetWriter& s, const Project& p) {
    for (const FrameSection& sec : p.sections) {
        const SectionProps sp = section_props(sec);
        s.next();
        s.text(0, sec.name);
        s.text(1, shape_name(sec.shape));
        // A material index past the end falls back to the last material; with no materials at all
        // the cell stays empty.
        if (!p.materials.empty()) s.text(2, p.materials[std::min(sec.material, p.materials.size() - 1)].name);
        // From metres to centimetres: the factor is 100 to the power of the unit. A 0.3 by 0.5
        // rectangle has 0.15 m², shown as 1500 cm², an I33 of 0.003125 m⁴, shown as 312500 cm⁴,
        // and an S33 of 0.0125 m³, shown as 12500 cm³.
        s.number(3, sp.a * 1e4);
        s.number(4, sp.i33 * 1e8);
        s.number(5, sp.i22 * 1e8);
        s.number(6, sp.j * 1e8);
        s.number(7, sp.s33 * 1e6);
        s.number(8, sp.s22 * 1e6);
    }
}

// Goes case by case, with joint loads first, then member loads, then area loads. A joint load
// spreads over one row per non-zero component: values (0, 0, -10, 0, 5, 0) give a UZ row with -10
// and an RY row with 5.
void load_sheet(SheetWriter& s, const Project& p) {
    static constexpr const char* components[] = {"UX", "UY", "UZ", "RX", "RY", "RZ"};
    for (const PCase& c : p.cases) {
        for (const JointLoad& l : c.joint_loads)
            for (std::size_t k = 0; k < 6; ++k) {
                if (l.values[k] == 0.0) continue;  // NaN is not 0: it is listed
                s.next();
                s.text(0, c.name);
                s.text(1, "Joint");
                s.whole(2, l.joint + 1);
                s.text(3, components[k]);
                s.number(4, l.values[k]);
            }
        for (const FrameLoadEntry& l : c.frame_loads) {
            s.next();
            s.text(0, c.name);
            if (const auto* pt = std::get_if<PointLoad>(&l.load)) {
                s.text(1, "Elemen (titik)");
                s.whole(2, l.frame + 1);
                s.text(3, dir_name(pt->dir));
                s.number(4, pt->p);
                s.number(5, pt->a);
            } else {
                // Whatever is not a point load has to be a distributed one; std::get throws for
                // any other alternative, so a new kind of load needs its own branch before this.
                const auto& d = std::get<DistributedLoad>(l.load);
                s.text(1, "Elemen (UDL)");
                s.whole(2, l.frame + 1);
                s.text(3, dir_name(d.dir));
                s.number(4, d.wa);
                s.number(5, d.a);
            }
        }
        for (const AreaLoad& l : c.area_loads) {
            s.next();
            s.text(0, c.name);
            s.text(1, "Area (kN/m²)");
            s.whole(2, l.area + 1);
            s.text(3, "GZ↓");
            s.number(4, l.value);
        }
    }
}

// Results may hold fewer rows than the model has joints; null marks the missing ones. The pointer
// is valid as long as the vector is neither changed nor destroyed.
const fea::Six* row_of(const std::vector<fea::Six>& v, std::size_t k) { return k < v.size() ? &v[k] : nullptr; }

void displacement_sheet(SheetWriter& s, const Project& p, const fea::ResultSet& set) {
    // Must come before the first next(): once the cursor has left row 0 that row can no longer be
    // written.
    s.text(11, set.name);  // row 1, column L
    const auto& hi = fea::upper(set).displacements;
    const auto& lo = fea::lower(set).displacements;
    for (std::size_t k = 0; k < p.joints.size(); ++k) {
        s.next();
        s.whole(0, k + 1);
        const fea::Six* a = row_of(hi, k);
        const fea::Six* b = row_of(lo, k);
        // A joint without both bounds keeps its numbered row with the result cells empty.
        if (!a || !b) continue;
        for (lxw_col_t c = 0; c < 3; ++c) {
            // Columns 1 to 3 hold the upper bound and 4 to 6 the lower, both turned from metres
            // into millimetres: -0.0125 becomes -12.5. Columns 7 to 9 hold the rotations of the
            // upper bound, unscaled.
            s.number(lxw_col_t(1 + c), (*a)[c] * 1000.0);
            s.number(lxw_col_t(4 + c), (*b)[c] * 1000.0);
            s.number(lxw_col_t(7 + c), (*a)[3 + c]);
        }
    }
}

// One restrained direction or one non-zero spring is enough, the same test the plan drawing uses
// for its foundations.
bool is_support(const PJoint& j) {
    for (std::size_t k = 0; k < 6; ++k)
        if (j.restraint[k] || j.spring[k] != 0.0) return true;
    return false;
}

void reaction_sheet(SheetWriter& s, const Project& p, const fea::ResultSet& set) {
    const auto& hi = fea::upper(set).reactions;
    for (std::size_t k = 0; k < p.joints.size(); ++k) {
        // Other joints get no row, so the numbers in the first column can have gaps but still
        // match the joint sheet.
        if (!is_support(p.joints[k])) continue;
        s.next();
        s.whole(0, k + 1);
        if (const fea::Six* r = row_of(hi, k))
            for (lxw_col_t c = 0; c < 6; ++c) s.number(lxw_col_t(1 + c), (*r)[c]);
    }
}

// Nests set, member, station and bound, from the outside in. An envelope set gives up to six rows
// per member, a signed one up to three.
void force_sheet(SheetWriter& s, const Project& p, const fea::AnalysisResults& r, std::size_t limit,
                 const MemberTypes& types) {
    for (const fea::ResultSet& set : r.sets) {
        // the longest sheet by far: its progress and a stop once per set
        report_count(set.name, std::size_t(&set - r.sets.data()), r.sets.size());
        // Leaves the sheet half filled without reporting it; write_sheets asks for the stop again
        // before the next sheet and after the last one, and fails there.
        if (stop_requested()) return;
        // A signed set has one value per station and gets one row; other kinds get an upper and a
        // lower row.
        const bool single = set.kind == fea::ResultKind::Signed;
        const fea::Results* bounds[2] = {&fea::upper(set), &fea::lower(set)};
        for (std::size_t f = 0; f < p.frames.size() && f < r.stations.size(); ++f) {
            const std::vector<double>& st = r.stations[f];
            // Without this test size() - 1 would wrap around for a member without stations.
            if (st.empty()) continue;
            // The start, the middle and the end of the member: five stations give the indices 0, 2
            // and 4.
            const std::size_t picks[3] = {0, st.size() / 2, st.size() - 1};
            for (const std::size_t k : picks)
                for (int b = 0; b < (single ? 1 : 2); ++b) {
                    // The row counter equals the number of data rows so far, so limit rows are
                    // written and the notice goes one below them. A sheet ends at row index
                    // 1048575, so the limit has to stay at or below 1048574 for the notice to fit.
                    if (s.row >= limit) {  // before every row: one set can be larger than the sheet
                        s.next();
                        s.text(0, "Tabel dipotong pada " + std::to_string(limit) + " baris: hasil \"" + set.name +
                                      "\" dan sesudahnya tidak lengkap.");
                        // Ends the whole sheet, not only this set, which is why the notice speaks
                        // of the later results too.
                        return;
                    }
                    s.next();
                    s.text(0, set.name);
                    s.text(1, member_name(types, f));
                    s.number(2, st[k]);
                    const auto& mf = bounds[b]->member_forces;
                    // Stations can exist without forces for them; the row then shows its position
                    // and leaves the six force cells empty.
                    if (f < mf.size() && k < mf[f].size())
                        for (lxw_col_t c = 0; c < 6; ++c) s.number(lxw_col_t(3 + c), mf[f][k][c]);
                    s.text(9, b == 0 ? "max" : "min");
                }
        }
    }
}

// "-" for a force that no member of the section reaches: there is no member to name
std::string envelope_cell(const ForceMax& m, const MemberTypes& types) {
    // An empty set name is the sign that no value was recorded; the value itself is not looked at.
    if (m.set.empty()) return "-";
    return fixed(m.value, 2) + " (" + member_name(types, m.frame) + " " + m.set + ")";
}

// The types of the design, none without one: the members' names.
const MemberTypes& types_of(const DesignResults* d) {
    // Static because a reference is returned: an empty object local to the call would be gone
    // before the caller reads it.
    static const MemberTypes none;
    return d ? d->types : none;
}

void envelope_sheet(SheetWriter& s, const Project& p, const AnalysisOutput& o, const MemberTypes& types) {
    for (const SectionForceEnvelope& e : section_force_envelope(p, o)) {
        s.next();
        s.text(0, section_name(p, e.section));
        s.whole(1, e.count);
        lxw_col_t c = 2;
        // The order is that of k_envelope_header from column 2 on, since the column is only
        // counted up; change both together.
        for (const ForceMax* m : {&e.compression, &e.tension, &e.shear2, &e.shear3, &e.torsion, &e.moment2, &e.moment3})
            s.text(c++, envelope_cell(*m, types));
    }
}

void modal_sheet(SheetWriter& s, const AnalysisOutput& o) {
    if (const auto& m = o.analysis_results.modal) {
        for (std::size_t k = 0; k < m->periods.size(); ++k) {
            s.next();
            s.whole(0, k + 1);
            s.number(1, m->periods[k]);
            // The mass ratios may be fewer than the periods; a mode without them shows only its
            // number and period. The ratios are fractions shown as percentages, so 0.85 becomes
            // 85.
            if (k < m->mass_ratios.size()) {
                s.number(2, m->mass_ratios[k][0] * 100.0);
                s.number(3, m->mass_ratios[k][1] * 100.0);
                s.number(4, m->mass_ratios[k][3] * 100.0);
            }
        }
    }
    // The next() of the loop below moves on once more: with 12 modes in rows 1 to 12, row 13 stays
    // empty and the first ELF line lands in row 14.
    s.row += 1;  // one row left empty
    for (const auto& [dir, elf] : o.elf) {
        s.next();
        s.text(0,
               "ELF arah " + std::string(1, dir) + ": Cs=" + fixed(elf.cs, 4) + " W=" + fixed(elf.weight, 1) +
                   " V=" + fixed(elf.base_shear, 1) + " kN T=" + fixed(elf.t, 3) + " s",
               s.bold);
        // The storeys sit under the bold line of their direction and use the modal table's columns
        // without headings of their own: elevation, weight, Cvx and force.
        for (const fea::ElfStory& st : elf.stories) {
            s.next();
            s.number(0, st.z);
            s.number(1, st.weight);
            s.number(2, st.cvx);
            s.number(3, st.force);
        }
    }
}

// A member of a type is named by its mark and number ("B3 #41") and shows its type's bars.
void concrete_sheet(SheetWriter& s, const Project& p, const DesignResults& d) {
    // Declared ahead of the reference because detailing_of may hand back this very object; it has
    // to live as long as det is read.
    Detailing scratch;
    const Detailing& det = detailing_of(p, d, scratch);
    const std::string sym = stirrup_symbol(p.design);
    const auto member = [&](SheetWriter& sh, std::size_t frame, bool typed) {
        sh.text(1, typed ? member_name(det, frame) : member_name(d.types, frame));
    };
    for (const BeamDesign& b : d.beams) {
        // Null when the beam belongs to no detailed type; each value below then comes from the
        // beam's own design.
        const BeamTypeBars* t = beam_type_of(det, b.frame);
        for (std::size_t k = 0; k < b.zones.size(); ++k) {
            const BeamZone& z = b.zones[k];
            // The type's zone index never exceeds 2: with three zones they match one to one, and a
            // beam with five would read 0, 1, 2, 2, 2.
            const BeamZoneBars* tz = t ? &t->zones[b.zones.size() == 3 ? k : std::min<std::size_t>(k, 2)] : nullptr;
            const double db = t ? t->bar_d : b.bar_d, ds = t ? t->stirrup_d : b.stirrup_d,
                         sp = tz ? tz->stirrup_s : z.s;
            s.next();
            s.text(0, "Balok");
            member(s, b.frame, t != nullptr);
            s.text(2, fixed0(b.b) + "x" + fixed0(b.h));
            s.text(3, z.name);
            s.text(4, std::to_string(tz ? tz->top.n : z.n_top) + "D" + fixed0(db) + " / " +
                          std::to_string(tz ? tz->bottom.n : z.n_bot) + "D" + fixed0(db));
            // A spacing of zero or less means that the zone has no stirrups, and the cell says so
            // in words instead of printing a spacing of 0.
            s.text(5, sp > 0.0 ? sym + fixed0(ds) + "-" + fixed0(sp) : std::string("tanpa sengkang"));
            s.number(6, beam_zone_ratio(b, t, k));  // as the report prints it
            s.text(7, b.note);
        }
    }
    for (const ColumnDesign& c : d.columns) {
        const ColumnTypeBars* t = column_type_of(det, c.frame);
        // Taken from the type's bars so that it agrees with the bar count printed beside it:
        // as_prov = 2400 with b = h = 400 gives 0.015, shown as 1.50%. The size test guards the
        // division; without a type or with a zero size the design's own ratio is used.
        const double rho = t && t->b * t->h > 0.0 ? t->as_prov / (t->b * t->h) : c.rho;
        s.next();
        s.text(0, "Kolom");
        member(s, c.frame, t != nullptr);
        // Column 3, the zone, stays empty: a column is listed in one row, while a beam has one per
        // zone.
        s.text(2, fixed0(c.b) + "x" + fixed0(c.h));
        s.text(4, std::to_string(t ? t->n_bars : c.n_bars) + "D" + fixed0(t ? t->bar_d : c.bar_d) + " (ρ " +
                      fixed(rho * 100.0, 2) + "%)");
        s.text(5, sym + fixed0(t ? t->tie_d : c.tie_d) + "-" + fixed0(t ? t->s_out : c.tie_s));
        s.number(6, c.ratio);
        s.text(7, c.note);
    }
    for (const SlabDesign& sl : d.slabs) {
        s.next();
        s.text(0, "Pelat");
        // Slabs go by their area number and foundations by their joint number, as neither has a
        // type mark in this sheet.
        s.whole(1, sl.area + 1);
        s.text(2, fixed(sl.lx, 2) + "x" + fixed(sl.ly, 2) + " t" + fixed0(sl.h_mm));
        s.text(4, "X " + slab_bar_text(det, sl.area, sl.bar_x_d, sl.bar_x_s) + " / Y " +
                      slab_bar_text(det, sl.area, sl.bar_y_d, sl.bar_y_s));
        s.number(6, sl.ratio);
    }
    for (const FoundationDesign& f : d.foundations) {
        s.next();
        s.text(0, "Pondasi");
        s.whole(1, f.joint + 1);
        s.text(2, fixed0(f.b_mm) + "x" + fixed0(f.l_mm) + "x" + fixed0(f.h_mm));
        s.text(4, std::string("D") + fixed0(f.bar_d) + "-" + fixed0(f.bar_s));
        s.number(6, f.ratio);
    }
}

// Each header's order is matched only by the column numbers in its row function. Here column 4 is
// the support text and 5 to 10 the restraint flags, so inserting a heading means shifting the
// numbers in joint_sheet.
constexpr const char* k_joint_header[] = {"#",  "X (m)", "Y (m)", "Z (m)", "Tumpuan", "UX",
                                          "UY", "UZ",    "RX",    "RY",    "RZ"};
constexpr const char* k_member_header[] = {"#",    "I",     "J",         "L (m)",    "Penampang",
                                           "Tipe", "β (°)", "Release I", "Release J"};
// The units stated here are the ones the factors in section_sheet produce.
constexpr const char* k_section_header[] = {"Nama",      "Bentuk",  "Material",  "A (cm²)",  "I33 (cm⁴)",
                                            "I22 (cm⁴)", "J (cm⁴)", "S33 (cm³)", "S22 (cm³)"};
constexpr const char* k_load_header[] = {"Kasus", "Jenis", "Objek", "Arah/komponen", "Nilai", "a (m)"};
// Ten headings end at column J, so the set name that displacement_sheet puts in column L
// overwrites none of them.
constexpr const char* k_displacement_header[] = {"Joint",       "Ux max (mm)", "Uy max (mm)", "Uz max (mm)",
                                                 "Ux min (mm)", "Uy min (mm)", "Uz min (mm)", "Rx",
                                                 "Ry",          "Rz"};
constexpr const char* k_reaction_header[] = {"Joint",    "Fx (kN)",  "Fy (kN)", "Fz (kN)",
                                             "Mx (kNm)", "My (kNm)", "Mz (kNm)"};
constexpr const char* k_force_header[] = {
    "Kasus/kombinasi", "Elemen", "x (m)", "N", "V2", "V3", "T", "M2", "M3", "batas"};
constexpr const char* k_envelope_header[] = {"Penampang", "n", "P tekan", "P tarik", "V2", "V3", "T", "M2", "M3"};
constexpr const char* k_modal_header[] = {"Ragam", "T (s)", "Ux %", "Uy %", "Rz %"};
constexpr const char* k_concrete_header[] = {"Jenis",    "Elemen",   "Dimensi", "Zona",
                                             "Tulangan", "Sengkang", "Rasio",   "Catatan"};

}  // namespace

// The position in this table is also the index into WorkbookInput::tables and sets the order of
// the tabs, so an entry cannot be moved without moving its tick. The needs value is what allows a
// function to dereference the result set, the analysis or the design: give an entry a weaker need
// than its function uses and it can meet a null pointer.
const std::array<WorkbookSheet, k_n_workbook_sheets> k_workbook_sheets = {{
    {"Joint", "Joint", k_joint_header, SheetNeeds::Nothing,
     [](SheetWriter& s, const SheetSource& c) { joint_sheet(s, c.p); }},
    {"Elemen", "Elemen", k_member_header, SheetNeeds::Nothing,
     [](SheetWriter& s, const SheetSource& c) { member_sheet(s, c.p); }},
    {"Penampang", "Penampang", k_section_header, SheetNeeds::Nothing,
     [](SheetWriter& s, const SheetSource& c) { section_sheet(s, c.p); }},
    {"Beban", "Beban", k_load_header, SheetNeeds::Nothing,
     [](SheetWriter& s, const SheetSource& c) { load_sheet(s, c.p); }},
    {"Perpindahan", "Perpindahan", k_displacement_header, SheetNeeds::ResultSet,
     [](SheetWriter& s, const SheetSource& c) { displacement_sheet(s, c.p, *c.chosen); }},
    {"Reaksi", "Reaksi", k_reaction_header, SheetNeeds::ResultSet,
     [](SheetWriter& s, const SheetSource& c) { reaction_sheet(s, c.p, *c.chosen); }},
    {"Gaya elemen", "Gaya elemen (envelope)", k_force_header, SheetNeeds::Analysis,
     [](SheetWriter& s, const SheetSource& c) {
         force_sheet(s, c.p, c.o->analysis_results, c.in.max_force_rows, types_of(c.in.design));
     }},
    {"Rekap penampang", "Rekap per penampang", k_envelope_header, SheetNeeds::Analysis,
     [](SheetWriter& s, const SheetSource& c) { envelope_sheet(s, c.p, *c.o, types_of(c.in.design)); }},
    {"Modal & gempa", "Modal & gempa", k_modal_header, SheetNeeds::Analysis,
     [](SheetWriter& s, const SheetSource& c) { modal_sheet(s, *c.o); }},
    {"Desain beton", "Desain beton", k_concrete_header, SheetNeeds::Design,
     [](SheetWriter& s, const SheetSource& c) { concrete_sheet(s, c.p, *c.in.design); }},
}};

namespace {

// A name of its own in the private temporary folder for every workbook of this process.
fea::Result<std::filesystem::path> temp_workbook_path() {
    // The process id separates running programs and the counter separates exports within one,
    // atomically, so exports on several threads get different names. Process 4242 names its second
    // workbook tavik-workbook-4242-1.xlsx.
    static std::atomic<unsigned> serial{0};
    const auto dir = private_temp_dir();
    if (!dir) return fea::fail(dir.error());
    return *dir / ("tavik-workbook-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".xlsx");
}

// Deletes the file on every way out of the export, early failures included. It is created before
// the workbook is opened, so it acts after the workbook has been closed or freed.
struct RemoveOnExit {
    std::filesystem::path path;
    ~RemoveOnExit() {
        // The overload with an error code does not throw for a file that is missing or cannot be
        // removed, which matters in a destructor.
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

// The ticked sheets into the open workbook; the first failure's message.
fea::Status<> write_sheets(lxw_workbook* wb, const WorkbookInput& in) {
    // Belongs to the workbook, like the sheets, and goes when that is closed or freed.
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    const Project& p = in.project;
    const AnalysisOutput* o = in.analysis;
    // An out-of-range case is not an error: the pointer stays null and the sheets that need a
    // result set are left out.
    const fea::ResultSet* chosen =
        o && in.result_case < o->analysis_results.sets.size() ? &o->analysis_results.sets[in.result_case] : nullptr;
    const SheetSource src{p, o, chosen, in};
    for (std::size_t k = 0; k < k_workbook_sheets.size(); ++k) {
        const WorkbookSheet& spec = k_workbook_sheets[k];
        if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
        // Each table entry gets an equal share, whether or not its sheet is written: with ten
        // entries the fourth covers 0.3 to 0.4.
        const ProgressSpan sheet(double(k) / double(k_workbook_sheets.size()),
                                 double(k + 1) / double(k_workbook_sheets.size()), spec.tab);
        if (!in.tables[k]) continue;
        // Applies to the design sheet as well: a design without an analysis is not written.
        if (spec.needs != SheetNeeds::Nothing && !o) continue;
        if (spec.needs == SheetNeeds::ResultSet && !chosen) continue;
        if (spec.needs == SheetNeeds::Design && !in.design) continue;
        auto s = add_sheet(wb, bold, spec.tab, spec.header);
        if (!s) return fea::fail(s.error());
        spec.rows(*s, src);
    }
    // A stop during the last sheet has no further loop pass to notice it, and its rows may be
    // incomplete.
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
    return fea::ok_status();
}

}  // namespace

// Names the common cases and calls the rest "Custom". Restraints in X, Y and Z with no rotation
// give "Sendi", with all three rotations "Jepit", and with just one rotation "Custom"; Z alone
// gives "Rol". Springs are not seen here, so a joint held only by springs reads as free.
std::string support_text(const std::array<bool, 6>& r) {
    const bool t = r[0] && r[1] && r[2], rot = r[3] || r[4] || r[5], all_rot = r[3] && r[4] && r[5];
    if (t && all_rot) return "Jepit";
    if (t && !rot) return "Sendi";
    if (!r[0] && !r[1] && r[2] && !rot) return "Rol";
    if (!r[0] && !r[1] && !r[2] && !rot) return "—";
    return "Custom";
}

// Returns the whole file as bytes, or a message when a step fails or a stop is requested. The
// workbook has to be closed before it is read, since the zip is only written then.
fea::Result<std::string> export_tables_xlsx(const WorkbookInput& in) {
    const auto path = temp_workbook_path();
    if (!path) return fea::fail(path.error());
    const RemoveOnExit cleanup{*path};
    // A named string, because options keeps only a pointer to its characters.
    const auto dir = path->parent_path().string();
    lxw_workbook_options options{};
    // Each row is flushed once the next begins, which keeps memory flat for long force tables and
    // is why SheetWriter only moves forward.
    options.constant_memory = LXW_TRUE;
    // Puts the library's own temporary files into the same private folder. The cast is needed
    // because the field is a plain char pointer.
    options.tmpdir = const_cast<char*>(dir.c_str());
    lxw_workbook* wb = workbook_new_opt(path->c_str(), &options);
    if (!wb) return fea::fail(std::string(job_text("Buku kerja tidak dapat dibuat.", "The workbook cannot be made.")));
    // a fixed creation time (1980-01-01, as the document writer's): the same model gives the same bytes
    lxw_doc_properties properties{};
    properties.created = 315532800;
    workbook_set_properties(wb, &properties);
    // the sheets, then their packing into the zip
    ProgressSpan step(0.0, 0.9);
    const auto written = write_sheets(wb, in);
    if (!written) {
        // nothing of a failed or stopped workbook is packed: its sheets' temporary files go with it
        lxw_workbook_free(wb);
        return fea::fail(written.error());
    }
    lxw_error closed = LXW_NO_ERROR;
    {
        // the library packs the sheets into the zip in one call: a Cancel does not wait for it
        step.reset(0.9, 1.0, job_text("mengemas", "packing"));
        // Lives only inside these braces, so the export can be stopped again right after the
        // packing.
        const UnstoppableStep packing;
        closed = workbook_close(wb);  // frees the workbook in every case
    }
    if (closed != LXW_NO_ERROR) return fea::fail(std::string(lxw_strerror(closed)));
    // A stop asked for during the packing takes effect here: the finished file is dropped and
    // deleted by cleanup.
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
    // read back into one buffer of the file's size: the workbook is in memory once
    std::error_code ec;
    const auto size = std::filesystem::file_size(*path, ec);
    std::ifstream file(*path, std::ios::binary);
    std::string bytes;
    // On failure file_size returns the largest possible value, so the buffer is sized only after
    // the error code has been checked.
    if (!ec && file) {
        bytes.resize(std::size_t(size));
        file.read(bytes.data(), std::streamsize(size));
    }
    // Also catches a short read: the stream then fails and gcount() is below the size measured
    // before.
    if (ec || !file || file.gcount() != std::streamsize(size))
        return fea::fail(
            std::string(job_text("Buku kerja tidak dapat dibaca kembali.", "The workbook cannot be read back.")));
    return bytes;
}

}  // namespace tavik
