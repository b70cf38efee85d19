/*
 * Turns the load cases and spectral sources of a model into named combinations, each a list of
 * sources with factors. generate_combos sorts the cases by kind once, then appends to a single
 * ComboList in a fixed order: seismic parts, strength rows, service rows, overstrength rows, with
 * an envelope after a block of rows when asked for. A combination is referred to by its future
 * place after those the model already has, so whatever a row or envelope refers to must be pushed
 * before it. The seismic rows of the three blocks share the same parts, which already hold both
 * signs of the earthquake.
 */
#include "combos.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <tuple>

namespace fea {

namespace {

using Term = std::pair<TermSource, double>;
using Sources = std::vector<TermSource>;

// Roof live and rain are alternatives, so each kind present forms a group and the rows are written
// once per group. Several cases of one kind act together within their group.
struct RoofGroup {
    Sources cases;
    std::string label;  // "Lr" or "R"
};

struct SeismicTerm {
    TermSource source;
    std::string name;
};

// (D factor, L factor, E factor) of one seismic row
struct SeismicFactors {
    double d = 0.0;
    double l = 0.0;
    double e = 0.0;
};

// Indices come out in model order, which also fixes the order of the wind rows. An empty result
// means the model has no such case.
Sources cases_of_kind(const FeModel& model, std::initializer_list<CaseKind> kinds) {
    Sources out;
    for (std::size_t i = 0; i < model.cases.size(); ++i)
        if (std::find(kinds.begin(), kinds.end(), model.cases[i].kind) != kinds.end())
            out.push_back(TermSource::case_term(i));
    return out;
}

std::vector<RoofGroup> roof_groups(const FeModel& model) {
    std::vector<RoofGroup> out;
    if (auto lr = cases_of_kind(model, {CaseKind::RoofLive}); !lr.empty()) out.push_back({lr, "Lr"});
    if (auto r = cases_of_kind(model, {CaseKind::Rain}); !r.empty()) out.push_back({r, "R"});
    // With neither kind present one empty group remains, so loops over the groups still run once
    // and give the rows without a roof term, such as 1.2D+1.0WX+1.0L. The rows test `cases` before
    // they write the label.
    if (out.empty()) out.push_back({{}, "Lr"});
    return out;
}

void add_terms(std::vector<Term>& terms, const Sources& group, double factor) {
    for (const auto& s : group) terms.emplace_back(s, factor);
}

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool starts_with(std::string_view s, std::string_view head) {
    return s.size() >= head.size() && s.substr(0, head.size()) == head;
}

// Length in bytes of the Unicode White_Space character that starts (at_end: ends) `s`, 0 if none.
std::size_t white_space_len(std::string_view s, bool at_end) {
    static constexpr std::array<std::string_view, 25> spaces = {
        "\t",           "\n",           "\v",           "\f",           "\r",           " ",
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
        "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
        "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
        "\xE3\x80\x80",
    };
    for (auto w : spaces)
        if (at_end ? ends_with(s, w) : starts_with(s, w)) return w.size();
    return 0;
}

std::string_view trim_white_space(std::string_view s) {
    while (std::size_t n = white_space_len(s, false)) s.remove_prefix(n);
    while (std::size_t n = white_space_len(s, true)) s.remove_suffix(n);
    return s;
}

// A Quake case belongs to Y when the part of its name before "(" ends in "Y" (any case).
bool is_y_name(std::string_view name) {
    // With no "(" find gives npos and the whole name is the stem. "EQY (+e)" gives "EQY " and,
    // trimmed, "EQY", hence Y; without the trim the last character would be the space. A name that
    // starts with "(" has an empty stem and is not Y.
    const auto stem = trim_white_space(name.substr(0, name.find('(')));
    return !stem.empty() && (stem.back() == 'Y' || stem.back() == 'y');
}

bool has_quake_case(const FeModel& model, std::string_view name) {
    return std::any_of(model.cases.begin(), model.cases.end(),
                       [&](const FeCase& c) { return c.kind == CaseKind::Quake && c.name == name; });
}

// A plain case is replaced by its own eccentric variants, never by someone else's.
bool replaced_by_eccentric(const FeModel& model, const std::string& name) {
    // Both variants must exist as Quake cases: with only "EX(+e)" the plain "EX" stays in use. A
    // name that has a "(" is itself taken as a variant and kept.
    return name.find('(') == std::string::npos && has_quake_case(model, name + "(+e)") &&
           has_quake_case(model, name + "(-e)");
}

// The factor in front must apply to the whole sum: 1.3 with "E_X+0.3E_Y" is written
// 1.3(E_X+0.3E_Y), while "E_X" stays bare.
std::string in_name(const std::string& e) { return e.find('+') == std::string::npos ? e : "(" + e + ")"; }

// Hands out references to combinations before they are in the model. A reference is base_ plus the
// position, so entries must not be removed or reordered once pushed.
class ComboList {
public:
    explicit ComboList(std::size_t base) : base_(base) {}

