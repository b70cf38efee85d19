// The model imports on large files: an IFC file of 100,000 members (about 50 MB; each member
// with its placement in a storey, a shape, an axis polyline and two points) and a SAP2000 .s2k
// text of about 20 MB. The aims: the IFC within 3 s, the .s2k within 2 s.
#include "interop/import.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tavik;

// Columns and beams of a 50 × 50 grid, 20 storeys: 50,000 columns and 50,000 beams along X.
std::string large_ifc() {
    // The header sets millimetres as the length unit. Entities #4 to #8 hold one origin placement
    // and the Z and X directions, which every member below refers to instead of repeating them.
    std::string s =
        "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [ReferenceView]'),'2;1');\n"
        "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
        "#1=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'Besar',$,$,$,$,$,#2);\n"
        "#2=IFCUNITASSIGNMENT((#3));\n#3=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n"
        "#4=IFCLOCALPLACEMENT($,#5);\n#5=IFCAXIS2PLACEMENT3D(#6,$,$);\n#6=IFCCARTESIANPOINT((0.,0.,0.));\n"
        "#7=IFCDIRECTION((0.,0.,1.));\n#8=IFCDIRECTION((1.,0.,0.));\n";
    // This sets capacity only, so that tens of megabytes of appends do not keep reallocating and
    // copying the text.
    s.reserve(52'000'000);
    std::uint64_t id = 100;
    const auto ref = [](std::uint64_t n) { return "#" + std::to_string(n); };
    int member = 0;
    for (int level = 0; level < 20; ++level)
        for (int gx = 0; gx < 50; ++gx)
            for (int gy = 0; gy < 50; ++gy)
                for (int kind = 0; kind < 2; ++kind) {
                    const std::uint64_t m = id;
                    // Each member owns a block of 12 ids, not all of them used: the first takes
                    // 100 to 111, the second starts at 112. Starting at 100 keeps clear of the
                    // shared entities, and a member that needs more than 12 ids would run into the
                    // next block.
                    id += 12;
                    const double x = gx * 6000.0, y = gy * 5000.0, z = level * 3500.0;
                    const bool column = kind == 0;
                    ++member;
                    // Adding 100000 keeps the suffix at six digits, 100001 to 200000, so the
                    // identifiers are distinct and equally long.
                    s += ref(m) + (column ? "=IFCCOLUMN('" : "=IFCBEAM('") + "2O2Fr$t4X7Zf8NOew" +
                         std::to_string(100000 + member) + "',$,'F" + std::to_string(member) +
                         (column ? " K 400x400'" : " B 300x500'") + ",$,$," + ref(m + 1) + "," + ref(m + 5) +
                         ",$,$);\n";
                    s += ref(m + 1) + "=IFCLOCALPLACEMENT(#4," + ref(m + 2) + ");\n";
                    // Directions #7 and #8 line the member's own axes up with the global ones, so
                    // the polyline below is written from the member's start point.
                    s += ref(m + 2) + "=IFCAXIS2PLACEMENT3D(" + ref(m + 3) + ",#7,#8);\n";
                    s += ref(m + 3) + "=IFCCARTESIANPOINT((" + std::to_string(x) + "," + std::to_string(y) + "," +
                         std::to_string(z) + "));\n";
                    s += ref(m + 5) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(m + 6) + "));\n";
                    s += ref(m + 6) + "=IFCSHAPEREPRESENTATION(#9,'Axis','Curve3D',(" + ref(m + 7) + "));\n";
                    s += ref(m + 7) + "=IFCPOLYLINE((" + ref(m + 8) + "," + ref(m + 9) + "));\n";
                    s += ref(m + 8) + "=IFCCARTESIANPOINT((0.,0.,0.));\n";
                    // A column rises 3500, one storey, to the next level's z. A beam runs 6000,
                    // one grid step along X, so the beam at gx = 49 starts at 294000 and ends at
                    // 300000, past the last column line.
                    s += ref(m + 9) +
                         (column ? "=IFCCARTESIANPOINT((0.,0.,3500.));\n" : "=IFCCARTESIANPOINT((6000.,0.,0.));\n");
                    s += ref(m + 10) + "=IFCRELCONTAINEDINSPATIALSTRUCTURE('3vB2YO$MX4xv5uCqZZG05x',$,$,$,(" + ref(m) +
                         "),#4);\n";
                }
    s += "ENDSEC;\nEND-ISO-10303-21;\n";
    return s;
}

