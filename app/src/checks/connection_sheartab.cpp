// Single-plate shear tab: one vertical row of bolts through the beam web, the plate welded to
// the support on both sides. Plate BJ 37 (Fy 240, Fu 370 MPa), E70 welds, threads in the shear plane.
#include "checks/connection.hpp"

#include "base/format.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavik {

namespace {

constexpr double k_fy_plate = 240.0, k_fu_plate = 370.0;  // MPa, BJ 37
// Both size lists must stay ascending. The search takes the first bolt diameter with a layout that
// works, and it leaves the plate loop at the first thickness above the rotation limit.
constexpr double k_bolts[] = {16, 20, 22, 24};             // mm
constexpr double k_plates[] = {6, 8, 10, 12, 14, 16};      // mm
constexpr const char* k_capacity_note =
    "Kapasitas pelat geser tunggal tidak cukup: gunakan sambungan siku ganda/pelat ujung atau balok lebih tinggi.";
constexpr const char* k_invalid_note =
    "Dimensi profil balok tidak valid (tinggi/lebar/tebal harus > 0): sambungan geser tidak dirancang.";

// One candidate layout. The search sets db through n before calling capacities(), which fills in
// the weld leg, the five design strengths and the demand ratio.
struct Trial {
    double db = 0, s = 0, le = 0, leh = 0, t = 0, len = 0, w = 0;
    std::size_t n = 0;
    double bolt = 0, bearing = 0, plate_shear = 0, block = 0, weld = 0;  // N
    double ratio = 0;
};

// Capacities of one layout (N), SNI 1729 J3.6, J3.10, J4.2, J4.3 and J2.4.
void capacities(Trial& c, const ConnSteelProps& beam, double fnv, double vu) {
    const double db = c.db, t = c.t, n = double(c.n);
    // Holes are 2 mm oversize below 24 mm and 3 mm from there on: 20 gives 22, 24 gives 27.
    const double dh = db < 24.0 ? db + 2.0 : db + 3.0;
    const double hole = dh + 2.0;  // width taken out of a net section
    const double ab = std::numbers::pi * db * db / 4.0;
    c.bolt = n * 0.75 * fnv * ab;
    // Each bolt takes the lesser of tear-out over the clear distance and bearing on the hole. With
    // db = 20 and s = 60, an inner bolt has 1.2·(60 − 22) = 45.6 against 2.4·20 = 48, so tear-out
    // governs.
    const double edge_bolt = std::min(1.2 * (c.le - dh / 2.0) * t * k_fu_plate, 2.4 * db * t * k_fu_plate);
    const double inner_bolt = std::min(1.2 * (c.s - dh) * t * k_fu_plate, 2.4 * db * t * k_fu_plate);
    const double plate = edge_bolt + (n - 1.0) * inner_bolt;
    const double web = n * std::min(1.2 * (c.s - dh) * beam.tw * beam.fu, 2.4 * db * beam.tw * beam.fu);
    c.bearing = 0.75 * std::min(plate, web);
    c.plate_shear = std::min(1.0 * 0.6 * k_fy_plate * c.len * t, 0.75 * 0.6 * k_fu_plate * (c.len - n * hole) * t);
    const double agv = (c.len - c.le) * t;
    // The shear path runs from one plate end to the centre of the farthest bolt, so it cuts n − 1
    // whole holes and half of the last one.
    const double anv = agv - (n - 0.5) * hole * t;
    const double ant = (c.leh - hole / 2.0) * t;
    c.block = 0.75 * (std::min(0.6 * k_fu_plate * anv, 0.6 * k_fy_plate * agv) + k_fu_plate * ant);
    // The leg is at least 5/8 of the plate thickness, rounded up to whole millimetres: t = 10
    // gives 6.25, hence 7.
    c.w = std::max(min_fillet_weld(t), std::ceil(5.0 * t / 8.0));
    c.weld = 2.0 * c.len * c.w * k_fillet_strength;
    // The floor keeps the division finite and positive if a strength falls to zero or below; the
    // ratio then becomes huge and the layout fails.
    const double phi_rn = std::max(std::min({c.bolt, c.bearing, c.plate_shear, c.block, c.weld}), 1e-9);
    c.ratio = vu * 1000.0 / phi_rn;
}

}  // namespace

