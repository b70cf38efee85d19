// One set of bars per member over the sample building, the five-storey frame and the four-storey
// hospital wing with its two cores: the detailing
// record against the code limits (As,provided ≥ As,required, clear spacing of every layer, ties
// in lo no coarser than outside, hx), the design summary's types, the drawing set's beam and
// column tables read back with ezdxf, the report's type and per-element tables read back from
// the PDF with pdftotext, and the bar schedules against the take-off.
// Index: readers (DXF texts by sheet, report sections) · the record · drawing tables · report
// tables · schedules and take-off · IFC · marks on plans and elevations, the slab table · the
// report's plans · worked examples · the detailing DXF bar by bar · every type on A1, A2, A3 ·
// the beam detail sections.
#include "checks/beamdetail.hpp"
#include "checks/quantities.hpp"
#include "design/ductility.hpp"
#include "design/tiebeam.hpp"
#include "detailing/footing_detail.hpp"
#include "detailing/member_bars.hpp"
#include "drawing/detailing_dxf.hpp"
#include "drawing/drawings.hpp"
#include "interop/export.hpp"
#include "project/levels.hpp"
#include "report/html_reader.hpp"
#include "report/pdf_report.hpp"
#include "report/report_html.hpp"

#include "drawing/ezdxf_reader.hpp"
#include "fixtures/doc_readers.hpp"
#include "fixtures/five_storey_frame.hpp"
#include "fixtures/hospital_wing.hpp"
#include "fixtures/html_probe.hpp"
#include "fixtures/sample_fixture.hpp"
#include "interchange_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <regex>
#include <set>
#include <sstream>

using namespace tavik;

namespace {

struct Model {
    std::string name;
    Project p;
    AnalysisOutput o;
    DesignResults d;
    std::string error;
};

const std::vector<Model>& models() {
    static const std::vector<Model> all = [] {
        std::vector<Model> m;
        auto s = fixture::designed_sample();
        m.push_back({"sample", std::move(s.p), std::move(s.o), std::move(s.d), s.error});
        auto f = fixture::five_storey_frame();
        m.push_back({"five storeys", std::move(f.p), std::move(f.o), std::move(f.d), f.error});
        auto h = fixture::hospital_wing();
        m.push_back({"hospital wing", std::move(h.p), std::move(h.o), std::move(h.d), h.error});
        return m;
    }();
    return all;
}

std::string bars(std::uint32_t n, double d) { return std::to_string(n) + "D" + std::to_string(int(std::lround(d))); }

double bar_area(double d) { return std::numbers::pi * d * d / 4.0; }

// The stirrups' symbol as the DXF holds it: the deformed D as it stands, the plain Ø as %%c.
std::string dxf_stirrup(const Project& p) {
    const std::string s = stirrup_symbol(p.design);
    return s == "Ø" ? "%%c" : s;
}

// Texts of the drawing set with their insertion points.
struct PlacedText {
    double x = 0.0, y = 0.0;
    std::string text;
};

std::vector<PlacedText> drawing_texts(fixture::EzdxfReader& reader, const std::string& dxf) {
    auto out = reader.read(dxf,
                           "for layout in doc.layouts:\n"
                           "    for e in layout.query('TEXT'):\n"
                           "        p = e.dxf.insert\n"
                           "        print('t %.1f;%.1f;%s' % (p[0], p[1], e.dxf.text))\n");
    std::vector<PlacedText> texts;
    std::stringstream all(out["t"]);
    std::string item;
    while (std::getline(all, item, '|')) {
        const auto a = item.find(';'), b = item.find(';', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        std::string t = item.substr(b + 1);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        texts.push_back({std::stod(item.substr(0, a)), std::stod(item.substr(a + 1, b - a - 1)), t});
    }
    return texts;
}

// The texts straight below a label (same x, within `reach` mm), nearest first.
std::vector<std::string> below(const std::vector<PlacedText>& texts, const PlacedText& label, double reach) {
    std::vector<std::pair<double, std::string>> hits;
    for (const PlacedText& t : texts)
        if (std::abs(t.x - label.x) < 1.0 && t.y < label.y && label.y - t.y < reach)
            hits.push_back({label.y - t.y, t.text});
    std::sort(hits.begin(), hits.end());
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.second);
    return out;
}

// Texts of the drawing set with their sheet (layout) and layer.
struct SheetText {
    std::string sheet, layer;
    double x = 0.0, y = 0.0;
    std::string text;
};

// The sheets lie side by side in model space, each in its "S-FRAME" border with its title on
// "S-TITLE" (above the scale line).
std::vector<SheetText> sheet_texts(fixture::EzdxfReader& reader, const std::string& dxf) {
    auto out = reader.read(dxf,
                           "msp = doc.modelspace()\n"
                           "for e in msp.query('LWPOLYLINE[layer==\"S-FRAME\"]'):\n"
                           "    xs = [p[0] for p in e.get_points()]\n"
                           "    print('f %.1f;%.1f' % (min(xs), max(xs)))\n"
                           "for e in msp.query('TEXT'):\n"
                           "    p = e.dxf.insert\n"
                           "    print('t %s;%.1f;%.1f;%s' % (e.dxf.layer, p[0], p[1], e.dxf.text))\n");
    const auto items = [&](const std::string& key) {
        std::vector<std::string> v;
        std::stringstream all(out[key]);
        for (std::string item; std::getline(all, item, '|');) {
            while (!item.empty() && item.front() == ' ') item.erase(0, 1);
            while (!item.empty() && item.back() == ' ') item.pop_back();
            v.push_back(item);
        }
        return v;
    };
    std::vector<std::pair<double, double>> frames;  // outer borders, by x
    for (const std::string& f : items("f")) {
        const auto cut = f.find(';');
        if (cut != std::string::npos) frames.push_back({std::stod(f.substr(0, cut)), std::stod(f.substr(cut + 1))});
    }
    std::sort(frames.begin(), frames.end());
    std::vector<std::pair<double, double>> sheets;
    for (const auto& fr : frames)
        if (sheets.empty() || fr.first > sheets.back().second) sheets.push_back(fr);
    std::vector<SheetText> texts;
    std::vector<std::string> titles(sheets.size());
    std::vector<double> title_y(sheets.size(), 0.0);
    const auto sheet_at = [&](double x) {
        for (std::size_t k = 0; k < sheets.size(); ++k)
            if (x >= sheets[k].first - 1e-6 && x <= sheets[k].second + 1e-6) return k;
        return sheets.size();
    };
    std::vector<std::size_t> where;
    for (const std::string& item : items("t")) {
        std::vector<std::string> f;
        std::size_t at = 0;
        for (int k = 0; k < 3; ++k) {
            const auto cut = item.find(';', at);
            if (cut == std::string::npos) break;
            f.push_back(item.substr(at, cut - at));
            at = cut + 1;
        }
        if (f.size() < 3) continue;
        SheetText t{"", f[0], std::stod(f[1]), std::stod(f[2]), item.substr(at)};
        const std::size_t k = sheet_at(t.x);
        // the sheet's title is its lowest, above the scale line; elevations title their bands higher up
        if (k < sheets.size() && t.layer == "S-TITLE" && !t.text.starts_with("SKALA ") &&
            !t.text.starts_with("TANPA SKALA") && (titles[k].empty() || t.y < title_y[k])) {
            titles[k] = t.text;
            title_y[k] = t.y;
        }
        where.push_back(k);
        texts.push_back(std::move(t));
    }
    for (std::size_t k = 0; k < texts.size(); ++k)
        if (where[k] < titles.size()) texts[k].sheet = titles[where[k]];
    return texts;
}

// How many labels name the mark: the label itself, or the mark and more after a space.
std::size_t labels_naming(const std::vector<std::string>& labels, const std::string& mark) {
    return std::size_t(std::count_if(labels.begin(), labels.end(),
                                     [&](const std::string& l) { return l == mark || l.starts_with(mark + " "); }));
}

bool horizontal(const Project& p, const PFrame& f) {
    return std::abs(p.joints[f.i].pos.z - p.joints[f.j].pos.z) < 1e-6;
}

bool upright(const Project& p, const PFrame& f) {
    const Vec3 d = p.joints[f.j].pos - p.joints[f.i].pos;
    return norm(d) > 0.0 && std::abs(d.z) > 0.999 * norm(d);
}

// The part of the report text from one heading to the next.
std::string section_of(const std::string& text, const std::string& from, const std::string& to) {
    const auto a = text.find(from);
    if (a == std::string::npos) return {};
    const auto b = text.find(to, a + from.size());
    return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

std::set<std::string> bar_tokens(const std::string& text) {
    std::set<std::string> out;
    const std::regex token(R"((^|[^0-9A-Za-z])([0-9]+D[0-9]+)(?![0-9]))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it)
        out.insert((*it)[2].str());
    return out;
}

}  // namespace

// Every zone's bars cover every member's required steel, every layer keeps its clear spacing,
// ties in lo are no coarser than outside, and a type that cannot be built fails its members.
TEST(MemberBarsConsistency, RecordMeetsTheCodeLimits) {
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.error, "");
        ASSERT_TRUE(m.d.detailing);
        const Detailing& det = *m.d.detailing;
        ASSERT_FALSE(det.beams.empty());
        ASSERT_FALSE(det.columns.empty());
        std::set<std::size_t> typed;
        for (const BeamTypeBars& t : det.beams) {
            SCOPED_TRACE(t.mark);
            for (const std::size_t f : t.members) EXPECT_TRUE(typed.insert(f).second) << "frame in two types";
            if (!t.failure.empty()) {
                for (const std::size_t f : t.members) EXPECT_GT(m.d.ratios[f], 1.0);
                continue;
            }
            for (const BeamZoneBars& z : t.zones)
                for (const BeamFace* face : {&z.top, &z.bottom}) {
                    EXPECT_GE(face->as_prov + 1e-6, face->as_req) << z.name;
                    EXPECT_LE(face->layers.size(), 2u);
                    std::uint32_t n = 0;
                    for (const BarLayer& l : face->layers) {
                        n += l.n;
                        if (l.n > 1) EXPECT_GE(l.clear + 1e-9, l.clear_min) << z.name;
                    }
                    EXPECT_EQ(n, face->n);
                }
            // each member's own designed bars fit within its type's
            for (const BeamDesign& b : m.d.beams) {
                if (std::find(t.members.begin(), t.members.end(), b.frame) == t.members.end()) continue;
                for (std::size_t k = 0; k < b.zones.size() && b.zones.size() == 3; ++k) {
                    EXPECT_GE(t.zones[k].top.as_prov + 1e-6, b.zones[k].n_top * bar_area(b.bar_d));
                    EXPECT_GE(t.zones[k].bottom.as_prov + 1e-6, b.zones[k].n_bot * bar_area(b.bar_d));
                }
            }
        }
        for (const ColumnTypeBars& t : det.columns) {
            SCOPED_TRACE(t.mark);
            if (!t.failure.empty()) {
                for (const std::size_t f : t.members) EXPECT_GT(m.d.ratios[f], 1.0);
                continue;
            }
            EXPECT_GE(t.as_prov + 1e-6, t.as_req);
            EXPECT_LE(t.s_lo, t.s_out);
            EXPECT_GE(std::min(t.clear_b, t.clear_h) + 1e-9, t.clear_min);
            if (special_frame(m.p.design)) EXPECT_LE(t.hx, 350.0 + 1e-9);
            for (const ColumnDesign& c : m.d.columns)
                if (std::find(t.members.begin(), t.members.end(), c.frame) != t.members.end())
                    EXPECT_GE(t.as_prov + 1e-6, c.n_bars * bar_area(c.bar_d));
        }
        // the design summary's types are the record's
        ASSERT_EQ(m.d.types.beams.size(), det.beams.size());
        for (std::size_t k = 0; k < det.beams.size(); ++k) {
            EXPECT_EQ(m.d.types.beams[k].name, det.beams[k].mark);
            EXPECT_EQ(m.d.types.beams[k].bar_dia, det.beams[k].bar_d);
            EXPECT_EQ(m.d.types.beams[k].zones[0].bottom_bars, det.beams[k].zones[0].bottom.n);
        }
        ASSERT_EQ(m.d.types.columns.size(), det.columns.size());
        for (std::size_t k = 0; k < det.columns.size(); ++k) {
            EXPECT_EQ(m.d.types.columns[k].bar_count, det.columns[k].n_bars);
            EXPECT_EQ(m.d.types.columns[k].spacing_in_lo, det.columns[k].s_lo);
        }
    }
}

