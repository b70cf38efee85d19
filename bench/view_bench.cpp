// The pane painter's stages into the recording painter, and the pane's pointer handling, on
// generated buildings of about 1k and 10k members in one 1500 × 800 pane; the solid view's
// faces and their depth-buffer raster at one and two pixels per point.
#include "view/scene.hpp"
#include "view/solids.hpp"
#include "view/tools.hpp"
#include "view/zbuf.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace tavik;

// Columns on an n × n grid of 5 m bays with beams both ways at every 3.5 m floor, storeys
// added until the member count is reached.
Project building(std::size_t members) {
    Project p;
    const std::size_t n = members >= 5000 ? 14 : 6;
    const std::size_t per_storey = n * n + 2 * n * (n - 1);
    const std::size_t storeys = std::max<std::size_t>(1, members / per_storey);
    for (std::size_t k = 0; k <= storeys; ++k)
        for (std::size_t ix = 0; ix < n; ++ix)
            for (std::size_t iy = 0; iy < n; ++iy) {
                PJoint j;
                j.pos = {5.0 * double(ix), 5.0 * double(iy), 3.5 * double(k)};
                p.joints.push_back(j);
            }
    auto at = [n](std::size_t k, std::size_t ix, std::size_t iy) { return (k * n + ix) * n + iy; };
    auto add = [&p](std::size_t i, std::size_t j) {
        PFrame f;
        f.i = i;
        f.j = j;
        p.frames.push_back(f);
    };
    for (std::size_t k = 1; k <= storeys; ++k)
        for (std::size_t ix = 0; ix < n; ++ix)
            for (std::size_t iy = 0; iy < n; ++iy) {
                add(at(k - 1, ix, iy), at(k, ix, iy));
                if (ix + 1 < n) add(at(k, ix, iy), at(k, ix + 1, iy));
                if (iy + 1 < n) add(at(k, ix, iy), at(k, ix, iy + 1));
            }
    FrameSection s;
    s.name = "K40x40";
    p.sections.push_back(s);
    return p;
}

void BM_PaintPane(benchmark::State& state) {
    const Project p = building(std::size_t(state.range(0)));
    Selection sel;
    for (std::size_t f = 0; f < p.frames.size(); f += 7) sel.frames.insert(f);
    MembershipSets sets;
    View view;
    PaneScene scene;
    paint::Painter out;
    const ScreenRect canvas{0, 0, 1500, 800};
    for (auto _ : state) {
        build_membership(p, sel, sets);
        out.prims.clear();
        const ModelViewInput in{
            p, sets, PickHit{PickKind::Frame, 3, 0.5}, DisplayFlags{}, true, ColorMode::Default, false, {}, false};
        paint_model_view(view, in, canvas, out, scene);
        benchmark::DoNotOptimize(out.prims.data());
    }
    state.counters["members"] = double(p.frames.size());
    state.counters["prims"] = double(out.prims.size());
}
BENCHMARK(BM_PaintPane)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Painting, then the hover pick, the click and a crossing box: what one frame of one pane costs.
void BM_PaneFrameWithTools(benchmark::State& state) {
    const Project p = building(std::size_t(state.range(0)));
    Selection sel;
    MembershipSets sets;
    View view;
    PaneScene scene;
    paint::Painter out;
    PickHit hover;
    std::optional<Vec3> pointer;
    std::optional<paint::Pt> drag;
    const ScreenRect canvas{0, 0, 1500, 800};
    PointerInput in;
    in.hovered = true;
    in.pointer = in.interact = paint::Pt{700, 400};
    in.primary_click = true;
    for (auto _ : state) {
        build_membership(p, sel, sets);
        out.prims.clear();
        const ModelViewInput mv{p, sets, hover, DisplayFlags{}, true, ColorMode::Default, false, {}, false};
        paint_model_view(view, mv, canvas, out, scene);
        ToolContext cx{p, sets, Tool::Select};
        handle_view_tools(ToolState{view, sel, hover, pointer, drag}, cx, in, scene, out);
        apply_box(sel, selection_box({900, 200}, {500, 600}), pick_inputs(scene), p, sets, false);
        benchmark::DoNotOptimize(sel.frames.size());
    }
    state.counters["members"] = double(p.frames.size());
}
BENCHMARK(BM_PaneFrameWithTools)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The depth buffer alone: the fitted 3D pane's faces of the building, rasterised with
// outlines. Args: members, pixels per point × 10.
void BM_RasterizeFaces(benchmark::State& state) {
    const Project p = building(std::size_t(state.range(0)));
    MembershipSets sets;
    build_membership(p, Selection{}, sets);
    View view;
    PaneScene scene;
    paint::Painter out;
    DisplayFlags flags;
    flags.solid_view = true;
    const ModelViewInput mv{p, sets, PickHit{}, flags, true, ColorMode::Default, false, {}, false};
    paint_model_view(view, mv, ScreenRect{0, 0, 1500, 800}, out, scene);  // fits, collects the faces
    const float ppp = float(state.range(1)) / 10.0f;
    SolidImage img;  // kept between frames, as the pane keeps them
    RasterScratch scratch;
    // one raster before timing: the first touch of fresh buffer pages would otherwise be timed
    // too, and it dominates when a run has only a few iterations
    rasterize_faces_into(scene.camera, scene.faces, ppp, true, img, scratch);
    for (auto _ : state) {
        rasterize_faces_into(scene.camera, scene.faces, ppp, true, img, scratch);
        benchmark::DoNotOptimize(img.rgba.data());
    }
    state.counters["faces"] = double(scene.faces.size());
    state.counters["pixels"] = double(raster_extent(raster_scale(ppp), 1500) * raster_extent(raster_scale(ppp), 800));
}
BENCHMARK(BM_RasterizeFaces)
    ->Args({1000, 10})
    ->Args({1000, 20})
    ->Args({10000, 10})
    ->Args({10000, 20})
    ->Unit(benchmark::kMillisecond);

// One solid-view frame of a pane: the painter with member boxes, setbacks and supports, and
// the raster into the reserved slot.
void BM_PaintSolidPane(benchmark::State& state) {
    const Project p = building(std::size_t(state.range(0)));
    MembershipSets sets;
    build_membership(p, Selection{}, sets);
    View view;
    PaneScene scene;
    paint::Painter out;
    DisplayFlags flags;
    flags.solid_view = true;
    for (auto _ : state) {
        out.prims.clear();
        ModelViewInput mv{p, sets, PickHit{}, flags, true, ColorMode::Section, false, {}, false};
        mv.pixels_per_point = 1.0f;
        paint_model_view(view, mv, ScreenRect{0, 0, 1500, 800}, out, scene);
        benchmark::DoNotOptimize(scene.solid_image.rgba.data());
    }
    state.counters["faces"] = double(scene.faces.size());
}
BENCHMARK(BM_PaintSolidPane)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
