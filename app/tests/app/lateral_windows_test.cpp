// The seismic, wind and modal windows without the toolkit: presets, the N-SPT average, the
// plotted spectrum and its texts, the velocity-pressure rows and the mass-source edits.
#include "app/lateral_windows.hpp"
#include "app/app.hpp"
#include "project/library.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Starts from a new project's seismic input and overrides four fields, so risk, system
// coefficients and the rest keep their defaults. Expected values in the tests that call this
// depend on those defaults.
fea::SeismicInput site(double ss, double s1, SiteClass sc, double tl = 20.0) {
    fea::SeismicInput in = SeismicSettings{}.input;
    in.ss = ss;
    in.s1 = s1;
    in.site = sc;
    in.tl = tl;
    return in;
}

// A missing row comes back as a readable text instead of an empty one, so a failed comparison
// prints which name was looked for.
std::string value_of(const std::vector<NamedValue>& rows, const std::string& name) {
    for (const auto& r : rows)
        if (r.name == name) return r.value;
    return "(no row " + name + ")";
}

// Non-finite numbers format as text such as "nan" or "inf", so searching the finished labels
// catches a bad division wherever it happened. The match is on substrings: a label that contains
// "inf" inside a word would also count.
bool any_nan_text(const std::vector<std::string>& texts) {
    for (const auto& t : texts)
        if (t.find("nan") != std::string::npos || t.find("NaN") != std::string::npos ||
            t.find("inf") != std::string::npos)
            return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- site coefficients and texts

TEST(LateralDialogs, SiteCoefficientRows) {
    struct Row {
        const char* what;
        fea::SeismicInput in;
        // Compared index by index, so the entries must stand in the order in which
        // site_coefficient_rows returns them.
        std::vector<NamedValue> want;
    };
    const Row rows[] = {
        // SD, Ss 0.6: Fa between 1.4 (Ss 0.5) and 1.2 (Ss 0.75): 1.4 − 0.2·0.1/0.25 = 1.32 (SNI 1726 Table 6);
        // S1 0.3: Fv 2.0 (Table 7). SMS 0.792, SM1 0.600; SDS = 2/3·0.792 = 0.528, SD1 = 0.400.
        // SDS ≥ 0.50 and SD1 ≥ 0.20, category II: KDS D, Ie 1.0 (Tables 8, 9, 4). SD1 ≥ 0.4: Cu 1.4 (Table 17).
        {"new project",
         SeismicSettings{}.input,
         {{"Fa / Fv", "1.320 / 2.000"},
          {"SMS / SM1", "0.792 / 0.600 g"},
          {"SDS / SD1", "0.528 / 0.400 g"},
          {"KDS · Ie", "D · 1"},
          {"Cu", "1.40"}}},
        // SC, Ss 0.25: Fa 1.3, SMS 0.325, SDS 0.217; S1 0.1: Fv 1.5, SM1 0.15, SD1 0.100.
        // SDS in [0.167, 0.33) and SD1 in [0.067, 0.133): B. SD1 ≤ 0.1: Cu 1.7.
        {"low seismicity",
         site(0.25, 0.1, SiteClass::SC),
         {{"Fa / Fv", "1.300 / 1.500"},
          {"SMS / SM1", "0.325 / 0.150 g"},
          {"SDS / SD1", "0.217 / 0.100 g"},
          {"KDS · Ie", "B · 1"},
          {"Cu", "1.70"}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const auto got = site_coefficient_rows(fea::site_coefficients(r.in));
        // Must stop the test on a mismatch, since the loop below indexes want by the size of got.
        ASSERT_EQ(got.size(), r.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, r.want[i].name);
            EXPECT_EQ(got[i].value, r.want[i].value);
        }
    }
    // Risk IV: Ie 1.5 (Table 4), III: 1.25; printed in the shortest form.
    auto in = SeismicSettings{}.input;
    // Only the risk category changes between the two checks. SDS stays 0.528, at or above 0.50, so
    // the design category remains D and just the importance factor moves in the text.
    in.risk = RiskCategory::IV;
    EXPECT_EQ(value_of(site_coefficient_rows(fea::site_coefficients(in)), "KDS · Ie"), "D · 1.5");
    in.risk = RiskCategory::III;
    EXPECT_EQ(value_of(site_coefficient_rows(fea::site_coefficients(in)), "KDS · Ie"), "D · 1.25");
}

// ---------------------------------------------------------------- the spectrum plot

TEST(LateralDialogs, SpectrumOfANewProject) {
    const auto c = fea::site_coefficients(SeismicSettings{}.input);
    // T0 = 0.2·0.4/0.528 = 0.1515, Ts = 0.4/0.528 = 0.7576
    EXPECT_EQ(spectrum_title(c), "Sa (g) — SNI 1726:2019 · SDS 0.528 · SD1 0.400 · T0 0.152 · Ts 0.758 s");
    // Smax = 1.15·0.528 = 0.6072; grid 0, 0.1518, 0.3036, 0.4554, 0.6072
    EXPECT_NEAR(spectrum_top(c), 0.6072, 1e-12);
    // The loop below runs to grid.size(), so labels needs an entry for each grid value. The values
    // are quarters of the scale top: 3/4 of 0.6072 is 0.4554, printed as 0.46.
    const auto grid = spectrum_grid_values(c);
    const char* labels[] = {"0.00", "0.15", "0.30", "0.46", "0.61"};
    for (std::size_t k = 0; k < grid.size(); ++k) EXPECT_EQ(fixed(grid[k], 2), labels[k]);

    const auto pts = spectrum_points(c);
    // 401 points make 400 steps of 0.01 s from 0 to 4 s, so index i stands for T = 0.01·i. The
    // checks below pick their periods by that index.
    ASSERT_EQ(pts.size(), 401u);
    // Compared exactly: the last period has to land on 4.0 itself, which a running sum of 0.01
    // could miss by rounding.
    EXPECT_EQ(pts.back().first, 4.0);
    // Sa(0) = 0.4·SDS; plateau at 0.5 s; SD1/T at 1 and 2 s; at 4 s below TL = 20: 0.4/4
    const std::pair<std::size_t, double> want[] = {{0, 0.2112}, {50, 0.528}, {100, 0.4}, {200, 0.2}, {400, 0.1}};
    for (const auto& [i, sa] : want) {
        SCOPED_TRACE(i);
        // The indices cover each branch: 0 is the start of the rise, 50 lies between T0 0.152 and
        // Ts 0.758, and 100, 200 and 400 lie past Ts.
        EXPECT_NEAR(pts[i].first, 0.01 * double(i), 1e-12);
        EXPECT_NEAR(pts[i].second, sa, 1e-9);
    }
    // With TL 2 s: beyond it SD1·TL/T², at 4 s 0.4·2/16 = 0.05; at 2 s still SD1/T
    const auto long_period = spectrum_points(fea::site_coefficients(site(0.6, 0.3, SiteClass::SD, 2.0)));
    // T equals TL here, where both formulas agree: 0.4/2 = 0.2 and 0.4·2/4 = 0.2. The curve
    // therefore has no jump at the change of branch.
    EXPECT_NEAR(long_period[200].second, 0.2, 1e-9);
    EXPECT_NEAR(long_period[400].second, 0.05, 1e-9);
    // At 3 s the two branches differ clearly: 0.4·2/9 = 0.089, against 0.4/3 = 0.133 if SD1/T went
    // on.
    EXPECT_NEAR(long_period[300].second, 0.4 * 2.0 / 9.0, 1e-9);
}

// Both rows would divide by zero in Ts = SD1/SDS. With S1 = 0 that is 0/0, a NaN; with S1 = 0.3,
// SD1 is 0.4 and the quotient is infinite. Both must end as plain zeros in the curve, the title
// and the plot labels.
TEST(LateralDialogs, SpectrumWithoutShortPeriodAcceleration) {
    struct Row {
        const char* what;
        double ss, s1;
    };
    // SDS = 0: no plateau, so T0 and Ts are 0 and the curve lies along 0; the scale tops at 0.1 g.
    for (const Row r : {Row{"Ss = S1 = 0", 0.0, 0.0}, Row{"Ss 0, S1 above 0", 0.0, 0.3}}) {
        SCOPED_TRACE(r.what);
        const auto c = fea::site_coefficients(site(r.ss, r.s1, SiteClass::SD));
        // In the second row SD1 is 0.4, yet the curve must not follow SD1/T: without a
        // short-period value the whole spectrum is exactly 0.
        for (const auto& [t, sa] : spectrum_points(c)) EXPECT_EQ(sa, 0.0) << "T " << t;
        // 1.15·SDS would give a scale of height 0, and placing points on it would divide by 0. The
        // floor of 0.1 g keeps the plot drawable.
        EXPECT_EQ(spectrum_top(c), 0.1);
        const std::string title = spectrum_title(c);
        // Searched for as a part of the title because the SD1 text before it differs between the
        // two rows.
        EXPECT_NE(title.find("T0 0.000 · Ts 0.000 s"), std::string::npos) << title;

        paint::Painter p;
        paint_spectrum_plot(p, {0, 0}, c);
        std::vector<std::string> texts = paint::texts(p);
        // Appended after the plot's own texts, so the index used below still points at a plot
        // label.
        for (const auto& row : site_coefficient_rows(c)) texts.push_back(row.value);
        EXPECT_FALSE(any_nan_text(texts));
        // The five grid labels are the first texts painted, from the bottom up, so index 4 is the
        // highest.
        EXPECT_EQ(texts[4], "0.10");  // the top grid label
    }
}

// Pins the paint order as well as the positions, because primitives are fetched by index:
// background at 0, grid lines and their labels alternating from 1 to 10, period labels from 11 to
// 15, curve segments from 16, title last. An added or moved primitive shifts the indices below.
// std::get throws if the kind at an index is not the expected one.
TEST(LateralDialogs, SpectrumPlotGeometry) {
    const auto c = fea::site_coefficients(SeismicSettings{}.input);
    paint::Painter p;
    // An origin other than 0, with x and y different, shows up any coordinate that forgets the
    // offset or swaps the axes.
    paint_spectrum_plot(p, {100, 50}, c);
    // background, 5 grid lines with labels, 5 period labels, 400 curve segments, the title
    ASSERT_EQ(p.prims.size(), 1u + 10u + 5u + 400u + 1u);
    const auto& bg = std::get<paint::Rect>(p.prims[0]);
    EXPECT_EQ(bg.min, (paint::Pt{100, 50}));
    // The plot is 640 by 380: 740 − 100 and 430 − 50.
    EXPECT_EQ(bg.max, (paint::Pt{740, 430}));
    EXPECT_EQ(bg.rounding, 6.0f);
    EXPECT_EQ(*bg.fill, (paint::Rgba{14, 17, 22, 255}));
    // the plot box: L 140, R 700, T 80, B 400 (W 560, H 320)
    const auto& bottom = std::get<paint::Line>(p.prims[1]);
    // The plot box is inset by 40 at the left and right and by 30 at the top and bottom, so the
    // lowest grid line runs from 100 + 40 to 740 − 40 at y = 430 − 30.
    EXPECT_EQ(bottom.a, (paint::Pt{140, 400}));
    EXPECT_EQ(bottom.b, (paint::Pt{700, 400}));
    // Each grid line is followed by its label, so line k sits at 1 + 2k; the top one, k = 4, is at
    // 9.
    const auto& top = std::get<paint::Line>(p.prims[9]);
    EXPECT_FLOAT_EQ(top.a.y, 80.0f);
    const auto& label4s = std::get<paint::Text>(p.prims[15]);
    EXPECT_EQ(label4s.text, "4 s");
    // 4 s is the full width of the axis, so its label stands at the right edge of the box, 12
    // below the bottom line.
    EXPECT_EQ(label4s.at, (paint::Pt{700, 412}));
    // the first segment starts at T 0, Sa 0.2112: y = 400 − 0.2112/0.6072 · 320
    const auto& first = std::get<paint::Line>(p.prims[16]);
    EXPECT_FLOAT_EQ(first.a.x, 140.0f);
    EXPECT_NEAR(first.a.y, 400.0 - 0.2112 / 0.6072 * 320.0, 1e-3);
    EXPECT_EQ(first.stroke.width, 2.0f);
    EXPECT_EQ(first.stroke.color, (paint::Rgba{70, 160, 255, 255}));
    const auto& title = std::get<paint::Text>(p.prims.back());
    EXPECT_EQ(title.at, (paint::Pt{150, 60}));
    EXPECT_EQ(title.text, spectrum_title(c));
}

TEST(LateralDialogs, ElfSummaryLines) {
    AnalysisOutput out;
    // Without ELF results there are no lines at all, not a line of zeros.
    EXPECT_TRUE(elf_summary_lines(out).empty());
    fea::ElfResult x;
    x.ta = 0.512;
    x.t = 0.7168;
    x.cs = 0.06604;
    x.weight = 12345.64;
    // Deliberately not Cs·W, which would be 815.3: the expected 814.8 shows that the line prints
    // the stored base shear and does not compute it again.
    x.base_shear = 814.76;
    fea::ElfResult y = x;
    y.ta = 0.6;
    out.elf = {{'X', x}, {'Y', y}};
    const auto lines = elf_summary_lines(out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "X: Ta 0.512 s, T pakai 0.717 s, Cs 0.0660, W 12345.6 kN, V 814.8 kN");
    // Y is a copy of X apart from Ta, so the first 12 characters, up to the blank after Ta, are
    // enough to tell the lines apart.
    EXPECT_EQ(lines[1].substr(0, 12), "Y: Ta 0.600 ");
}

// ---------------------------------------------------------------- system presets

TEST(LateralDialogs, PresetsWriteCoefficientsButNotRho) {
    SeismicSettings s;
    ASSERT_EQ(seismic_system_presets().size(), 10u);
    // The lookup returns an optional; an empty one does not equal 0, so a name that is not found
    // fails here too.
    EXPECT_EQ(seismic_preset_index(s.system), 0u) << "a new project shows its preset selected";
    // hand edits, then a click on the highlighted row: R, Ω0, Cd, Ct, x reset, ρ kept
    s.input.r = 6.5;
    s.input.omega0 = 1.0;
    s.input.cd = 1.0;
    s.input.ct = 0.1;
    s.input.x = 0.5;
    s.input.rho = 1.0;
    // The highlighted row is found from the stored system name, not from the coefficients, which
    // is why edited numbers do not clear it.
    EXPECT_EQ(seismic_preset_index(s.system), 0u) << "hand edits keep the row highlighted";
    apply_seismic_preset(s, 0);
    EXPECT_EQ(s.input.r, 8.0);
    EXPECT_EQ(s.input.omega0, 3.0);
    EXPECT_EQ(s.input.cd, 5.5);
    EXPECT_EQ(s.input.ct, 0.0466);
    EXPECT_EQ(s.input.x, 0.9);
    EXPECT_EQ(s.input.rho, 1.0);

    apply_seismic_preset(s, 5);  // EBF: R 8, Ω0 2, Cd 4, Ct 0.0731, x 0.75
    EXPECT_EQ(s.system, "SRBE baja / EBF (R=8)");
    EXPECT_EQ(s.input.omega0, 2.0);
    EXPECT_EQ(s.input.cd, 4.0);
    EXPECT_EQ(s.input.ct, 0.0731);
    EXPECT_EQ(s.input.x, 0.75);
    // A preset leaves the site data alone; the site class is still that of a new project.
    EXPECT_EQ(s.input.site, SiteClass::SD);

    // A copy is needed because apply_seismic_preset writes into s itself.
    const SeismicSettings before = s;
    // The table has 10 rows, so 10 is the first index outside it; the call must leave the settings
    // as they were.
    apply_seismic_preset(s, 10);  // past the table
    EXPECT_EQ(s.system, before.system);
    EXPECT_EQ(s.input.r, before.input.r);

    EXPECT_FALSE(seismic_preset_index("SRPMK beton"));        // an older name: shown as is, no row highlighted
    EXPECT_FALSE(seismic_preset_index("srpmk beton (r=8)"));  // byte for byte
}

// ---------------------------------------------------------------- soil layers

TEST(LateralDialogs, AverageNSpt) {
    struct Row {
        const char* what;
        std::vector<SoilLayer> layers;
        double n_bar, depth;
        SiteClass site;
        // True when the counted depth is less than 30 m. Exactly 30 m is enough, as the "exactly
        // 15" row shows with 15 + 15.
        bool short_of_30m;
    };
    const std::vector<Row> rows = {
        // the third layer counts 10 m only: 30 / (10/5 + 10/20 + 10/60) = 30 / 2.6667 = 11.25 < 15: SE
        {"deeper than 30 m", {{10, 5}, {10, 20}, {20, 60}}, 11.25, 30.0, SiteClass::SE, false},
        // N capped at 100: 12 / (12/100) = 100 > 50: SC
        {"capped blow count", {{12, 150}}, 100.0, 12.0, SiteClass::SC, true},
        {"exactly 50", {{10, 50}}, 50.0, 10.0, SiteClass::SD, true},
        {"exactly 15", {{15, 15}, {15, 15}}, 15.0, 30.0, SiteClass::SD, false},
        // empty and zero layers are skipped: 30 / (20/10 + 10/40) = 13.33: SE
        {"skipped layers", {{0, 30}, {20, 10}, {5, 0}, {-1, 20}, {10, 40}}, 30.0 / 2.25, 30.0, SiteClass::SE, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const NsptAverage a = average_n_spt(r.layers);
        // The average, depth and class are compared only once at least one layer has counted.
        ASSERT_TRUE(a.counted);
        EXPECT_NEAR(a.n_bar, r.n_bar, 1e-9);
        EXPECT_NEAR(a.depth, r.depth, 1e-12);
        EXPECT_EQ(a.site, r.site);
        EXPECT_EQ(n_spt_short_of_30m(a), r.short_of_30m);
    }
    // Both limits belong to SD: 50 is not yet SC and 15 is no longer SE. The neighbours a
    // millionth away pin down which side each comparison includes.
    EXPECT_EQ(site_class_from_n_spt(50.0), SiteClass::SD);
    EXPECT_EQ(site_class_from_n_spt(50.000001), SiteClass::SC);
    EXPECT_EQ(site_class_from_n_spt(15.0), SiteClass::SD);
    EXPECT_EQ(site_class_from_n_spt(14.999999), SiteClass::SE);
    EXPECT_FALSE(average_n_spt({}).counted);
    // One layer has no thickness and the other no blow count. Neither may count: the second would
    // put 5/0 into the sum.
    const std::vector<SoilLayer> none = {{0, 10}, {5, 0}};
    EXPECT_FALSE(average_n_spt(none).counted);
}

TEST(LateralDialogs, NSptLine) {
    // 30 / (10/20 + 10/25 + 10/26) = 30 / 1.28462 = 23.35: SD
    const std::vector<SoilLayer> layers = {{10, 20}, {10, 25}, {10, 26}};
    // 23.353 is rounded to one decimal, and 23.35 lies between 15 and 50, hence SD.
    EXPECT_EQ(n_spt_line(average_n_spt(layers)), "N-rata = Σdi/Σ(di/Ni) = 23.4 (kedalaman 30.0 m) → SD");
}

TEST(LateralDialogs, SoilLayerEdits) {
    SoilData soil;
    add_soil_layer(soil);
    ASSERT_EQ(soil.layers.size(), 1u);
    EXPECT_EQ(soil.layers[0].thickness, 2.0);
    EXPECT_EQ(soil.layers[0].nspt, 10.0);
    soil.layers = {{1, 11}, {2, 22}, {3, 33}};
    // The index counts from 0, so this takes out the middle layer and the other two keep their
    // order.
    remove_soil_layer(soil, 1);
    ASSERT_EQ(soil.layers.size(), 2u);
    EXPECT_EQ(soil.layers[0].nspt, 11.0);
    EXPECT_EQ(soil.layers[1].nspt, 33.0);
    remove_soil_layer(soil, 2);  // past the list
    EXPECT_EQ(soil.layers.size(), 2u);
    // The new layer goes to the end with the fixed starting thickness of 2 m; it does not copy the
    // 3 m layer before it.
    add_soil_layer(soil);
    EXPECT_EQ(soil.layers.back().thickness, 2.0);
}

// ---------------------------------------------------------------- wind

TEST(LateralDialogs, WindPressureRows) {
    // Kz = 2.01·(max(h, 4.6)/zg)^(2/α), qz = 0.613·Kz·Kzt·Kd·Ke·V²/1000 (SNI 1727 §26.10.1, Table 26.11-1);
    // V 30, Kd 0.85, Kzt = Ke = 1: qz = 0.468945·Kz.
    struct Row {
        const char* what;
        Exposure exposure;
        std::vector<double> levels;
        double base;
        std::vector<WindPressureRow> want;
    };
    const std::vector<Row> rows = {
        // C (α 9.5, zg 274.32): h 4.6 → (0.016769)^0.21053 = 0.42287, Kz 0.8500, qz 0.3986;
        // 8 m → (0.029163)^0.21053 = 0.47512, Kz 0.9550, qz 0.4478
        {"C, base left out", Exposure::C, {0, 4, 8}, 0.0, {{4, 0.850, 0.399}, {8, 0.955, 0.448}}},
        // 10 m → Kz 1.0009, qz 0.4694; 20 m → Kz 1.1582, qz 0.5431
        {"C, 10 and 20 m", Exposure::C, {0, 10, 20}, 0.0, {{10, 1.001, 0.469}, {20, 1.158, 0.543}}},
        // B (α 7, zg 365.76): (4.6/365.76)^(2/7) = 0.28644, Kz 0.5757, qz 0.2700
        {"B at 4 m", Exposure::B, {0, 4}, 0.0, {{4, 0.576, 0.270}}},
        // D (α 11.5, zg 213.36): (4.6/213.36)^(2/11.5) = 0.51309, Kz 1.0313, qz 0.4836
        {"D at 4 m", Exposure::D, {0, 4}, 0.0, {{4, 1.031, 0.484}}},
        // base −3: the 6 m level stands 9 m high: (9/274.32)^0.21053 = 0.48705, Kz 0.9790; z stays 6
        {"base below 0", Exposure::C, {-3, 6}, -3.0, {{6, 0.979, 0.459}}},
        {"one level only", Exposure::C, {0}, 0.0, {}},
        {"no joints", Exposure::C, {}, 0.0, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Speed, Kd, Kzt and Ke come from the defaults of WindSettings; the factor 0.468945 behind
        // the expected values holds for those only.
        WindSettings w;
        w.exposure = r.exposure;
        w.g = 99.0;  // the gust factor does not enter the table
        const auto got = wind_pressure_rows(w, r.levels, r.base);
        // The level at the base gets no row, so a list holding just the base yields an empty
        // table, like an empty list.
        ASSERT_EQ(got.size(), r.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Compared as rounded text because the expected values carry three decimals: a
            // computed 0.4478 matches 0.448.
            EXPECT_EQ(fixed(got[i].z, 2), fixed(r.want[i].z, 2));
            EXPECT_EQ(fixed(got[i].kz, 3), fixed(r.want[i].kz, 3));
            EXPECT_EQ(fixed(got[i].qz, 3), fixed(r.want[i].qz, 3));
        }
    }
}

TEST(LateralDialogs, WindTableStaysUntilComputedAgain) {
    App app = app_with(two_storey());  // levels 0, 4, 8
    EXPECT_TRUE(app.win.wind.wind_pressure_table.empty());
    compute_wind_pressure_table(app.doc, app.win);
    ASSERT_EQ(app.win.wind.wind_pressure_table.size(), 2u);
    // Taken by value, since the second computation rewrites the table and the old pressure is
    // needed for the ratio.
    const double qz = app.win.wind.wind_pressure_table[0].qz;
    EXPECT_NEAR(qz, 0.3986, 1e-4);
    app.doc.project.wind.v = 40.0;
    // Changing the speed in the project does not touch the table; it shows the earlier result
    // until it is computed again.
    EXPECT_EQ(app.win.wind.wind_pressure_table[0].qz, qz);
    compute_wind_pressure_table(app.doc, app.win);
    // qz grows with V²: × (40/30)²
    EXPECT_NEAR(app.win.wind.wind_pressure_table[0].qz, qz * 16.0 / 9.0, 1e-12);
}

TEST(LateralDialogs, WindTexts) {
    // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(exposure_closed_text(Exposure::B), "B — perkotaan");
    EXPECT_STREQ(exposure_list_text(Exposure::B), "B — perkotaan / pinggiran");
    AnalysisOutput out;
    EXPECT_TRUE(wind_force_lines(out).empty());
    // Only the height, force and direction reach the text; 0.85 and 0.4 in the first entry do not
    // appear in its line.
    out.wind_levels = {{4.0, 0.85, 0.4, 12.345, 'X'}, {8.0, 0.95, 0.45, 6.0, 'Y'}};
    EXPECT_EQ(wind_force_lines(out),
              (std::vector<std::string>{"WX z=4.00 m: F = 12.35 kN", "WY z=8.00 m: F = 6.00 kN"}));
}

// ---------------------------------------------------------------- modal mass source

TEST(LateralDialogs, MassSourceEdits) {
    {
        SCOPED_TRACE("no cases");
        Project p;
        ModalSettings m;
        // An empty project offers no case names, so there is nothing to add and the three default
        // entries remain.
        add_mass_case(m, mass_case_items(p));
        EXPECT_EQ(m.mass_cases.size(), 3u);
    }
    {
        SCOPED_TRACE("a second DEAD entry");
        Project p;
        add_case(p, "DEAD", CaseKind::Dead, 1.0);
        add_case(p, "LIVE", CaseKind::Live);
        const auto names = mass_case_items(p);
        EXPECT_EQ(names, (std::vector<std::string>{"DEAD", "LIVE"}));
        // The new entry takes the first name offered, with factor 1.0, even if that name is
        // already listed: DEAD then stands at 0 and at 3.
        add_mass_case(p.modal, names);
        ASSERT_EQ(p.modal.mass_cases.size(), 4u);
        EXPECT_EQ(p.modal.mass_cases[0].name, "DEAD");
        EXPECT_EQ(p.modal.mass_cases[3].name, "DEAD");
        EXPECT_EQ(p.modal.mass_cases[3].factor, 1.0);
    }
    {
        SCOPED_TRACE("removing the only entry");
        ModalSettings m;
        m.mass_cases = {{"DEAD", 1.0}};
        // With one entry, index 1 is already outside the list and must change nothing.
        remove_mass_case(m, 1);  // past the list
        EXPECT_EQ(m.mass_cases.size(), 1u);
        // The last entry may go as well; the list can be empty, and adding to it works again
        // below.
        remove_mass_case(m, 0);
        EXPECT_TRUE(m.mass_cases.empty());
        const std::vector<std::string> names = {"SDL"};
        add_mass_case(m, names);
        ASSERT_EQ(m.mass_cases.size(), 1u);
        EXPECT_EQ(m.mass_cases[0].name, "SDL");
    }
}

// ---------------------------------------------------------------- Compute

TEST(LateralDialogs, ComputeOnAModelThatCannotRun) {
    // No members: the analysis refuses; the seismic cases are made anyway, without a checkpoint.
    App app = app_with(Project{});
    // The switch for seismic loads and the generated cases live in the project and survive the
    // refused analysis, while the results stay empty. Both halves are checked below.
    compute_seismic(app.doc, app.results, app.ws, app.session);
    EXPECT_TRUE(app.doc.project.seismic.enabled);
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
    EXPECT_FALSE(app.results.analysis);
    EXPECT_TRUE(app.session.message) << "the model check's problems are shown";
    bool has_ex = false;
    for (const auto& c : app.doc.project.cases) has_ex = has_ex || c.name == "EX";
    EXPECT_TRUE(has_ex);
}

// Seismic, wind and mass-source values that cannot be real are refused at the field: the old
// value stays and the red line says why; a plausible value is kept and clears the line.
TEST(LateralWindows, FieldsRefuseImplausibleValues) {
    struct Case {
        const char* name;
        Quantity q;
        double old, typed;
        bool kept;
    };
    // Gives the test one way to write and read back whichever field a quantity belongs to. The
    // explicit double& matters: a deduced return type would drop the reference and hand out a
    // copy, so the typed value would never reach the project.
    const auto field = [](Project& p, Quantity q) -> double& {
        switch (q) {
            case Quantity::SpectralSs:
                return p.seismic.input.ss;
            case Quantity::SpectralS1:
                return p.seismic.input.s1;
            case Quantity::LongPeriod:
                return p.seismic.input.tl;
            case Quantity::DeflectionCd:
                return p.seismic.input.cd;
            case Quantity::WindSpeed:
                return p.wind.v;
            case Quantity::WindKzt:
                return p.wind.kzt;
            default:
                // Serves Quantity::MassFactor and any quantity not listed above. at(0) throws on
                // an empty list, so the test adds an entry before calling this.
                return p.modal.mass_cases.at(0).factor;
        }
    };
    const Case cases[] = {
        {"Ss 1000 g", Quantity::SpectralSs, 0.8, 1000.0, false},
        {"Ss 0.9 g", Quantity::SpectralSs, 0.8, 0.9, true},
        {"S1 -0.4 g", Quantity::SpectralS1, 0.4, -0.4, false},
        {"TL 0 s", Quantity::LongPeriod, 20.0, 0.0, false},
        {"Cd 0", Quantity::DeflectionCd, 5.5, 0.0, false},
        {"wind 1e308 m/s", Quantity::WindSpeed, 30.0, 1e308, false},
        {"wind -30 m/s", Quantity::WindSpeed, 30.0, -30.0, false},
        {"wind 40 m/s", Quantity::WindSpeed, 30.0, 40.0, true},
        {"Kzt 0", Quantity::WindKzt, 1.0, 0.0, false},
        {"mass factor -1", Quantity::MassFactor, 1.0, -1.0, false},
        {"mass factor 0.3", Quantity::MassFactor, 1.0, 0.3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = new_project();
        p.modal.mass_cases.push_back({"DEAD", 1.0});
        double& value = field(p, c.q);
        // The typed value is already in the project when take_plausible runs. The old value has to
        // be passed in separately, since that is what a refusal writes back.
        value = c.typed;
        FieldFaults faults;
        // A message put there beforehand shows both outcomes: a kept value must remove it, a
        // refused one must replace it.
        faults.messages["k"] = "an earlier refusal";
        EXPECT_EQ(take_plausible(value, c.old, c.q, faults, "k", Lang::Id), c.kept);
        // Read again from the project, not from a local copy, to show that the stored number was
        // kept or restored.
        EXPECT_DOUBLE_EQ(field(p, c.q), c.kept ? c.typed : c.old);
        const std::string* m = field_fault(faults, "k");
        if (c.kept) {
            // A null pointer is how field_fault reports that a field has no message.
            EXPECT_EQ(m, nullptr);
        } else {
            ASSERT_NE(m, nullptr);
            EXPECT_TRUE(m->starts_with("Di luar rentang wajar ")) << *m;
            EXPECT_TRUE(m->ends_with("; nilai lama dipakai")) << *m;
            // The stored message must be the very text that field_refusal gives for the same
            // quantity, value and language.
            EXPECT_EQ(*m, *field_refusal(c.q, c.typed, Lang::Id));
        }
    }
    FieldFaults faults;
    // NaN compares false with every limit, so a test for "below the minimum or above the maximum"
    // would let it through. It needs its own refusal, with its own message.
    double v = std::nan("");
    EXPECT_FALSE(take_plausible(v, 30.0, Quantity::WindSpeed, faults, "v", Lang::En));
    // This also fails if the NaN had stayed, because NaN equals nothing, itself included.
    EXPECT_EQ(v, 30.0);
    EXPECT_EQ(*field_fault(faults, "v"), "Not a number; the old value stays");
}