// The beam table ("Bn - TUMPUAN" over "Atas 5D19  Bawah 4D19" and its stirrups) and the column
// table ("KOLOM Kn" over "b x h  nDd" and the ties in and outside lo) of the drawing set say
// what the record holds, for every type.
TEST(MemberBarsConsistency, DrawingSetTablesReadBack) {
    fixture::EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.error, "");
        const Detailing& det = *m.d.detailing;
        const DrawingSetResult set = build_drawing_set(DrawingInput{m.p, &m.o, &m.d, {}, true});
        ASSERT_FALSE(set.dxf.empty());
        const std::vector<PlacedText> texts = drawing_texts(reader, set.dxf);
        ASSERT_FALSE(texts.empty());
        const auto ws = [](double v) { return std::to_string(int(std::lround(v))); };
        for (const BeamTypeBars& t : det.beams) {
            SCOPED_TRACE(t.mark);
            for (const auto& [zone, title] : {std::pair{0, "TUMPUAN"}, std::pair{1, "LAPANGAN"}}) {
                const auto label = std::find_if(texts.begin(), texts.end(), [&, title = title](const PlacedText& x) {
                    return x.text == t.mark + " - " + title;
                });
                ASSERT_NE(label, texts.end()) << title;
                const auto under = below(texts, *label, t.h + 600);
                const BeamZoneBars& z = t.zones[std::size_t(zone)];
                const std::string want = "Atas " + bars(z.top.n, t.bar_d) + "  Bawah " + bars(z.bottom.n, t.bar_d);
                EXPECT_NE(std::find(under.begin(), under.end(), want), under.end()) << want;
                const std::string hoops = "Sengkang " + dxf_stirrup(m.p) + ws(t.stirrup_d) + "-" + ws(z.stirrup_s);
                EXPECT_NE(std::find(under.begin(), under.end(), hoops), under.end()) << hoops;
            }
        }
        for (const ColumnTypeBars& t : det.columns) {
            SCOPED_TRACE(t.mark);
            const auto label = std::find_if(texts.begin(), texts.end(),
                                            [&](const PlacedText& x) { return x.text == "KOLOM " + t.mark; });
            ASSERT_NE(label, texts.end());
            const auto under = below(texts, *label, t.h + 800);
            const std::string want = ws(t.b) + "x" + ws(t.h) + "  " + bars(t.n_bars, t.bar_d);
            EXPECT_NE(std::find(under.begin(), under.end(), want), under.end()) << want;
            // one tie record: size, legs each way, spacing in lo, in the joint and outside, never
            // wider in lo than outside
            EXPECT_LE(t.s_lo, t.s_out);
            const std::string ties = "Sengkang " + dxf_stirrup(m.p) + ws(t.tie_d) + ", " +
                                     std::to_string(std::max(t.legs_u, 2u)) + " x " +
                                     std::to_string(std::max(t.legs_v, 2u)) +
                                     " kaki: " + (t.lo > 0 ? "lo " + ws(t.s_lo) + ", " : std::string()) + "joint " +
                                     ws(t.s_joint) + ", luar lo " + ws(t.s_out);
            EXPECT_NE(std::find(under.begin(), under.end(), ties), under.end()) << ties;
        }
    }
}

// The report's beam and column type tables (7.1, 7.2) and the per-element column table (7.6)
// name no bars but their types'.
TEST(MemberBarsConsistency, ReportTablesReadBack) {
    for (const char* tool : {"/usr/bin/pdftotext"})
        if (!test::have(tool)) GTEST_SKIP() << tool << " absent";
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.error, "");
        const Detailing& det = *m.d.detailing;
        const std::string html = write_report_html({m.p, &m.o, &m.d, {}, print_units(m.p.units)});
        const auto pdf = write_report_pdf(parse_report_html(html), report_doc_info(m.p));
        ASSERT_TRUE(pdf) << pdf.error();
        test::Scratch s;
        const auto text = test::run("pdftotext " + s.file("Laporan.pdf", *pdf) + " - 2>&1");
        ASSERT_EQ(text.status, 0) << text.out;
        std::set<std::string> beam_bars, column_bars;
        for (const BeamTypeBars& t : det.beams)
            for (const BeamZoneBars& z : t.zones) {
                beam_bars.insert(bars(z.top.n, t.bar_d));
                beam_bars.insert(bars(z.bottom.n, t.bar_d));
            }
        for (const ColumnTypeBars& t : det.columns) column_bars.insert(bars(t.n_bars, t.bar_d));
        const std::string beams = section_of(text.out, "7.1 Rekapitulasi penulangan balok", "7.2 Rekapitulasi");
        const std::string columns = section_of(text.out, "7.2 Rekapitulasi penulangan kolom", "7.3 Desain balok");
        const std::string per_column = section_of(text.out, "7.6 Desain kolom per elemen", "7.7");
        ASSERT_FALSE(beams.empty());
        ASSERT_FALSE(columns.empty());
        ASSERT_FALSE(per_column.empty());
        for (const std::string& b : bar_tokens(beams)) EXPECT_TRUE(beam_bars.count(b)) << "7.1 shows " << b;
        for (const std::string& b : bar_tokens(columns)) EXPECT_TRUE(column_bars.count(b)) << "7.2 shows " << b;
        for (const std::string& b : bar_tokens(per_column)) EXPECT_TRUE(column_bars.count(b)) << "7.6 shows " << b;
        for (const std::string& b : column_bars) EXPECT_NE(columns.find(b), std::string::npos) << b << " not in 7.2";
    }
}

