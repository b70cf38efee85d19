// The screen text of a failed run, in the language asked for.
#include "analysis/analysis_output.hpp"

#include "base/format.hpp"

#include <span>

namespace tavik {

namespace {

// "joint 3, 4, 7" with at most ten numbers, then how many in all.
std::string joint_list(std::span<const std::size_t> joints, Lang lang) {
    // A list of one reads the same in both languages, while a longer one takes a plural in
    // English. Twelve joints give "joints ", the first ten numbers and then " … (12 joints)". An
    // empty list would leave the bare word, so `places` checks for that before calling.
    std::string out = joints.size() == 1 ? "joint " : in_lang(lang, "joint ", "joints ");
    for (std::size_t k = 0; k < joints.size() && k < 10; ++k) out += (k ? ", " : "") + one_based(joints[k]);
    if (joints.size() > 10) out += " … (" + std::to_string(joints.size()) + in_lang(lang, " joint)", " joints)");
    return out;
}

// "member 3, 7" with at most ten names, then how many in all.
std::string name_list(const char* one, const char* many, std::span<const std::string> names) {
    // Both forms of the word arrive already in the caller's language, so no `Lang` is needed here.
    // The tail is a bare count: twelve names end in " … (12)".
    std::string out = std::string(names.size() == 1 ? one : many) + " ";
    for (std::size_t k = 0; k < names.size() && k < 10; ++k) out += (k ? ", " : "") + names[k];
    if (names.size() > 10) out += " … (" + std::to_string(names.size()) + ")";
    return out;
}

// The joints, diaphragms and mesh joints an unstable run names, and the elements an invalid model
// names.
std::string places(const RunError& e, Lang lang) {
    const auto in = [lang](const char* id, const char* en) { return in_lang(lang, id, en); };
    // A kind with nothing to name adds no part, which keeps stray separators out of the joined
    // text. Each diaphragm becomes a part of its own, without the limit of ten that the lists
    // have.
    std::vector<std::string> parts;
    if (!e.members.empty()) parts.push_back(name_list(in("batang", "member"), in("batang", "members"), e.members));
    if (!e.areas.empty()) parts.push_back(name_list(in("area", "area"), in("area", "areas"), e.areas));
    if (!e.sections.empty())
        parts.push_back(name_list(in("penampang", "section"), in("penampang", "sections"), e.sections));
    if (!e.materials.empty())
        parts.push_back(name_list(in("material", "material"), in("material", "materials"), e.materials));
    for (const std::string& d : e.diaphragms) parts.push_back(in("diafragma ", "diaphragm ") + d);
    if (!e.joints.empty()) parts.push_back(joint_list(e.joints, lang));
    // The error holds a count of mesh joints, not their numbers, so the count itself is the text.
    if (e.mesh_joints > 0)
        parts.push_back(std::to_string(e.mesh_joints) + " " +
                        in("titik jaring pelat/dinding", "slab/wall mesh joints"));
    std::string out;
    // Semicolons part the kinds because commas already part the names within one, as in "members
    // B1, B2; 4 slab/wall mesh joints". When nothing is named the result is empty, and the
    // unstable case tests for that.
    for (std::size_t k = 0; k < parts.size(); ++k) out += (k ? "; " : "") + parts[k];
    return out;
}

std::string quoted_list(std::span<const std::string> names) {
    std::string out;
    // The opening quote comes with the separator and the closing one after the name, so two names
    // read "A", "B" and a name that holds a comma still reads as one.
    for (std::size_t k = 0; k < names.size() && k < 10; ++k) out += (k ? ", \"" : "\"") + names[k] + "\"";
    if (names.size() > 10) out += " … (" + std::to_string(names.size()) + ")";
    return out;
}

}  // namespace

// Every kind but `Failed` returns from inside the switch. `Failed` breaks out to the tests below
// it, which go from the specific causes to the general sentence, so `no_mass` and `load_cases`
// have no effect on the text of the other kinds.
std::string run_failure_text(const RunError& e, Lang lang) {
    // Returns a `std::string`, unlike the lambda in `places`, because the sentences below are
    // joined with + and two plain character pointers cannot be added.
    const auto in = [lang](const char* id, const char* en) { return std::string(in_lang(lang, id, en)); };
    switch (e.kind) {
        case RunFailure::Refused:
            // The error brings its own finished text here, so `lang` does not change it.
            return e.text;
        case RunFailure::Unstable: {
            // An unstable run may name no place at all; the sentence then speaks of a part of the
            // structure instead of ending in a gap.
            const std::string where = places(e, lang);
            return in("Struktur tidak stabil", "Unstable structure") + ": " +
                   in("tidak ada kekakuan pada ", "no stiffness at ") +
                   (where.empty() ? in("ada bagian struktur", "a part of the structure") : where) +
                   in(" (mekanisme). Periksa tumpuan dan pelepasan ujung batang.",
                      " (a mechanism). Check the supports and the member end releases.");
        }
        case RunFailure::Invalid:
            return in("Model analisa tidak dapat dibentuk pada ", "The analysis model cannot be formed at ") +
                   places(e, lang) +
                   in(". Periksa zona kaku, pelepasan ujung dan geometri elemen tersebut; rinciannya ada di log.",
                      ". Check the rigid end zones, end releases and geometry of those elements; the details are in "
                      "the log.");
        case RunFailure::NotFinite:
            return in("Hasil analisa \"", "The analysis of \"") + e.result_set +
                   in("\" tidak berhingga (NaN atau ∞). Periksa besaran beban, kekakuan dan koordinat.",
                      "\" gave values that are not finite (NaN or ∞). Check the load magnitudes, stiffnesses and "
                      "coordinates.");
        case RunFailure::Failed:
            break;
    }
    // Tested before the load cases, so a run that has both marks is reported as lacking mass.
    if (e.no_mass)
        return in(
            "Analisa ragam gagal: model tidak memiliki massa. Periksa sumber massa (kasus dan faktornya) dan berat "
            "jenis material.",
            "The modal analysis failed: the model has no mass. Check the mass source (its cases and factors) and "
            "the unit weights of the materials.");
    // The number of cases sets the wording: one gives "The loads of case" and two or more "The
    // loads of cases", followed by the quoted names.
    if (!e.load_cases.empty())
        return in(e.load_cases.size() == 1 ? "Beban kasus " : "Beban kasus-kasus ",
                  e.load_cases.size() == 1 ? "The loads of case " : "The loads of cases ") +
               quoted_list(e.load_cases) +
               in(" tidak berhingga (NaN atau ∞). Periksa besaran beban dan faktor berat sendiri.",
                  " are not finite (NaN or ∞). Check the load magnitudes and the self-weight factor.");
    return in("Solver tidak dapat menyelesaikan model analisa; rinciannya ada di log.",
              "The solver could not solve the analysis model; the details are in the log.");
}

}  // namespace tavik
