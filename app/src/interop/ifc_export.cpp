// The IFC4 reference-view export: project, site, building, one storey per distinct joint
// elevation and every member as an axis polyline, with GlobalIds derived from fixed indices.

#include "interop/export.hpp"

#include "base/format.hpp"
#include "base/job_context.hpp"
#include "base/text.hpp"
#include "detailing/member_bars.hpp"
#include "drawing/utf8.hpp"
#include "project/levels.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

// The 64 digits of the compressed IFC GlobalId in order of value: '0' stands for 0, 'A' for 10,
// 'a' for 36 and '$' for 63. Reordering them would change every exported id.
constexpr const char* k_alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";

// Storeys beyond this many would meet the containment indices (500 + m): the storeys and their
// containments then take index ranges of their own above every member index.
constexpr std::size_t k_part_storeys = 400;

// Numbers the entities from #1 in the order they are added and returns the number just given.
// Callers add an entity first and then put its number into the ones that refer to it.
struct IfcWriter {
    std::uint64_t counter = 0;
    std::string body;

    std::uint64_t add(std::string_view entity) {
        ++counter;
        body += '#';
        body += std::to_string(counter);
        body += "= ";
        body += entity;
        body += ";\n";
        return counter;
    }
};

std::string ref(std::uint64_t n) { return "#" + std::to_string(n); }

// NaN and infinity have no notation in a STEP file, so a non-finite value is written as zero to
// keep the file readable.
void real(std::string& out, double v) { append_fixed(out, std::isfinite(v) ? v : 0.0, 6); }

std::string point(const Vec3& p) {
    std::string s = "IFCCARTESIANPOINT((";
    real(s, p.x);
    s += ',';
    real(s, p.y);
    s += ',';
    real(s, p.z);
    s += "))";
    return s;
}

// Writes the most significant digit first and pads with zeros to the fixed width: 0xD7 with four
// digits becomes "00D7".
void hex(std::string& out, std::uint32_t v, int digits) {
    static constexpr char d[] = "0123456789ABCDEF";
    for (int k = digits - 1; k >= 0; --k) out += d[(v >> (4 * k)) & 0xF];
}

}  // namespace

// The id depends on nothing but the index, so a repeated export gives an element the same id. The
// multiplier is odd, which makes the product reversible in 64 bits, and the characters below
// expose every bit of it; two different indices therefore never share an id.
std::string ifc_global_id(std::uint64_t index) {
    std::uint64_t h = index * 0x9E3779B97F4A7C15ull;
    h ^= 0xC1B11ull;
    std::string out;
    out.reserve(22);
    // A GlobalId packs 128 bits as 2 + 21 × 6, so its first character carries two bits and must be
    // one of '0' to '3'.
    out += k_alphabet[h & 3];
    h >>= 2;
    std::uint64_t k = 0x2545F4914F6CDD1Dull;
    for (int n = 0; n < 21; ++n) {
        out += k_alphabet[h & 63];
        // Rotating by six brings the next bits down, and the changing k keeps the later characters
        // from repeating the earlier ones once the 64 bits have gone round.
        h = ((h >> 6) | (h << 58)) ^ k;
        k += 0x2545F4914F6CDD1Dull;
    }
    return out;
}

// Neighbouring characters of the same width share one run: "3×5" becomes 3\X2\00D7\X0\5, and two
// such characters in a row put eight digits between a single pair of marks. Malformed UTF-8 is
// written as U+FFFD.
std::string ifc_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    int run = 0;  // 2 or 4 while an \X2\ or \X4\ run is open
    const auto close = [&] {
        if (run) out += "\\X0\\";
        run = 0;
    };
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = next_code_point(text, i);
        if (cp == k_bad_utf8) cp = 0xFFFD;
        if (cp < 0x80) {
            close();
            if (cp < 0x20 || cp == 0x7F)
                out += ' ';
            else if (cp == '\\')
                out += "\\\\";
            else if (cp == '\'')
                out += "''";
            else
                out += char(cp);
            continue;
        }
        const int width = cp > 0xFFFF ? 4 : 2;
        // Four-digit and eight-digit characters cannot share a run, so a change of width ends the
        // open one first.
        if (run != width) {
            close();
            out += width == 4 ? "\\X4\\" : "\\X2\\";
            run = width;
        }
        hex(out, std::uint32_t(cp), width * 2);
    }
    // A text that ends in a non-ASCII character still has its run open here.
    close();
    return out;
}

