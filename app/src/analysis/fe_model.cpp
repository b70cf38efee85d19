// The project as a finite-element model: the reference check, then materials, sections,
// diaphragms, joints, members, cracked sections, load cases, roof loads, mass, direct analysis and
// P-Delta.
#include "analysis/build.hpp"
#include "analysis/run_warnings.hpp"

#include "analysis/combo_rebuild.hpp"
#include "analysis/roof.hpp"
#include "analysis/storeys.hpp"
#include "base/format.hpp"
#include "base/job_context.hpp"
#include "project/level_loads.hpp"
#include "project/levels.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"
#include "project/names.hpp"
#include "project/undo.hpp"

#include "combos.hpp"
#include "heap.hpp"
#include "math.hpp"
#include "modal.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <unordered_map>

namespace tavik {

// --- reference check ----------------------------------------------------------------------------

std::vector<std::string> check_model_references(const Project& p) {
    // Collects the problems it finds instead of stopping at the first, so the user sees them
    // together; an empty list means the model can be built. The building steps index joints,
    // sections and slab types on the strength of this check.
    std::vector<std::string> bad;
    for (std::size_t s = 0; s < p.sections.size(); ++s)
        if (p.sections[s].material >= p.materials.size())
            bad.push_back(job_text("Penampang \"", "Section \"") + p.sections[s].name +
                          job_text("\" memakai material nomor ", "\" uses material number ") +
                          one_based(p.sections[s].material) + job_text(" yang tidak ada.", ", which does not exist."));
    for (std::size_t t = 0; t < p.slab_types.size(); ++t)
        if (p.slab_types[t].material >= p.materials.size())
            bad.push_back(job_text("Tipe pelat \"", "Slab type \"") + p.slab_types[t].name +
                          job_text("\" memakai material nomor ", "\" uses material number ") +
                          one_based(p.slab_types[t].material) +
                          job_text(" yang tidak ada.", ", which does not exist."));
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        // A member with two missing joints gives one message, naming joint i. The section is
        // tested separately, so the same member can still add a second message.
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size())
            bad.push_back(job_text("Batang ", "Member ") + one_based(f) +
                          job_text(" memakai titik nomor ", " uses joint number ") +
                          one_based(fr.i >= p.joints.size() ? fr.i : fr.j) +
                          job_text(" yang tidak ada.", ", which does not exist."));
        if (fr.section >= p.sections.size())
            bad.push_back(job_text("Batang ", "Member ") + one_based(f) +
                          job_text(" memakai penampang nomor ", " uses section number ") + one_based(fr.section) +
                          job_text(" yang tidak ada.", ", which does not exist."));
    }
    for (std::size_t a = 0; a < p.areas.size(); ++a) {
        const PArea& ar = p.areas[a];
        for (std::size_t j : ar.joints)
            if (j >= p.joints.size()) {
                bad.push_back("Area " + one_based(a) + job_text(" memakai titik nomor ", " uses joint number ") +
                              one_based(j) + job_text(" yang tidak ada.", ", which does not exist."));
                // One missing joint is reported per area, however many there are.
                break;
            }
        // With no slab types at all this test would fail for each area, so it is skipped and one
        // general message is given below instead.
        if (!p.slab_types.empty() && ar.slab >= p.slab_types.size())
            bad.push_back("Area " + one_based(a) + job_text(" memakai tipe pelat nomor ", " uses slab type number ") +
                          one_based(ar.slab) + job_text(" yang tidak ada.", ", which does not exist."));
    }
    if (!p.areas.empty() && p.slab_types.empty())
        bad.push_back(job_text("Model memiliki area tetapi belum ada tipe pelat (Definisi › Tipe pelat).",
                               "The model has areas but no slab type yet (Define › Slab types)."));
    return bad;
}

// --- the finite-element model -------------------------------------------------------------------

