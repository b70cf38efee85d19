// Loading a project text: the version rule, the records, a check of every stored index, and the
// rebuild of generated combinations and torsion cases that the loaded data calls for.
#include "io/project_io.hpp"

#include "analysis/combo_rebuild.hpp"
#include "base/job_context.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace tavik {

namespace {

// The first stored index that points past its list.
class RefCheck {
public:
    // Stays empty while the indexes seen are in range; once set it is never overwritten, so it
    // names the first bad one in the order of the checks.
    std::optional<std::string> fault;

    // The largest std::size_t cannot be a real list position, so it serves as the mark that leaves
    // out the "[k]" part: a fault then reads "hidden.joints: …".
    static constexpr std::size_t k_whole = std::size_t(-1);  // a record that is not in a list

    // An index is good only when idx < n, so an empty list refuses any index. With idx 1, n 1,
    // list "timber" and pos 0 the text is "timber[0].material: material 1 does not exist (1
    // material)"; the plural "s" is dropped only for n == 1.
    void index(std::size_t idx, std::size_t n, const char* list, std::size_t pos, const char* field,
               const char* target) {
        // After the first fault the later calls fall through at once, so callers need not test
        // between checks.
        if (fault || idx < n) return;
        std::string where = list;
        if (pos != k_whole) where += "[" + std::to_string(pos) + "]";
        fault = where + "." + field + ": " + target + " " + std::to_string(idx) + " does not exist (" +
                std::to_string(n) + " " + target + (n == 1 ? "" : "s") + ")";
    }
};

}  // namespace

// Reads the project without changing it. The loader calls this before any rebuild, so the rebuild
// starts from a project whose stored indexes are in range. The order of the loops decides which
// fault the user sees when there are several.
fea::Status<> check_project_references(const Project& p) {
    RefCheck c;
    const std::size_t nj = p.joints.size(), nf = p.frames.size(), na = p.areas.size();
    for (std::size_t k = 0; k < p.sections.size(); ++k)
        c.index(p.sections[k].material, p.materials.size(), "sections", k, "material", "material");
    for (std::size_t k = 0; k < p.slab_types.size(); ++k)
        c.index(p.slab_types[k].material, p.materials.size(), "slab_types", k, "material", "material");
    // The foundation is optional; a joint without one has no index to check.
    for (std::size_t k = 0; k < nj; ++k)
        if (p.joints[k].foundation)
            c.index(*p.joints[k].foundation, p.foundations.size(), "joints", k, "foundation", "foundation");
    for (std::size_t k = 0; k < nf; ++k) {
        const PFrame& f = p.frames[k];
        c.index(f.i, nj, "frames", k, "i", "joint");
        c.index(f.j, nj, "frames", k, "j", "joint");
        c.index(f.section, p.sections.size(), "frames", k, "section", "section");
    }
    // The corners share the path "areas[k].joints": the message gives the missing joint's number,
    // not its position among the corners.
    for (std::size_t k = 0; k < na; ++k) {
        for (std::size_t j : p.areas[k].joints) c.index(j, nj, "areas", k, "joints", "joint");
        c.index(p.areas[k].slab, p.slab_types.size(), "areas", k, "slab", "slab type");
    }
    for (std::size_t k = 0; k < p.cases.size(); ++k) {
        const PCase& pc = p.cases[k];
        for (const JointLoad& l : pc.joint_loads) c.index(l.joint, nj, "cases", k, "joint_loads", "joint");
        for (const FrameLoadEntry& l : pc.frame_loads) c.index(l.frame, nf, "cases", k, "frame_loads", "frame");
        for (const AreaLoad& l : pc.area_loads) c.index(l.area, na, "cases", k, "area_loads", "area");
    }
    // The emptiness tests come first because dereferencing rbegin() of an empty set is undefined.
    auto group = [&](const Group& g, const char* list, std::size_t k) {
        // Sets are ascending: only the largest entry can be past the end.
        if (!g.joints.empty()) c.index(*g.joints.rbegin(), nj, list, k, "joints", "joint");
        if (!g.frames.empty()) c.index(*g.frames.rbegin(), nf, list, k, "frames", "frame");
        if (!g.areas.empty()) c.index(*g.areas.rbegin(), na, list, k, "areas", "area");
    };
    for (std::size_t k = 0; k < p.groups.size(); ++k) group(p.groups[k], "groups", k);
    group(p.hidden, "hidden", RefCheck::k_whole);
    for (std::size_t k = 0; k < p.timber.size(); ++k)
        c.index(p.timber[k].material, p.materials.size(), "timber", k, "material", "material");
    if (c.fault) return fea::fail(*c.fault);
    return fea::ok_status();
}

