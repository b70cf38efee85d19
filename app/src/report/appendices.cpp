// Index: A geometry · B loads · C envelope forces · D verification.
#include "report/appendices.hpp"

#include "base/format.hpp"
#include "project/member_queries.hpp"
#include "project/names.hpp"
#include "report/report_tables.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

namespace tavik {

namespace {

// The member's name as the chapters print it.
std::string member_text(const ReportContext& cx, std::size_t frame) {
    // A frame without a label still gets a printable number, so its row can be identified.
    return frame < cx.labels.size() ? cx.labels[frame] : one_based(frame);
}

double frame_length(const Project& p, const PFrame& f) {
    // A frame whose end index lies past the joint list gets length 0.0 instead of reading outside
    // the list, so its row is still printed. Otherwise the result is the straight distance: ends
    // at (0, 0, 0) and (3, 4, 0) give 5.0.
    if (f.i >= p.joints.size() || f.j >= p.joints.size()) return 0.0;
    const Vec3 &a = p.joints[f.i].pos, &b = p.joints[f.j].pos;
    return std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
}

std::string release_word(const PFrame& f) {
    if (f.release_i && f.release_j) return "I & J";
    if (f.release_i) return "I";
    if (f.release_j) return "J";
    return "-";
}

// Indexed by the numeric value of LoadDir, so the order here has to follow the enumerators.
constexpr std::string_view k_dir_names[] = {"L1", "L2", "L3", "GX", "GY", "GZ", "GZ↓"};

std::string_view dir_name(LoadDir d) {
    const auto k = std::size_t(d);
    // A value past the seven names, which includes a negative one after the cast to std::size_t,
    // prints "?" instead of reading beyond the table.
    return k < std::size(k_dir_names) ? k_dir_names[k] : std::string_view("?");
}

// An envelope force: one decimal from a magnitude of 100 up, else two.
std::string force_cell(double x) { return fixed(x, std::fabs(x) >= 100.0 ? 1 : 2); }

}  // namespace

std::string_view support_word(const std::array<bool, 6>& r) {
    const bool translations = r[0] && r[1] && r[2], rotations = r[3] && r[4] && r[5];
    const bool any_rotation = r[3] || r[4] || r[5];
    // The words describe exact patterns. Three translations with no rotation give "Sendi", but
    // adding RX alone fits neither of the first two tests and ends as "Custom". "Rol" needs UZ as
    // the only restrained direction, so UZ together with UX is "Custom" too.
    if (translations && rotations) return "Jepit";
    if (translations && !any_rotation) return "Sendi";
    if (!r[0] && !r[1] && r[2] && !any_rotation) return "Rol";
    if (std::ranges::none_of(r, [](bool b) { return b; })) return "—";
    return "Custom";
}

const fea::ResultSet* strength_envelope(const AnalysisOutput& o) {
    const auto& sets = o.analysis_results.sets;
    // Sets and origins are matched by index, and the shorter list sets the end. The first set
    // marked Envelope wins. The returned pointer refers into `o`, so it is valid only while `o`
    // and its sets stay unchanged.
    for (std::size_t k = 0; k < std::min(sets.size(), o.set_origins.size()); ++k)
        if (o.set_origins[k].origin == CaseOrigin::Envelope) return &sets[k];
    return nullptr;
}

// ---------------------------------------------------------------- A geometry

void write_geometry_appendix(std::string& out, const ReportContext& cx) {
    const Project& p = cx.project;
    out += "<h3>A.1 Koordinat joint dan tumpuan</h3>";
    TableRows joints;
    joints.reserve(p.joints.size());
    for (std::size_t k = 0; k < p.joints.size(); ++k) {
        const PJoint& j = p.joints[k];
        joints.push_back({one_based(k), fixed(j.pos.x, 3), fixed(j.pos.y, 3), fixed(j.pos.z, 3),
                          std::string(support_word(j.restraint))});
    }
    report_table(out, {"Joint", "X (m)", "Y (m)", "Z (m)", "Tumpuan"}, std::move(joints), cx.units);

    out += "<h3>A.2 Data elemen</h3>";
    TableRows frames;
    frames.reserve(p.frames.size());
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& f = p.frames[k];
        std::optional<std::string> type;
        // The type name from the design has priority. When there is no design, or it leaves `type`
        // empty, the cell falls back to the truss flag of the model, and to "-" for other members.
        if (cx.design) type = design_type_name(cx.design->types, k);
        frames.push_back({k < cx.labels.size() ? cx.labels[k] : one_based(k), one_based(f.i), one_based(f.j),
                          fixed(frame_length(p, f), 3), section_name(p, f.section, "-"),
                          type ? *type : (f.truss ? "Truss" : "-"), fixed(f.beta, 0), release_word(f)});
    }
    report_table(out, {"Elemen", "I", "J", "L (m)", "Penampang", "Tipe", "β (°)", "Pelepasan"}, std::move(frames),
                 cx.units);