namespace {

// Materials are replaced in place, so the material numbers held by the sections stay valid.
void derive_materials(fea::FeModel& m) {
    for (Material& mat : m.materials) mat = analysis_material(mat);
}

bool level_area(const PArea& a) { return a.diaphragm && a.kind != AreaKind::Panel; }

// Works in two passes: the first collects the distinct levels of the flat floor areas, the second
// ties joints to them. The model's joints must already exist in the project's order, because the
// diaphragm number is written to m.joints by project index.
void add_diaphragms(const Project& p, fea::FeModel& m) {
    std::vector<double> levels;
    for (const PArea& a : p.areas) {
        if (!level_area(a) || a.joints.empty()) continue;
        const double z0 = p.joints[a.joints.front()].pos.z;
        bool flat = true;
        // An area is flat when its joints lie within the joint tolerance of its first one. A
        // sloped area creates no level.
        for (std::size_t j : a.joints) flat = flat && std::abs(p.joints[j].pos.z - z0) <= k_joint_tol;
        if (!flat) continue;
        const bool known =
            std::any_of(levels.begin(), levels.end(), [&](double z) { return std::abs(z - z0) <= k_joint_tol; });
        if (!known) levels.push_back(z0);
    }
    // Sorting comes before any joint gets a number, so the numbers rise with height: levels found
    // as 8.0 and 4.0 become D1 (z=4.00) and D2 (z=8.00).
    std::sort(levels.begin(), levels.end());
    for (std::size_t k = 0; k < levels.size(); ++k) {
        std::string name = "D";
        name += std::to_string(k + 1);
        name += " (z=" + fixed(levels[k], 2) + ")";
        m.diaphragms.push_back({name});
    }
    // Flatness is not asked again here, so a sloped area's joint that lies on a known level still
    // joins that diaphragm. Joints on no level are left without one.
    for (const PArea& a : p.areas) {
        if (!level_area(a)) continue;
        for (std::size_t j : a.joints) {
            const double z = p.joints[j].pos.z;
            for (std::size_t k = 0; k < levels.size(); ++k)
                if (std::abs(levels[k] - z) <= k_joint_tol) {
                    m.joints[j].diaphragm = k;
                    break;
                }
        }
    }
}

// Adds one model member per project member in the same order, so a member index means the same in
// both. The cracked sections and the member loads rely on this.
void add_members(const Project& p, fea::FeModel& m) {
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        fea::FeMember mem;
        mem.name = std::to_string(f + 1);
        mem.i = fr.i;
        mem.j = fr.j;
        mem.section = fr.section;
        mem.angle = fr.beta;
        // a pinned end releases both bending moments (r2, r3)
        mem.releases[4] = mem.releases[5] = fr.release_i;
        // Each end has six releases, so the second end's bending pair is the first end's 4 and 5
        // moved up by 6.
        mem.releases[10] = mem.releases[11] = fr.release_j;
        mem.truss = fr.truss;
        const auto [c2, c3] = cardinal_offset(p, f);
        // Negative rigid lengths count as zero.
        double ri = std::max(fr.rigid_i, 0.0), rj = std::max(fr.rigid_j, 0.0);
        const double len = norm(p.joints[fr.j].pos - p.joints[fr.i].pos);
        if (ri + rj > 0.0 && 0.9 * len < ri + rj) {  // leave at least 10 % flexible
            // Both zones shrink by the same ratio. With a length of 4 and zones of 2.5 each, k =
            // 3.6 / 5 = 0.72, so each becomes 1.8 and 0.4 stays flexible.
            const double k = 0.9 * len / (ri + rj);
            ri *= k;
            rj *= k;
        }
        mem.offset_i = {ri, c2, c3};
        // The rigid length is negative at end j because the offset points back along the member
        // towards i. The two cross-section offsets are the same at both ends.
        mem.offset_j = {-rj, c2, c3};
        m.frames.push_back(mem);
    }
}

// Gives concrete members a copy of their section with reduced bending inertia. A section used by
// both beams and columns can need two copies, since each role has its own factor. The original
// stays unchanged for members that keep it.
void crack_concrete_members(const Project& p, fea::FeModel& m) {
    std::unordered_map<std::size_t, std::size_t> derived;  // section × 2 + is_column → section
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        const std::size_t mat = p.sections[fr.section].material;
        // Truss members and members of another material keep their full section.
        if (fr.truss || mat >= p.materials.size() || p.materials[mat].kind != MaterialKind::Concrete) continue;
        const bool column = frame_role(p, f) == Role::Column;
        const double k = column ? p.design.crack_column : p.design.crack_beam;
        // A factor of zero or less, or one equal to 1, means no reduction, so no copy is made.
        if (k <= 0.0 || std::abs(k - 1.0) < 1e-9) continue;
        // The key keeps the two roles apart: section 3 gives 6 for beams and 7 for columns.
        const std::size_t key = fr.section * 2 + (column ? 1 : 0);
        auto it = derived.find(key);
        if (it == derived.end()) {
            fea::FeSection s = m.sections[fr.section];
            s.name += " (retak " + fixed(k, 2) + "Ig)";
            // Only the two bending inertias are scaled; the area stays whole, so the self weight
            // drawn from it does not change.
            s.props.i33 *= k;
            s.props.i22 *= k;
            m.sections.push_back(s);
            it = derived.emplace(key, m.sections.size() - 1).first;
        }
        m.frames[f].section = it->second;
    }
}