// The beam and column schedules count the record's bars, and their weights per diameter (with
// the slab, footing and wall schedules) are the take-off's.
TEST(MemberBarsConsistency, ScheduleMatchesRecordAndTakeOff) {
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.error, "");
        const Detailing& det = *m.d.detailing;
        const auto beams = beam_bar_schedule(m.p, m.d, &m.o), columns = column_bar_schedule(m.p, m.d);
        const auto slabs = slab_bar_schedule(m.p, m.d), footings = footing_bar_schedule(m.p, m.d);
        const auto walls = wall_bar_schedule(m.p, m.d);
        EXPECT_EQ(walls.empty(), m.d.walls.empty());
        for (const BeamTypeBars& t : det.beams) {
            SCOPED_TRACE(t.mark);
            // the members' ends where their beam line stops: no other beam at the joint runs on
            // in the member's direction (within 2°)
            const auto direction = [&](const PFrame& f) {
                const Vec3 &a = m.p.joints[f.i].pos, &b = m.p.joints[f.j].pos;
                const double dx = b.x - a.x, dy = b.y - a.y, n = std::hypot(dx, dy);
                return std::pair{dx / n, dy / n};
            };
            std::uint32_t stopping = 0, running = 0;
            std::array<std::uint32_t, 3> by_stops{};
            for (const std::size_t f : t.members) {
                const PFrame& fr = m.p.frames[f];
                const auto [ux, uy] = direction(fr);
                std::uint32_t stops = 0;
                for (const std::size_t joint : {fr.i, fr.j}) {
                    bool on = false;
                    for (std::size_t k = 0; k < m.p.frames.size() && !on; ++k) {
                        const PFrame& o = m.p.frames[k];
                        if (k == f || (o.i != joint && o.j != joint) || !horizontal(m.p, o)) continue;
                        const auto [vx, vy] = direction(o);
                        on = std::abs(ux * vx + uy * vy) > std::cos(2.0 * std::numbers::pi / 180.0);
                    }
                    ++(on ? running : stopping);
                    stops += on ? 0u : 1u;
                }
                ++by_stops[stops];
            }
            // each bar mark's count per set and its sets; "1", "1a", "1b" and "2", "2a" are the
            // continuous and the extra top bars hooked at stopping ends and run through joints
            std::map<std::string, std::uint32_t> count, sets;
            std::map<std::string, std::string> shapes;
            for (const BarScheduleRow& r : beams)
                if (r.mark.starts_with(t.mark + "-")) {
                    const std::string label = r.mark.substr(t.mark.size() + 1);
                    count[label] += r.count;
                    sets[label] += r.sets;
                    shapes[label] = r.shape;
                    if (label[0] != '1' && label[0] != '2') EXPECT_EQ(r.sets, t.members.size()) << label;
                    EXPECT_DOUBLE_EQ(r.dia, r.mark.ends_with("-S") ? t.stirrup_d : t.bar_d);
                }
            // the continuous top bars: one row per kind of member present, every member once
            std::uint32_t top_sets = 0;
            for (const char* l : {"1", "1a", "1b"})
                if (count.count(l)) {
                    EXPECT_EQ(count[l], t.zones[1].top.n) << l;
                    top_sets += sets[l];
                    // a row that runs through a joint says so, one of only stopping ends hooks both
                    const bool through = shapes[l].find("lewat joint") != std::string::npos;
                    EXPECT_EQ(through, by_stops[2] == 0 || std::string(l) != "1") << shapes[l];
                }
            EXPECT_EQ(top_sets, t.members.size());
            EXPECT_EQ(count.count("1a") + count.count("1b") + 1,
                      std::size_t(std::count_if(by_stops.begin(), by_stops.end(), [](auto n) { return n > 0; })));
            EXPECT_EQ(count.count("1"), 1u);
            // the extra top bars: hooked at every stopping end, one piece over each pair of ends
            // in a joint
            std::uint32_t extra_top = 0;
            if (count.count("2") || count.count("2a")) {
                const std::string hooked = "2", through = stopping > 0 ? "2a" : "2";
                if (stopping > 0) {
                    EXPECT_EQ(sets[hooked], stopping);
                    EXPECT_NE(shapes[hooked].find("kait tepi"), std::string::npos) << shapes[hooked];
                    extra_top = count[hooked];
                }
                if (running > 0) {
                    EXPECT_EQ(sets[through], (running + 1) / 2);
                    EXPECT_NE(shapes[through].find("lewat joint"), std::string::npos) << shapes[through];
                    extra_top = count[through];
                }
            }
            // through bars plus one support's extras make each support's count
            const std::uint32_t support_top = std::max(t.zones[0].top.n, t.zones[2].top.n);
            const std::uint32_t support_bottom = std::max(t.zones[0].bottom.n, t.zones[2].bottom.n);
            EXPECT_EQ(t.zones[1].top.n + extra_top, std::max(support_top, t.zones[1].top.n));
            EXPECT_EQ(count["3"] + count["5"] / 2, support_bottom);
            EXPECT_EQ(count["3"] + count["4"], t.zones[1].bottom.n);
        }
        for (const ColumnTypeBars& t : det.columns) {
            const auto main = std::find_if(columns.begin(), columns.end(),
                                           [&](const BarScheduleRow& r) { return r.mark == t.mark + "-1"; });
            ASSERT_NE(main, columns.end()) << t.mark;
            EXPECT_EQ(main->count, t.n_bars);
            EXPECT_DOUBLE_EQ(main->dia, t.bar_d);
            EXPECT_EQ(main->sets, t.members.size());
        }
        // each footing type's mats each way and its dowels, one set per footing
        const FootingDetailing ft = detail_footings(m.p, m.d);
        std::size_t drawn = 0;
        for (const FootingType& t : ft.types) {
            if (t.mark.empty()) continue;
            SCOPED_TRACE(t.mark);
            ++drawn;
            const struct {
                std::string label;
                std::uint32_t count;
                double dia;
            } want[] = {{"-1", t.along_x.count, t.along_x.d},
                        {"-2", t.along_y.count, t.along_y.d},
                        {"-3", t.n_dowels, t.dowel_d}};
            for (const auto& w : want) {
                const auto row = std::find_if(footings.begin(), footings.end(),
                                              [&](const BarScheduleRow& r) { return r.mark == t.mark + w.label; });
                ASSERT_NE(row, footings.end()) << w.label;
                EXPECT_EQ(row->count, w.count) << w.label;
                EXPECT_DOUBLE_EQ(row->dia, w.dia) << w.label;
                EXPECT_EQ(row->sets, t.members.size()) << w.label;
            }
        }
        EXPECT_GT(drawn, 0u);
        std::map<int, double> scheduled;
        for (const auto* rows : {&beams, &columns, &slabs, &footings, &walls})
            for (const BarScheduleRow& r : *rows) scheduled[int(std::lround(r.dia))] += r.weight;
        const Quantities q = compute_quantities(m.p, m.d, &m.o);
        ASSERT_FALSE(q.rebar.empty());
        for (const RebarWeight& w : q.rebar) {
            SCOPED_TRACE(w.dia);
            EXPECT_NEAR(w.weight, scheduled[int(std::lround(w.dia))], 1e-6 * std::max(1.0, w.weight));
        }
        double total = 0.0, take_off = 0.0;
        for (const auto& [d, w] : scheduled) total += w;
        for (const RebarWeight& w : q.rebar) take_off += w.weight;
        EXPECT_NEAR(total, take_off, 1e-6 * total);
    }
}

// The IFC names every designed concrete member by its mark beside its GlobalId: Name "B1 …"
// and Tag "B1"; web-ifc reads the file.
TEST(MemberBarsConsistency, IfcNamesAndTagsAreMarks) {
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.error, "");
        const Detailing& det = *m.d.detailing;
        const std::string ifc = export_ifc(m.p, &m.d);
        std::size_t marked = 0;
        for (std::size_t f = 0; f < m.p.frames.size(); ++f) {
            if (f >= det.marks.size() || det.marks[f].empty()) continue;
            const auto at = ifc.find("('" + ifc_global_id(10000 + f) + "',#5,'");
            ASSERT_NE(at, std::string::npos) << f;
            const std::string line = ifc.substr(at, ifc.find('\n', at) - at);
            EXPECT_NE(line.find(",#5,'" + ifc_escape(det.marks[f]) + " "), std::string::npos) << line;
            EXPECT_NE(line.find(",'" + ifc_escape(det.marks[f]) + "',$)"), std::string::npos) << line;
            ++marked;
        }
        EXPECT_GE(marked, m.d.beams.size() + m.d.columns.size());
        if (test::have_web_ifc()) {
            test::Scratch s;
            const std::string read = test::web_ifc_read(s, ifc);
            EXPECT_NE(read, "");
            EXPECT_NE(read.find("\"unresolved\":[]"), std::string::npos) << read.substr(0, 300);
        }
    }
}

// Every member's mark on the drawing set's plans (the level plans at the top of their columns
// and with their beams, the foundation plan with its tie beams) and on the portal elevations of
// every grid line it lies on; each column in an elevation carries its type's bars, and each
// beam its type's midspan bars; ezdxf reads the set back.
TEST(MemberBarsConsistency, PlansAndElevationsShowEveryMark) {
    fixture::EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.error, "");
        const Project& p = m.p;
        const Detailing& det = *m.d.detailing;
        const DrawingSetResult set = build_drawing_set(DrawingInput{p, &m.o, &m.d, {}, true});
        const std::vector<SheetText> texts = sheet_texts(reader, set.dxf);
        // 1. the labels per plan level and of all elevations
        std::map<long, std::vector<std::string>> plan_labels;  // by level in mm
        std::vector<std::string> base_labels, portal_labels;
        const std::regex level_title(R"(^DENAH BALOK DAN KOLOM .*\(\+(-?[0-9.]+)\)$)");
        for (const SheetText& t : texts) {
            if (t.layer != "S-LABEL") continue;
            std::smatch at;
            if (std::regex_match(t.sheet, at, level_title))
                plan_labels[std::lround(1000 * std::stod(at[1]))].push_back(t.text);
            else if (t.sheet.starts_with("DENAH PONDASI"))
                base_labels.push_back(t.text);
            else if (t.sheet.starts_with("POTONGAN PORTAL"))
                portal_labels.push_back(t.text);
        }
        ASSERT_FALSE(plan_labels.empty());
        ASSERT_FALSE(portal_labels.empty());
        // 2. the members each sheet must name
        double z0 = p.joints.front().pos.z;
        for (const PJoint& j : p.joints) z0 = std::min(z0, j.pos.z);
        std::map<long, std::map<std::string, std::size_t>> on_plan;
        std::map<std::string, std::size_t> on_base, on_portals;
        const std::vector<std::size_t> ties = tie_beam_frames(p);
        const GridLines grid = grid_lines(p);
        for (std::size_t f = 0; f < p.frames.size(); ++f) {
            const PFrame& fr = p.frames[f];
            const bool up = upright(p, fr), flat = horizontal(p, fr);
            if (!up && !flat) continue;
            const std::string mark = member_mark(det, f);
            const double top = std::max(p.joints[fr.i].pos.z, p.joints[fr.j].pos.z);
            if (top > z0 + 1e-6)
                ++on_plan[std::lround(1000 * top)][mark];
            else if (std::find(ties.begin(), ties.end(), f) != ties.end())
                ++on_base["SLOOF " + mark];
            const Vec3 &a = p.joints[fr.i].pos, &b = p.joints[fr.j].pos;
            for (const double y : grid.y)
                if (std::abs(a.y - y) < 0.001 && std::abs(b.y - y) < 0.001) ++on_portals[mark];
            for (const double x : grid.x)
                if (std::abs(a.x - x) < 0.001 && std::abs(b.x - x) < 0.001) ++on_portals[mark];
        }
        for (const auto& [z, marks] : on_plan) {
            SCOPED_TRACE("level " + std::to_string(z));
            ASSERT_TRUE(plan_labels.count(z));
            for (const auto& [mark, n] : marks) EXPECT_GE(labels_naming(plan_labels[z], mark), n) << mark;
        }
        for (const auto& [mark, n] : on_base) EXPECT_GE(labels_naming(base_labels, mark), n) << mark;
        for (const auto& [mark, n] : on_portals) EXPECT_GE(labels_naming(portal_labels, mark), n) << mark;

        // 3. in the elevations, the bars beside a column's mark and above a beam's are its type's
        std::map<std::string, const ColumnTypeBars*> columns;
        std::map<std::string, const BeamTypeBars*> beams;
        for (const ColumnTypeBars& t : det.columns) columns[t.mark] = &t;
        for (const BeamTypeBars& t : det.beams) beams[t.mark] = &t;
        std::size_t checked = 0;
        for (const SheetText& label : texts) {
            if (label.layer != "S-LABEL" || !label.sheet.starts_with("POTONGAN PORTAL")) continue;
            const std::string mark = label.text.substr(0, label.text.find(' '));
            const auto nearest = [&](bool above, const std::regex& shape) {
                const SheetText* best = nullptr;
                for (const SheetText& t : texts) {
                    if (t.sheet != label.sheet || t.layer != "R-TEXT" || std::abs(t.x - label.x) > 1.0) continue;
                    if ((above ? t.y <= label.y : t.y >= label.y) || !std::regex_match(t.text, shape)) continue;
                    if (!best || std::abs(t.y - label.y) < std::abs(best->y - label.y)) best = &t;
                }
                return best;
            };
            if (const auto c = columns.find(mark); c != columns.end() && label.text == mark) {
                const ColumnTypeBars& t = *c->second;
                const SheetText* bars_text = nearest(false, std::regex("[0-9]+D[0-9]+  " + dxf_stirrup(m.p) + ".*"));
                ASSERT_NE(bars_text, nullptr) << mark;
                const auto ws = [](double v) { return std::to_string(int(std::lround(v))); };
                EXPECT_EQ(bars_text->text, bars(t.n_bars, t.bar_d) + "  " + dxf_stirrup(m.p) + ws(t.tie_d) + "-" +
                                               ws(t.s_lo > 0.0 ? t.s_lo : t.s_out) + "/" + ws(t.s_out));
                ++checked;
            } else if (const auto b = beams.find(mark); b != beams.end() && label.text != mark) {
                const BeamTypeBars& t = *b->second;
                const SheetText* mid = nearest(true, std::regex(R"([0-9]+/[0-9]+ D[0-9]+)"));
                ASSERT_NE(mid, nullptr) << mark;
                EXPECT_EQ(mid->text, std::to_string(t.zones[1].top.n) + "/" + std::to_string(t.zones[1].bottom.n) +
                                         " D" + std::to_string(int(std::lround(t.bar_d))));
                ++checked;
            }
        }
        EXPECT_GT(checked, 0u);

        // 4. the slab table lists every slab type of the record with its bars, and the slab plans
        // mark their panels with the record's types only
        const auto ws = [](double v) { return std::to_string(int(std::lround(v))); };
        std::set<std::string> slab_marks;
        for (const SlabBars& t : det.slabs) {
            SCOPED_TRACE(t.mark);
            slab_marks.insert(t.mark);
            const auto row = std::find_if(texts.begin(), texts.end(), [&](const SheetText& x) {
                return x.sheet == "TABEL PELAT DAN POTONGAN TIPIKAL PELAT" && x.layer == "R-TEXT" && x.text == t.mark;
            });
            ASSERT_NE(row, texts.end());
            std::vector<std::string> cells;
            for (const SheetText& x : texts)
                if (x.sheet == row->sheet && x.layer == "R-TEXT" && std::abs(x.y - row->y) < 1e-6 && x.x > row->x)
                    cells.push_back(x.text);
            // slabs are designed at the main bars' 420 MPa: deformed bars, never the plain Ø of 280
            EXPECT_EQ(t.fy, 420.0);
            EXPECT_EQ(t.symbol, "D");
            EXPECT_NE(std::find(cells.begin(), cells.end(), "D" + ws(t.bar_x_d) + "-" + ws(t.bar_x_s)), cells.end());
            EXPECT_NE(std::find(cells.begin(), cells.end(), "D" + ws(t.bar_y_d) + "-" + ws(t.bar_y_s)), cells.end());
        }
        std::size_t panels = 0;
        std::set<std::string> sheet_marks;  // as the slab plans draw them
        for (const SheetText& t : texts)
            if (t.sheet.starts_with("DENAH PENULANGAN PELAT") && t.layer == "S-LABEL" && !t.text.starts_with("t = ")) {
                EXPECT_TRUE(slab_marks.count(t.text)) << t.text;
                sheet_marks.insert(t.text);
                ++panels;
            }
        EXPECT_EQ(panels > 0, !det.slabs.empty());

        // 5. the bar schedule names its slab rows by those marks: on the schedule sheet and in
        // the rows the sheet may leave for the report
        const std::regex slab_row(R"(^(.+)-(BX|BY|TX|TY)$)");
        std::size_t listed = 0;
        for (const SheetText& t : texts) {
            std::smatch row;
            if (t.sheet != "DAFTAR DAN REKAPITULASI BESI" || !std::regex_match(t.text, row, slab_row)) continue;
            EXPECT_TRUE(sheet_marks.count(row[1].str())) << "schedule row " << t.text;
            ++listed;
        }
        EXPECT_EQ(listed > 0, !det.slabs.empty());
        for (const BarScheduleRow& r : slab_bar_schedule(p, m.d)) {
            std::smatch row;
            ASSERT_TRUE(std::regex_match(r.mark, row, slab_row)) << r.mark;
            EXPECT_TRUE(sheet_marks.count(row[1].str())) << "schedule row " << r.mark;
        }
    }
}

