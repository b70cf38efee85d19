// Index: shared values · chapter table · references · chapter selection · table of contents ·
// the document.
#include "report/report_html.hpp"

#include "base/job_context.hpp"
#include "base/text.hpp"
#include "project/levels.hpp"
#include "project/names.hpp"
#include "report/appendices.hpp"
#include "report/closing_chapters.hpp"
#include "report/concrete_chapter.hpp"
#include "report/front_matter.hpp"
#include "report/loads_chapter.hpp"
#include "report/quantities.hpp"
#include "report/report_tables.hpp"
#include "report/results_chapter.hpp"
#include "report/seismic_chapter.hpp"
#include "report/steel_chapter.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace tavik {

// ---------------------------------------------------------------- shared values

ReportContext report_context(const ReportInput& in, const AnalysisOutput& empty) {
    // With no analysis, `out` refers to the caller's `empty`, and the returned context keeps that
    // reference as well as the one to `in.project`. Both objects must outlive the context.
    const AnalysisOutput& out = in.analysis ? *in.analysis : empty;
    // The values are positional and follow the member order of ReportContext. The five doubles
    // need the most care: two of them swapped in the struct would still compile here.
    ReportContext cx{in.project, out, in.design, in.options, in.units, {}, {}, {}, 0.0, 0.0, 0.0, 0.0, 0.0, {}};
    const Project& p = in.project;
    // every member as every document names it: its type mark and number
    cx.labels.reserve(p.frames.size());
    // Without design results the names come from an empty MemberTypes, so `labels` still holds one
    // entry per frame and can be indexed by frame.
    const MemberTypes no_types;
    for (std::size_t f = 0; f < p.frames.size(); ++f)
        cx.labels.push_back(member_name(in.design ? in.design->types : no_types, f));
    cx.levels = joint_elevations(p);
    cx.level_names = level_names(p, cx.levels, cx.levels, level_elevations(p));
    if (!p.joints.empty()) {
        // Infinite bounds let the first joint set all four extents; the check above leaves them at
        // 0, not infinite, when there are no joints.
        cx.x_min = cx.y_min = std::numeric_limits<double>::infinity();
        cx.x_max = cx.y_max = -std::numeric_limits<double>::infinity();
        for (const PJoint& j : p.joints) {
            cx.x_min = std::min(cx.x_min, j.pos.x);
            cx.x_max = std::max(cx.x_max, j.pos.x);
            cx.y_min = std::min(cx.y_min, j.pos.y);
            cx.y_max = std::max(cx.y_max, j.pos.y);
        }
    }
    // Relies on ascending levels: 0, 4 and 7.5 m give a height of 7.5 m.
    if (!cx.levels.empty()) cx.height = cx.levels.back() - cx.levels.front();
    cx.checklist = build_compliance_checklist(p, out, in.design);
    return cx;
}

// ---------------------------------------------------------------- chapter table

