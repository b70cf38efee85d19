// The project's combinations as the model's, depth first through the combinations they name.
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

// Depth first from each combination in list order; a combination is added once all it names is.
void resolve_combinations(const Project& p, fea::FeModel& m, std::vector<std::string>& warnings) {
    // Callers that don't need to map model combinations back to the project's come through here;
    // the null pointer turns that list off.
    resolve_combinations(p, m, warnings, nullptr);
}

// Each combination waits in a frame on an explicit stack until its terms are resolved, so a term
// can refer to another combination by its index in m.combos. The cases and spectral cases must
// already be in m. When sources is given, it gains the project index of each combination added, in
// the order of m.combos; a dropped one leaves no entry.
void resolve_combinations(const Project& p, fea::FeModel& m, std::vector<std::string>& warnings,
                          std::vector<std::size_t>* sources) {
    std::unordered_map<std::string, std::size_t> case_at, spectral_at, combo_at;
    // The tables are filled from the back, so among duplicate names the first in the list is
    // written last and wins.
    for (std::size_t k = m.cases.size(); k-- > 0;) case_at[m.cases[k].name] = k;
    for (std::size_t k = m.spectral.size(); k-- > 0;) spectral_at[m.spectral[k].name] = k;
    for (std::size_t k = p.combos.size(); k-- > 0;) combo_at[p.combos[k].name] = k;

    // Busy means the combination is still on the stack, which is how a circular reference shows.
    // Added and Dropped are final.
    enum class State : std::uint8_t { Todo, Busy, Added, Dropped };
    std::vector<State> state(p.combos.size(), State::Todo);
    // Holds a meaningful value only once the state is Added; the 0 before that is a filler.
    std::vector<std::size_t> model_index(p.combos.size(), 0);
    struct Frame {
        std::size_t combo = 0;
        std::size_t next = 0;  // next term to resolve
        fea::FeCombo out;
        std::vector<std::string> dropped;  // warnings of the dropped terms
    };
    std::vector<Frame> stack;  // explicit: a long chain of combinations must not exhaust the call stack

    struct Why {
        const char* id;
        const char* en;
    };
    // The message stays in the frame and reaches the caller only if the combination keeps at least
    // one term.
    auto drop = [&](Frame& f, const std::string& term, Why why) {
        const std::string head = "'" + p.combos[f.combo].name + "': ";
        f.dropped.push_back(warning_text("Kombinasi " + head + "suku '" + term + "' " + why.id + ", diabaikan",
                                         "Combination " + head + "the term '" + term + "' " + why.en + ", ignored"));
    };
    // Pushing may reallocate the stack, so a Frame reference taken earlier must not be used after
    // this call.
    auto open = [&](std::size_t k) {
        state[k] = State::Busy;
        Frame f;
        f.combo = k;
        f.out.name = p.combos[k].name;
        f.out.kind = p.combos[k].kind;
        stack.push_back(std::move(f));
    };

    for (std::size_t root = 0; root < p.combos.size(); ++root) {
        if (state[root] != State::Todo) continue;
        open(root);
        while (!stack.empty()) {
            Frame& f = stack.back();
            const PCombo& c = p.combos[f.combo];
            if (f.next == c.terms.size()) {
                // With no term left, one warning for the whole combination replaces the messages
                // of its terms.
                if (f.out.terms.empty()) {
                    warnings.push_back(warning_text("Kombinasi '" + c.name + "' tidak memiliki suku yang valid",
                                                    "Combination '" + c.name + "' has no valid term"));
                    state[f.combo] = State::Dropped;
                } else {
                    warnings.insert(warnings.end(), f.dropped.begin(), f.dropped.end());
                    // The index is read before the push, while the size is still the position the
                    // combination is about to take.
                    model_index[f.combo] = m.combos.size();
                    state[f.combo] = State::Added;
                    m.combos.push_back(std::move(f.out));
                    if (sources) sources->push_back(f.combo);
                }
                stack.pop_back();
                continue;
            }
            const ComboTermFactor& tf = c.terms[f.next];
            const std::string& name = term_name(tf.term);
            if (std::holds_alternative<combo_term::Combo>(tf.term)) {
                const auto it = combo_at.find(name);
                if (it == combo_at.end()) {
                    drop(f, name, {"tidak ditemukan", "is not found"});
                } else if (state[it->second] == State::Todo) {
                    // f.next is not advanced, so the same term is read again after the named
                    // combination leaves the stack as Added or Dropped.
                    open(it->second);  // resolve the named one first, then come back to this term
                    continue;
                } else if (state[it->second] == State::Busy) {
                    // If A names B and B names A, opening A opens B, which finds A Busy and loses
                    // that term. With another valid term B is added first, at 0 in an empty list,
                    // and A then refers to it; without one B is dropped and A loses its term too.
                    drop(f, name, {"membentuk acuan melingkar", "makes a circular reference"});
                } else if (state[it->second] == State::Dropped) {
                    drop(f, name, {"tidak memiliki suku yang valid", "has no valid term"});
                } else {
                    f.out.terms.emplace_back(fea::TermSource::combo_term(model_index[it->second]), tf.factor);
                }
            } else {
                const bool spectral = std::holds_alternative<combo_term::Spectral>(tf.term);
                // Both tables hold indices into the model's lists, not the project's.
                const auto& table = spectral ? spectral_at : case_at;
                const auto it = table.find(name);
                if (it == table.end())
                    drop(f, name, {"tidak ditemukan", "is not found"});
                else
                    f.out.terms.emplace_back(
                        spectral ? fea::TermSource::spectral_term(it->second) : fea::TermSource::case_term(it->second),
                        tf.factor);
            }
            ++f.next;
        }
    }
}

}  // namespace tavik