// The report's storey plans name every member ending on the level by its mark: the columns from
// below and the beams of the level; read back from the HTML with lxml.
TEST(MemberBarsConsistency, ReportPlansShowEveryMark) {
    if (!fixture::have_html_parser()) GTEST_SKIP() << "html5lib or lxml is not installed";
    const std::string script = R"PY(
import sys, re
import lxml.html
doc = lxml.html.fromstring(open(sys.argv[1], 'rb').read())
z = None
for el in doc.iter():
    tag = el.tag if isinstance(el.tag, str) else ''
    if tag == 'b':
        m = re.match(r'Denah .* \(z = (-?[0-9.,]+) m\)', el.text_content())
        z = m.group(1).replace(',', '.') if m else None
    elif tag == 'svg' and z is not None:
        for t in el.iter('text'):
            if t.get('fill') == '#a33':
                print('mark\t%s\t%s' % (z, t.text_content()))
        z = None
print('done')
)PY";
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.error, "");
        const Project& p = m.p;
        const Detailing& det = *m.d.detailing;
        const std::string html = write_report_html({p, &m.o, &m.d, {}, print_units(p.units)});
        const test::ScriptLines read = test::read_lines(script, "Laporan.html", html);
        ASSERT_EQ(read.error, "");
        std::map<long, std::vector<std::string>> shown;
        for (const auto& l : read.lines)
            if (l.size() == 3 && l[0] == "mark") shown[std::lround(1000 * std::stod(l[1]))].push_back(l[2]);
        ASSERT_FALSE(shown.empty());
        std::map<long, std::map<std::string, std::size_t>> want;
        for (std::size_t f = 0; f < p.frames.size(); ++f) {
            const PFrame& fr = p.frames[f];
            const double top = std::max(p.joints[fr.i].pos.z, p.joints[fr.j].pos.z);
            if (upright(p, fr) || horizontal(p, fr)) ++want[std::lround(1000 * top)][member_mark(det, f)];
        }
        for (const auto& [z, marks] : want) {
            SCOPED_TRACE("level " + std::to_string(z));
            for (const auto& [mark, n] : marks)
                EXPECT_EQ(std::size_t(std::count(shown[z].begin(), shown[z].end(), mark)), n) << mark;
        }
    }
}

// The worked examples (7.11) show each type's governing member with the bars of its type: per
// beam zone the member's required steel against the type's bars (never more than they give),
// per column type its bars as in 7.2; read back with html5lib.
TEST(MemberBarsConsistency, WorkedExamplesUseTheTypesBars) {
    if (!fixture::have_html_parser()) GTEST_SKIP() << "html5lib or lxml is not installed";
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.error, "");
        const Detailing& det = *m.d.detailing;
        const fixture::HtmlProbe probe =
            fixture::probe_html(write_report_html({m.p, &m.o, &m.d, {}, print_units(m.p.units)}));
        ASSERT_EQ(probe.error, "");
        std::vector<const std::vector<std::vector<std::string>>*> beam_tables, column_tables;
        for (const auto& t : probe.tables) {
            if (t.empty() || t[0].empty()) continue;
            if (t[0].size() == 5 && t[0][1] == "As perlu elemen atas / bawah (mm²)") beam_tables.push_back(&t);
            if (t.size() > 2 && t[1].size() == 3 && t[1][0] == "As perlu elemen") column_tables.push_back(&t);
        }
        const auto ratios_ok = [](const std::string& cell) {
            std::stringstream in(cell);
            std::string part;
            while (std::getline(in, part, '/'))
                if (part.find_first_of("0123456789") != std::string::npos && std::stod(part) > 1.0 + 1e-3) return false;
            return true;
        };
        ASSERT_EQ(beam_tables.size(), det.beams.size());
        for (std::size_t k = 0; k < det.beams.size(); ++k) {
            const BeamTypeBars& t = det.beams[k];
            SCOPED_TRACE(t.mark);
            const auto& rows = *beam_tables[k];
            ASSERT_EQ(rows.size(), 4u);
            for (std::size_t z = 0; z < 3; ++z) {
                EXPECT_EQ(rows[z + 1][0], t.zones[z].name);
                EXPECT_EQ(rows[z + 1][2], face_text(t.zones[z].top) + " / " + face_text(t.zones[z].bottom));
                if (t.failure.empty()) EXPECT_TRUE(ratios_ok(rows[z + 1][4])) << rows[z + 1][4];
            }
        }
        ASSERT_EQ(column_tables.size(), det.columns.size());
        for (std::size_t k = 0; k < det.columns.size(); ++k) {
            const ColumnTypeBars& t = det.columns[k];
            SCOPED_TRACE(t.mark);
            const auto& rows = *column_tables[k];
            ASSERT_GE(rows.size(), 6u);
            EXPECT_EQ(rows[2][0], "Tulangan tipe");
            EXPECT_EQ(rows[2][2], bars(t.n_bars, t.bar_d));
            EXPECT_EQ(rows[5][0], "As perlu / As terpasang");
            if (t.failure.empty()) EXPECT_TRUE(ratios_ok(rows[5][2])) << rows[5][2];
        }
    }
}

