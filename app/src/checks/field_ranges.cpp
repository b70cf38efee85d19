/*
 * Walks the stored records of a project and appends an issue for a number that breaks its field's
 * bounds or falls below its code minimum. check_field_ranges sends the project's parts through one
 * RangeWalk. Its record method goes through a record's field table, numbers judges the values, and
 * inner descends into nested records, lengthening the field path on the way. The wording depends
 * on a thread-local language that must be set before any text is built. Issues are appended in
 * walk order, and entries already in the output stay.
 */
#include "checks/field_ranges.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "project/fields.hpp"

#include <optional>
#include <variant>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <type_traits>

namespace tavik {

namespace {

// The language of the texts of the check running on this thread.
thread_local Lang t_lang = Lang::Id;
const char* say(const char* id, const char* en) { return in_lang(t_lang, id, en); }

// The member kind a code minimum names ("balok", "kolom", "pelat").
std::string member_word(std::string_view member) {
    if (t_lang == Lang::Id) return std::string(member);
    if (member == "balok") return "beams";
    if (member == "kolom") return "columns";
    if (member == "pelat") return "slabs";
    // A member kind outside the three above appears untranslated.
    return std::string(member);
}

// "SNI 2847 Tabel 20.5.1.3.1": "Table" in English.
std::string clause_text(std::string clause) {
    // The clause is taken by value, so the replacement leaves the stored text of the field table
    // alone.
    if (t_lang == Lang::En) replace_all(clause, "Tabel", "Table");
    return clause;
}

std::string with_unit(const std::string& text, std::string_view unit) {
    return unit.empty() ? text : text + " " + std::string(unit);
}

std::string range_text(const FieldBounds& b, std::string_view unit) {
    // The upper bound is inclusive in within(), hence the fixed "]". With lo 0 open, hi 5, zero_ok
    // and unit mm, the English text reads "0 or (0, 5] mm".
    std::string r =
        std::string(b.lo_open ? "(" : "[") + stored_number_text(b.lo) + ", " + stored_number_text(b.hi) + "]";
    if (b.zero_ok) r = say("0 atau ", "0 or ") + r;
    return with_unit(r, unit);
}

FieldBounds quantity_bounds(Quantity q) {
    const PlausibleRange& r = plausible_range(q);
    // Only lo, hi and lo_open are given; zero_ok keeps its default.
    return FieldBounds{r.lo, r.hi, r.lo_open};
}

bool within(const FieldBounds& b, double v) {
    // Rejects NaN and infinities first, so an infinity fails even against an infinite bound.
    if (!std::isfinite(v)) return false;
    // Zero may lie outside the interval: with bounds 10 to 50 and zero_ok, 0 passes, 5 fails, and
    // 10 passes unless lo_open is set.
    if (b.zero_ok && v == 0.0) return true;
    return (b.lo_open ? v > b.lo : v >= b.lo) && v <= b.hi;
}

class RangeWalk {
public:
    explicit RangeWalk(std::vector<ModelIssue>& out) : out_(out) {}

    // Every row of the record, then the records inside it; `object` names what holds the record
    // ("Pondasi \"F1\""), `prefix` the path of the record inside it ("rebar.").
    template <StoredRecord R>
    void record(const R& r, const std::string& object, const std::string& prefix, const ModelIssue& where) {
        for_each_row<R>([&](const auto& row) {
            const auto& value = r.*row.member;
            const std::string name = prefix + std::string(row.key);
            // A row without an applies predicate holds for every record; by_hand rows are not
            // judged here.
            if (!row.by_hand && (!row.applies || row.applies(r))) {
                if (row.bounds && !row.quantity)
                    numbers(value, *row.bounds, row.unit, row.code_min, object, name, where);
                else if (row.quantity && row.code_min)  // the range is the plausibility rows'; the minimum is here
                    numbers(value, quantity_bounds(*row.quantity), plausible_range(*row.quantity).unit, row.code_min,
                            object, name, where, false);
            }
            // Stands outside the condition above, so records nested in a by_hand or non-applying
            // row are still walked.
            inner(value, object, name, where);
        });
    }

    // The record's own numbers, without the records inside it.
    template <StoredRecord R>
    void own_rows(const R& r, const std::string& object) {
        // Does not call inner: check_field_ranges walks the project's lists itself, and descending
        // here would report their values a second time.
        for_each_row<R>([&](const auto& row) {
            if (row.bounds && !row.quantity && !row.by_hand && (!row.applies || row.applies(r)))
                numbers(r.*row.member, *row.bounds, row.unit, row.code_min, object, std::string(row.key), {});
        });
    }

private:
    std::vector<ModelIssue>& out_;