    // The areas are the last section of this appendix, so returning here drops nothing else. A
    // section added later has to go above this line or replace the return with a condition.
    if (p.areas.empty()) return;
    out += "<h3>A.3 Data pelat</h3>";
    TableRows areas;
    areas.reserve(p.areas.size());
    for (std::size_t k = 0; k < p.areas.size(); ++k) {
        const PArea& a = p.areas[k];
        std::string outline;
        for (const std::size_t j : a.joints) {
            // The separator is added only once something has been written, so the outline has no
            // leading dash.
            if (!outline.empty()) outline += '-';
            outline += one_based(j);
        }
        // an index past the list takes the last slab type; without slab types there is none to show
        const std::string t = p.slab_types.empty()
                                  ? std::string("-")
                                  : fixed(p.slab_types[std::min(a.slab, p.slab_types.size() - 1)].thickness_mm, 0);
        areas.push_back({"A" + one_based(k), std::move(outline), std::string(enum_text(a.kind)), t,
                         fixed(area_of(p, k), 2), a.dist == Distribution::OneWay ? "OneWay" : "TwoWay",
                         a.diaphragm ? "Ya" : "-"});
    }
    report_table(out, {"Area", "Joint", "Jenis", "t (mm)", "Luas (m²)", "Distribusi", "Diafragma"}, std::move(areas),
                 cx.units);
}

// ---------------------------------------------------------------- B loads

void write_loads_appendix(std::string& out, const ReportContext& cx) {
    const Project& p = cx.project;
    for (const PCase& c : p.cases) {
        // A case without loads of any of the three kinds gets no heading, which keeps empty
        // sections out of the report.
        if (c.joint_loads.empty() && c.frame_loads.empty() && c.area_loads.empty()) continue;
        out += "<h3>Kasus ";
        // The case name is free text going into HTML, so it is escaped, unlike the fixed headings
        // around it.
        append_escaped(out, c.name);
        out += "</h3>";
        if (!c.area_loads.empty()) {
            TableRows rows;
            for (const AreaLoad& l : c.area_loads) {
                // A load on an area index past the list keeps its row, but with area and total 0.
                // For a valid one, 2.5 kN/m² on 12 m² makes a total of 30 kN.
                const double a = l.area < p.areas.size() ? area_of(p, l.area) : 0.0;
                rows.push_back({"A" + one_based(l.area), fixed(l.value, 3), fixed(a, 2), fixed(a * l.value, 2)});
            }
            report_table(out, {"Area", "q (kN/m²)", "Luas (m²)", "Total (kN)"}, std::move(rows), cx.units);
        }
        if (!c.frame_loads.empty()) {
            TableRows rows;
            for (const FrameLoadEntry& e : c.frame_loads) {
                // The load is a variant, and the alternative it holds decides the row. A
                // distributed load shows its two end values and two positions, a point load one of
                // each. Both fill the same five columns, which is why the table header names both
                // units.
                if (const auto* d = std::get_if<DistributedLoad>(&e.load))
                    rows.push_back({member_text(cx, e.frame), "merata", std::string(dir_name(d->dir)),
                                    fixed(d->wa, 3) + " → " + fixed(d->wb, 3),
                                    fixed(d->a, 2) + " – " + fixed(d->b, 2)});
                else if (const auto* pl = std::get_if<PointLoad>(&e.load))
                    rows.push_back({member_text(cx, e.frame), "terpusat", std::string(dir_name(pl->dir)),
                                    fixed(pl->p, 3), fixed(pl->a, 2)});
            }
            report_table(out, {"Elemen", "Jenis", "Arah", "w (kN/m) / P (kN)", "Posisi a (m)"}, std::move(rows),
                         cx.units);
        }
        if (!c.joint_loads.empty()) {
            TableRows rows;
            for (const JointLoad& l : c.joint_loads) {
                TableRow row{one_based(l.joint)};
                // The values are written in their stored order, so they have to match the header:
                // three forces, then three moments.
                for (const double v : l.values) row.push_back(fixed(v, 2));
                rows.push_back(std::move(row));
            }
            report_table(out, {"Joint", "Fx (kN)", "Fy (kN)", "Fz (kN)", "Mx (kNm)", "My (kNm)", "Mz (kNm)"},
                         std::move(rows), cx.units);
        }
    }
}