// The detailing DXF bar by bar: every member's section is drawn under its mark with as many bars
// as its type's zone (or its column type) holds, each of the type's diameter, and labelled with
// the type's bars and ties; ezdxf reads the file back.
TEST(MemberBarsConsistency, DetailingDxfDrawsTheTypesBars) {
    fixture::EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.error, "");
        const Detailing& det = *m.d.detailing;
        auto out = reader.read(export_detailing_dxf(m.p, m.d),
                               "msp = doc.modelspace()\n"
                               "for e in msp.query('TEXT'):\n"
                               "    print('t %.2f;%.2f;%s' % (e.dxf.insert[0], e.dxf.insert[1], e.dxf.text))\n"
                               "for e in msp.query('CIRCLE[layer==\"R-BAR\"]'):\n"
                               "    print('c %.2f;%.2f;%.3f' % (e.dxf.center[0], e.dxf.center[1], e.dxf.radius))\n");
        ASSERT_EQ(out["errors"], "0");
        struct Item {
            double x, y;
            std::string rest;
        };
        const auto items = [&](const std::string& key) {
            std::vector<Item> v;
            std::stringstream all(out[key]);
            for (std::string it; std::getline(all, it, '|');) {
                while (!it.empty() && it.front() == ' ') it.erase(0, 1);
                while (!it.empty() && it.back() == ' ') it.pop_back();
                const auto a = it.find(';'), b = it.find(';', a + 1);
                if (a == std::string::npos || b == std::string::npos) continue;
                v.push_back({std::stod(it.substr(0, a)), std::stod(it.substr(a + 1, b - a - 1)), it.substr(b + 1)});
            }
            return v;
        };
        const std::vector<Item> texts = items("t"), circles = items("c");
        ASSERT_FALSE(circles.empty());
        // the bars inside a section of b × h centred at (x, y), and whether all have radius r
        const auto bars_in = [&](double x, double y, double b, double h, double r, bool& radius_ok) {
            std::size_t n = 0;
            for (const Item& c : circles)
                if (std::abs(c.x - x) <= b / 2 && std::abs(c.y - y) <= h / 2) {
                    ++n;
                    radius_ok = radius_ok && std::abs(std::stod(c.rest) - r) < 1e-3;
                }
            return n;
        };
        const auto ws = [](double v) { return std::to_string(int(std::lround(v))); };
        const std::regex beam_label(R"(^(\S+) #([0-9]+) (.+) ([0-9]+)x([0-9]+)$)");
        const std::regex column_label(R"(^(\S+) #([0-9]+) ([0-9]+)x([0-9]+) ([0-9]+)D([0-9]+) )" + dxf_stirrup(m.p) +
                                      ".*$");
        std::size_t beams = 0, columns = 0;
        for (const Item& t : texts) {
            std::smatch g;
            if (std::regex_match(t.rest, g, column_label)) {
                const std::size_t frame = std::stoul(g[2]) - 1;
                const ColumnTypeBars* type = column_type_of(det, frame);
                ASSERT_NE(type, nullptr) << t.rest;
                EXPECT_EQ(g[1].str(), type->mark);
                EXPECT_EQ(g[5].str() + "D" + g[6].str(), bars(type->n_bars, type->bar_d)) << t.rest;
                const double b = std::stod(g[3]), h = std::stod(g[4]);
                bool radius_ok = true;
                EXPECT_EQ(bars_in(t.x, t.y - h / 2 - 120, b, h, type->bar_d / 2, radius_ok), type->n_bars) << t.rest;
                EXPECT_TRUE(radius_ok) << t.rest;
                ++columns;
            } else if (std::regex_match(t.rest, g, beam_label)) {
                const std::size_t frame = std::stoul(g[2]) - 1;
                const BeamTypeBars* type = beam_type_of(det, frame);
                ASSERT_NE(type, nullptr) << t.rest;
                EXPECT_EQ(g[1].str(), type->mark);
                const auto zone = std::find_if(type->zones.begin(), type->zones.end(),
                                               [&](const BeamZoneBars& z) { return z.name == g[3].str(); });
                ASSERT_NE(zone, type->zones.end()) << t.rest;
                const double b = std::stod(g[4]), h = std::stod(g[5]), y = t.y - h / 2 - 150;
                bool radius_ok = true;
                EXPECT_EQ(bars_in(t.x, y, b, h, type->bar_d / 2, radius_ok), zone->top.n + zone->bottom.n) << t.rest;
                EXPECT_TRUE(radius_ok) << t.rest;
                // the bars' label under the section
                const auto under = std::find_if(texts.begin(), texts.end(), [&](const Item& u) {
                    return std::abs(u.x - t.x) < 0.01 && std::abs(u.y - (y - h / 2 - 120)) < 0.01;
                });
                ASSERT_NE(under, texts.end()) << t.rest;
                EXPECT_EQ(under->rest, bars(zone->top.n, type->bar_d) + " / " + bars(zone->bottom.n, type->bar_d) +
                                           "  " + dxf_stirrup(m.p) + ws(type->stirrup_d) + "-" + ws(zone->stirrup_s));
                ++beams;
            }
        }
        std::size_t beam_members = 0, column_members = 0;
        for (const BeamTypeBars& t : det.beams) beam_members += t.members.size();
        for (const ColumnTypeBars& t : det.columns) column_members += t.members.size();
        EXPECT_EQ(beams, 3 * beam_members);
        EXPECT_EQ(columns, column_members);
    }
}

// On every paper the set draws every type of the record: each beam type in the beam table and
// the beam details, each column type in the column table and details, each footing type in the
// footing details and each slab type in the slab table.
TEST(MemberBarsConsistency, NoSheetDropsAType) {
    fixture::EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    for (const Model& m : models()) {
        const Detailing& det = *m.d.detailing;
        const FootingDetailing footings = detail_footings(m.p, m.d);
        for (const std::uint8_t paper : {std::uint8_t(0), std::uint8_t(1), std::uint8_t(2)}) {
            SCOPED_TRACE(m.name + " on " + std::string(paper_text(paper)));
            Project p = m.p;
            p.info.paper = paper;
            const std::vector<SheetText> texts =
                sheet_texts(reader, build_drawing_set(DrawingInput{p, &m.o, &m.d, {}, true}).dxf);
            const auto shown = [&](const std::string& sheet, const auto& is) {
                return std::any_of(texts.begin(), texts.end(),
                                   [&](const SheetText& t) { return t.sheet.starts_with(sheet) && is(t.text); });
            };
            for (const BeamTypeBars& t : det.beams) {
                EXPECT_TRUE(shown("TABEL PENULANGAN BALOK", [&](const std::string& x) {
                    return x == t.mark + " - TUMPUAN";
                })) << t.mark;
                EXPECT_TRUE(shown("DETAIL PENULANGAN BALOK", [&](const std::string& x) {
                    return x.starts_with("BALOK " + t.mark + "  ");
                })) << t.mark;
            }
            for (const ColumnTypeBars& t : det.columns) {
                EXPECT_TRUE(shown("TABEL", [&](const std::string& x) { return x == "KOLOM " + t.mark; })) << t.mark;
                EXPECT_TRUE(shown("DETAIL", [&](const std::string& x) {
                    return x.starts_with("KOLOM " + t.mark + "  ");
                })) << t.mark;
            }
            for (const FootingType& t : footings.types)
                if (!t.mark.empty()) {
                    EXPECT_TRUE(shown("DETAIL", [&](const std::string& x) {
                        return x.starts_with(t.mark + " - DENAH");
                    })) << t.mark;
                    // its dowels as the schedule counts them, hooked where they develop, else failing
                    EXPECT_TRUE(shown("DETAIL", [&](const std::string& x) {
                        const std::string head = "stek kolom " + bars(t.n_dowels, t.dowel_d);
                        return x.starts_with(head + (t.dowels.ratio > 1.0 ? " TIDAK TERTANAM" : " dengan"));
                    })) << t.mark;
                }
            for (const SlabBars& t : det.slabs)
                EXPECT_TRUE(shown("TABEL PELAT", [&](const std::string& x) { return x == t.mark; })) << t.mark;
        }
    }
}

// The beam detail sheets: under each type's "BALOK Bn bxh" the enlarged support and midspan
// sections (2.5 times) draw the bars the type is built with, in the record's layers (one row of
// circles per layer), labelled with their counts; ezdxf reads the set back.
TEST(MemberBarsConsistency, BeamDetailSectionsDrawTheTypesBars) {
    fixture::EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.error, "");
        const Detailing& det = *m.d.detailing;
        const std::string dxf = build_drawing_set(DrawingInput{m.p, &m.o, &m.d, {}, true}).dxf;
        const std::vector<SheetText> texts = sheet_texts(reader, dxf);
        auto out = reader.read(dxf,
                               "for e in doc.modelspace().query('CIRCLE[layer==\"R-BAR\"]'):\n"
                               "    print('c %.2f;%.2f' % (e.dxf.center[0], e.dxf.center[1]))\n");
        std::vector<std::pair<double, double>> circles;
        std::stringstream all(out["c"]);
        for (std::string it; std::getline(all, it, '|');) {
            const auto cut = it.find(';');
            if (cut != std::string::npos)
                circles.push_back({std::stod(it.substr(0, cut)), std::stod(it.substr(cut + 1))});
        }
        std::size_t checked = 0;
        for (const BeamTypeBars& t : det.beams) {
            SCOPED_TRACE(t.mark);
            const auto head = std::find_if(texts.begin(), texts.end(), [&](const SheetText& x) {
                return x.sheet.starts_with("DETAIL PENULANGAN BALOK") && x.text.starts_with("BALOK " + t.mark + "  ");
            });
            ASSERT_NE(head, texts.end());
            const double cy = head->y - 900 - t.h / 2, H = 1.25 * t.h, B = 1.25 * t.b;
            const BeamZoneBars &zi = t.zones[0], &zm = t.zones[1], &zj = t.zones[2];
            const BeamFace& support_bottom = zi.bottom.n >= zj.bottom.n ? zi.bottom : zj.bottom;
            const std::uint32_t support_top = std::max({zi.top.n, zj.top.n, zm.top.n});
            const BeamFace& top_face =
                std::max(zi.top.n, zj.top.n) > zm.top.n ? (zi.top.n >= zj.top.n ? zi.top : zj.top) : zm.top;
            const struct {
                const char* title;
                std::uint32_t top, bottom;
                std::size_t top_layers, bottom_layers;
            } want[] = {
                {"POT. TUMPUAN", support_top, support_bottom.n, top_face.layers.size(), support_bottom.layers.size()},
                {"POT. LAPANGAN", zm.top.n, zm.bottom.n, zm.top.layers.size(), zm.bottom.layers.size()}};
            for (const auto& w : want) {
                SCOPED_TRACE(w.title);
                const auto title = std::find_if(texts.begin(), texts.end(), [&](const SheetText& x) {
                    return x.sheet == head->sheet && x.text == w.title && std::abs(x.y - (cy + H + 260)) < 0.5 &&
                           x.x > head->x;
                });
                ASSERT_NE(title, texts.end());
                const auto label = std::find_if(texts.begin(), texts.end(), [&](const SheetText& x) {
                    return x.sheet == head->sheet && std::abs(x.x - title->x) < 0.5 &&
                           std::abs(x.y - (cy - H - 160)) < 0.5;
                });
                ASSERT_NE(label, texts.end());
                EXPECT_EQ(label->text, bars(w.top, t.bar_d) + " / " + bars(w.bottom, t.bar_d));
                std::size_t top = 0, bottom = 0;
                std::set<long> top_rows, bottom_rows;
                for (const auto& [x, y] : circles)
                    if (std::abs(x - title->x) <= B && std::abs(y - cy) <= H) {
                        (y > cy ? top : bottom) += 1;
                        (y > cy ? top_rows : bottom_rows).insert(std::lround(y));
                    }
                EXPECT_EQ(top, w.top);
                EXPECT_EQ(bottom, w.bottom);
                EXPECT_EQ(top_rows.size(), w.top_layers);
                EXPECT_EQ(bottom_rows.size(), w.bottom_layers);
                ++checked;
            }
        }
        EXPECT_EQ(checked, 2 * det.beams.size());
    }
}