ShearTabConnection design_shear_tab(const ConnSteelProps& beam, const BeamEnd& e, std::string support,
                                    const BoltStrength& bolts) {
    ShearTabConnection r;
    r.support = std::move(support);
    r.beam = e.beam;
    r.vu = e.vu;
    r.end = e.end;
    std::optional<Trial> best;
    bool found = false;
    if (sizes_valid(beam)) {
        // usable web depth between the flange fillets; the plate spans T/2 … T
        const double t_web = beam.h - 2.0 * beam.tf - 2.0 * std::max(beam.tf, 10.0);
        for (double db : k_bolts) {
            // Three diameters rounded up to the next 5 mm: 16 gives 48, hence 50; 22 gives 66,
            // hence 70.
            const double s = 5.0 * std::ceil(3.0 * db / 5.0);
            const double le = 5.0 * std::ceil(std::max(1.5 * db, min_edge_distance(db)) / 5.0);
            const double leh = std::max(le, 38.0);
            const double t_max = db / 2.0 + 1.6;  // the plate must be free to rotate
            // Plate length grows with n, so a plate too long for the web ends this diameter, while
            // one shorter than half the web just needs more bolts.
            for (std::size_t n = 2; n <= 12 && !found; ++n) {
                const double len = double(n - 1) * s + 2.0 * le;
                if (len > t_web + 1e-9) break;
                if (len < t_web / 2.0 - 1e-9) continue;
                for (double t : k_plates) {
                    if (t > t_max) break;
                    Trial c;
                    c.db = db, c.s = s, c.le = le, c.leh = leh, c.t = t, c.len = len, c.n = n;
                    capacities(c, beam, bolts.fnv, e.vu);
                    if (c.ratio <= 1.0) {
                        best = c;
                        found = true;
                        break;
                    }
                    // Until something passes, the layout closest to passing is kept, so a failing
                    // beam still reports real dimensions and its true ratio.
                    if (!best || c.ratio < best->ratio) best = c;
                }
            }
            if (found) break;
        }
    }
    if (best) {
        const Trial& c = *best;
        r.bolt_d = c.db;
        r.bolts = c.n;
        r.pitch = c.s;
        r.edge = c.le;
        r.plate_t = c.t;
        r.plate_len = c.len;
        r.plate_w = 2.0 * c.leh + 10.0;
        r.weld = c.w;
        r.phi_bolt = c.bolt / 1000.0;
        r.phi_bearing = c.bearing / 1000.0;
        r.phi_plate_shear = c.plate_shear / 1000.0;
        r.phi_block = c.block / 1000.0;
        r.phi_weld = c.weld / 1000.0;
        r.ratio = c.ratio;
        if (!found) r.note = k_capacity_note;
    } else {
        // No layout was even tried, because the sizes are invalid or no bolt row fits the web
        // depth. The fixed 9.9 makes the result read as failed.
        r.ratio = 9.9;
        r.note = sizes_valid(beam) ? k_capacity_note : k_invalid_note;
    }
    // an end modelled fixed that only a shear tab can take
    if (!e.pinned && e.mu > 0.001 && sizes_valid(beam)) {
        r.note = "Ujung dimodelkan jepit (Mu = " + fixed(e.mu, 1) +
                 " kNm) tetapi tidak menumpu pada kolom baja: modelkan sendi (release) atau rancang sambungan "
                 "momen khusus.";
        r.ratio = std::max(r.ratio, 1.0001);
    }
    return r;
}

}  // namespace tavik