// Loaded slab edges no member carries: their length over every case and the areas they bound.
struct UnsupportedEdges {
    double length = 0.0;             // m
    std::vector<std::size_t> areas;  // ascending, each once
};

// The cases with their joint, member and area loads; returns the loaded edges no member carries.
UnsupportedEdges add_cases(const Project& p, fea::FeModel& m) {
    // The grid depends on the members and not on the loads, so one serves all cases.
    const MemberGrid grid = build_member_grid(p);
    UnsupportedEdges unsupported;
    for (const PCase& pc : p.cases) {
        fea::FeCase c;
        c.name = pc.name;
        c.self_weight = pc.self_weight;
        c.kind = pc.kind;
        // Loads on a joint or member that does not exist are left out without a message; the
        // reference check does not look at loads.
        for (const JointLoad& jl : pc.joint_loads)
            if (jl.joint < p.joints.size()) c.joint_loads.push_back({jl.values, jl.joint});
        for (const FrameLoadEntry& fl : pc.frame_loads)
            if (fl.frame < p.frames.size()) c.frame_loads.emplace_back(fl.load, fl.frame);
        std::vector<std::pair<std::size_t, double>> area_loads;
        // Entered area loads and the slabs' own weight go into one list, so both take the same
        // path to the edges.
        for (const AreaLoad& al : pc.area_loads) area_loads.emplace_back(al.area, al.value);
        if (!p.areas.empty() && pc.self_weight != 0.0) {
            for (std::size_t a = 0; a < p.areas.size(); ++a) {
                const PArea& ar = p.areas[a];
                if (ar.shell || ar.kind == AreaKind::Wall) continue;
                // The reference check has already refused areas without slab types, so the list is
                // not empty here; on an empty one, size() - 1 would wrap around.
                const SlabType& st = p.slab_types[std::min(ar.slab, p.slab_types.size() - 1)];
                const double gamma =
                    st.material < p.materials.size() ? analysis_material(p.materials[st.material]).unit_weight : 24.0;
                // Thickness goes from millimetres to metres: 120 mm at a unit weight of 24 and a
                // self-weight factor of 1 gives 0.12 × 24 = 2.88 per unit area.
                const double w = st.thickness_mm * 0.001 * gamma * pc.self_weight;
                // A zero thickness or a negative self-weight factor adds no slab load.
                if (w > 0.0) area_loads.emplace_back(a, w);
            }
        }
        for (const auto& [a, q] : area_loads) {
            // The range test must come first, as the others index p.areas, and an entered load may
            // name an area that is gone.
            if (a >= p.areas.size() || p.areas[a].shell || p.areas[a].kind == AreaKind::Wall)
                continue;  // shells take their loads in the meshing; plain walls carry none
            AreaEdgeLoads e = area_load_to_edges(p, grid, a, q);
            for (auto& [member, load] : e.loads) c.frame_loads.emplace_back(load, member);
            if (e.unsupported_length > 0.0) {
                // The length is summed per load, so an edge of 3 m loaded in two cases counts as 6
                // m, while its area is listed once.
                unsupported.length += e.unsupported_length;
                // The search finds the sorted position, which keeps the list ascending and shows
                // whether the area is already in it.
                const auto at = std::lower_bound(unsupported.areas.begin(), unsupported.areas.end(), a);
                if (at == unsupported.areas.end() || *at != a) unsupported.areas.insert(at, a);
            }
        }
        m.cases.push_back(std::move(c));
    }
    return unsupported;
}

