// The working-drawing set in the application: the cached preview (rebuilt only when the model,
// the design results, the paper or the project information changed), the pens the sheet preview
// paints with, and the DXF and PDF exports of the set through the save dialog.
#pragma once

#include "app/app.hpp"

#include <cstdint>

namespace tavik {

// Model fingerprint, design term, paper term and a hash of the project information.
std::uint64_t drawing_fingerprint(std::uint64_t model, const DesignResults* design, const ProjectInfo& info);
// App.drawing_set current for the project, its design results and its paper.
void cached_drawing_set(App& app);
// "Gambar_Kerja_Struktur.dxf", built afresh (also without design results).
void export_drawings_dxf(App& app);
// The cached set as "Gambar_Kerja_Struktur.pdf"; without design results the F5 notice.
void export_drawings_pdf(App& app);

}  // namespace tavik
