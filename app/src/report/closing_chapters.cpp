/*
 * Writes the closing chapters of the report as HTML appended to a string: the compliance
 * checklist, the conclusions and the designer's statement. The checklist and the conclusions count
 * verdicts with the same helper, so their totals agree. The conclusions gather plain-text findings
 * from the design results first and escape them in one place when they are written. The design is
 * optional: without it, the conclusions keep only the equilibrium and checklist items.
 */
#include "report/closing_chapters.hpp"

#include "base/format.hpp"
#include "checks/verdict.hpp"
#include "project/names.hpp"
#include "report/checklist_rows.hpp"
#include "report/report_tables.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavik {

namespace {

// Items with the verdicts 0 to 3: pass, fail, action needed, manual verification.
std::array<std::size_t, 4> summary_counts(std::span<const ComplianceItem> items) {
    std::array<std::size_t, 4> n{};
    // A verdict with a value above 3 is left out of all four counts, so the counts may add up to
    // less than the number of items.
    for (const ComplianceItem& c : items)
        if (const auto v = std::size_t(c.verdict); v < n.size()) ++n[v];
    return n;
}

// Adds one finding for each type over its limit. A ratio of exactly 1.0 passes, and a NaN ratio
// gives no finding because the comparison is false. Callers spell out `Type`, since template
// deduction would not convert a vector to the span.
template <class Type>
void type_findings(std::vector<std::string>& out, const Project& p, std::span<const Type> types, const char* what,
                   const char* advice) {
    for (const Type& t : types)
        if (t.max_ratio > 1.0)
            out.push_back(std::string(what) + " " + t.name + " (" + section_name(p, t.section, "-") + ") rasio " +
                          fixed(t.max_ratio, 2) + ": " + advice);
}

template <class Record>
std::size_t count_over_one(std::span<const Record> records) {
    return std::size_t(std::ranges::count_if(records, [](const Record& r) { return r.ratio > 1.0; }));
}

// The failing footings grouped by what they need: each group's joints and the design's own advice.
void footing_findings(std::vector<std::string>& findings, const DesignResults& d) {
    // A vector of pairs instead of a map keeps the groups in the order in which their remedies
    // first appear.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    const auto add = [&](const std::string& remedy, std::string name) {
        // Footings without a remedy share this fallback text and so end up in one group.
        const std::string need = remedy.empty() ? "periksa catatan pondasi pada bab 7.10" : remedy;
        auto it = std::ranges::find_if(groups, [&](const auto& g) { return g.first == need; });
        // The insertion may reallocate the vector, so the iterator is taken from its result.
        if (it == groups.end()) it = groups.insert(groups.end(), {need, {}});
        it->second.push_back(std::move(name));
    };
    for (const FoundationDesign& f : d.foundations) {
        // a footing replaced by a combined footing is not built: the combined footing is named instead
        const bool replaced = std::ranges::any_of(d.combined_footings, [&](const CombinedFootingDesign& c) {
            return c.joint_a == f.joint || c.joint_b == f.joint;
        });
        if (!replaced && f.ratio > 1.0) add(f.remedy, "joint " + std::to_string(f.joint + 1));
    }
    // The number is the position among all combined footings, not among the failing ones: if only
    // the third fails, it is still named PG3.
    for (std::size_t k = 0; k < d.combined_footings.size(); ++k)
        if (d.combined_footings[k].ratio > 1.0) add(d.combined_footings[k].remedy, "PG" + std::to_string(k + 1));
    for (const auto& [need, names] : groups) {
        std::string line = std::to_string(names.size()) + " pondasi rasio > 1,0 (";
        // Failing footings at joint indices 4 and 9 with the same remedy give one line that starts
        // "2 pondasi rasio > 1,0 (joint 5, joint 10)".
        for (std::size_t k = 0; k < names.size(); ++k) line += (k ? ", " : "") + names[k];
        findings.push_back(line + "): " + need + ".");
    }
}

}  // namespace

void write_compliance_checklist(std::string& out, const ReportContext& cx) {
    const auto n = summary_counts(cx.checklist);
    out += "<p>Ringkasan: <b>" + std::to_string(n[0]) + "</b> lulus, <b>" + std::to_string(n[1]) +
           "</b> tidak lulus, <b>" + std::to_string(n[2]) + "</b> perlu tindakan, <b>" + std::to_string(n[3]) +
           "</b> verifikasi manual.</p>";
    // the special-element rows come last and belong to several groups: each group is written
    // once, in group order, with all its rows in their order
    std::vector<std::string_view> groups;
    // An item without a group gets no table here, though the summary above has counted it. The
    // views own no text, so the checklist has to stay unchanged while they are in use.
    for (const ComplianceItem& c : cx.checklist)
        if (!c.group.empty() && std::ranges::find(groups, c.group) == groups.end()) groups.push_back(c.group);
    // Groups of equal rank keep the order of their first appearance, which is why the sort has to
    // be stable.
    std::ranges::stable_sort(groups, {}, group_rank);
    for (const std::string_view group : groups) {
        out += "<h3>";
        append_escaped(out, group);
        out += "</h3>";
        report_table(out, {"Pasal", "Pemeriksaan", "Hasil", "Batas", "Status", "Catatan"},
                     checklist_group_rows(cx.checklist, group), cx.units);
    }
}