namespace {

using ChapterWriter = void (*)(std::string& out, const ReportContext& cx);
using ChapterPresent = bool (*)(const ReportContext& cx);

bool with_design(const ReportContext& cx) { return cx.design != nullptr; }
bool with_envelope(const ReportContext& cx) { return strength_envelope(cx.analysis) != nullptr; }

// One chapter or appendix in document order: its "<h2>" heading, then what its writer appends.
struct ReportChapterRow {
    // Also read back by apply_report_options, which finds the switch from the number before the
    // first point or the letter after "Lampiran ". A reworded heading must keep that form.
    const char* heading;
    ChapterWriter write = nullptr;
    ChapterPresent present = nullptr;  // written only when this holds; always without it
};

// Chapter n must carry the number n, because its switch is looked up as row n - 1 of
// k_report_parts. Appendix E has no switch and depends on the design results alone.
const ReportChapterRow k_chapters[] = {
    {"1. Pendahuluan", write_introduction},
    {"2. Kriteria Desain", write_design_criteria},
    {"3. Pemodelan Struktur", write_structural_model},
    {"4. Pembebanan", write_loads},
    {"5. Analisis Gempa (SNI 1726:2019)", write_seismic_analysis},
    {"6. Hasil Analisis Struktur", write_analysis_results},
    {"7. Desain Elemen Beton Bertulang (SNI 2847:2019)", write_concrete_design},
    {"8. Desain Elemen Baja (SNI 1729:2020, DFBK/LRFD)", write_steel_design},
    {"9. Daftar Periksa Kepatuhan SNI", write_compliance_checklist},
    {"10. Kesimpulan dan Rekomendasi", write_conclusions},
    {"11. Pernyataan Perencana", write_designer_statement},
    {"Lampiran A. Data Geometri Model", write_geometry_appendix},
    {"Lampiran B. Rincian Beban", write_loads_appendix},
    {"Lampiran C. Gaya Dalam Elemen (selubung)", write_forces_appendix, with_envelope},
    {"Lampiran D. Verifikasi Perangkat Lunak", write_verification_appendix},
    {"Lampiran E. Rekapitulasi Volume Material", write_quantities_appendix, with_design},
};

constexpr std::string_view k_style =
    "body{font-family:Calibri,Arial,sans-serif;font-size:10.5pt;color:#111;max-width:980px;margin:auto;"
    "padding:24px}h1{font-size:20pt;color:#123;border-bottom:3px solid #246;padding-bottom:6px}h2{font-size:"
    "14pt;color:#1d4e89;margin-top:28px;border-bottom:1px solid #ccd}h3{font-size:11.5pt;color:#234}table{"
    "border-collapse:collapse;width:100%;margin:6px 0 12px}th,td{border:1px solid #b9c2cf;padding:3px 6px;"
    "font-size:9pt;text-align:left}th{background:#e8eef6}.cover{text-align:center;padding:80px 0;"
    "page-break-after:always}.note{color:#555;font-size:9pt}";
// An edit that changes the length of the style text must change this number too, or the build
// stops.
static_assert(k_style.size() == 550);

constexpr std::string_view k_toc_marker = "<!--TOC-->";
constexpr std::string_view k_ref_open = "<!--ref:";
constexpr std::string_view k_ref_close = "-->";
// A letter's position is its index in k_appendix_switches and in KeptParts::appendix, so C is 2 in
// both. The three must grow together.
constexpr std::string_view k_appendix_letters = "ABCD";
constexpr std::size_t k_n_chapters = 11;  // their switches come first in `k_report_parts`
constexpr bool ReportOptions::*k_appendix_switches[] = {&ReportOptions::appendix_geometry,
                                                        &ReportOptions::appendix_loads, &ReportOptions::appendix_forces,
                                                        &ReportOptions::appendix_verification};

// ---------------------------------------------------------------- references

void append_ref(std::string& out, std::string_view key, std::string_view numbered, std::string_view neutral) {
    // The reference waits in the text as an HTML comment, since the new numbers are known only
    // after selection. Key 5 with "Bab {}" and "bab gempa" is held as 5|Bab {}|bab gempa.
    out += k_ref_open;
    out += key;
    out += '|';
    out += numbered;
    out += '|';
    out += neutral;
    out += k_ref_close;
}

// The kept parts after selection: a chapter's new number (0 when removed), an appendix's flag.
struct KeptParts {
    // Slot 0 is unused so that the old number indexes directly. New numbers start at 1, which
    // leaves 0 free to mean removed.
    std::array<int, k_n_chapters + 1> chapter{};  // by old number
    std::array<bool, 4> appendix{};
};

// `value` stays empty for a removed part, an unknown key or a number out of range, and all of
// these print the neutral wording. If chapter 5 has become 3, "5|Bab {}|bab gempa" prints "Bab 3".
void append_resolved(std::string& out, std::string_view marker, const KeptParts& kept) {
    const std::size_t bar1 = marker.find('|');
    const std::size_t bar2 = bar1 == std::string_view::npos ? bar1 : marker.find('|', bar1 + 1);
    if (bar2 == std::string_view::npos) return;  // not a reference of ours: dropped
    const std::string_view key = marker.substr(0, bar1);
    const std::string_view numbered = marker.substr(bar1 + 1, bar2 - bar1 - 1);
    const std::string_view neutral = marker.substr(bar2 + 1);
    std::string value;
    if (key.size() == 1 && k_appendix_letters.find(key[0]) != std::string_view::npos) {
        if (kept.appendix[k_appendix_letters.find(key[0])]) value = key;
    } else {
        int n = 0;
        // 1000 marks a bad key and sticks, because a digit is accepted only while n is below 100.
        // "11" gives 11, while "1x2" and "1234" end at 1000 and fail the range test; n cannot
        // overflow either.
        for (const char c : key) n = (c >= '0' && c <= '9' && n < 100) ? n * 10 + (c - '0') : 1000;
        if (!key.empty() && n >= 1 && n <= int(k_n_chapters) && kept.chapter[std::size_t(n)] > 0)
            value = std::to_string(kept.chapter[std::size_t(n)]);
    }
    if (value.empty()) {
        out += neutral;
        return;
    }
    // Only the first {} is filled; wording without one is printed whole.
    const std::size_t at = numbered.find("{}");
    if (at == std::string_view::npos) {
        out += numbered;
        return;
    }
    out += numbered.substr(0, at);
    out += value;
    out += numbered.substr(at + 2);
}

// One pass from left to right: replaced text is not searched again, so it cannot open another
// reference.
std::string resolve_refs(std::string_view text, const KeptParts& kept) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t at = text.find(k_ref_open); at != std::string_view::npos; at = text.find(k_ref_open, pos)) {
        const std::size_t end = text.find(k_ref_close, at + k_ref_open.size());
        // An opening without its close ends the search, and the copy after the loop keeps the rest
        // as it stands, that opening included.
        if (end == std::string_view::npos) break;
        out += text.substr(pos, at - pos);
        append_resolved(out, text.substr(at + k_ref_open.size(), end - at - k_ref_open.size()), kept);
        pos = end + k_ref_close.size();
    }
    out += text.substr(pos);
    return out;
}

