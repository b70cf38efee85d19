#include "checks/design_run.hpp"

#include "base/format.hpp"
#include "base/job_context.hpp"
#include "checks/compliance.hpp"
#include "checks/connection.hpp"
#include "checks/coupling.hpp"
#include "checks/deepbeam.hpp"
#include "checks/diaphragm.hpp"
#include "checks/irregular.hpp"
#include "checks/llr.hpp"
#include "checks/punching.hpp"
#include "checks/raft.hpp"
#include "checks/verdict.hpp"
#include "detailing/footing_detail.hpp"
#include "detailing/member_bars.hpp"
#include "project/level_loads.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tavik {

namespace {

std::string trimmed(std::string s) {
    const auto a = s.find_first_not_of(" \t\n");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\n");
    return s.substr(a, b - a + 1);
}

// The end letter as the records and the checklist hold it.
std::string end_text(char end) { return std::string(1, end == 'j' || end == 'J' ? 'j' : 'i'); }

void special_check_notes(DesignResults& d) {
    // 7. deep beams, then coupling beams
    for (const DeepBeamCheck& r : d.deep_beams)
        if (r.ratio > 1.0)
            d.notes.push_back("Balok tinggi " + one_based(r.frame) + ": rasio " + fixed(r.ratio, 2) +
                              " (SNI 2847 §9.9) — perbesar lebar/tinggi atau tulangan tarik.");
    for (const CouplingBeamDesign& r : d.coupling_beams)
        if (r.ratio > 1.0)
            d.notes.push_back("Balok kopel " + r.label + ": rasio " + fixed(r.ratio, 2) +
                              " — pertebal dinding atau perbesar tinggi balok kopel (SNI 2847 §18.10.7).");
}

// Ω0 pass (SNI 1726 §7.3.3.3): the supports of discontinuous columns and walls.
void overstrength_pass(const Project& p, const AnalysisOutput& o, DesignResults& d) {
    const std::vector<bool> flags = discontinuity_supports(p);
    const std::size_t count = std::size_t(std::count(flags.begin(), flags.end(), true));
    if (count == 0) return;
    const auto& results = o.analysis_results.sets;
    std::vector<const fea::ResultSet*> omega;
    for (const PCombo& c : p.combos)
        if (c.purpose == ComboPurpose::Overstrength && c.kind == ComboType::Linear)
            if (const fea::ResultSet* s = fea::find_result(results, c.name)) omega.push_back(s);
    if (omega.empty()) {
        d.notes.push_back(std::to_string(count) +
                          " elemen menopang kolom/dinding tak menerus: SNI 1726 §7.3.3.3 mensyaratkan kombinasi kuat "
                          "lebih Ω0 — aktifkan di Kombinasi beban (perlu beban gempa).");
        return;
    }
    // never live-load reduced
    std::vector<const fea::ResultSet*> sets = design_combo_results(p.combos, o);
    sets.insert(sets.end(), omega.begin(), omega.end());
    // only the flagged frames are redesigned
    const DesignResults second = design_members(p, o, sets, flags);
    const auto find_beam = [](auto& list, std::size_t f) {
        return std::find_if(list.begin(), list.end(), [f](const auto& r) { return r.frame == f; });
    };
    for (std::size_t f = 0; f < flags.size(); ++f) {
        if (!flags[f]) continue;
        if (auto a = find_beam(d.beams, f); a != d.beams.end())
            if (auto b = find_beam(second.beams, f); b != second.beams.end()) {
                const std::string old = a->note;
                *a = *b;
                a->note = trimmed(old + " Ω0 (§7.3.3.3)");
            }
        if (auto a = find_beam(d.columns, f); a != d.columns.end())
            if (auto b = find_beam(second.columns, f); b != second.columns.end()) {
                const std::string old = a->note;
                *a = *b;
                a->note = trimmed(old + " Ω0 (§7.3.3.3)");
            }
        if (f < d.ratios.size() && f < second.ratios.size()) {
            // a deep beam keeps its deep-beam ratio when larger
            double r = second.ratios[f];
            for (const DeepBeamCheck& db : d.deep_beams)
                if (db.frame == f && std::isfinite(r)) r = std::max(r, db.ratio);
            d.ratios[f] = r;
        }
    }
    d.types = member_types_of(p, d);
    d.notes.push_back(std::to_string(count) +
                      " elemen penopang kolom/dinding tak menerus didesain dengan kombinasi Ω0 (SNI 1726 §7.3.3.3).");
}

}  // namespace