void write_conclusions(std::string& out, const ReportContext& cx) {
    double e = 0.0;
    const auto& eq = cx.analysis.analysis_results.equilibrium;
    // Only entries that have a matching model case are considered. NaN errors are skipped, and
    // with no usable entry the reported maximum stays 0.
    for (std::size_t i = 0; i < std::min(eq.size(), cx.analysis.model.cases.size()); ++i)
        if (!std::isnan(eq[i].relative_error)) e = std::max(e, eq[i].relative_error);
    out += "<ul><li>Model stabil; galat keseimbangan global maksimum " + exponent_text(e, 1) + ".</li>";
    // Kept outside the design block because the table of failing checks is written after the
    // bullet list has been closed.
    const std::vector<FailingRecord>* failing = cx.design ? &cx.design->failing : nullptr;
    if (cx.design) {
        const DesignResults& d = *cx.design;
        const Project& p = cx.project;
        if (!d.failing.empty()) {
            out += "<li><b>";
            append_escaped(out, design_status_text(d.failing));
            out += "</b>: " + std::to_string(d.failing.size()) +
                   " pemeriksaan tidak lulus (daftar di bawah). Gambar kerja menyandang status ini pada kepala "
                   "gambarnya; desain belum boleh dipakai untuk pelaksanaan.</li>";
        }
        // Findings are held as plain text, with characters such as ">" and names from the project,
        // so each one has to pass through the escaping below.
        std::vector<std::string> findings;
        type_findings<BeamType>(findings, p, d.types.beams, "Balok", "perbesar penampang atau tambah tulangan.");
        type_findings<ColumnType>(findings, p, d.types.columns, "Kolom", "perbesar penampang atau mutu beton.");
        type_findings<SteelType>(findings, p, d.types.steel, "Profil",
                                 "ganti profil yang lebih besar atau tambah pengaku lateral.");
        // The limit here is 1.2, not 1.0: a ratio of 1.15 is counted, 1.2 itself is not.
        const auto weak = std::ranges::count_if(d.joint_checks, [](const JointCheck& j) { return j.scwb_ratio < 1.2; });
        if (weak > 0)
            findings.push_back(std::to_string(weak) +
                               " arah hubungan balok-kolom tidak memenuhi ΣMnc ≥ 1,2ΣMnb: perbesar kolom atau kurangi "
                               "tulangan balok di joint tersebut.");
        if (const std::size_t k = count_over_one<SlabDesign>(d.slabs); k > 0)
            findings.push_back(std::to_string(k) + " pelat rasio > 1,0: tebalkan pelat atau rapatkan tulangan.");
        footing_findings(findings, d);
        for (const std::string& f : findings) {
            out += "<li>";
            append_escaped(out, f);
            out += "</li>";
        }
        // The failing list and the findings are built separately, so both have to be empty before
        // the report says that all designed elements comply.
        if (d.failing.empty() && findings.empty())
            out += "<li>Seluruh elemen yang didesain memenuhi persyaratan kekuatan (rasio ≤ 1,0).</li>";
    }
    if (!cx.checklist.empty()) {
        const auto n = summary_counts(cx.checklist);
        // Failed items and those needing action are reported as one number: 2 and 3 give 5. Manual
        // verification has its own line because it does not hold back submission in this wording.
        if (n[1] + n[2] > 0) {
            out += "<li>" + std::to_string(n[1] + n[2]) + " butir daftar periksa tidak lulus / perlu tindakan ";
            // The chapter reference is appended straight to `out`, so the sentence is split around
            // it.
            append_chapter_ref(out, 9, "(Bab {}) ", "");
            out += "dan harus diselesaikan sebelum laporan diajukan.</li>";
        }
        if (n[3] > 0) out += "<li>" + std::to_string(n[3]) + " butir memerlukan verifikasi manual oleh perencana.</li>";
    }
    out += "</ul>";
    // every failing check of the design, in the order of its list
    if (failing && !failing->empty()) {
        out += "<p>Daftar pemeriksaan yang tidak lulus:</p>";
        TableRows rows;
        for (std::size_t k = 0; k < failing->size(); ++k) {
            const FailingRecord& r = (*failing)[k];
            // A failing check without a numeric ratio prints "-", and its reason column still
            // explains it.
            rows.push_back({std::to_string(k + 1), fail_kind_title(r.kind), r.name,
                            std::isnan(r.ratio) ? std::string("-") : fixed(r.ratio, 2), r.reason});
        }
        report_table(out, {"No.", "Pemeriksaan", "Elemen", "Rasio", "Keterangan"}, std::move(rows), cx.units);
    }
}

void write_designer_statement(std::string& out, const ReportContext&) {
    // Fixed markup that depends on nothing in the context.
    out +=
        "<p>Perhitungan ini disusun dengan bantuan perangkat lunak. Perencana bertanggung jawab atas pemodelan, "
        "asumsi, data masukan, interpretasi hasil, serta kesesuaian gambar kerja dengan hasil perhitungan. Dokumen "
        "berlaku setelah ditandatangani tenaga ahli yang berwenang.</p>";
}

}  // namespace tavik
