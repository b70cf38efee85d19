// libFuzzer target: the three readers of outside files over arbitrary bytes, the first byte
// choosing the reader (IFC, ETABS / SAP2000 text, JSON steel library) and the rest its text.
// Every input must give a message, or a model or rows that hold:
// - a model: every joint finite and within the plausible coordinates, every member between two
//   distinct joints apart, the members counted, every item left out with
//   its reason; and the same joints and members again when written out (IFC export, or a
//   SAP2000 text) and read back;
// - an IFC model: the same members again from its export laid on one line with comments;
// - rows: each within the plausible section values and its outline under a name of its own, rows and refusals
//   together one per record of the file's list, and the same rows when written as a library and
//   read back.
#include "base/text.hpp"
#include "checks/plausibility.hpp"
#include "interop/export.hpp"
#include "interop/import.hpp"
#include "io/json.hpp"
#include "model_invariants.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

using fuzz::require;

bool near(const tavik::Vec3& a, const tavik::Vec3& b, double tol) {
    return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol;
}

void check_model(const tavik::ModelImport& m) {
    const tavik::Project& p = m.project;
    require(m.members > 0 && m.members == p.frames.size());
    for (const std::string& why : m.left_out) require(!why.empty());
    fuzz::require_sound_members(p);
}

// The members of `b` are those of `a`, end for end, within `tol` (m).
void require_same_members(const tavik::Project& a, const tavik::Project& b, double tol) {
    require(a.frames.size() == b.frames.size());
    for (std::size_t k = 0; k < a.frames.size(); ++k) {
        const tavik::PFrame &fa = a.frames[k], &fb = b.frames[k];
        require(near(a.joints[fa.i].pos, b.joints[fb.i].pos, tol) && near(a.joints[fa.j].pos, b.joints[fb.j].pos, tol));
    }
}

// Distinct joints placed apart by more than the merging tolerance in every pair that the writer's
// rounding could bring together: the round trip is asked only of such models.
bool well_apart(const tavik::Project& p, double rounding) {
    for (std::size_t a = 0; a < p.joints.size(); ++a)
        for (std::size_t b = a + 1; b < p.joints.size() && b < a + 64; ++b) {
            const tavik::Vec3 &u = p.joints[a].pos, &v = p.joints[b].pos;
            const double d = std::hypot(u.x - v.x, u.y - v.y, u.z - v.z);
            if (d < tavik::k_joint_tol + 4 * rounding) return false;
        }
    return p.joints.size() <= 64;
}

void check_ifc(std::string_view text) {
    const auto m = tavik::import_ifc_model(text);
    if (!m) {
        require(!m.error().empty());
        return;
    }
    check_model(*m);
    // the export writes metres with six decimals
    if (!well_apart(m->project, 1e-6)) return;
    const std::string exported = tavik::export_ifc(m->project);
    const auto again = tavik::import_ifc_model(exported);
    require(bool(again) && again->left_out.empty());
    require_same_members(m->project, again->project, 2e-6);
    // the same file on one line, a comment between its statements: the same members
    std::string relaid;
    for (const char c : exported) relaid += c == '\n' ? std::string(" /* ; */ ") : std::string(1, c);
    const auto relaid_again = tavik::import_ifc_model(relaid);
    require(bool(relaid_again) && relaid_again->left_out.empty());
    require_same_members(again->project, relaid_again->project, 0.0);
}

std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// The project as a SAP2000 text in metres: its joints and frames.
std::string sap_text(const tavik::Project& p) {
    std::string out = "TABLE:  \"PROGRAM CONTROL\"\n   CurrUnits=\"KN, m, C\"\nTABLE:  \"JOINT COORDINATES\"\n";
    for (std::size_t k = 0; k < p.joints.size(); ++k) {
        const tavik::Vec3& v = p.joints[k].pos;
        out += "   Joint=" + std::to_string(k + 1) + "   CoordSys=GLOBAL   CoordType=Cartesian   XorR=" + number(v.x) +
               "   Y=" + number(v.y) + "   Z=" + number(v.z) + "\n";
    }
    out += "TABLE:  \"CONNECTIVITY - FRAME\"\n";
    for (std::size_t k = 0; k < p.frames.size(); ++k)
        out += "   Frame=" + std::to_string(k + 1) + "   JointI=" + std::to_string(p.frames[k].i + 1) +
               "   JointJ=" + std::to_string(p.frames[k].j + 1) + "\n";
    return out;
}