    TermSource push(std::string name, std::vector<Term> terms, ComboType type, ComboGroup group, ComboRow row) {
        list_.push_back({std::move(name), std::move(terms), type, group, row});
        // The new entry is already in the list, hence the − 1: with 4 combinations in the model
        // the first push returns combination 4, the second 5.
        return TermSource::combo_term(base_ + list_.size() - 1);
    }
    std::size_t size() const { return list_.size(); }

    // one Envelope over the entries [from, size())
    void push_envelope(std::string name, std::size_t from, ComboGroup group) {
        std::vector<Term> terms;
        // The range is read before the envelope itself is pushed, so the envelope does not refer
        // to itself. The callers make sure that the range is not empty.
        for (std::size_t k = from; k < list_.size(); ++k) terms.emplace_back(TermSource::combo_term(base_ + k), 1.0);
        push(std::move(name), std::move(terms), ComboType::Envelope, group, ComboRow::Envelope);
    }
    // Moves the list out, so this must be the last call on the object.
    std::vector<GeneratedCombo> take() { return std::move(list_); }

private:
    std::size_t base_;
    std::vector<GeneratedCombo> list_;
};

struct Groups {
    Sources dead;  // Dead and SuperDead
    Sources live;
    Sources fluid;  // F takes the factor of D, except in the uplift rows 0.9D + 1.0W and 0.6D + 0.6W
    Sources wind;
    std::vector<RoofGroup> roofs;
};

// D × f followed by F × f
void add_dead(std::vector<Term>& terms, const Groups& g, double f) {
    add_terms(terms, g.dead, f);
    add_terms(terms, g.fluid, f);
}

// Static cases come first, then spectral sources. Calls with y false and y true split the sources
// without overlap, since whatever is not Y counts as X.
Sources quake_sources_and_spectral(const FeModel& model, bool y) {
    Sources out;
    for (std::size_t i = 0; i < model.cases.size(); ++i) {
        const auto& c = model.cases[i];
        // Torsion-only cases are left out because add_spectral_torsion joins them to the spectral
        // sources. A plain case goes when its (+e) and (-e) variants stand in for it, or the same
        // earthquake would enter the envelope once more without eccentricity.
        if (c.kind != CaseKind::Quake || ends_with(c.name, "(torsi)") || replaced_by_eccentric(model, c.name)) continue;
        if (is_y_name(c.name) == y) out.push_back(TermSource::case_term(i));
    }
    for (std::size_t i = 0; i < model.spectral.size(); ++i)
        if ((model.spectral[i].dir == 1) == y) out.push_back(TermSource::spectral_term(i));
    return out;
}

// Spectral sources of one direction are replaced by "±T" parts with the torsion-only case.
void add_spectral_torsion(const FeModel& model, ComboList& list, Sources& sources, std::uint8_t dir) {
    const std::string torsion_name = dir == 0 ? "TX(torsi)" : "TY(torsi)";
    const auto torsion =
        std::find_if(model.cases.begin(), model.cases.end(), [&](const FeCase& c) { return c.name == torsion_name; });
    // Without a torsion case of that name the list stays as it was, and the spectral sources enter
    // the envelope directly.
    if (torsion == model.cases.end() || sources.empty()) return;
    const auto t = TermSource::case_term(static_cast<std::size_t>(torsion - model.cases.begin()));
    Sources kept, made;
    for (const auto& s : sources) {
        if (s.kind != TermSource::Kind::Spectral || model.spectral[s.index].dir != dir) {
            kept.push_back(s);
            continue;
        }
        const auto& name = model.spectral[s.index].name;
        // Together with the ±1 factors of the later envelope, the two parts cover all four sign
        // pairs: S+T, S−T, −S−T and −S+T.
        made.push_back(list.push(name + "+T", {{s, 1.0}, {t, 1.0}}, ComboType::Linear, ComboGroup::SeismicPart,
                                 ComboRow::Seismic));
        made.push_back(list.push(name + "-T", {{s, 1.0}, {t, -1.0}}, ComboType::Linear, ComboGroup::SeismicPart,
                                 ComboRow::Seismic));
    }
    // Sources that were not replaced come first, then the pairs. `sources` is exchanged only after
    // the loop, which still reads from it.
    kept.insert(kept.end(), made.begin(), made.end());
    sources = std::move(kept);
}

// Pushes the intermediate combinations and returns the ones the seismic rows multiply. Torsion
// parts come first, then the envelopes E_X and E_Y, then the orthogonal sums over the envelopes,
// so each step refers only backwards.
std::vector<SeismicTerm> seismic_parts(const FeModel& model, const ComboOptions& opt, ComboList& list) {
    // Negated so that a NaN also ends here, with no parts pushed.
    if (!(opt.sds > 0.0)) return {};
    Sources x = quake_sources_and_spectral(model, false);
    Sources y = quake_sources_and_spectral(model, true);
    add_spectral_torsion(model, list, x, 0);
    add_spectral_torsion(model, list, y, 1);

    auto envelope = [&](const Sources& src, const char* name) -> std::optional<SeismicTerm> {
        if (src.empty()) return std::nullopt;
        std::vector<Term> terms;
        // Each source enters with both signs, so the rows that use the envelope need only +E and
        // no separate −E rows.
        for (const auto& s : src) {
            terms.emplace_back(s, 1.0);
            terms.emplace_back(s, -1.0);
        }
        return SeismicTerm{
            list.push(name, std::move(terms), ComboType::Envelope, ComboGroup::SeismicPart, ComboRow::Seismic), name};
    };
    const auto ex = envelope(x, "E_X");
    const auto ey = envelope(y, "E_Y");

    std::vector<SeismicTerm> terms;
    // When both directions exist, only the two sums are returned, and E_X and E_Y serve as their
    // inputs. With one direction missing, the other is returned alone at its full value.
    if (opt.orthogonal && ex && ey) {
        for (const auto& [name, fx, fy] : {std::tuple{"E_X+0.3E_Y", 1.0, 0.3}, std::tuple{"0.3E_X+E_Y", 0.3, 1.0}}) {
            const auto ref = list.push(name, {{ex->source, fx}, {ey->source, fy}}, ComboType::Linear,
                                       ComboGroup::SeismicPart, ComboRow::Seismic);
            terms.push_back({ref, name});
        }
        return terms;
    }
    if (ex) terms.push_back(*ex);
    if (ey) terms.push_back(*ey);
    return terms;
}

// Seismic rows: for each seismic term and triple, D × d (with F), E × e and L × l when l > 0.
// `live_text` replaces the written live factor (the strength rows write "1.0").
void scaled_seismic_combos(const Groups& g, const std::vector<SeismicTerm>& seismic, ComboList& list,
                           const std::string& prefix, std::initializer_list<SeismicFactors> triples, ComboGroup group,
                           const std::optional<std::string>& live_text) {
    for (const auto& st : seismic) {
        for (const auto& f : triples) {
            std::vector<Term> terms;
            add_dead(terms, g, f.d);
            terms.emplace_back(st.source, f.e);
            // With SDS = 0.8 and ρ = 1.3 the first strength triple has d = 1.2 + 0.16 = 1.36, and
            // the name becomes 1.36D+1.3E_X+1.0L. The second has d = 0.9 − 0.16 = 0.74 and l = 0,
            // giving 0.74D+1.3E_X.
            std::string name = prefix + format_factor(f.d) + "D+" + format_factor(f.e) + in_name(st.name);
            if (f.l > 0.0 && !g.live.empty()) {
                add_terms(terms, g.live, f.l);
                name += '+';
                // Without `live_text` a factor of 1.0 is written as 1, so the overstrength rows
                // end in +1L where the strength rows end in +1.0L.
                name += live_text.value_or(format_factor(f.l));
                name += 'L';
            }
            list.push(std::move(name), std::move(terms), ComboType::Linear, group, ComboRow::Seismic);
        }
    }
}

std::string sign_text(double s) { return s > 0 ? "+" : "-"; }

void strength_combos(const FeModel& model, const Groups& g, const ComboOptions& opt,
                     const std::vector<SeismicTerm>& seismic, ComboList& list) {
    const auto push = [&](std::string name, std::vector<Term> terms, ComboRow row = ComboRow::Gravity) {
        list.push(std::move(name), std::move(terms), ComboType::Linear, ComboGroup::Strength, row);
    };
    // Taken after the seismic parts have been pushed, so the envelope at the end covers the
    // strength rows but not the parts.
    const std::size_t first = list.size();

    // 1. 1.4D
    if (std::vector<Term> t; add_dead(t, g, 1.4), !t.empty()) push("1.4D", std::move(t));

    // 2. 1.2D + 1.6L + 0.5(Lr or R)
    for (const auto& rg : g.roofs) {
        std::vector<Term> t;
        add_dead(t, g, 1.2);
        add_terms(t, g.live, 1.6);
        // With no roof case the row is written without the roof term, and dropped if dead, fluid
        // and live are missing too.
        if (rg.cases.empty()) {
            if (!t.empty()) push("1.2D+1.6L", std::move(t));
            continue;
        }
        add_terms(t, rg.cases, 0.5);
        push("1.2D+1.6L+0.5" + rg.label, std::move(t));
    }

    // 3. 1.2D + 1.6(Lr or R) + (1.0L or ±0.5W)
    for (const auto& rg : g.roofs) {
        if (rg.cases.empty()) continue;
        std::vector<Term> t;
        add_dead(t, g, 1.2);
        add_terms(t, rg.cases, 1.6);
        // Copied before L is added, because L and 0.5W are alternatives in this row; a later copy
        // would put both into the wind rows.
        std::vector<Term> with_wind = t;
        add_terms(t, g.live, 1.0);
        push("1.2D+1.6" + rg.label + "+1.0L", std::move(t));
        for (const auto& w : g.wind) {
            for (double s : {1.0, -1.0}) {
                auto tw = with_wind;
                tw.emplace_back(w, 0.5 * s);
                push("1.2D+1.6" + rg.label + sign_text(s) + "0.5" + model.cases[w.index].name, std::move(tw),
                     ComboRow::Wind);
            }
        }
    }

    // 4. 1.2D ± 1.0W + 1.0L + 0.5(Lr or R); 5. 0.9D ± 1.0W
    for (const auto& w : g.wind) {
        const auto& wname = model.cases[w.index].name;
        for (double s : {1.0, -1.0}) {
            // One wind case with both roof kinds gives four rows of type 4 (two signs, two groups)
            // but two of type 5, which stand outside this loop.
            for (const auto& rg : g.roofs) {
                std::vector<Term> t;
                add_dead(t, g, 1.2);
                t.emplace_back(w, s);
                add_terms(t, g.live, 1.0);
                add_terms(t, rg.cases, 0.5);
                std::string name = "1.2D" + sign_text(s) + "1.0" + wname + "+1.0L";
                if (!rg.cases.empty()) name += "+0.5" + rg.label;
                push(std::move(name), std::move(t), ComboRow::Wind);
            }
            // no F: a fluid that may be absent must not hold the structure down against wind
            std::vector<Term> t;
            add_terms(t, g.dead, 0.9);
            t.emplace_back(w, s);
            push("0.9D" + sign_text(s) + "1.0" + wname, std::move(t), ComboRow::Wind);
        }
    }

    // 6, 7. (1.2 + 0.2 SDS)D + ρE + L; (0.9 − 0.2 SDS)D + ρE  (SNI 1726 §4.2.2.3)
    if (opt.sds > 0.0)
        scaled_seismic_combos(g, seismic, list, "",
                              {{1.2 + 0.2 * opt.sds, 1.0, opt.rho}, {0.9 - 0.2 * opt.sds, 0.0, opt.rho}},
                              ComboGroup::Strength, std::string("1.0"));

    if (opt.envelopes && list.size() > first) list.push_envelope("ENVELOPE", first, ComboGroup::Strength);
}

// Same pattern as strength_combos with the service factors, except that the envelope is left to
// generate_combos.
void service_combos(const FeModel& model, const Groups& g, const ComboOptions& opt,
                    const std::vector<SeismicTerm>& seismic, ComboList& list) {
    const auto push = [&](std::string name, std::vector<Term> terms, ComboRow row = ComboRow::Gravity) {
        list.push(std::move(name), std::move(terms), ComboType::Linear, ComboGroup::Service, row);
    };

    if (std::vector<Term> t; add_dead(t, g, 1.0), !t.empty()) push("S: D", std::move(t));
    if (!g.live.empty()) {
        std::vector<Term> t;
        add_dead(t, g, 1.0);
        add_terms(t, g.live, 1.0);
        push("S: D+L", std::move(t));
    }
    for (const auto& rg : g.roofs) {
        if (rg.cases.empty()) continue;
        std::vector<Term> t;
        add_dead(t, g, 1.0);
        add_terms(t, rg.cases, 1.0);
        push("S: D+" + rg.label, std::move(t));
        std::vector<Term> t2;
        add_dead(t2, g, 1.0);
        add_terms(t2, g.live, 0.75);
        add_terms(t2, rg.cases, 0.75);
        push("S: D+0.75L+0.75" + rg.label, std::move(t2));
    }
    for (const auto& w : g.wind) {
        const auto& wname = model.cases[w.index].name;
        for (double s : {1.0, -1.0}) {
            std::vector<Term> t;
            add_dead(t, g, 1.0);
            t.emplace_back(w, 0.6 * s);
            push("S: D" + sign_text(s) + "0.6" + wname, std::move(t), ComboRow::Wind);
            for (const auto& rg : g.roofs) {
                std::vector<Term> ta;
                add_dead(ta, g, 1.0);
                add_terms(ta, g.live, 0.75);
                add_terms(ta, rg.cases, 0.75);
                // 0.45 is 0.75 × 0.6, the wind factor of the row above reduced because live and
                // roof load act with it. The seismic rows follow suit: 0.525 = 0.75 × 0.7 and
                // 0.105 = 0.75 × 0.14.
                ta.emplace_back(w, 0.45 * s);
                std::string name = "S: D+0.75L";
                if (!rg.cases.empty()) name += "+0.75" + rg.label;
                push(name + sign_text(s) + "0.45" + wname, std::move(ta), ComboRow::Wind);
            }
            std::vector<Term> tb;
            add_terms(tb, g.dead, 0.6);  // no F, as in 0.9D + 1.0W
            tb.emplace_back(w, 0.6 * s);
            push("S: 0.6D" + sign_text(s) + "0.6" + wname, std::move(tb), ComboRow::Wind);
        }
    }
    // SNI 1726 §4.2.3: (1 + 0.14 SDS)D + 0.7ρE; (1 + 0.105 SDS)D + 0.525ρE + 0.75L; (0.6 − 0.14 SDS)D + 0.7ρE
    if (opt.sds > 0.0)
        scaled_seismic_combos(g, seismic, list, "S: ",
                              {{1.0 + 0.14 * opt.sds, 0.0, 0.7 * opt.rho},
                               {1.0 + 0.105 * opt.sds, 0.75, 0.525 * opt.rho},
                               {0.6 - 0.14 * opt.sds, 0.0, 0.7 * opt.rho}},
                              ComboGroup::Service, std::nullopt);
}

}  // namespace

std::string format_factor(double v) {
    // Room for the longest finite double in fixed notation: 309 digits, a sign, the point and 3
    // decimals make 314 characters. A failed conversion would give an empty string.
    std::array<char, 400> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, 3);
    std::string s(buf.data(), r.ec == std::errc{} ? r.ptr : buf.data());
    // Zeros go first and the point after them, in separate loops, so zeros before the point
    // survive: 100.000 becomes "100." and then "100". Text without a point, such as inf, is left
    // alone.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        while (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

bool is_seismic_combo(std::string_view name) {
    if (name.size() < 2) return false;
    // Looks at the head of the name, so a row that merely contains a part, like 1.36D+1.3E_X,
    // gives false.
    if (starts_with(name, "E_")) return true;
    if (name.size() > 4 && starts_with(name, "0.3E_")) return true;
    return starts_with(name, "RS") && (ends_with(name, "+T") || ends_with(name, "-T"));
}

std::vector<GeneratedCombo> generate_combos(const FeModel& model, const ComboOptions& options, bool service,
                                            bool overstrength) {
    Groups g;
    g.dead = cases_of_kind(model, {CaseKind::Dead, CaseKind::SuperDead});
    g.live = cases_of_kind(model, {CaseKind::Live});
    g.fluid = cases_of_kind(model, {CaseKind::Fluid});
    g.wind = cases_of_kind(model, {CaseKind::Wind});
    g.roofs = roof_groups(model);

    // The result must be appended to the model's present combinations in this order, or the
    // indices in the terms point elsewhere.
    ComboList list(model.combos.size());
    const auto seismic = seismic_parts(model, options, list);
    strength_combos(model, g, options, seismic, list);

    if (service) {
        // Marks the start of this block, so that its envelope covers the service rows alone.
        const std::size_t first = list.size();
        service_combos(model, g, options, seismic, list);
        if (options.envelopes && list.size() > first) list.push_envelope("ENVELOPE LAYAN", first, ComboGroup::Service);
    }
    // SDS is needed too, as without it there are no seismic parts to scale. Ω0 takes the place of
    // ρ: with SDS = 0.8 and Ω0 = 3 the first row is "Ω: 1.36D+3E_X+1L".
    if (overstrength && options.sds > 0.0 && options.omega0 > 0.0) {
        const std::size_t first = list.size();
        // SNI 1726 §4.2.3.3: (1.2 + 0.2 SDS)D + Ω0E + L; (0.9 − 0.2 SDS)D + Ω0E
        scaled_seismic_combos(
            g, seismic, list,
            "Ω: ", {{1.2 + 0.2 * options.sds, 1.0, options.omega0}, {0.9 - 0.2 * options.sds, 0.0, options.omega0}},
            ComboGroup::Overstrength, std::nullopt);
        if (options.envelopes && list.size() > first)
            list.push_envelope("ENVELOPE Ω0", first, ComboGroup::Overstrength);
    }
    return list.take();
}

}  // namespace fea