// ---------------------------------------------------------------- C envelope forces

void write_forces_appendix(std::string& out, const ReportContext& cx) {
    const fea::ResultSet* env = strength_envelope(cx.analysis);
    // Without a strength envelope nothing is appended, not even an empty table.
    if (!env) return;
    const Project& p = cx.project;
    constexpr double k_big = std::numeric_limits<double>::max();
    TableRows rows;
    rows.reserve(p.frames.size());
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        // The bounds start reversed, so the first axial force found replaces both of them.
        double n_max = -k_big, n_min = k_big;
        std::array<double, 5> peak{};  // |V2|, |V3|, |T|, |M2|, |M3|
        // Every table of the envelope goes into the same extremes, because the largest magnitude
        // may sit in any of them: -80 in one and 60 in another give a peak of 80.
        for (const fea::Results* r : fea::bound_tables(*env)) {
            // A table with fewer members than the project has nothing for this frame; the other
            // tables still count.
            if (f >= r->member_forces.size()) continue;
            for (const fea::Six& st : r->member_forces[f]) {
                // Component 0 is the axial force and keeps its sign; components 1 to 5 fill `peak`
                // by magnitude. NaN is tested per component, so one missing value does not discard
                // the rest of the station.
                if (!std::isnan(st[0])) n_max = std::max(n_max, st[0]), n_min = std::min(n_min, st[0]);
                for (std::size_t k = 0; k < peak.size(); ++k)
                    if (!std::isnan(st[k + 1])) peak[k] = std::max(peak[k], std::fabs(st[k + 1]));
            }
        }
        // The bounds are still reversed only if no axial value was read. Without this reset the
        // row would print the huge start values.
        if (n_max < n_min) n_max = n_min = 0.0;  // no station: nothing to bound
        // the analysis takes tension positive, the report compression: the bounds swap
        TableRow row{member_text(cx, f), section_name(p, p.frames[f].section, "-"), force_cell(0.0 - n_min + 0.0),
                     force_cell(0.0 - n_max + 0.0)};
        for (const double v : peak) row.push_back(force_cell(v));
        rows.push_back(std::move(row));
    }
    report_table(out,
                 {"Elemen", "Penampang", "N maks (kN)", "N min (kN)", "|V2| (kN)", "|V3| (kN)", "|T| (kNm)",
                  "|M2| (kNm)", "|M3| (kNm)"},
                 std::move(rows), cx.units);
}

// ---------------------------------------------------------------- D verification

void write_verification_appendix(std::string& out, const ReportContext&) {
    // The text is the same for every project, so the context parameter stays unnamed. It carries
    // its own markup and is therefore appended without escaping.
    out +=
        "<p>Program analisis struktur ini telah diverifikasi terhadap solusi analitik (balok kantilever, balok "
        "jepit-jepit, sistem satu derajat kebebasan, efek P-Delta) dan diverifikasi silang terhadap program analisis "
        "elemen hingga independen yang sudah mapan, termasuk model gedung lengkap dengan diafragma kaku, zona kaku "
        "ujung, beban pelat, beban gempa statik dengan torsi tak terduga, serta beban kuda-kuda pada balok ring; "
        "selisih perpindahan dan reaksi tumpuan berada pada orde 10<sup>-6</sup> atau lebih kecil. Prosedur desain "
        "diuji dengan perhitungan tangan (lentur dan geser balok, panjang penyaluran, ambang torsi, faktor "
        "pembesaran torsi Ax, N-SPT rata-rata kelas situs, kapasitas profil baja, faktor stabilitas kolom kayu). "
        "Pengujian diulang setiap rilis.</p>";
}

}  // namespace tavik