// 100,000 joints on a 100 × 100 grid of 10 levels and as many frames, in millimetres.
std::string large_s2k() {
    std::string s =
        "TABLE:  \"PROGRAM CONTROL\"\n   ProgramName=SAP2000   Version=14.0.0   CurrUnits=\"KN, mm, C\"\n\n"
        "TABLE:  \"JOINT COORDINATES\"\n";
    s.reserve(21'000'000);
    // Joints are numbered from 1 with z outermost, so joint z * 10000 + x * 100 + y + 1 lies 10000
    // below the one directly above it. The frame loop relies on this order and on n ending at
    // 100,000.
    int n = 0;
    for (int z = 0; z < 10; ++z)
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y)
                s += "   Joint=" + std::to_string(++n) +
                     "   CoordSys=GLOBAL   CoordType=Cartesian   XorR=" + std::to_string(x * 6000) +
                     "   Y=" + std::to_string(y * 5000) + "   Z=" + std::to_string(z * 3500) +
                     "   SpecialJt=No   GlobalX=" + std::to_string(x * 6000) +
                     "   GlobalY=" + std::to_string(y * 5000) + "   GlobalZ=" + std::to_string(z * 3500) + "\n";
    s += "\nTABLE:  \"CONNECTIVITY - FRAME\"\n";
    for (int k = 1; k <= n; ++k) {
        // Frame 1 joins joints 1 and 10001. From 90001 on there is no level above, so that frame
        // goes to 90002, and frame 100000 turns back to 99999 to stay within the joints written.
        const int j = k + 10000 <= n ? k + 10000 : k + 1 <= n ? k + 1 : k - 1;  // columns, then beams
        s += "   Frame=" + std::to_string(k) + "   JointI=" + std::to_string(k) + "   JointJ=" + std::to_string(j) +
             "   IsCurved=No   Length=3500   CentroidX=0   CentroidY=0   CentroidZ=1750   GUID=\n";
    }
    s += "\nEND TABLE DATA\n";
    return s;
}

void BM_ImportIfc100kMembers(benchmark::State& state) {
    // The text is built before the loop, so its cost stays out of the measured time.
    const std::string text = large_ifc();
    std::size_t frames = 0;
    for (auto _ : state) {
        // The result lives inside the loop body, so freeing the model counts towards the time as
        // well. On failure the run is marked as skipped with the reader's message.
        auto p = read_ifc_model(text);
        if (!p)
            state.SkipWithError(p.error().c_str());
        else
            frames = p->frames.size();
        benchmark::DoNotOptimize(p);
    }
    state.counters["MB"] = double(text.size()) / 1e6;
    state.counters["frames"] = double(frames);
}
// A fixed count of two keeps the library from choosing its own number of repeats.
BENCHMARK(BM_ImportIfc100kMembers)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ImportS2k20MB(benchmark::State& state) {
    const std::string text = large_s2k();
    std::size_t frames = 0;
    for (auto _ : state) {
        auto p = read_text_model(text);
        if (!p)
            state.SkipWithError(p.error().c_str());
        else
            frames = p->frames.size();
        benchmark::DoNotOptimize(p);
    }
    state.counters["MB"] = double(text.size()) / 1e6;
    state.counters["frames"] = double(frames);
}
BENCHMARK(BM_ImportS2k20MB)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

// This defines main(), so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();