// ---------------------------------------------------------------- chapter selection

// The number before the heading's first point: digits, optionally after one "+", white space around.
std::optional<int> heading_number(std::string_view heading) {
    // Without a point the whole heading is tried. "7. Desain" gives 7, "Lampiran A. Data" fails at
    // its first letter.
    std::string_view head = trim_white_space(heading.substr(0, heading.find('.')));
    if (!head.empty() && head[0] == '+') head.remove_prefix(1);
    // Nine digits reach 999999999 at most, which fits a 32-bit int.
    if (head.empty() || head.size() > 9) return std::nullopt;
    int n = 0;
    for (const char c : head) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

void replace_first(std::string& s, std::string_view from, std::string_view to) {
    if (const std::size_t at = s.find(from); at != std::string::npos) s.replace(at, from.size(), to);
}

}  // namespace

void append_chapter_ref(std::string& out, int chapter, std::string_view numbered, std::string_view neutral) {
    append_ref(out, std::to_string(chapter), numbered, neutral);
}

// The view points at the parameter itself, which is enough because append_ref copies the key into
// `out` before it returns.
void append_appendix_ref(std::string& out, char appendix, std::string_view numbered, std::string_view neutral) {
    append_ref(out, std::string_view(&appendix, 1), numbered, neutral);
}

// Cuts the text at each h2 opening and keeps, renumbers or drops each piece as a whole,
// subsections included. What stands before the first h2 is copied unconditionally.
std::string apply_report_options(std::string_view html, const ReportOptions& options) {
    constexpr std::string_view open = "<h2>", close = "</h2>";
    std::size_t at = html.find(open);
    std::string out(html.substr(0, at));
    out.reserve(html.size());
    KeptParts kept;
    int counter = 0;
    while (at != std::string_view::npos) {
        const std::size_t next = html.find(open, at + open.size());
        std::string piece(
            html.substr(at + open.size(), next == std::string_view::npos ? next : next - at - open.size()));
        // Must advance before the `continue` below, or a removed section would be read again
        // without end.
        at = next;
        const std::size_t heading_end = piece.find(close);
        // This view points into `piece`, so it may be read only before the renumbering edits that
        // string. A section without a closing h2 gets an empty heading and is kept unnumbered.
        const std::string_view heading =
            heading_end == std::string::npos ? std::string_view() : std::string_view(piece).substr(0, heading_end);
        const std::optional<int> number = heading_number(heading);
        bool keep = true;
        std::optional<std::size_t> appendix;
        if (number && *number >= 1 && *number <= int(k_n_chapters)) {
            keep = report_part(options, std::size_t(*number - 1));
        } else if (heading.size() >= 10 && heading.starts_with("Lampiran ") &&
                   k_appendix_letters.find(heading[9]) != std::string_view::npos) {
            // "Lampiran " is nine characters, so its letter is at index 9, which the length test
            // guarantees to exist.
            appendix = k_appendix_letters.find(heading[9]);
            keep = options.*k_appendix_switches[*appendix];
        }
        if (!keep) continue;
        if (appendix) kept.appendix[*appendix] = true;
        // Each kept numbered section advances the counter; appendices and other unnumbered
        // headings do not.
        if (number) {
            ++counter;
            // If an old number occurs twice, references follow the first section that has it.
            if (*number >= 1 && *number <= int(k_n_chapters) && kept.chapter[std::size_t(*number)] == 0)
                kept.chapter[std::size_t(*number)] = counter;
            if (*number != counter) {
                // With chapters 2 and 3 off, chapter 4 arrives with the counter at 2: "4.
                // Pembebanan" becomes "2. Pembebanan" and subsection 4.1 becomes 2.1.
                const std::string old_n = std::to_string(*number), new_n = std::to_string(counter);
                replace_first(piece, old_n + ".", new_n + ".");
                // The tag before the number and the point after it limit the match to subsection
                // headings, so a value such as 4.5 in a table is left alone.
                replace_all(piece, "<h3>" + old_n + ".", "<h3>" + new_n + ".");
            }
        }
        out += open;
        out += piece;
    }
    // References wait until the loop is over, because a chapter may point to a later one whose
    // fate is not yet known.
    return resolve_refs(out, kept);
}