// Needs p.roof to be set and the model's cases to exist, because the loads are appended to cases
// already built. The notes of the roof generator are passed on as warnings.
void add_roof_loads(const Project& p, fea::FeModel& m, std::vector<std::string>& warnings) {
    const RoofResult roof = generate_roof(p, *p.roof);
    warnings.insert(warnings.end(), roof.notes.begin(), roof.notes.end());
    // Pattern and notional cases are ruled out as targets for the roof live and rain loads.
    auto usable = [](const PCase& c) { return !is_pattern(c.origin) && !is_notional(c.origin); };
    auto first = [&](auto&& pred) -> std::optional<std::size_t> {
        // The list order decides when several cases fit.
        for (std::size_t k = 0; k < p.cases.size(); ++k)
            if (pred(p.cases[k])) return k;
        return std::nullopt;
    };
    struct Target {
        const RoofLoadList* loads;
        const char* name;
        const char* name_en;
        std::optional<std::size_t> target;
    };
    // A superimposed dead case that is not automatic is preferred; failing that, the first dead
    // case takes the load.
    auto dead_target =
        first([](const PCase& c) { return c.kind == CaseKind::SuperDead && !c.auto_ && !is_pattern(c.origin); });
    if (!dead_target) dead_target = first([](const PCase& c) { return c.kind == CaseKind::Dead; });
    const Target targets[] = {
        {&roof.dead_loads, "mati", "dead load", dead_target},
        {&roof.live_loads, "hidup Lr", "roof live load Lr",
         first([&](const PCase& c) { return c.kind == CaseKind::RoofLive && usable(c); })},
        {&roof.rain_loads, "hujan R", "rain load R",
         first([&](const PCase& c) { return c.kind == CaseKind::Rain && usable(c); })},
    };
    for (const Target& t : targets) {
        // A kind of load the roof does not produce needs no case, so its absence gives no warning.
        if (t.loads->empty()) continue;
        if (!t.target) {
            warnings.push_back(warning_text(std::string("Atap: beban ") + t.name +
                                                " tidak dipakai karena belum ada kasus beban jenisnya (Definisi › "
                                                "Kasus beban).",
                                            std::string("Roof: the ") + t.name_en +
                                                " is not applied: there is no load case of its kind yet (Define › "
                                                "Load cases)."));
            continue;
        }
        // The project case index is used on the model's list, which has the same order.
        for (const auto& [member, load] : *t.loads) m.cases[*t.target].frame_loads.emplace_back(load, member);
    }
}

// Mass sources name their case, while the model wants its index; among cases of the same name the
// first is taken.
void add_mass_sources(const Project& p, fea::FeModel& m, std::vector<std::string>& warnings) {
    m.settings.self_mass = p.modal.self_mass;
    std::vector<std::string> missing;
    for (const MassCase& mc : p.modal.mass_cases) {
        bool found = false;
        for (std::size_t k = 0; k < p.cases.size() && !found; ++k)
            if (p.cases[k].name == mc.name) {
                m.mass_cases.emplace_back(k, mc.factor);
                found = true;
            }
        // a renamed or deleted case: its mass would be lost without a word
        if (!found && std::find(missing.begin(), missing.end(), mc.name) == missing.end()) {
            // Remembering the name limits the warning to one, even if several mass entries name
            // the same missing case.
            missing.push_back(mc.name);
            warnings.push_back(warning_text(
                "Sumber massa: kasus beban \"" + mc.name + "\" tidak ada; massanya tidak dihitung.",
                "Mass source: the load case \"" + mc.name + "\" does not exist; its mass is not counted."));
        }
    }
    // The project stores whether vertical mass is included and the model the opposite, hence the
    // negation.
    m.settings.lateral_mass_only = !p.modal.vertical_mass;
    m.settings.modes = p.modal.modes;
}

// SNI 1729 Annex C direct analysis: 0.8 EA and 0.8 EI of steel members. The copied section's
// material carries the unit weight divided by 0.8, so the reduced area keeps the true self weight.
void direct_analysis_sections(const Project& p, fea::FeModel& m) {
    // These maps let members of one section share a reduced copy, and sections of one material
    // share a heavier copy, instead of adding new ones for each member.
    std::unordered_map<std::size_t, std::size_t> derived;  // section → DAM section
    std::unordered_map<std::size_t, std::size_t> heavier;  // material → weight-keeping copy
    for (std::size_t f = 0; f < m.frames.size(); ++f) {
        // The section is read from the model rather than the project, as an earlier step may have
        // replaced it.
        const std::size_t sec = m.frames[f].section;
        const std::size_t mat = m.sections[sec].material;
        // A material index past the project's list belongs to no project material, so its kind
        // cannot be looked up and the member is skipped.
        if (mat >= p.materials.size() || p.materials[mat].kind != MaterialKind::Steel) continue;
        auto it = derived.find(sec);
        if (it == derived.end()) {
            auto mt = heavier.find(mat);
            if (mt == heavier.end()) {
                Material copy = m.materials[mat];
                copy.name += " (DAM 0,8)";
                // With an area of 0.01 and a unit weight of 78.5, the weight per length is 0.785;
                // the reduced 0.008 times 98.125 gives 0.785 again.
                copy.unit_weight /= 0.8;
                m.materials.push_back(copy);
                mt = heavier.emplace(mat, m.materials.size() - 1).first;
            }
            fea::FeSection s = m.sections[sec];
            s.name += " (DAM 0,8)";
            s.material = mt->second;
            // The stiffness is reduced through the section, so the elastic modulus of the copied
            // material stays as it was.
            s.props.a *= 0.8;
            s.props.i33 *= 0.8;
            s.props.i22 *= 0.8;
            m.sections.push_back(s);
            it = derived.emplace(sec, m.sections.size() - 1).first;
        }
        m.frames[f].section = it->second;
    }
}

