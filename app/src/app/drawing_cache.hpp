// The working-drawing set in the application: the cached preview (rebuilt only when the model,
// the design results, the paper or the project information changed), the pens the sheet preview
// paints with, and the DXF and PDF exports of the set through the save dialog.
#pragma once

#include "app/app.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tavik {

// Model fingerprint, design term, paper term and a hash of the project information.
std::uint64_t drawing_fingerprint(std::uint64_t model, const DesignResults* design, const ProjectInfo& info);
// Where the shown drawing set is against the project, its design results and its paper.
enum class DrawingSetState : std::uint8_t {
    Current,    // App.drawing_set is the project's
    Building,   // a job builds it (or waits for the running job to end); the old set is not shown
    Cancelled,  // its job was cancelled: built again once the project moves or a sheet is picked
};
// App.drawing_set current: when stale, built on the worker by a job whose result replaces it only
// while the fingerprint it was built for is still the project's (at once without jobs beside the window).
DrawingSetState cached_drawing_set(App& app);
// The sheet area's text while the set is not current; none when it is.
std::optional<std::string> drawing_set_wait_text(DrawingSetState state);
// "Gambar_Kerja_Struktur.dxf", built afresh (also without design results).
void export_drawings_dxf(App& app);
// The cached set as "Gambar_Kerja_Struktur.pdf"; without design results the F5 notice.
void export_drawings_pdf(App& app);

}  // namespace tavik
