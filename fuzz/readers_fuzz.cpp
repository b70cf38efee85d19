// libFuzzer target: the smaller readers of outside text, the first byte choosing one and the rest
// its input. Each has an oracle beyond "no crash":
//   0 the file-or-store dispatcher of File › Open: a project it gives writes and reads back the same;
//   1 the lossy UTF-8 decoding: valid UTF-8 out, the same again when decoded twice, valid text kept;
//   2 the start-up script: commands and their pieces join back to the input;
//   3 the wizard's number lists and 4 the grid spacings: finite numbers of their sign, and the
//     numbers written out read back the same;
//   5 the report HTML reader over the raw text, and a user text inside a table the report writer
//     made reads back unchanged.
#include "app/app.hpp"
#include "app/script.hpp"
#include "base/text.hpp"
#include "io/project_io.hpp"
#include "model_invariants.hpp"
#include "platform/platform.hpp"
#include "project/auxgrid.hpp"
#include "report/html_reader.hpp"
#include "report/report_tables.hpp"
#include "wizard/wizard.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using fuzz::require;

void check_opened(std::string_view bytes) {
    const auto opened = tavik::project_of_file(bytes, tavik::Lang::Id);
    if (!opened) {
        require(!opened.error().empty());
        return;
    }
    require(bool(tavik::check_project_references(opened->project)));
    const auto text = tavik::write_project_compact(opened->project);
    require(bool(text));
    const auto again = tavik::project_of_file(*text, tavik::Lang::Id);
    require(bool(again) && !again->from_store);
    const auto text2 = tavik::write_project_compact(again->project);
    require(bool(text2) && *text2 == *text);
}

void check_lossy(std::string_view bytes) {
    const std::string once = tavik::text_lossy(bytes);
    require(tavik::text_lossy(once) == once);  // what it gives is valid UTF-8
    if (once.size() == bytes.size() && once.find("\xEF\xBF\xBD") == std::string::npos) require(once == bytes);
}

void check_script(std::string_view text) {
    const auto commands = tavik::parse_script(text);
    std::string joined;
    bool whole = true;  // every command had at most two pieces after its word
    for (std::size_t k = 0; k < commands.size(); ++k) {
        const tavik::ScriptCommand& c = commands[k];
        require(c.args.size() <= 2);
        require(c.word.find_first_of(",:") == std::string::npos);
        if (k) joined += ',';
        joined += c.word;
        for (const std::string& a : c.args) {
            require(a.find_first_of(",:") == std::string::npos);
            joined += ':' + a;
        }
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view piece = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        whole = whole && std::count(piece.begin(), piece.end(), ':') <= 2;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    require(commands.size() == std::size_t(std::count(text.begin(), text.end(), ',')) + 1);
    if (whole) require(joined == text);
}

// The numbers written with every digit, `sep` between them.
std::string written(const std::vector<double>& values, const char* sep) {
    std::string out;
    for (std::size_t k = 0; k < values.size(); ++k) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", values[k]);
        if (k) out += sep;
        out += buf;
    }
    return out;
}

void check_numbers(std::string_view text) {
    const auto values = tavik::parse_number_list(text);
    for (const double v : values) require(std::isfinite(v) && v > 0.0);
    require(tavik::parse_number_list(written(values, "; ")) == values);
}

void check_spacings(std::string_view text) {
    const auto values = tavik::parse_spacings(text);
    for (const double v : values) require(std::isfinite(v) && v >= 0.0);
    require(tavik::parse_spacings(written(values, "; ")) == values);
}

void check_html(std::string_view text) {
    (void)tavik::parse_report_html(text);
    // the user's text as the report writer puts it into a table cell
    const std::string user(text.substr(0, 200));
    if (tavik::text_lossy(user) != user) return;  // the writer is given valid text only
    std::string html;
    tavik::html_table(html, {"Nama"}, {{user}});
    const auto blocks = tavik::parse_report_html(html);
    require(blocks.size() == 1 && blocks[0].kind == tavik::DocBlockKind::Table);
    require(blocks[0].header == std::vector<std::string>{"Nama"});
    // a cell keeps its text but for the control characters the writer drops
    const std::string written = tavik::clean_control_chars(user, tavik::Breaks::Keep);
    require(blocks[0].rows.size() == 1 && blocks[0].rows[0].size() == 1 && blocks[0].rows[0][0] == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 6) {
        case 0:
            check_opened(text);
            break;
        case 1:
            check_lossy(text);
            break;
        case 2:
            check_script(text);
            break;
        case 3:
            check_numbers(text);
            break;
        case 4:
            check_spacings(text);
            break;
        default:
            check_html(text);
            break;
    }
    return 0;
}