// Sets the gravity load that the second-order effect is based on: 1.2 times the dead and
// superimposed dead cases plus 0.5 times the live ones. Either the direct analysis or the P-Delta
// setting switches it on. Other kinds, roof live load among them, add nothing.
void add_p_delta(const Project& p, fea::FeModel& m) {
    if (!p.design.steel_dam && !p.design.p_delta) return;
    for (std::size_t k = 0; k < p.cases.size(); ++k) {
        const PCase& c = p.cases[k];
        // Pattern cases are skipped whatever their kind, so they add nothing to this gravity load.
        if (is_pattern(c.origin)) continue;
        if (c.kind == CaseKind::Dead || c.kind == CaseKind::SuperDead)
            m.settings.p_delta_terms.push_back({k, 1.2});
        else if (c.kind == CaseKind::Live)
            m.settings.p_delta_terms.push_back({k, 0.5});
    }
    m.settings.p_delta_passes = 2;
}

}  // namespace

// Builds the model in an order that the steps depend on: joints before diaphragms, members before
// cracked sections, cases before roof loads, and steel reduction once the members have their
// sections. It fails on a broken reference or a stop request; problems that still allow a model go
// into warnings.
fea::Result<fea::FeModel> build_fe_model(const Project& p, std::vector<std::string>& warnings) {
    // This has to come first, since the steps below use joint and section numbers without testing
    // them again.
    if (auto bad = check_model_references(p); !bad.empty()) {
        std::string text = job_text("Model tidak dapat dibangun: ", "The model cannot be built: ");
        for (std::size_t k = 0; k < bad.size(); ++k) text += (k ? " " : "") + bad[k];
        return fea::fail(text);
    }
    // 1. a new model with the project title
    fea::FeModel m;
    m.name = p.info.name;
    // 2. materials
    m.materials = p.materials;
    derive_materials(m);
    // 3. sections
    for (const FrameSection& s : p.sections) m.sections.push_back({s.name, s.material, section_props(s)});
    // 4.–5. joints and their floor diaphragms
    for (std::size_t j = 0; j < p.joints.size(); ++j) {
        fea::FeJoint fj;
        // Names count from 1 in project order, while the members refer to joints by index from 0.
        fj.name = std::to_string(j + 1);
        fj.pos = p.joints[j].pos;
        fj.spring = p.joints[j].spring;
        fj.restraint = p.joints[j].restraint;
        m.joints.push_back(fj);
    }
    // Writes into the joints just added, so it cannot run earlier.
    add_diaphragms(p, m);
    // 6.–7. members and cracked concrete sections
    add_members(p, m);
    // Copies are appended after the project's sections, whose numbers therefore stay valid.
    crack_concrete_members(p, m);
    // 8. load cases with area loads carried to the edges
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
    // The result is held back because the warning about unsupported edges is given after the roof
    // step.
    const UnsupportedEdges unsupported = add_cases(p, m);
    // 9. roof loads
    if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
    if (p.roof && p.roof->enabled) add_roof_loads(p, m, warnings);
    // 10. area load that found no edge member
    if (unsupported.length > 0.001) {
        // the first few areas by name, then how many there are
        std::string names;
        // At most five areas are named: with seven, the text gives the count 7, five names and an
        // ellipsis.
        for (std::size_t k = 0; k < std::min<std::size_t>(unsupported.areas.size(), 5); ++k)
            names += (k ? ", " : "") + area_name({}, unsupported.areas[k]);
        const std::size_t n = unsupported.areas.size();
        const std::string more = n > 5 ? ", …" : "", len = fixed(unsupported.length, 2);
        warnings.push_back(warning_text("Beban area tidak tersalur pada tepi tanpa balok (total panjang " + len +
                                            " m pada " + std::to_string(n) + " area: " + names + more + ")",
                                        "Area loads not carried on edges without beams (total length " + len +
                                            " m on " + std::to_string(n) + (n == 1 ? " area: " : " areas: ") + names +
                                            more + ")"));
    }
    // 11. mass sources
    add_mass_sources(p, m, warnings);
    // 12.–13. direct analysis of steel and P-Delta
    if (p.design.steel_dam) direct_analysis_sections(p, m);
    // Called without a condition because the function tests the settings itself.
    add_p_delta(p, m);
    return m;
}

}  // namespace tavik
