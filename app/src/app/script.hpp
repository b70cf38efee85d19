// The start-up automation script of TAVIK_OPEN: comma-separated commands word[:a[:b]] read once
// on the fourth frame, which open windows, set view states, edit the model, select objects and
// run the analysis and design through the same application state the menus use. Unknown words,
// missing arguments and indices outside their lists are ignored without a message.
#pragma once

#include "app/app.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

// One command: its word and the ":"-separated pieces after it (at most two kept; an empty
// piece is present but reads as no number).
struct ScriptCommand {
    std::string word;
    std::vector<std::string> args;
};

// Splits at "," and then at ":"; nothing is trimmed.
std::vector<ScriptCommand> parse_script(std::string_view text);

// Number readers of the arguments: an optional "+" then digits only, within 64 bits (whole) or
// 0 to 255 (small); the standard decimal form with "inf" and "nan" (decimal).
std::optional<std::uint64_t> script_whole(std::string_view s);
std::optional<std::uint8_t> script_small(std::string_view s);
std::optional<double> script_decimal(std::string_view s);

// The wizard's structure kind for a script number 0 to 19, or none above 19.
std::optional<std::uint8_t> script_wizard_kind(std::uint64_t n);

// What the script needs of the GUI layer.
struct ScriptEnv {
    std::function<void(bool dark)> apply_theme;
};

// One word of the script: what it needs and what it does. A word that does what a ribbon
// button does names that button's row by its English label and runs it as the button does.
struct ScriptWord {
    const char* word = "";
    std::size_t min_args = 0;      // fewer arguments: the word does nothing
    const char* ribbon = nullptr;  // a ribbon row's English label, run first; none: no row
    void (*run)(App&, const ScriptCommand&, const ScriptEnv&) = nullptr;  // none: nothing more
};
// Every word, one row each.
std::span<const ScriptWord> script_words();

// Carries out every command of the text in order.
void run_script(App& app, std::string_view text, const ScriptEnv& env);
// Reads TAVIK_OPEN and runs it; an unset or non-UTF-8 value runs nothing.
void run_start_script(App& app, const ScriptEnv& env);

}  // namespace tavik