// The sample's B1 #54 (250 × 500, D19, fc' 25, fy 420, D10 two legs at fyt 280, d = 440.5, ln
// 5.55 m, Vg 85.2 kN): beyond 2h its stirrups carry Ve at 2h (§18.6.5.1) with Vc counted there.
//   Mpr with 1.25·fy: 6D19 T = 1.25·420·1701.2 = 893.1 kN, Mpr = 893.1·(440.5 − 893130/(1.7·25·
//   250))/1e3 = 318.3 kN·m; 3D19 177.9 kN·m; (318.3 + 177.9)/5.55 = 89.4 kN; Ve = 89.4 + 85.2 =
//   174.6 kN at the face, at 2h = 1.0 m 89.4 + 85.2·(1 − 2·1.0/5.55) = 143.9 kN
//   Vc = 0.17·5·250·440.5 = 93.6 kN; Vs = 143.9/0.75 − 93.6 = 98.3 kN; s = 157.08·280·440.5/98300 =
//   197 ≤ d/2 = 220 → 175 mm; φVn = 0.75·(93.6 + 157.08·280·440.5/175/1000 = 110.7) = 153.2 kN
// (the analysis shear beyond 2h, 108.1 kN, would have allowed far wider stirrups)
TEST(MemberBarsConsistency, SampleB1StirrupsBeyond2hCarryVe) {
    const Model& m = models()[0];
    ASSERT_EQ(m.error, "");
    const auto b = std::find_if(m.d.beams.begin(), m.d.beams.end(), [](const BeamDesign& r) { return r.frame == 53; });
    ASSERT_NE(b, m.d.beams.end());
    ASSERT_EQ(member_name(*m.d.detailing, 53), "B1 #54");
    ASSERT_EQ(b->zones.size(), 3u);
    EXPECT_NEAR(b->zones[0].ve, 174.6, 0.1);
    const BeamZone& mid = b->zones[1];
    EXPECT_NEAR(mid.ve, 143.9, 0.1);
    EXPECT_EQ(mid.s, 175.0);
    const double d = 440.5, av = 2 * bar_area(10), vc = 0.17 * 5 * 250 * d / 1000;
    EXPECT_GE(0.75 * (vc + av * 280 * d / mid.s / 1000), mid.ve);
    EXPECT_LE(mid.s, d / 2);
    // the type as drawn and scheduled keeps that spacing beyond 2h
    const BeamTypeBars* t = beam_type_of(*m.d.detailing, 53);
    ASSERT_NE(t, nullptr);
    EXPECT_LE(t->zones[1].stirrup_s, mid.s);
}

// The column details draw their ties no wider apart than their label says: from the floor, a gap
// that reaches into lo, the lap or the joint at most the spacing "di lo, lewatan dan HBK", elsewhere at
// most the one "di luar lo"; across the floor, from the last tie under the top of the joint to
// the first tie of the storey above (as far above its floor as this storey's first), at most the
// joint's. The floor, the soffit and the top are read from the column's faces and the slab lines,
// the lap from the bar lines either side of it; ezdxf reads the set back.
// The ties the schedule counts for the type ("Kn-S", one set a member) and the ties drawn are the
// count the labels imply: the zones between the first and the last tie cut at the labelled lo
// ("lo N" from the floor and under the soffit, hn from "hn = N"), the lap ("lewatan N") and the
// soffit, each zone ⌈Lz/s⌉ + 1 ties at its label's spacing with its ends shared,
//   n = Σ (⌈Lz/s⌉ + 1) − (zones − 1) = 1 + Σ ⌈Lz/s⌉.
// E.g. L = 3500, hn = 3000, lo = 500, a lap of 988 at 1006–1994, 100 in lo and 150 outside: ties
// from 50 to 3450; 450/100 → 5, 506/150 → 4, 988/100 → 10, 506/150 → 4, 950/100 → 10 (the top lo
// and the joint, 2500–3450), n = 1 + 33 = 34.
TEST(MemberBarsConsistency, ColumnDetailTiesNoWiderThanLabelled) {
    fixture::EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.error, "");
        const Detailing& det = *m.d.detailing;
        auto out = reader.read(build_drawing_set(DrawingInput{m.p, &m.o, &m.d, {}, true}).dxf,
                               "msp = doc.modelspace()\n"
                               "for e in msp.query('LINE'):\n"
                               "    a, b = e.dxf.start, e.dxf.end\n"
                               "    print('l %s;%.2f;%.2f;%.2f;%.2f' % (e.dxf.layer, a[0], a[1], b[0], b[1]))\n"
                               "for e in msp.query('LWPOLYLINE[layer==\"R-CONC\"]'):\n"
                               "    p = list(e.get_points())\n"
                               "    if len(p) == 2 and abs(p[0][1] - p[1][1]) < 0.01:\n"
                               "        print('l R-SLAB;%.2f;%.2f;%.2f;%.2f' % (p[0][0], p[0][1], p[1][0], p[1][1]))\n"
                               "for e in msp.query('TEXT'):\n"
                               "    print('t %.2f;%.2f;%s' % (e.dxf.insert[0], e.dxf.insert[1], e.dxf.text))\n"
                               "for e in msp.query('DIMENSION'):\n"
                               "    a, b = e.dxf.defpoint2, e.dxf.defpoint3\n"
                               "    print('d %s;%.2f;%.2f;%.2f;%.2f' % (e.dxf.text, a[0], a[1], b[0], b[1]))\n");
        ASSERT_EQ(out["errors"], "0");
        const std::vector<BarScheduleRow> schedule = column_bar_schedule(m.p, m.d);
        struct Seg {
            std::string layer;
            double x1, y1, x2, y2;
        };
        std::vector<Seg> lines, dims;  // a dimension's layer holds its text
        std::vector<PlacedText> texts;
        {
            std::stringstream dall(out["d"]);
            for (std::string it; std::getline(dall, it, '|');) {
                std::vector<std::string> f;
                std::stringstream fs(it);
                for (std::string x; std::getline(fs, x, ';');) f.push_back(x);
                if (f.size() != 5) continue;
                while (!f[0].empty() && f[0].front() == ' ') f[0].erase(0, 1);
                dims.push_back({f[0], std::stod(f[1]), std::stod(f[2]), std::stod(f[3]), std::stod(f[4])});
            }
            std::stringstream all(out["l"]);
            for (std::string it; std::getline(all, it, '|');) {
                std::vector<std::string> f;
                std::stringstream fs(it);
                for (std::string x; std::getline(fs, x, ';');) f.push_back(x);
                if (f.size() != 5) continue;
                while (!f[0].empty() && f[0].front() == ' ') f[0].erase(0, 1);
                lines.push_back({f[0], std::stod(f[1]), std::stod(f[2]), std::stod(f[3]), std::stod(f[4])});
            }
            std::stringstream tall(out["t"]);
            for (std::string it; std::getline(tall, it, '|');) {
                const auto a = it.find(';'), b = it.find(';', a + 1);
                if (a == std::string::npos || b == std::string::npos) continue;
                std::string t = it.substr(b + 1);
                while (!t.empty() && t.back() == ' ') t.pop_back();
                texts.push_back({std::stod(it.substr(0, a)), std::stod(it.substr(a + 1, b - a - 1)), t});
            }
        }
        const std::regex title(R"(^KOLOM (\S+)  ([0-9]+)x([0-9]+)$)");
        const std::regex label(
            R"(sengkang \D+([0-9]+)-([0-9]+) di lo, lewatan dan HBK, \D+([0-9]+)-([0-9]+) di luar lo$)");
        std::size_t details = 0;
        for (const PlacedText& head : texts) {
            std::smatch g;
            if (!std::regex_match(head.text, g, title)) continue;
            const std::string mark = g[1];
            SCOPED_TRACE(mark);
            const double x = head.x, bw = std::stod(g[2]);
            const auto type = std::find_if(det.columns.begin(), det.columns.end(),
                                           [&](const ColumnTypeBars& t) { return t.mark == mark; });
            ASSERT_NE(type, det.columns.end());
            // the column's left face: floor to soffit
            const auto face = std::find_if(lines.begin(), lines.end(), [&](const Seg& l) {
                return l.layer == "R-CONC" && std::abs(l.x1 - (x - bw / 2)) < 0.01 &&
                       std::abs(l.x2 - (x - bw / 2)) < 0.01 && l.y2 > l.y1 && head.y > l.y2;
            });
            ASSERT_NE(face, lines.end());
            const double y0 = face->y1, y_s = face->y2;
            double y_top = y_s;
            for (const Seg& l : lines)
                if (l.layer == "R-SLAB" && std::abs(std::min(l.x1, l.x2) - (x - bw / 2 - 900)) < 0.01 && l.y1 > y_top &&
                    l.y1 < head.y)
                    y_top = l.y1;
            ASSERT_GT(y_top, y_s);
            // the label under the detail
            std::smatch s;
            const auto under = std::find_if(texts.begin(), texts.end(), [&](const PlacedText& t) {
                return std::abs(t.x - x) < 0.01 && t.y < y0 && y0 - t.y < 700 && std::regex_search(t.text, s, label);
            });
            ASSERT_NE(under, texts.end());
            std::regex_search(under->text, s, label);
            const double so = std::stod(s[2]), st = std::stod(s[4]);
            EXPECT_EQ(so, type->s_lo > 0 ? type->s_lo : type->s_out);
            EXPECT_EQ(st, type->s_out);
            // the lap: the lower bar's top and the upper bar's foot at the left bar line
            double lap_from = 0, lap_to = 0;
            for (const Seg& l : lines)
                if (l.layer == "R-BAR" && std::abs(l.x1 - l.x2) < 0.01 && l.x1 < x && l.x1 > x - bw / 2) {
                    if (std::abs(l.y1 - (y0 - 300)) < 0.01)
                        lap_to = l.y2;
                    else if (l.y1 > y0 && l.y1 < y_s)
                        lap_from = l.y1;
                }
            std::vector<double> ties;
            for (const Seg& l : lines)
                if (l.layer == "R-STIRRUP" && std::abs(l.y1 - l.y2) < 0.01 && std::abs((l.x1 + l.x2) / 2 - x) < 0.01 &&
                    std::abs(std::abs(l.x2 - l.x1) - (bw - 2 * m.p.design.cover_column)) < 0.01 && l.y1 > y0 &&
                    l.y1 < y_top)
                    ties.push_back(l.y1);
            std::sort(ties.begin(), ties.end());
            ASSERT_GE(ties.size(), 3u);
            const double lo = type->lo;
            const auto dense = [&](double a, double b) {
                const auto overlaps = [&](double from, double to) { return std::min(b, to) - std::max(a, from) > 0.5; };
                return overlaps(y0, y0 + lo) || overlaps(y_s - lo, y_top) ||
                       (lap_to > lap_from && overlaps(lap_from, lap_to));
            };
            // across the floor: the storey above starts as this one does
            EXPECT_LE(ties.front() - y0 + y_top - ties.back(), so + 0.5)
                << "first " << ties.front() - y0 << " above the floor, last " << y_top - ties.back()
                << " under the top";
            for (std::size_t k = 0; k + 1 < ties.size(); ++k) {
                const double a = ties[k], b = ties[k + 1];
                EXPECT_LE(b - a, (dense(a, b) ? so : st) + 0.5)
                    << "ties at " << a - y0 << " and " << b - y0 << " from the floor";
            }
            // the labelled zones: hn at the left face, lo at the right from the floor and under the
            // soffit, the lap beside it
            const auto dim = [&](const std::string& words, double at_x) -> const Seg* {
                const auto d = std::find_if(dims.begin(), dims.end(), [&](const Seg& q) {
                    return q.layer.starts_with(words) && std::abs(q.x1 - at_x) < 0.01 && std::abs(q.x2 - at_x) < 0.01;
                });
                return d == dims.end() ? nullptr : &*d;
            };
            const Seg* hn_dim = dim("hn = ", x - bw / 2);
            ASSERT_NE(hn_dim, nullptr);
            const double hn = std::stod(hn_dim->layer.substr(5)), length = y_top - y0;
            EXPECT_NEAR(hn, y_s - y0, 0.5);
            double lo_label = 0.0;
            if (const Seg* lo_dim = dim("lo ", x + bw / 2)) lo_label = std::stod(lo_dim->layer.substr(3));
            EXPECT_NEAR(lo_label, type->lo, 0.5);
            double lap_a = 0.0, lap_b = 0.0;
            if (const Seg* lap_dim = dim("lewatan ", x + bw / 2)) {
                lap_a = std::min(lap_dim->y1, lap_dim->y2) - y0, lap_b = std::max(lap_dim->y1, lap_dim->y2) - y0;
                EXPECT_NEAR(lap_b - lap_a, std::stod(lap_dim->layer.substr(8)), 0.5);
                EXPECT_NEAR(lap_a + y0, lap_from, 0.5);
                EXPECT_NEAR(lap_b + y0, lap_to, 0.5);
            } else {
                EXPECT_TRUE(type->mechanical_splice);
            }
            const double first = ties.front() - y0, last = ties.back() - y0;
            std::vector<double> cuts{first, last};
            for (const double q : {lo_label, hn - lo_label, hn, lap_a, lap_b})
                if (q > first && q < last) cuts.push_back(q);
            std::sort(cuts.begin(), cuts.end());
            const auto spacing = [&](double q) {
                return q < lo_label || q > hn - lo_label || (q > lap_a && q < lap_b) ? so : st;
            };
            std::vector<std::pair<double, double>> zones;  // length, spacing
            for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
                const double a = cuts[k], b = cuts[k + 1], sz = spacing((a + b) / 2);
                if (b - a < 1e-6) continue;
                if (!zones.empty() && zones.back().second == sz)
                    zones.back().first += b - a;
                else
                    zones.push_back({b - a, sz});
            }
            std::size_t implied = 1;
            for (const auto& [lz, sz] : zones) implied += std::size_t(std::ceil(lz / sz - 1e-6));
            EXPECT_EQ(ties.size(), implied) << "drawn over " << length;
            const auto row = std::find_if(schedule.begin(), schedule.end(),
                                          [&](const BarScheduleRow& r) { return r.mark == mark + "-S"; });
            ASSERT_NE(row, schedule.end());
            EXPECT_EQ(row->count, implied) << "scheduled";
            EXPECT_EQ(row->sets, type->members.size());
            ++details;
        }
        EXPECT_EQ(details, det.columns.size());
    }
}