    template <class T>
    void numbers(const T& v, const FieldBounds& b, std::string_view unit, const std::optional<CodeMinimum>& min,
                 const std::string& object, const std::string& name, const ModelIssue& where, bool refuse = true) {
        // bool counts as arithmetic in C++, so it is excluded explicitly.
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            const double x = double(v);
            if (!within(b, x)) {
                // With refuse false an out-of-range value ends here without any issue, not even
                // the minimum warning.
                if (!refuse) return;
                // Copying where keeps the object index that each() put in it.
                ModelIssue i = where;
                i.severity = IssueSeverity::Error;
                i.message = object + ": " + name + " = " + with_unit(stored_number_text(x), unit) +
                            say(", di luar rentang wajar ", ", outside the plausible range ") + range_text(b, unit) +
                            ".";
                out_.push_back(std::move(i));
            } else if (min && x < min->min && !(b.zero_ok && x == 0.0)) {
                // Reached only by values within range, so one value gives at most one issue. With
                // bounds 10 to 500 and a minimum of 120, 5 is an error, 100 a warning and 120
                // passes. A zero allowed by zero_ok is spared the warning.
                ModelIssue i = where;
                i.severity = IssueSeverity::Warning;
                i.message = object + ": " + name + " = " + with_unit(stored_number_text(x), unit) +
                            say(", di bawah minimum ", ", below the minimum ") +
                            with_unit(stored_number_text(min->min), unit) + say(" untuk ", " for ") +
                            member_word(min->member) + " (" + clause_text(min->clause) + ").";
                out_.push_back(std::move(i));
            }
        } else if constexpr (is_vector<T> || is_array<T>) {
            // Elements are named from 1, so k = 1 is reported as "[2]"; nested lists gain one
            // index per level.
            for (std::size_t k = 0; k < v.size(); ++k)
                numbers(v[k], b, unit, min, object, name + "[" + std::to_string(k + 1) + "]", where, refuse);
        }
    }

    template <class T>
    void inner(const T& v, const std::string& object, const std::string& name, const ModelIssue& where) {
        if constexpr (StoredRecord<T>) {
            record(v, object, name + ".", where);
        } else if constexpr (is_optional<T>) {
            // An empty optional adds nothing, and a filled one leaves the path unchanged.
            if (v) inner(*v, object, name, where);
        } else if constexpr (is_variant<T>) {
            std::visit([&](const auto& alt) { inner(alt, object, name, where); }, v);
        } else if constexpr (is_vector<T> || is_array<T>) {
            // Decided at compile time: lists of plain numbers are not entered, since numbers()
            // already judged them from their row.
            if constexpr (StoredRecord<typename T::value_type> || is_vector<typename T::value_type>)
                for (std::size_t k = 0; k < v.size(); ++k)
                    inner(v[k], object, name + "[" + std::to_string(k + 1) + "]", where);
        }
    }
};

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

template <class R>
std::string label(const char* kind, const R& r, std::size_t k) {
    // Chosen by whether the type has a name member, not by its content: an empty name still prints
    // as "", and only types without the member show their position from 1.
    if constexpr (requires { r.name; })
        return std::string(kind) + " " + quoted(r.name);
    else
        return std::string(kind) + " " + std::to_string(k + 1);
}

template <class R>
void each(RangeWalk& w, const char* kind, const std::vector<R>& list, std::vector<std::size_t> ModelIssue::*select,
          const std::vector<bool>* used = nullptr) {
    // A given used list must be at least as long as list, as it is indexed without a check.
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (used && !(*used)[k]) continue;
        ModelIssue where;
        // The stored index counts from 0, unlike a position in the label. A null select leaves the
        // issue without an index.
        if (select) (where.*select).push_back(k);
        w.record(list[k], label(kind, list[k], k), "", where);
    }
}

}  // namespace

void check_field_ranges(const Project& p, std::vector<ModelIssue>& out, Lang lang) {
    // Must precede the first say() below, which reads t_lang.
    const ScopedLang scope(t_lang, lang);
    RangeWalk w(out);
    w.record(p.info, say("Informasi proyek", "Project information"), "", {});
    each(w, "Material", p.materials, nullptr);
    // sections, slab types and foundations as far as the model uses them: the others are never designed
    std::vector<bool> sections(p.sections.size()), slabs(p.slab_types.size()), foundations(p.foundations.size());
    // The flags are sized by the lists they mark, so a reference past the end is skipped here
    // instead of writing out of bounds.
    for (const PFrame& f : p.frames)
        if (f.section < sections.size()) sections[f.section] = true;
    for (const PArea& a : p.areas)
        if (a.slab < slabs.size()) slabs[a.slab] = true;
    // A joint's foundation is optional, so it is tested before being dereferenced.
    for (const PJoint& j : p.joints)
        if (j.foundation && *j.foundation < foundations.size()) foundations[*j.foundation] = true;
    each(w, say("Penampang", "Section"), p.sections, nullptr, &sections);
    each(w, say("Tipe pelat", "Slab type"), p.slab_types, nullptr, &slabs);
    each(w, say("Pondasi", "Foundation"), p.foundations, nullptr, &foundations);
    each(w, "Joint", p.joints, &ModelIssue::joints);
    each(w, say("Elemen", "Element"), p.frames, &ModelIssue::frames);
    each(w, "Area", p.areas, &ModelIssue::areas);
    each(w, say("Kasus beban", "Load case"), p.cases, nullptr);
    each(w, say("Kombinasi", "Combination"), p.combos, nullptr);
    w.record(p.seismic, say("Gempa", "Seismic"), "", {});
    w.record(p.wind, say("Angin", "Wind"), "", {});
    w.record(p.modal, say("Analisis ragam", "Modal analysis"), "", {});
    w.record(p.design, say("Preferensi desain", "Design preferences"), "", {});
    each(w, say("Rincian SDL", "SDL breakdown"), p.sdl_breakdown, nullptr);
    if (p.roof) w.record(*p.roof, say("Atap", "Roof"), "", {});
    each(w, say("Data kayu", "Timber data"), p.timber, nullptr);
    each(w, say("Grid bantu", "Auxiliary grid"), p.aux_grids, nullptr);
    for (const auto& names : p.name_at) each(w, say("Nama grid", "Grid name"), names, nullptr);
    w.own_rows(p, say("Proyek", "Project"));
}

}  // namespace tavik
