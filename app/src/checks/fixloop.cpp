#include "checks/fixloop.hpp"

#include "base/format.hpp"
#include "design/combined.hpp"
#include "design/footing.hpp"
#include "design/shelldesign.hpp"
#include "detailing/footing_detail.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <span>
#include <vector>

namespace tavik {

namespace {

constexpr std::array<double, 6> k_bar_ladder{10, 13, 16, 19, 22, 25};

bool near(double a, double b, double tol) { return std::abs(a - b) < tol; }

bool slab_passes(const SlabDesign& s) { return s.ratio <= 1.0 && s.ratio_t <= 1.0; }

// Smaller spacing, else the next bar at 200 mm; false when the bar is the last of the ladder.
bool denser_bars(double& d, double& s) {
    if (s > k_spacing_floor) {
        s -= k_spacing_step;
        return true;
    }
    const auto next = next_bar(d);
    if (!next) return false;
    d = *next;
    s = k_spacing_new_bar;
    return true;
}

const FoundationDesign* design_at(const DesignResults* d, std::size_t joint) {
    if (!d) return nullptr;
    for (const FoundationDesign& f : d->foundations)
        if (f.joint == joint) return &f;
    return nullptr;
}

std::string slab_type_name(const SlabType& t) {
    std::string name = std::string(t.kind == AreaKind::Deck ? "Deck" : "Pelat") + " " + whole_number(t.thickness_mm);
    if (t.check_mode) name += " Ø" + whole_number(t.rebar_d) + "-" + whole_number(t.rebar_s);
    return name;
}

bool slab_name_taken(const Project& p, const std::string& name) {
    return std::any_of(p.slab_types.begin(), p.slab_types.end(), [&](const SlabType& t) { return t.name == name; });
}

// A name no other type bears: digits and brackets stripped from the end, then " (n)".
std::string unique_slab_name(const Project& p, std::string name) {
    for (int n = 2; slab_name_taken(p, name); ++n) {
        while (!name.empty() &&
               (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '(' || name.back() == ')'))
            name.pop_back();
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        name += " (" + std::to_string(n) + ")";
    }
    return name;
}

bool has_own_footing(const Project& p, std::size_t joint) {
    return joint < p.joints.size() && p.joints[joint].foundation && *p.joints[joint].foundation < p.foundations.size();
}

}  // namespace

std::optional<double> next_bar(double d) {
    for (const double v : k_bar_ladder)
        if (d + 0.5 < v) return v;
    return std::nullopt;
}

SlabDesigner slab_designer() {
    return [](const Project& p, std::size_t area, const SlabType& t) {
        return design_slabs(p, area, p.design.fy_main, t);
    };
}

FootingDesigner footing_designer(const Project& p, const AnalysisOutput& o) {
    std::vector<const fea::ResultSet*> sets = design_combo_results(p.combos, o);
    return [&o, sets = std::move(sets)](const Project& q, std::size_t joint, const Foundation& f) {
        return design_foundations(q, o.analysis_results.sets, sets, joint, &f);
    };
}

bool is_pile_cap(const FoundationDesign& f) { return f.pile || f.pile_cap.has_value(); }

std::optional<Foundation> footing_input_at(const Project& p, const DesignResults* d, std::size_t joint) {
    const FoundationDesign* fd = design_at(d, joint);
    if (!fd) return std::nullopt;
    if (has_own_footing(p, joint)) return p.foundations[*p.joints[joint].foundation];
    Foundation f;
    f.b_mm = fd->b_mm;
    f.l_mm = fd->l_mm;
    f.h_mm = fd->h_mm;
    f.qa = fd->qa;
    f.rebar_d = fd->bar_d;
    f.rebar_s = fd->bar_s;
    // A pile cap's qa is the allowable load per pile (kN): it stays a pile cap, with the piles
    // the design used (the preferences, without a record of its own).
    if (is_pile_cap(*fd)) {
        f.pile = true;
        f.n_piles = fd->n_piles;
        f.pile_d_mm = p.design.pile_d;
        f.pile_len_m = p.design.pile_len;
        f.pile_bored = p.design.pile_bored;
    }
    return f;
}

std::optional<SlabType> fix_slab(const Project& p, std::size_t area, const SlabDesigner& design) {
    // 1. the area's type, worked on as a copy
    if (area >= p.areas.size() || p.areas[area].slab >= p.slab_types.size()) return std::nullopt;
    SlabType w = p.slab_types[p.areas[area].slab];
    // 2. a slab that passes or cannot be designed
    const auto first = design(p, area, w);
    if (!first || slab_passes(*first)) return std::nullopt;
    // 3. straight to t min, rounded up to whole 10 mm
    if (first->ratio_t > 1.0) w.thickness_mm = std::ceil(w.thickness_mm * first->ratio_t / 10.0 - 1e-9) * 10.0;
    // 4. bars first while flexure alone fails with the type's own bars, else thicker
    for (std::size_t k = 0; k < k_slab_designs; ++k) {
        const auto s = design(p, area, w);
        if (!s) return std::nullopt;
        if (slab_passes(*s)) return w;
        if (s->ratio > 1.0 && w.check_mode && s->ratio_t <= 1.0 && denser_bars(w.rebar_d, w.rebar_s)) continue;
        w.thickness_mm += k_slab_step;
        if (w.thickness_mm > k_slab_limit) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Foundation> fix_footing(const Project& p, const AnalysisOutput* o, const DesignResults* d,
                                      std::size_t joint) {
    if (!o) return std::nullopt;
    return fix_footing(p, d, joint, footing_designer(p, *o));
}

std::optional<Foundation> fix_footing(const Project& p, const DesignResults* d, std::size_t joint,
                                      const FootingDesigner& design) {
    // 2. the footing data, never a pile cap
    std::optional<Foundation> f = footing_input_at(p, d, joint);
    if (!f || f->pile) return std::nullopt;
    // under a combined footing, only its depth for the dowels: it is as deep as its supports' data
    if (const CombinedFootingDesign* c = d ? combined_footing_at(*d, joint) : nullptr) {
        const std::optional<double> h = fix_combined_footing_depth(p, *d, *c);
        if (!h || !(f->h_mm < *h)) return std::nullopt;
        f->h_mm = *h;
        return f;
    }
    // every candidate with its column dowels checked: a depth too small for their hooks fails
    const DesignResults none;
    const auto checked = [&](const Foundation& candidate) -> std::optional<FoundationDesign> {
        auto r = design(p, joint, candidate);
        if (r) r = with_dowel_check(p, d ? *d : none, std::move(*r));
        return r;
    };
    // 3. a footing that passes
    const auto first = checked(*f);
    if (!first || first->ratio <= 1.0) return std::nullopt;
    // 4. soil first, then shear and the dowels' depth, then flexure
    for (std::size_t k = 0; k < k_footing_designs; ++k) {
        const auto r = checked(*f);
        if (!r) return std::nullopt;
        if (r->ratio <= 1.0) return f;
        if (r->ratio_soil > 1.0) {
            f->b_mm += k_footing_width_step;
            f->l_mm = f->b_mm;
        } else if (r->ratio_shear > 1.0 || r->ratio_dowel > 1.0) {
            f->h_mm += k_footing_depth_step;
        } else if (r->ratio_flexure > 1.0) {
            if (!denser_bars(f->rebar_d, f->rebar_s)) f->h_mm += k_footing_depth_step;
        } else {
            // failing on none of its three ratios (not a number): nothing here can fix it
            return std::nullopt;
        }
        if (f->b_mm > k_footing_width_limit || f->h_mm > k_footing_depth_limit) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> fix_combined_footing_depth(const Project& p, const DesignResults& d,
                                                 const CombinedFootingDesign& c) {
    if (!(with_dowel_check(p, d, c).ratio_dowel > 1.0)) return std::nullopt;
    CombinedFootingDesign deeper = c;
    for (std::size_t k = 1; k <= k_footing_designs; ++k) {
        deeper.h_mm = c.h_mm + double(k) * k_footing_depth_step;
        if (deeper.h_mm > k_footing_depth_limit) return std::nullopt;
        if (!(with_dowel_check(p, d, deeper).ratio_dowel > 1.0)) return deeper.h_mm;
    }
    return std::nullopt;
}

void store_joint_footing(Project& p, std::size_t joint, const Foundation& footing, bool in_place) {
    if (joint >= p.joints.size()) return;
    // 1. over the joint's own record, for every joint that shares it
    if (in_place && has_own_footing(p, joint)) {
        Foundation& own = p.foundations[*p.joints[joint].foundation];
        const std::string name = own.name;
        own = footing;
        own.name = name;
        return;
    }
    // 2. an equal spread footing shared (a pile cap never shares a spread footing's record)
    if (!footing.pile)
        for (std::size_t k = 0; k < p.foundations.size(); ++k) {
            const Foundation& f = p.foundations[k];
            if (f.pile) continue;
            if (near(f.b_mm, footing.b_mm, k_length_tol) && near(f.l_mm, footing.l_mm, k_length_tol) &&
                near(f.h_mm, footing.h_mm, k_length_tol) && near(f.rebar_d, footing.rebar_d, k_length_tol) &&
                near(f.rebar_s, footing.rebar_s, k_length_tol) && near(f.qa, footing.qa, k_qa_tol)) {
                p.joints[joint].foundation = k;
                return;
            }
        }
    // 3. a new record named by its size in metres
    Foundation n = footing;
    n.name = "F " + fixed(footing.b_mm / 1000.0, 1) + "×" + fixed(footing.l_mm / 1000.0, 1) + "×" +
             fixed(footing.h_mm / 1000.0, 2);
    p.foundations.push_back(std::move(n));
    p.joints[joint].foundation = p.foundations.size() - 1;
}

void apply_slab_type(Project& p, std::size_t area, const SlabType& type, bool all) {
    if (area >= p.areas.size()) return;
    PArea& a = p.areas[area];
    // 1. over the area's type, for every area of that type
    if (all && a.slab < p.slab_types.size()) {
        SlabType& t = p.slab_types[a.slab];
        const std::string name = t.name;
        t = type;
        t.name = name;
        return;
    }
    // 2. an equal type shared
    for (std::size_t k = 0; k < p.slab_types.size(); ++k) {
        const SlabType& t = p.slab_types[k];
        if (t.material == type.material && t.kind == type.kind &&
            near(t.thickness_mm, type.thickness_mm, k_length_tol) && t.check_mode == type.check_mode &&
            (!type.check_mode ||
             (near(t.rebar_d, type.rebar_d, k_length_tol) && near(t.rebar_s, type.rebar_s, k_length_tol)))) {
            a.slab = k;
            return;
        }
    }
    // 3. a new type named after its thickness and bars
    SlabType n = type;
    n.name = unique_slab_name(p, slab_type_name(type));
    p.slab_types.push_back(std::move(n));
    a.slab = p.slab_types.size() - 1;
}

std::size_t fix_all_slabs(Project& p, const SlabDesigner& design) {
    std::size_t n = 0;
    const std::size_t areas = p.areas.size();
    for (std::size_t k = 0; k < areas; ++k) {
        const PArea& a = p.areas[k];
        // shell slabs need a new analysis; walls, roofs and panels are not designed as slabs
        if (a.shell || (a.kind != AreaKind::Slab && a.kind != AreaKind::Deck)) continue;
        if (const auto t = fix_slab(p, k, design)) {
            apply_slab_type(p, k, *t, false);
            ++n;
        }
    }
    return n;
}

std::size_t fix_all_footings(Project& p, const AnalysisOutput* o, const DesignResults* d) {
    if (!o) return fix_all_footings(p, d, FootingDesigner{});
    return fix_all_footings(p, d, footing_designer(p, *o));
}

std::size_t fix_all_footings(Project& p, const DesignResults* d, const FootingDesigner& design) {
    if (!d) return 0;
    // The results as they stand at the start: the stores below change only the project.
    const std::vector<FoundationDesign> designs = d->foundations;
    std::size_t n = 0;
    // 1.–2. failing and overlapping spread footings
    std::vector<std::size_t> failing, overlapping;
    for (const FoundationDesign& f : designs) {
        if (is_pile_cap(f)) continue;
        if (f.ratio > 1.0) failing.push_back(f.joint);
        if (f.note.find(k_overlap_note) != std::string::npos || f.remedy == k_overlap_remedy)
            overlapping.push_back(f.joint);
    }
    // a combined footing still overlapping another: both its columns onto piles
    for (const CombinedFootingDesign& c : d->combined_footings)
        if (c.remedy == k_overlap_remedy) overlapping.insert(overlapping.end(), {c.joint_a, c.joint_b});
    // 3. overlapping footings onto a default pile cap, when a default pile has a capacity
    std::set<std::size_t> converted;
    const DesignPrefs& prefs = p.design;
    PileSpec spec;
    spec.d = prefs.pile_d;
    spec.len = prefs.pile_len;
    spec.qa_user = prefs.pile_qall;
    spec.bored = prefs.pile_bored;
    if (!overlapping.empty() && pile_capacity(spec, p.seismic.soil.layers).qa > 0.0) {
        std::optional<std::size_t> cap;
        for (std::size_t k = 0; k < p.foundations.size() && !cap; ++k) {
            const Foundation& f = p.foundations[k];
            if (f.pile && f.n_piles == 0 && f.h_mm == 0.0 && near(f.pile_d_mm, prefs.pile_d, k_length_tol) &&
                near(f.qa, prefs.pile_qall, k_qa_tol))
                cap = k;
        }
        if (!cap) {
            Foundation f;
            f.name = "PC-otomatis " + whole_number(prefs.pile_d);
            f.pile = true;
            f.qa = prefs.pile_qall;
            f.pile_d_mm = prefs.pile_d;
            f.rebar_d = 19.0;
            f.rebar_s = 150.0;
            f.pile_len_m = prefs.pile_len;
            f.pile_bored = prefs.pile_bored;
            p.foundations.push_back(std::move(f));
            cap = p.foundations.size() - 1;
        }
        for (const std::size_t j : overlapping) {
            if (j >= p.joints.size()) continue;
            p.joints[j].foundation = *cap;
            converted.insert(j);
            ++n;
        }
    }
    // 4. pile caps with overloaded piles whose count and capacity the design chooses: larger piles
    for (const FoundationDesign& f : designs) {
        if (!is_pile_cap(f) || !(f.ratio > 1.0) || !std::isfinite(f.ratio)) continue;
        const double pile_ratio = f.pile_cap ? f.pile_cap->ratio_pile : 0.0;
        if (!(pile_ratio > 1.0) || !has_own_footing(p, f.joint)) continue;
        const Foundation own = p.foundations[*p.joints[f.joint].foundation];
        if (own.n_piles != 0 || !own.pile || own.qa > 0.0) continue;
        const double dp = own.pile_d_mm > 0.0 ? own.pile_d_mm : prefs.pile_d;
        if (!(dp < k_pile_d_limit)) continue;
        Foundation bigger = own;
        bigger.pile_d_mm = dp + k_pile_d_step;
        bigger.name = "PC-otomatis " + whole_number(dp + k_pile_d_step);
        std::optional<std::size_t> at;
        for (std::size_t k = 0; k < p.foundations.size() && !at; ++k)
            if (p.foundations[k].pile && p.foundations[k].name == bigger.name) at = k;
        if (!at) {
            p.foundations.push_back(std::move(bigger));
            at = p.foundations.size() - 1;
        }
        p.joints[f.joint].foundation = *at;
        ++n;
    }
    // 5. combined footings too thin for their column dowels: both supports' data deepened
    std::set<std::size_t> deepened;
    for (const CombinedFootingDesign& c : d->combined_footings) {
        if (converted.count(c.joint_a) || converted.count(c.joint_b)) continue;
        const std::optional<double> h = fix_combined_footing_depth(p, *d, c);
        if (!h) continue;
        for (const std::size_t j : {c.joint_a, c.joint_b}) {
            deepened.insert(j);
            std::optional<Foundation> f = footing_input_at(p, d, j);
            if (!f || f->pile || !(f->h_mm < *h)) continue;
            f->h_mm = *h;
            store_joint_footing(p, j, *f, false);
            ++n;
        }
    }
    // 6. the other failing footings, each fixed against the results of the start, whose column
    // types the dowels stand for
    if (!design) return n;
    for (const std::size_t j : failing) {
        if (converted.count(j) || deepened.count(j)) continue;
        if (const auto fixed_data = fix_footing(p, d, j, design)) {
            store_joint_footing(p, j, *fixed_data, false);
            ++n;
        }
    }
    return n;
}

bool slab_design_passes(const SlabDesign& s) { return slab_passes(s); }

std::size_t failing_slab_count(const DesignResults& d) {
    return std::size_t(std::count_if(d.slabs.begin(), d.slabs.end(),
                                     [](const SlabDesign& s) { return s.ratio > 1.0 || s.ratio_t > 1.0; }));
}

std::size_t failing_footing_count(const DesignResults& d) {
    return std::size_t(std::count_if(d.foundations.begin(), d.foundations.end(),
                                     [](const FoundationDesign& f) { return !is_pile_cap(f) && f.ratio > 1.0; }));
}

SlabType slab_candidate(const SlabType& t, double thickness, bool specify_bars, double bar_d, double bar_s) {
    SlabType c = t;
    c.thickness_mm = thickness;
    c.check_mode = specify_bars;
    if (specify_bars) {
        c.rebar_d = bar_d;
        c.rebar_s = bar_s;
    }
    return c;
}

bool slab_type_differs(const SlabType& a, const SlabType& b) {
    return a.thickness_mm != b.thickness_mm || a.rebar_d != b.rebar_d || a.rebar_s != b.rebar_s ||
           a.check_mode != b.check_mode;
}

Foundation footing_candidate(const Foundation& f, double b, double h, double qa, double bar_d, double bar_s) {
    Foundation c = f;
    c.pile = false;
    c.b_mm = c.l_mm = b;
    c.h_mm = h;
    c.qa = qa;
    c.rebar_d = bar_d;
    c.rebar_s = bar_s;
    return c;
}

bool footing_differs(const Foundation& f, const Foundation& c) {
    return c.qa != f.qa || c.h_mm != f.h_mm || c.rebar_d != f.rebar_d || c.rebar_s != f.rebar_s || c.b_mm != f.b_mm ||
           c.b_mm != f.l_mm;
}

ScopeChoice scope_choice(Lang lang, std::size_t count, const std::string& label) {
    return {in_lang(lang, "objek ini saja", "this one only"),
            std::string(in_lang(lang, "semua", "all")) + " " + label + " (" + std::to_string(count) + ")"};
}

}  // namespace tavik