void connection_notes(DesignResults& d) {
    // 9. shear tabs, end plates, base plates
    for (const ShearTabConnection& r : d.connections.shear_tabs)
        if (!r.designed)
            d.notes.push_back("Sambungan balok " + one_based(r.beam) + " ujung " + end_text(r.end) +
                              " tidak dirancang — " + r.note);
        else if (r.ratio > 1.0)
            d.notes.push_back("Sambungan geser balok " + one_based(r.beam) + " ujung " + end_text(r.end) + ": rasio " +
                              fixed(r.ratio, 2) + " — " + r.note);
    for (const EndPlateConnection& r : d.connections.end_plates)
        if (r.ratio > 1.0)
            d.notes.push_back("Sambungan pelat ujung 4E balok " + one_based(r.beam) + " ujung " + end_text(r.end) +
                              ": rasio " + fixed(r.ratio, 2) + " — perbesar baut/pelat atau profil kolom.");
    for (const BasePlateDesign& r : d.connections.base_plates)
        if (r.ratio > 1.0)
            d.notes.push_back("Pelat dasar kolom " + one_based(r.column) + ": rasio " + fixed(r.ratio, 2) + ". " +
                              r.note);
}

DesignResults run_design_checks(const Project& p, const AnalysisOutput& o) {
    // 1. the design sets, live-load reduced on request
    const std::vector<const fea::ResultSet*> plain = design_combo_results(p.combos, o);
    ReducedSets reduced;
    if (stop_requested()) return {};  // the caller drops a stopped run
    if (p.design.llr)
        reduced = reduce_live_load(p, o, plain);
    else
        reduced.sets = plain_design_sets(plain);
    const std::vector<DesignSet>& sets = reduced.sets;
    // 2. member design
    ProgressSpan step(0.0, 0.7, job_text("elemen", "members"));
    if (stop_requested()) return {};
    DesignResults d = design_members(p, o, sets, {});
    step.reset(0.7, 1.0, job_text("pemeriksaan khusus", "special checks"));
    if (stop_requested()) return d;
    std::vector<std::string> check_notes;
    const std::vector<std::vector<std::size_t>> at = frames_ending_at(p);  // once for every check below
    // 3. punching shear
    d.punching = check_punching(p, sets, check_notes, at);
    // 4. steel connections
    d.connections = design_steel_connections(p, sets, at);
    // 5. coupling beams; their ratio raises the frame's like a deep beam's
    d.coupling_beams = check_coupling_beams(p, o, sets);
    // 6. deep beams
    d.deep_beams = check_deep_beams(p, d.beams, sets, at);
    const auto raise = [&d](std::size_t f, double r) {
        if (f < d.ratios.size() && std::isfinite(d.ratios[f])) d.ratios[f] = std::max(d.ratios[f], r);
    };
    for (const DeepBeamCheck& r : d.deep_beams) raise(r.frame, r.ratio);
    for (const CouplingBeamDesign& r : d.coupling_beams)
        if (r.frame) raise(*r.frame, r.ratio);
    // 7. deep-beam and coupling-beam notes
    special_check_notes(d);
    // 8. diaphragms and collectors, on the floor plans taken once for the run
    const std::vector<double> levels = storey_levels(p);
    const std::vector<FloorPlan> plans =
        floor_plans(p, levels.size() > 1 ? std::span(levels).subspan(1) : std::span<const double>{});
    if (p.seismic.enabled && !o.elf.empty())
        d.diaphragm = check_diaphragms(p, o, d, check_irregularities(p, nullptr, plans, at), plans);
    // 9. connection notes
    connection_notes(d);
    // 10. raft
    d.raft = check_raft(p, o);
    if (d.raft && d.raft->ratio > 1.0)
        d.notes.push_back("Pelat rakit: tekanan tanah " + fixed(d.raft->pressure, 0) + " kPa > qa " +
                          fixed(d.raft->qa, 0) + " kPa — perluas/pertebal pelat rakit atau periksa ks.");
    // 11. punching notes
    for (const PunchingCheck& r : d.punching)
        if (r.ratio > 1.0)
            d.notes.push_back(
                "Geser pons pelat di joint " + one_based(r.joint) + " (" + r.location + "): rasio " +
                fixed(r.ratio, 2) +
                " > 1 (SNI 2847 §22.6) — pertebal pelat, beri drop panel/kepala kolom, atau perbesar kolom.");
    d.notes.insert(d.notes.end(), check_notes.begin(), check_notes.end());
    // 12. the Ω0 pass
    overstrength_pass(p, o, d);
    // kept for the result windows: the irregularities with the final records, the drift table
    d.irregularities = check_irregularities(p, &d, plans, at);
    d.drift = storey_drift_rows(p, o.analysis_results.sets);
    return d;
}

void detail_design(const Project& p, DesignResults& d) {
    // 13. the bars of every concrete type, read by every document
    apply_detailing(p, d);
    // 14. the footings' depth for the hooked dowels of the column types as drawn
    check_footing_dowels(p, d);
}

DesignResults run_design(const Project& p, const AnalysisOutput& o) {
    DesignResults d = run_design_checks(p, o);
    if (stop_requested()) return d;  // the caller drops a stopped run
    detail_design(p, d);
    // 15. every failing check, with the checklist's global rows, read by every window and document
    d.failing = failing_records(p, d, build_compliance_checklist(p, o, &d));
    return d;
}

}  // namespace tavik
