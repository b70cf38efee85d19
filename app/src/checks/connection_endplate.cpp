// Four-bolt unstiffened extended end plate (4E) of a steel I-beam to a steel column, SNI 7972
// ch. 6: bolts and plate from the yield lines, plate shear, bolt shear and bearing, column flange
// bending and web strength, continuity plates, the panel zone and the limits of Table 6.1.
#include "checks/connection.hpp"

#include "base/format.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavik {

namespace {

constexpr double k_e = 200000.0;  // MPa
// Ascending order is a rule for this table and for k_plates and k_doublers, because each lookup
// takes the first entry that is large enough.
constexpr double k_bolts[] = {16, 20, 22, 24, 27, 30, 36};
constexpr double k_plates[] = {16, 19, 20, 22, 25, 28, 30, 32, 36, 40, 45, 50};
constexpr double k_doublers[] = {6, 8, 10, 12, 16, 20};
constexpr const char* k_invalid_note =
    "Dimensi profil balok/kolom tidak valid (tinggi/lebar/tebal harus > 0): sambungan pelat ujung tidak dirancang";

// A demand above 36 mm still gets 36 mm bolts, and the shortfall then shows in the tension ratio:
// 41 mm required gives (41/36)² = 1.30.
double pick_bolt(double d) {
    for (double b : k_bolts)
        if (b >= d) return b;
    return 36.0;
}

// Limits of SNI 7972 Table 6.1: the test bounds and the printed bounds.
struct Limit {
    const char* name;
    // The test bounds lie 0.5 mm outside the printed ones, so a value that meets a printed bound
    // after rounding is not reported. The upper test for tp is open because the plate chosen here
    // never exceeds 55 mm.
    double low, high;              // mm, outside is a violation
    const char* low_text;
    const char* high_text;
};
// The rows are matched by position with the values array in design_end_plate, so a row moved here
// must be moved there too.
constexpr Limit k_limits[] = {
    {"tp", 12.5, 1e300, "13", "57"},        {"bp", 177.5, 273.5, "178", "273"},
    {"g", 101.5, 152.5, "102", "152"},       {"pf", 37.5, 114.5, "38", "114"},
    {"d balok", 348.5, 1397.5, "349", "1397"}, {"tbf", 9.0, 19.5, "9.5", "19"},
    {"bbf", 151.5, 235.5, "152", "235"},
};

std::string joined(const std::vector<std::string>& items) {
    std::string s;
    for (const std::string& it : items) s += (s.empty() ? "" : "; ") + it;
    return s;
}

}  // namespace