// Only decides; rebuild_after_load does the work. An edited generated combination is no reason by
// itself: without a torsion shortfall or a seismic term, the file's combinations are kept as they
// were stored.
LoadRebuild rebuild_needed(const Project& p) {
    LoadRebuild r;
    const auto& s = p.seismic;
    // One torsion case is enough to count as present; which directions it covers is not looked at.
    const bool torsion_case =
        std::any_of(p.cases.begin(), p.cases.end(), [](const PCase& c) { return is_torsion(c.origin); });
    // New quake cases have to enter the combinations too, so both flags are set together and the
    // scan of the combinations can be skipped.
    if (s.enabled && s.accidental && s.response_spectrum && !torsion_case) {
        r.quake_cases = true;
        r.combos = true;
        return r;
    }
    // Terms refer to cases by name, not by index, so telling whether a term is seismic means
    // looking for a quake case of that name.
    auto quake_case = [&](const std::string& name) {
        return std::any_of(p.cases.begin(), p.cases.end(),
                           [&](const PCase& c) { return c.kind == CaseKind::Quake && c.name == name; });
    };
    // A single generated combination with a spectral term, or with a term naming a quake case, has
    // the whole generated set rebuilt. Manual ones never trigger it.
    for (const PCombo& c : p.combos) {
        if (c.manual) continue;
        for (const ComboTermFactor& t : c.terms) {
            if (std::holds_alternative<combo_term::Spectral>(t.term) ||
                (std::holds_alternative<combo_term::Case>(t.term) && quake_case(term_name(t.term)))) {
                r.combos = true;
                return r;
            }
        }
    }
    return r;
}

// With both flags false the project is left untouched, so the loader can call this without a test
// of its own.
void rebuild_after_load(Project& p, const LoadRebuild& what) {
    // the quake cases first, so that the combinations take them in
    if (what.quake_cases) ensure_quake_cases(p);
    if (what.combos) regenerate_combos(p);
}

namespace {

// Order counts: the same two terms swapped are a difference. Factors are compared exactly, with no
// tolerance, so 1.2 against 1.2000001 counts as changed.
bool same_terms(const std::vector<ComboTermFactor>& a, const std::vector<ComboTermFactor>& b) {
    if (a.size() != b.size()) return false;
    // The alternative is compared before the name, because a spectral term and a case term may
    // carry the same name and still be different sources.
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].term.index() != b[k].term.index() || term_name(a[k].term) != term_name(b[k].term) ||
            a[k].factor != b[k].factor)
            return false;
    return true;
}

// The generated combinations of the file that the rebuild did not give back as they were.
std::vector<std::string> discarded_combinations(const std::vector<PCombo>& before, const std::vector<PCombo>& after) {
    // The keys are views into the names held by "after", which must stay unchanged while the map
    // is in use. If a name occurs twice, emplace keeps the first.
    std::unordered_map<std::string_view, const PCombo*> rebuilt;
    for (const PCombo& c : after)
        if (!c.manual) rebuilt.emplace(c.name, &c);
    std::vector<std::string> out;
    for (const PCombo& c : before) {
        if (c.manual) continue;
        const auto it = rebuilt.find(c.name);
        // Kind, design, purpose and terms must all agree; a name that is missing after the rebuild
        // fails at the first test and so counts as discarded.
        const bool kept = it != rebuilt.end() && it->second->kind == c.kind && it->second->design == c.design &&
                          it->second->purpose == c.purpose && same_terms(it->second->terms, c.terms);
        if (!kept) out.push_back(c.name);
    }
    return out;
}

}  // namespace

fea::Result<Project> load_project(std::string_view text) {
    auto loaded = load_project_noted(text);
    if (!loaded) return fea::fail(loaded.error());
    return std::move(loaded->project);
}