std::string export_ifc(const Project& p) { return export_ifc(p, nullptr); }

std::string export_ifc(const Project& p, const DesignResults* design) {
    Detailing scratch;
    // marks keeps a pointer to what detailing_of returns and is read in the member loop, so
    // scratch has to live as long as this function.
    const Detailing* marks = design ? &detailing_of(p, *design, scratch) : nullptr;
    IfcWriter w;
    const std::string name = ifc_escape(clean_control_chars(p.info.name));
    const auto gid = [](std::uint64_t k) { return "'" + ifc_global_id(k) + "'"; };
    // The entities up to the second IFCRELAGGREGATES get the numbers #1 to #18 by their order
    // alone, and literals such as #5 (owner history), #7 (origin axes) and #14 (site placement)
    // rely on that. A new entity belongs after them, or those literals must be renumbered.
    w.add("IFCPERSON($,'Tavik',$,$,$,$,$,$)");
    w.add("IFCORGANIZATION($,'Tavik',$,$,$)");
    w.add("IFCPERSONANDORGANIZATION(#1,#2,$)");
    w.add("IFCAPPLICATION(#2,'0.3','Tavik','Tavik')");
    w.add("IFCOWNERHISTORY(#3,#4,$,.NOCHANGE.,$,$,$,0)");
    w.add("IFCCARTESIANPOINT((0.,0.,0.))");
    w.add("IFCAXIS2PLACEMENT3D(#6,$,$)");
    w.add("IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#7,$)");
    w.add("IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Axis','Model',*,*,*,*,#8,$,.GRAPH_VIEW.,$)");
    w.add("IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)");
    w.add("IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.)");
    w.add("IFCUNITASSIGNMENT((#10,#11))");
    w.add("IFCPROJECT(" + gid(0) + ",#5,'" + name + "',$,$,$,$,(#8),#12)");
    w.add("IFCLOCALPLACEMENT($,#7)");
    w.add("IFCSITE(" + gid(1) + ",#5,'Site',$,$,#14,$,$,.ELEMENT.,$,$,$,$,$)");
    w.add("IFCBUILDING(" + gid(2) + ",#5,'" + name + "',$,$,#14,$,$,.ELEMENT.,$,$,$)");
    w.add("IFCRELAGGREGATES(" + gid(3) + ",#5,$,$,#13,(#15))");
    w.add("IFCRELAGGREGATES(" + gid(4) + ",#5,$,$,#15,(#16))");

    const std::vector<double> levels = joint_elevations(p);
    const std::vector<std::string> names = level_names(p, levels);
    const std::size_t storeys = levels.size(), frames = p.frames.size();
    // Ids 0 to 5 are the fixed ones and 10000 + f the members. With 400 storeys the storeys take
    // 100 to 499 and the containments 500 to 899. With 401 storeys and 2000 members they move to
    // 12000 to 12400 and 12401 to 12801, past the last member at 11999.
    const bool own_ranges = storeys > k_part_storeys;
    const std::uint64_t storey_base = own_ranges ? 10000 + frames : 100;
    const std::uint64_t contain_base = own_ranges ? 10000 + frames + storeys : 500;

    std::vector<std::uint64_t> storey_ids;
    storey_ids.reserve(storeys);
    for (std::size_t m = 0; m < storeys; ++m) {
        const std::uint64_t pt = w.add(point({0, 0, levels[m]}));
        const std::uint64_t axis = w.add("IFCAXIS2PLACEMENT3D(" + ref(pt) + ",$,$)");
        const std::uint64_t place = w.add("IFCLOCALPLACEMENT(#14," + ref(axis) + ")");
        std::string e = "IFCBUILDINGSTOREY(" + gid(storey_base + m) + ",#5,'" +
                        ifc_escape(m < names.size() ? names[m] : level_label(p, m)) + "',$,$," + ref(place) +
                        ",$,$,.ELEMENT.,";
        real(e, levels[m]);
        e += ')';
        storey_ids.push_back(w.add(e));
    }
    // An aggregation needs at least one part, so none is written without storeys.
    if (storeys > 0) {
        std::string list;
        for (const std::uint64_t id : storey_ids) list += (list.empty() ? "" : ",") + ref(id);
        w.add("IFCRELAGGREGATES(" + gid(5) + ",#5,$,$,#16,(" + list + "))");
    }

    // One bucket exists even without storeys, because the member loop falls back to bucket 0; the
    // containment loop then writes nothing for it.
    std::vector<std::string> buckets(std::max<std::size_t>(storeys, 1));
    for (std::size_t f = 0; f < frames; ++f) {
        if (f % 1024 == 0) {
            report_count({}, f, frames);
            if (stop_requested()) return {};
        }
        const PFrame& fr = p.frames[f];
        const Vec3& a = p.joints[fr.i].pos;
        const Vec3& b = p.joints[fr.j].pos;
        const std::uint64_t pa = w.add(point(a));
        const std::uint64_t pb = w.add(point(b));
        const std::uint64_t line = w.add("IFCPOLYLINE((" + ref(pa) + "," + ref(pb) + "))");
        const std::uint64_t shape = w.add("IFCSHAPEREPRESENTATION(#9,'Axis','Curve3D',(" + ref(line) + "))");
        const std::uint64_t product = w.add("IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(shape) + "))");
        // The member's placement is the world origin and not its storey's placement, since the
        // points above are global joint coordinates. Placing it under the storey would add the
        // elevation twice.
        const std::uint64_t place = w.add("IFCLOCALPLACEMENT($,#7)");
        const Role role = frame_role(p, f);
        const char* kind = role == Role::Beam ? "IFCBEAM" : role == Role::Column ? "IFCCOLUMN" : "IFCMEMBER";
        const std::string& section = p.sections[fr.section].name;
        const bool marked = marks && f < marks->marks.size() && !marks->marks[f].empty();
        const std::string name = marked ? marks->marks[f] : "F" + std::to_string(f + 1);
        const std::string tag = marked ? "'" + ifc_escape(marks->marks[f]) + "'" : "$";
        const std::uint64_t element =
            w.add(std::string(kind) + "(" + gid(10000 + f) + ",#5,'" + ifc_escape(name + " " + section) + "','" +
                  ifc_escape(section) + "',$," + ref(place) + "," + ref(product) + "," + tag + ",$)");
        // The lower end decides the storey. A NaN at one end is passed over in favour of the other
        // end.
        double zlow = std::isnan(a.z) ? b.z : std::isnan(b.z) ? a.z : std::min(a.z, b.z);
        // The tolerance lets a level that lies above the member's end by mere rounding still count
        // as reached.
        zlow += 1e-6;
        std::size_t m = 0;
        // Searches from the top for the highest level not above the lower end, which relies on
        // ascending levels. With levels 0, 3.5 and 7, a column from 3.5 to 7 skips 7 and goes to
        // the storey at 3.5. A member below all levels stays with storey 0.
        for (std::size_t k = storeys; k-- > 0;)
            if (!(levels[k] > zlow)) {
                m = k;
                break;
            }
        std::string& bucket = buckets[m];
        if (!bucket.empty()) bucket += ',';
        bucket += ref(element);
    }
    // Written after the members, when the buckets are complete. A storey without members gets no
    // relation, as its element list may not be empty.
    for (std::size_t m = 0; m < storeys; ++m)
        if (!buckets[m].empty())
            w.add("IFCRELCONTAINEDINSPATIALSTRUCTURE(" + gid(contain_base + m) + ",#5,$,$,(" + buckets[m] + ")," +
                  ref(storey_ids[m]) + ")");

    if (stop_requested()) return {};
    std::string out =
        "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [ReferenceView]'),'2;1');\n"
        "FILE_NAME('model.ifc','',('Tavik'),(''),'Tavik','Tavik','');\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n";
    out.reserve(out.size() + w.body.size() + 32);
    out += w.body;
    out += "ENDSEC;\nEND-ISO-10303-21;\n";
    return out;
}

}  // namespace tavik