// Works in one pass in which later steps use earlier results: design moment, bolt diameter, bolt
// distances, plate thickness, then the plate, bolt and column checks. Nothing is iterated; a check
// that fails leaves its ratio above 1, except that column flange or web failure brings in
// continuity plates and a second flange check.
EndPlateConnection design_end_plate(const ConnSteelProps& beam, double beam_length, const ConnSteelProps& column,
                                    std::size_t column_frame, const BeamEnd& e, bool seismic,
                                    const BoltStrength& bolts) {
    EndPlateConnection r;
    r.beam = e.beam;
    r.column = column_frame;
    r.end = e.end;
    r.capacity_design = seismic;
    // Returns before any division by a section size. The record carries the analysis forces even
    // with seismic detailing, and the ratio of 9.9 makes it read as failing.
    if (!sizes_valid(beam) || !sizes_valid(column)) {
        r.mf = e.mu;
        r.vu = e.vu;
        r.ratio = 9.9;
        r.prequalified = false;
        r.note = k_invalid_note;
        return r;
    }
    const double d = beam.h, bf = beam.b, tbf = beam.tf, fy = beam.fy;
    const double dc = column.h, bcf = column.b, twc = column.tw, tcf = column.tf, fyc = column.fy;
    // beam values
    const double sh = std::min(d / 2.0, 3.0 * bf);
    const double ry = fy <= 260.0 ? 1.5 : 1.1;
    // Strain hardening factor, the mean of yield and tensile strength over yield, capped at 1.2.
    // With fy 250 and fu 410 the mean gives 1.32, so 1.2 is used; 345 and 450 give 1.15.
    const double cpr = std::min((fy + beam.fu) / (2.0 * fy), 1.2);
    const double mpr = cpr * ry * fy * beam.zx;
    const double g1 = 5.0 * std::round(0.6 * bf / 5.0);
    // The clamps act in order, and the last one wins: 102 to 152 mm, then room for 25 mm outside
    // each bolt line, then at least 90 mm. A 150 mm flange goes 90, 102, 100, and that 100 is
    // later listed as outside the limits.
    const double g = std::max(std::min(std::min(std::max(g1, 102.0), 152.0), bf - 50.0), 90.0);
    const double bp = bf + 25.0;
    const double s = 0.5 * std::sqrt(bp * g);
    // The plate is taken at no less than 250/410 MPa and at the beam's own strengths where these
    // are higher.
    const double fyp = std::max(fy, 250.0), fup = std::max(beam.fu, 410.0);
    // Two fillets, one on each web face, develop the web yield force 0.6·fy·tw per mm. With fy 250
    // and tw 8 that is 1200 / 311.8 = 3.85, rounded up to 4 mm unless the table minimum is larger.
    r.web_weld = std::max(min_fillet_weld(beam.tw), std::ceil(0.6 * fy * beam.tw / (2.0 * k_fillet_strength)));

    // 1. design forces: the analysis end, or the probable beam capacity with seismic detailing
    double mf = e.mu * 1e6, vf = e.vu * 1000.0;
    if (seismic) {
        // Distance between the two plastic hinges, taking a column of the same depth at both beam
        // ends. The floor of one beam depth keeps a very short beam from giving a zero or negative
        // divisor.
        const double lh = std::max(1000.0 * beam_length - dc - 2.0 * sh, d);
        // The hinge shear adds to the analysis shear and must be found before the moment, which
        // carries it over sh to the column face. The analysis moment is replaced, not compared.
        vf = e.vu * 1000.0 + 2.0 * mpr / lh;
        mf = mpr + vf * sh;
    }
    r.mf = mf / 1e6;
    r.vu = vf / 1000.0;

    // 2. bolts; h0 + h1 does not depend on pf
    const double db_req = std::sqrt(2.0 * mf / (0.9 * std::numbers::pi * bolts.fnt * (2.0 * d - 2.0 * tbf)));
    // The required diameter comes from four tension bolts at lever arms h0 and h1, whose sum is 2d
    // − 2tbf. This is why the diameter can be fixed before pf, which itself depends on it.
    const double db = pick_bolt(db_req);
    // Bolt to flange distance with 13 mm clearance, rounded up to 5 mm: a 24 mm bolt needs 37 and
    // gets 40.
    const double pf = 5.0 * std::ceil((db + 13.0) / 5.0);
    const double le_min = min_edge_distance(db);
    const double de = 5.0 * std::ceil(std::max(1.5 * db, le_min) / 5.0);
    const double h0 = d - tbf / 2.0 + pf, h1 = d - 1.5 * tbf - pf;
    r.bolt_d_req = db_req;
    r.bolt_d = db;
    r.pf = pf;
    r.ext_edge = de;
    r.gauge = g;
    r.plate_b = bp;
    // Bolt strength grows with area, so the diameter ratio squared equals demand over capacity.
    r.ratio_bolt_tension = (db_req / db) * (db_req / db);

    // 3. end-plate thickness from the yield-line parameter Yp
    const double pfi = std::min(pf, s);
    // The inner yield line distance pfi is capped at s, while the outer term keeps the full pf.
    const double yp = bp / 2.0 * (h1 * (1.0 / pfi + 1.0 / s) + h0 / pf - 0.5) + 2.0 / g * h1 * (pfi + s);
    const double tp_req = std::sqrt(1.11 * mf / (fyp * yp));
    // Stays at 55 mm when the requirement is above the 50 mm end of the table; the flexure ratio
    // then shows whether 55 is enough.
    double tp = 55.0;
    for (double t : k_plates)
        if (t >= std::max(tp_req, 13.0)) {
            tp = t;
            break;
        }
    r.plate_t_req = tp_req;
    r.plate_t = tp;
    r.ratio_plate_flexure = (tp_req / tp) * (tp_req / tp);

    // 4. flange force
    const double ffu = mf / (d - tbf);

    // 5. end-plate shear yielding and rupture
    const double an = std::max((bp - 2.0 * (db + 3.0)) * tp, 1.0);
    // Half of the flange force crosses the plate on each side of the beam flange. Rupture is
    // checked on the width less two holes of db + 3 mm.
    r.ratio_plate_shear = std::max(ffu / 2.0 / (0.6 * fyp * bp * tp), ffu / 2.0 / (0.9 * 0.6 * fup * an));

    // 6. shear on the four compression-side bolts
    const double ab = std::numbers::pi * db * db / 4.0;
    r.ratio_bolt_shear = vf / (0.9 * 4.0 * bolts.fnv * ab);

    // 7. bearing and tear-out of those bolts (SNI 1729 J3.10)
    const double dh = db < 24.0 ? db + 2.0 : db + 3.0;
    // Clear distances for tear-out: lci between the two bolt rows across the beam flange, lco from
    // the outer row to the plate end. With pf 40, tbf 12 and 24 mm bolts, lci is 92 − 27 = 65 mm.
    const double lci = 2.0 * pf + tbf - dh, lco = de - dh / 2.0;
    const double plate_br = 2.0 * std::min(1.2 * lci * tp * fup, 2.4 * db * tp * fup) +
                            2.0 * std::min(1.2 * lco * tp * fup, 2.4 * db * tp * fup);
    // The column flange runs on past the plate end, so all four bolts use the inner clear distance
    // here.
    const double flange_br = 4.0 * std::min(1.2 * lci * tcf * column.fu, 2.4 * db * tcf * column.fu);
    r.ratio_bearing = vf / (0.9 * std::max(std::min(plate_br, flange_br), 1e-9));

    // 8. column flange bending, unstiffened
    const double c = 2.0 * pf + tbf;
    const double sc = 0.5 * std::sqrt(bcf * g);
    const double yc = bcf / 2.0 * (h1 / sc + h0 / sc) +
                      2.0 / g * (h1 * (sc + 0.75 * c) + h0 * (sc + 0.25 * c) + c * c / 2.0) + g / 2.0;
    r.ratio_col_flange = 1.11 * mf / (fyc * yc) / (tcf * tcf);

    // 9. column web at the beam flanges: local yielding, compression buckling, crippling
    const double kc = tcf + 10.0;
    // The section data has no fillet radius, so kc stands in for it with the flange thickness plus
    // 10 mm.
    const double yielding = fyc * twc * (6.0 * kc + tbf + 2.0 * tp);
    const double buckling = 0.75 * 24.0 * twc * twc * twc * std::sqrt(k_e * fyc) / std::max(dc - 2.0 * kc, 1.0);
    const double nb = tbf + 16.0 + 2.0 * tp;
    const double crippling = 0.75 * 0.80 * twc * twc * (1.0 + 3.0 * (nb / dc) * std::pow(twc / tcf, 1.5)) *
                             std::sqrt(k_e * fyc * tcf / twc);
    r.ratio_col_web = ffu / std::min({yielding, buckling, crippling});

    std::vector<std::string> notes{"Las sayap balok ke pelat ujung: las tumpul penetrasi penuh (CJP)"};
    // 10. continuity plates
    if (r.ratio_col_flange > 1.0 || r.ratio_col_web > 1.0) {
        // From here the unstiffened results are overwritten, so the governing ratio describes the
        // column with its continuity plates. ps works out equal to pf.
        r.stiffeners = true;
        const double ps = (c - tbf) / 2.0;
        const double ycs = bcf / 2.0 * (h1 * (1.0 / sc + 1.0 / ps) + h0 * (1.0 / sc + 1.0 / ps)) +
                           2.0 / g * (h1 * (sc + ps) + h0 * (sc + ps));
        r.ratio_col_flange = 1.11 * mf / (fyc * ycs) / (tcf * tcf);
        // The continuity plates are taken to carry the flange force, which removes the web from
        // the governing ratio.
        r.ratio_col_web = 0.0;
        notes.push_back("Pelat pengaku kolom (pelat kontinuitas) tebal ≥ " + fixed(std::ceil(tbf), 0) +
                        " mm pada level sayap balok");
        if (r.ratio_col_flange > 1.0) notes.push_back("sayap kolom tetap kurang tebal dengan pengaku — perbesar profil kolom");
    }
    // 11. panel zone with seismic detailing, I-section columns
    if (seismic && column.kind == ConnShape::ISection) {
        const double rv = 0.6 * fyc * dc * twc * (1.0 + 3.0 * bcf * tcf * tcf / (d * dc * twc));
        if (ffu > rv) {
            // Thickness that makes up the missing shear: 300 kN short with fyc 250 and dc 300
            // gives 6.7 mm, so 8 mm is chosen. The doubler is reported in the note and does not
            // enter r.ratio.
            const double t = (ffu - rv) / (0.6 * fyc * dc);
            r.doubler_t = 25.0;
            for (double dt : k_doublers)
                if (dt >= t) {
                    r.doubler_t = dt;
                    break;
                }
            notes.push_back("Zona panel: pelat pengganda (doubler) tebal " + fixed(r.doubler_t, 0) + " mm");
        }
    }
    // 12. the governing check
    r.ratio = std::max({r.ratio_bolt_tension, r.ratio_plate_flexure, r.ratio_plate_shear, r.ratio_bolt_shear,
                        r.ratio_bearing, r.ratio_col_flange, r.ratio_col_web});
    // 13. prequalification limits
    std::vector<std::string> items;
    // Same order as k_limits; the assertion below compares only the counts, so a swapped pair
    // would still compile.
    const double values[] = {tp, bp, g, pf, d, tbf, bf};
    static_assert(sizeof(values) / sizeof(values[0]) == std::size(k_limits));
    for (std::size_t k = 0; k < std::size(k_limits); ++k) {
        const Limit& l = k_limits[k];
        if (values[k] < l.low || values[k] > l.high)
            items.push_back(std::string(l.name) + " = " + fixed(values[k], 0) + " mm (batas " + l.low_text + "–" +
                            l.high_text + ")");
    }
    if ((bp - g) / 2.0 < le_min - 0.5)
        items.push_back("jarak tepi baut (bp − g)/2 = " + fixed((bp - g) / 2.0, 0) + " mm < " + fixed(le_min, 0) +
                        " mm (SNI 1729 Tabel J3.4)");
    if (column.kind == ConnShape::Box) items.push_back("kolom profil kotak (prakualifikasi untuk kolom profil I)");
    // Independent of the strength ratio: a connection with a ratio below 1 can still be outside
    // the limits.
    r.prequalified = items.empty();
    r.violations = joined(items);
    // 14. notes
    if (!r.prequalified && seismic)
        notes.push_back("Di luar batas prakualifikasi SNI 7972 Tabel 6.1 — perlu kualifikasi/uji atau sambungan lain");
    r.note = joined(notes);
    return r;
}

}  // namespace tavik