// The beam stirrups as drawn, read back from the drawing set: on the beam detail sheets (under
// "BALOK Bn  bxh") and on every span of the elevations ("Bn  bxh" over the span), the first and
// the last stirrup 50 mm from the column faces, and no gap wider than the labelled spacing of the
// zone it reaches into: "2h = N : s S" over 2h from each face, the laps' "sengkang s=S" between
// their ticks, "s S" at midspan; on the elevations the "D10-100" under each 2h zone and the
// midspan one. E.g. a 500 deep span of 5550 at 100 / 175 with no lap: stirrups at 50, 2h = 1000
// (950/100 → 10 gaps of 95), 3550/175 → 21 gaps of 169, 10 gaps to 5500: 42 stirrups, the
// ⌈L/s⌉ + 1 of each zone with their shared ends, as the schedule counts them.
TEST(MemberBarsConsistency, BeamStirrupsNoWiderThanLabelled) {
    fixture::EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    struct Seg {
        std::string layer;
        double x1, y1, x2, y2;
    };
    struct Txt {
        std::string layer;
        double x, y;
        std::string text;
    };
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.error, "");
        auto out = reader.read(build_drawing_set(DrawingInput{m.p, &m.o, &m.d, {}, true}).dxf,
                               "msp = doc.modelspace()\n"
                               "for e in msp.query('LINE'):\n"
                               "    a, b = e.dxf.start, e.dxf.end\n"
                               "    print('l %s;%.2f;%.2f;%.2f;%.2f' % (e.dxf.layer, a[0], a[1], b[0], b[1]))\n"
                               "for e in msp.query('TEXT'):\n"
                               "    p = e.dxf.insert\n"
                               "    print('t %s;%.2f;%.2f;%s' % (e.dxf.layer, p[0], p[1], e.dxf.text))\n");
        ASSERT_EQ(out["errors"], "0");
        const auto fields = [](const std::string& item, std::size_t n) {
            std::vector<std::string> f;
            std::size_t at = 0;
            for (std::size_t k = 0; k + 1 < n; ++k) {
                const auto cut = item.find(';', at);
                if (cut == std::string::npos) return std::vector<std::string>{};
                f.push_back(item.substr(at, cut - at));
                at = cut + 1;
            }
            f.push_back(item.substr(at));
            while (!f[0].empty() && f[0].front() == ' ') f[0].erase(0, 1);
            while (!f.back().empty() && f.back().back() == ' ') f.back().pop_back();
            return f;
        };
        std::vector<Seg> lines;
        std::vector<Txt> texts;
        {
            std::stringstream all(out["l"]);
            for (std::string it; std::getline(all, it, '|');)
                if (const auto f = fields(it, 5); f.size() == 5)
                    lines.push_back({f[0], std::stod(f[1]), std::stod(f[2]), std::stod(f[3]), std::stod(f[4])});
            std::stringstream tall(out["t"]);
            for (std::string it; std::getline(tall, it, '|');)
                if (const auto f = fields(it, 4); f.size() == 4)
                    texts.push_back({f[0], std::stod(f[1]), std::stod(f[2]), f[3]});
        }
        // the vertical stirrup lines between two heights, by x within (a, b)
        const auto stirrups = [&](double a, double b, double y_lo, double y_hi) {
            std::vector<double> xs;
            for (const Seg& l : lines)
                if (l.layer == "R-STIRRUP" && std::abs(l.x1 - l.x2) < 0.01 && l.x1 > a && l.x1 < b &&
                    std::min(l.y1, l.y2) > y_lo - 0.01 && std::max(l.y1, l.y2) < y_hi + 0.01 &&
                    std::abs(l.y1 - l.y2) > 0.5 * (y_hi - y_lo))
                    xs.push_back(l.x1);
            std::sort(xs.begin(), xs.end());
            return xs;
        };
        // every gap against the closest spacing of the zones it reaches into
        struct Zone {
            double from, to, s;
        };
        const auto check_gaps = [](const std::vector<double>& xs, double a, double b, const std::vector<Zone>& zones,
                                   double s_mid) {
            ASSERT_GE(xs.size(), 2u);
            EXPECT_NEAR(xs.front() - a, 50.0, 0.5);
            EXPECT_NEAR(b - xs.back(), 50.0, 0.5);
            for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
                double allowed = s_mid;
                for (const Zone& z : zones)
                    if (std::min(xs[k + 1], z.to) - std::max(xs[k], z.from) > 0.5) allowed = std::min(allowed, z.s);
                EXPECT_LE(xs[k + 1] - xs[k], allowed + 0.5) << "stirrups at " << xs[k] - a << " and " << xs[k + 1] - a;
            }
        };
        const auto number_after = [](const std::string& t, const std::string& key) {
            const auto at = t.find(key);
            return at == std::string::npos ? 0.0 : std::stod(t.substr(at + key.size()));
        };
        // 1. the detail sheets
        const std::regex detail(R"(^BALOK (\S+)  ([0-9]+)x([0-9]+)  \(.*$)");
        std::size_t details = 0;
        for (const Txt& head : texts) {
            std::smatch g;
            if (head.layer != "R-TEXT" || !std::regex_match(head.text, g, detail)) continue;
            SCOPED_TRACE(head.text);
            const double h = std::stod(g[3]), y_top = head.y - 900, y_bot = y_top - h;
            const auto top = std::find_if(lines.begin(), lines.end(), [&](const Seg& l) {
                return l.layer == "R-CONC" && std::abs(l.y1 - y_top) < 0.01 && std::abs(l.y2 - y_top) < 0.01 &&
                       l.x1 > head.x && l.x1 < head.x + 5000;
            });
            ASSERT_NE(top, lines.end());
            const double xI = std::min(top->x1, top->x2), xJ = std::max(top->x1, top->x2);
            double s_support = 0, s_mid = 0, zone = 0;
            std::vector<Zone> zones;
            for (const Txt& t : texts) {
                if (t.layer != "S-DIM" || t.y > y_top + 200 || t.y < y_bot - 300 || t.x < xI - 1 || t.x > xJ + 1)
                    continue;
                if (t.text.starts_with("2h = ")) {
                    zone = number_after(t.text, "2h = ");
                    s_support = number_after(t.text, " : s ");
                } else if (t.text.starts_with("s ")) {
                    s_mid = number_after(t.text, "s ");
                } else if (t.text.starts_with("zona sambungan ")) {
                    // the lap between its ticks on its side of the beam
                    const bool upper = t.text.starts_with("zona sambungan atas");
                    std::vector<double> ticks;
                    for (const Seg& l : lines)
                        if (l.layer == "S-DIM" && std::abs(l.x1 - l.x2) < 0.01 &&
                            std::abs(std::abs(l.y1 - l.y2) - 80) < 0.01 && l.x1 > xI - 1 && l.x1 < xJ + 1 &&
                            ((l.y1 + l.y2) / 2 > y_top - h / 2) == upper && (l.y1 + l.y2) / 2 < y_top + 100 &&
                            (l.y1 + l.y2) / 2 > y_bot - 100)
                            ticks.push_back(l.x1);
                    std::sort(ticks.begin(), ticks.end());
                    ASSERT_EQ(ticks.size(), 2u) << t.text;
                    const double s_lap = number_after(t.text, "sengkang s=");
                    EXPECT_GT(s_lap, 0.0) << t.text;
                    if (s_lap > 0.0) zones.push_back({ticks[0], ticks[1], s_lap});
                }
            }
            ASSERT_GT(s_support, 0.0);
            ASSERT_GT(s_mid, 0.0);
            EXPECT_NEAR(zone, 2 * h, 0.5);
            zones.push_back({xI, xI + zone, s_support});
            zones.push_back({xJ - zone, xJ, s_support});
            check_gaps(stirrups(xI, xJ, y_bot, y_top), xI, xJ, zones, s_mid);
            ++details;
        }
        EXPECT_EQ(details, m.d.detailing->beams.size());
        // 2. the elevations: each span under its "Bn  bxh"
        const std::regex span(R"(^(B\S*)  ([0-9]+)x([0-9]+)$)");
        const std::regex label(R"(^\D+[0-9]+-([0-9]+)$)");
        std::size_t spans = 0;
        for (const Txt& head : texts) {
            std::smatch g;
            if (head.layer != "S-LABEL" || !std::regex_match(head.text, g, span)) continue;
            const auto type = std::find_if(m.d.detailing->beams.begin(), m.d.detailing->beams.end(),
                                           [&](const BeamTypeBars& t) { return t.mark == g[1].str(); });
            if (type == m.d.detailing->beams.end()) continue;
            SCOPED_TRACE(head.text + " at " + std::to_string(head.x));
            const double h = std::stod(g[3]);
            // the span's top face: the line centred under the label, nearest below it
            const Seg* top = nullptr;
            for (const Seg& l : lines)
                if (l.layer == "R-CONC" && std::abs(l.y1 - l.y2) < 0.01 &&
                    std::abs((l.x1 + l.x2) / 2 - head.x) < 0.01 && l.y1 < head.y && (!top || l.y1 > top->y1))
                    top = &l;
            ASSERT_NE(top, nullptr);
            const double a = std::min(top->x1, top->x2), b = std::max(top->x1, top->x2), y_r = top->y1;
            const double zone = std::min(2 * h, (b - a) / 2);
            // the spacing labelled under the span within [from, to] (the sheet may move a text off
            // its place to clear another), nearest to the zone's middle
            const auto spacing_at = [&](double from, double to) {
                const Txt* hit = nullptr;
                const double x = (from + to) / 2;
                for (const Txt& t : texts)
                    if (t.layer == "R-TEXT" && t.x > from && t.x < to && t.y < y_r - h && t.y > y_r - h - 2000 &&
                        std::regex_match(t.text, label) && (!hit || std::abs(t.x - x) < std::abs(hit->x - x)))
                        hit = &t;
                std::smatch q;
                return hit && std::regex_match(hit->text, q, label) ? std::stod(q[1]) : 0.0;
            };
            const double s_i = spacing_at(a, a + zone), s_m = spacing_at(a + zone, b - zone),
                         s_j = spacing_at(b - zone, b);
            ASSERT_GT(s_i, 0.0);
            ASSERT_GT(s_m, 0.0);
            ASSERT_GT(s_j, 0.0);
            check_gaps(stirrups(a, b, y_r - h, y_r), a, b, {{a, a + zone, s_i}, {b - zone, b, s_j}}, s_m);
            ++spans;
        }
        EXPECT_GT(spans, 0u);
    }
}