void check_text(std::string_view text) {
    const auto m = tavik::import_text_model(text);
    if (!m) {
        require(!m.error().empty());
        return;
    }
    check_model(*m);
    const auto again = tavik::import_text_model(sap_text(m->project));
    require(bool(again) && again->left_out.empty());
    require_same_members(m->project, again->project, 0.0);
}

// The rows as a library file.
std::string library_text(const std::vector<tavik::SteelProfile>& rows) {
    std::string out = "{\"profil\": [";
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const auto& g = std::get<tavik::shape::General>(rows[k].shape);
        out += k ? ", {\"nama\": " : "{\"nama\": ";
        tavik::append_json_string(out, rows[k].name);
        out += ", \"kode\": ";
        tavik::append_json_string(out, rows[k].family);
        out += ", \"dim\": {\"h\": " + number(g.h) + ", \"b\": " + number(g.b) +
               "}, \"A\": " + number(g.a_cm2 * 100.0) + ", \"Ix\": " + number(g.i33_cm4 * 1e4) +
               ", \"Iy\": " + number(g.i22_cm4 * 1e4) + ", \"J\": " + number(g.j_cm4 * 1e4) + "}";
    }
    return out + "]}";
}

void check_library(std::string_view text) {
    const auto r = tavik::import_steel_library(text);
    if (!r) {
        require(!r.error().empty());
        return;
    }
    require(!r->rows.empty());
    std::set<std::string> names;  // compared as the library compares them
    for (const tavik::SteelProfile& row : r->rows) {
        require(!tavik::trim_white_space(row.name).empty());
        require(names.insert(tavik::ascii_lower(tavik::trim_white_space(row.name))).second);
        const auto* g = std::get_if<tavik::shape::General>(&row.shape);
        require(g != nullptr);
        using Q = tavik::Quantity;
        require(tavik::plausible(Q::SectionArea, g->a_cm2) && tavik::plausible(Q::SectionInertia, g->i33_cm4) &&
                tavik::plausible(Q::SectionInertia, g->i22_cm4) && tavik::plausible(Q::SectionInertia, g->j_cm4) &&
                tavik::plausible(Q::SectionDimension, g->h) && tavik::plausible(Q::SectionDimension, g->b));
        // values that can belong to the outline h × b (mm; cm², cm⁴ stored)
        const double slack = 1.0 + 1e-9, h = g->h, b = g->b;
        require(g->a_cm2 * 100.0 <= h * b * slack);
        require(g->i33_cm4 * 1e4 <= b * h * h * h / 12.0 * slack && g->i22_cm4 * 1e4 <= h * b * b * b / 12.0 * slack);
        require(g->j_cm4 <= (g->i33_cm4 + g->i22_cm4) * slack);
    }
    // one row or one refusal per record of the list
    const auto root = tavik::parse_json(text);
    require(bool(root) && root->is_object());
    const tavik::Json* list = root->object().find("profil");
    if (!list) list = root->object().find("profiles");
    require(list && list->is_array() && list->array().size() == r->rows.size() + r->refused.size());
    // written and read back: the same rows, the values within the rounding of the unit changes
    const auto again = tavik::import_steel_library(library_text(r->rows));
    require(bool(again) && again->refused.empty() && again->rows.size() == r->rows.size());
    for (std::size_t k = 0; k < r->rows.size(); ++k) {
        const auto& a = std::get<tavik::shape::General>(r->rows[k].shape);
        const auto& b = std::get<tavik::shape::General>(again->rows[k].shape);
        const auto same = [](double x, double y) { return std::abs(x - y) <= 1e-12 * std::abs(x); };
        require(r->rows[k].name == again->rows[k].name && r->rows[k].family == again->rows[k].family);
        require(same(a.a_cm2, b.a_cm2) && same(a.i33_cm4, b.i33_cm4) && same(a.i22_cm4, b.i22_cm4) &&
                same(a.j_cm4, b.j_cm4) && a.h == b.h && a.b == b.b);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Raw bytes: the hub decodes UTF-8 first, but the readers must not rely on it.
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0:
            check_ifc(text);
            break;
        case 1:
            check_text(text);
            break;
        default:
            check_library(text);
            break;
    }
    return 0;
}