// ---------------------------------------------------------------- table of contents

std::string insert_table_of_contents(std::string_view html) {
    // The list is built in full before anything is inserted, since the marker stands ahead of the
    // headings it must show.
    std::string list = "<h2>Daftar Isi</h2><ul>";
    for (std::size_t at = html.find("<h2>"); at != std::string_view::npos; at = html.find("<h2>", at)) {
        const std::size_t end = html.find("</h2>", at + 4);
        if (end == std::string_view::npos) break;
        const std::string_view heading = html.substr(at + 4, end - at - 4);
        if (heading != "Daftar Isi") {
            list += "<li>";
            list += heading;
            list += "</li>";
        }
        at = end + 5;
    }
    list += "</ul>";
    std::string out;
    out.reserve(html.size() + list.size());
    std::size_t pos = 0;
    // Without a marker the text comes back unchanged.
    for (std::size_t at = html.find(k_toc_marker); at != std::string_view::npos; at = html.find(k_toc_marker, pos)) {
        out += html.substr(pos, at - pos);
        out += list;
        pos = at + k_toc_marker.size();
    }
    out += html.substr(pos);
    return out;
}

// ---------------------------------------------------------------- the document

std::string write_report_html(const ReportInput& in) {
    // Declared before `cx`, which may refer to it until the function ends.
    const AnalysisOutput empty;
    const ReportContext cx = report_context(in, empty);
    const Project& p = in.project;
    std::string out;
    // At least 65536 bytes and at least 400 per joint, frame and area: 100 of them give 105536,
    // 200 give 80000. It only saves reallocations; the text may grow past it.
    out.reserve(std::size_t(1) << 16 | 400 * (p.joints.size() + p.frames.size() + p.areas.size()));
    out += "<!doctype html><html><head><meta charset='utf-8'><title>Laporan Perhitungan Struktur</title><style>";
    out += k_style;
    out += "</style></head><body>";
    write_cover(out, cx);
    write_sign_off(out, cx);
    write_symbol_list(out, cx);
    for (const ReportChapterRow& c : k_chapters) {
        // Asked once per chapter, so a writer already running finishes first.
        if (stop_requested()) return {};  // the caller drops a stopped report
        // The row's index over the row count: chapter 9 is row 8 of 16 and reports 0.5. A chapter
        // skipped below is still reported.
        report_progress(c.heading, double(&c - k_chapters) / double(std::size(k_chapters)));
        if (c.present && !c.present(cx)) continue;
        out += "<h2>";
        out += c.heading;
        out += "</h2>";
        if (c.write) c.write(out, cx);
    }
    // under MKS every force and pressure in running text too; the note on the units stays SI
    if (cx.units == DisplayUnits::MKS) out = mks_running_text(out, "<p>Satuan cetak:");
    // Selection comes first so that the contents show only kept chapters under their new numbers.
    // The closing tags come last, because a removed final section would take them with it.
    std::string html = insert_table_of_contents(apply_report_options(out, in.options));
    html += "</body></html>";
    return html;
}

}  // namespace tavik