// A type the program fails (bars or splices that do not fit) is marked "TIDAK MEMENUHI: …" with
// its failure in the beam or column table and beside its detail, and is "TIDAK OK" in the
// report's type table (7.1, 7.2) and in the rows of its members (7.3, 7.6); a passing type is
// marked nowhere. ezdxf reads the set, pdftotext the report.
TEST(MemberBarsConsistency, FailingTypesLookFailing) {
    fixture::EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    if (!test::have("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext absent";
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.error, "");
        const Detailing& det = *m.d.detailing;
        const std::vector<SheetText> texts =
            sheet_texts(reader, build_drawing_set(DrawingInput{m.p, &m.o, &m.d, {}, true}).dxf);
        // the DXF holds § as \U+00A7
        const auto in_dxf = [](std::string x) {
            for (std::size_t at; (at = x.find("§")) != std::string::npos;) x.replace(at, 2, "\\U+00A7");
            return x;
        };
        const auto marks_on = [&](const std::string& sheet, const std::string& mark) {
            return std::size_t(std::count_if(texts.begin(), texts.end(), [&](const SheetText& t) {
                return t.sheet.starts_with(sheet) && t.text == in_dxf(mark);
            }));
        };
        std::set<std::string> marked_types;
        const std::string html = write_report_html({m.p, &m.o, &m.d, {}, print_units(m.p.units)});
        const auto pdf = write_report_pdf(parse_report_html(html), report_doc_info(m.p));
        ASSERT_TRUE(pdf) << pdf.error();
        test::Scratch s;
        const auto text = test::run("pdftotext -layout " + s.file("Laporan.pdf", *pdf) + " - 2>&1");
        ASSERT_EQ(text.status, 0) << text.out;
        // the lines of a section that start with `first` and a space
        const auto rows_of = [&](const std::string& section, const std::string& first) {
            std::vector<std::string> out;
            std::stringstream all(section);
            for (std::string line; std::getline(all, line);) {
                const auto start = line.find_first_not_of(' ');
                if (start != std::string::npos && line.compare(start, first.size() + 1, first + " ") == 0)
                    out.push_back(line);
            }
            return out;
        };
        const std::string t71 = section_of(text.out, "7.1 Rekapitulasi penulangan balok", "7.2 Rekapitulasi");
        const std::string t72 = section_of(text.out, "7.2 Rekapitulasi penulangan kolom", "7.3 Desain balok");
        const std::string t73 = section_of(text.out, "7.3 Desain balok per elemen", "7.4 Torsi");
        const std::string t76 = section_of(text.out, "7.6 Desain kolom per elemen", "7.7");
        ASSERT_FALSE(t71.empty());
        ASSERT_FALSE(t72.empty());
        const auto check = [&](const auto& t, const char* table, const char* detail, const std::string& types,
                               const std::string& members) {
            SCOPED_TRACE(t.mark);
            const std::string mark = failure_mark(t.failure);
            const auto rows = rows_of(types, t.mark);
            ASSERT_FALSE(rows.empty()) << "no row of the type";
            if (t.failure.empty()) {
                EXPECT_EQ(t.ratio <= 1.0, rows.front().find("TIDAK") == std::string::npos) << rows.front();
                return;
            }
            marked_types.insert(mark);
            EXPECT_GE(marks_on(table, mark), 1u) << mark;
            EXPECT_GE(marks_on(detail, mark), 1u) << mark;
            EXPECT_NE(rows.front().find("TIDAK"), std::string::npos) << rows.front();
            for (const std::size_t f : t.members) {
                EXPECT_GT(m.d.ratios[f], 1.0);
                const auto own = rows_of(members, member_name(det, f));
                EXPECT_FALSE(own.empty()) << member_name(det, f);
                for (const std::string& row : own) EXPECT_NE(row.find("TIDAK"), std::string::npos) << row;
            }
        };
        for (const BeamTypeBars& t : det.beams) check(t, "TABEL PENULANGAN BALOK", "DETAIL PENULANGAN BALOK", t71, t73);
        for (const ColumnTypeBars& t : det.columns) check(t, "TABEL", "DETAIL", t72, t76);
        // no passing type is marked
        for (const SheetText& t : texts) {
            if (!t.text.starts_with("TIDAK MEMENUHI: ") ||
                !(t.sheet.starts_with("TABEL") || t.sheet.starts_with("DETAIL")))
                continue;
            EXPECT_TRUE(std::any_of(marked_types.begin(), marked_types.end(),
                                    [&](const std::string& x) { return in_dxf(x) == t.text; }))
                << t.sheet << ": " << t.text;
        }
    }
}

// The schedule's stirrups of a beam type are enough for its labels: per span, from 50 mm off
// each face, at most s tumpuan apart over each 2h and at most s lapangan between them,
// 2·(⌈(2h − 50)/s_t⌉ + 1) + ⌈(ln − 4h)/s_l⌉ − 1, or ⌈(ln − 100)/s_t⌉ + 1 when the 2h zones meet,
// and the closer hoops over the laps, two overlapping laps taken as one stretch.
TEST(MemberBarsConsistency, ScheduledStirrupsCoverTheLabelledSpacing) {
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.error, "");
        const auto layouts = beam_bar_layout(m.p, m.d, &m.o);
        ASSERT_FALSE(layouts.empty());
        for (const BeamBarLayout& l : layouts) {
            SCOPED_TRACE(l.name);
            ASSERT_GT(l.s_support, 0.0);
            ASSERT_GT(l.s_mid, 0.0);
            const double h = l.h, ln = l.ln;
            double need = ln > 4 * h ? 2 * (std::ceil((2 * h - 50) / l.s_support) + 1) +
                                           std::max(std::ceil((ln - 4 * h) / l.s_mid) - 1, 0.0)
                                     : std::ceil((ln - 100) / l.s_support) + 1;
            // over the laps (one stretch where they overlap) at least ⌈lap/s⌉ − 1 hoops inside
            // each stretch where at most ⌊lap/s lapangan⌋ + 1 midspan stirrups stood
            std::vector<std::pair<double, double>> laps;
            for (const auto& [a, b] : {std::pair{l.top_splice_start, l.top_splice_end},
                                       std::pair{l.bottom_splice_start, l.bottom_splice_end}})
                if (b > a) laps.push_back({a, b});
            std::sort(laps.begin(), laps.end());
            if (laps.size() == 2 && laps[1].first <= laps[0].second) {
                laps[0].second = std::max(laps[0].second, laps[1].second);
                laps.pop_back();
            }
            if (l.s_lap > 0.0 && l.s_lap < l.s_mid)
                for (const auto& [a, b] : laps)
                    need += std::max(std::ceil((b - a) / l.s_lap) - std::floor((b - a) / l.s_mid) - 2, 0.0);
            EXPECT_GE(double(l.n_stirrups), need)
                << "ln " << ln << ", h " << h << ", s " << l.s_support << " / " << l.s_mid;
        }
    }
}