// The steps depend on their order: the version is settled before the records are read, the indexes
// are checked before the rebuild uses the project, and the old combinations are copied before the
// rebuild replaces them.
fea::Result<LoadedProject> load_project_noted(std::string_view text) {
    const std::string k_not_project = job_text("Bukan berkas proyek Tavik yang sah", "Not a valid Tavik project file");
    const std::string k_unreadable = job_text("Isi berkas tidak dapat dibaca: ", "The file's content cannot be read: ");

    // 1. parse
    auto parsed = parse_json(text);
    if (!parsed) return fea::fail(k_not_project + ": " + parsed.error());
    Json root = std::move(*parsed);

    // 2. an object
    if (!root.is_object()) return fea::fail(k_not_project + ".");

    // 3. format version; one beyond the 32-bit range is newer too, not compared by its low bits,
    // and so is a whole number beyond the 64-bit range, which the parser gives as a float
    const auto newer = [](const std::string& v) {
        // Takes the version as text, because a number past 64 bits arrives as a float and has no
        // integer to pass.
        return fea::fail(job_text("Berkas dibuat oleh Tavik yang lebih baru (format v",
                                  "The file was made by a newer Tavik (format v") +
                         v + job_text("); program ini mendukung sampai v", "); this program reads up to v") +
                         std::to_string(k_project_format) + job_text(". Perbarui Tavik.", ". Update Tavik."));
    };
    JsonObject& obj = root.object();
    Json* version = obj.find("version");
    if (version && version->kind() == JsonKind::UInt) {
        // The comparison stays in 64 bits: 4294967297 cut to 32 bits would be 1 and pass as an old
        // format.
        const std::uint64_t v = std::get<std::uint64_t>(version->v);
        if (v > k_project_format) return newer(std::to_string(v));
        // An older number is raised in the tree itself, so the record reader sees the current
        // format: 2 becomes 3, 3 stays, 4 has already been refused.
        if (v < k_project_format) *version = Json(std::uint64_t(k_project_format));
    } else if (const double* f = version ? std::get_if<double>(&version->v) : nullptr;
               f && *f >= 0x1p64 && std::floor(*f) == *f) {
        // Below 1e21 a whole number has at most 21 digits, so 32 characters hold it with the
        // terminator. From 1e21 on the buffer stays unwritten and the JSON number format is used.
        char digits[32];
        if (*f < 1e21) std::snprintf(digits, sizeof digits, "%.0f", *f);  // the whole number it reads as
        return newer(*f < 1e21 ? std::string(digits) : format_json_number(*f));
    } else {
        obj.insert("version", Json(std::uint64_t(k_project_format)));
    }

    // 4. records, then every stored index
    auto project = read_project_map(root);
    if (!project) return fea::fail(k_unreadable + project.error());
    auto refs = check_project_references(*project);
    if (!refs) return fea::fail(k_unreadable + refs.error());

    // 5.–8. version, then the rebuilds the loaded data calls for
    project->version = k_project_format;
    const LoadRebuild rebuild = rebuild_needed(*project);
    std::vector<PCombo> before;
    // The copy is needed because the rebuild works on the project in place; it is made only when
    // combinations will be regenerated.
    if (rebuild.combos) before = project->combos;
    rebuild_after_load(*project, rebuild);
    // From this point the project lives in "out"; the moved-from original must not be read again.
    LoadedProject out{std::move(*project), {}};
    if (rebuild.combos) {
        const std::vector<std::string> names = discarded_combinations(before, out.project.combos);
        // Seven discarded names give five notes in file order and then one closing note for the
        // other 2; exactly five give no closing note.
        for (std::size_t k = 0; k < names.size() && k < k_noted_combinations; ++k)
            out.notes.push_back(job_text("Kombinasi otomatis \"", "The automatic combination \"") + names[k] +
                                job_text("\" di berkas berbeda dari yang dibuat ulang saat dibuka; isinya diganti. "
                                         "Tandai kombinasi sebagai manual agar ubahannya tetap.",
                                         "\" in the file differs from the one rebuilt on opening; its terms were "
                                         "replaced. Mark the combination as manual to keep its edits."));
        if (names.size() > k_noted_combinations)
            out.notes.push_back(
                job_text("… dan ", "… and ") + std::to_string(names.size() - k_noted_combinations) +
                job_text(" kombinasi otomatis lain diganti.", " other automatic combinations replaced."));
    }
    return out;
}

}  // namespace tavik
