// Reading one sheet of a built drawing set's preview: the sheet by its title, and its lines,
// fills, circles and texts on a layer.
#pragma once

#include "base/drawing_set.hpp"
#include "drawing/drawings.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik::fixture {

inline DrawingSet preview_of(const Project& p, const DesignResults* d = nullptr) {
    return build_drawing_set(DrawingInput{p, nullptr, d, {}}, DrawingOutput::PreviewOnly).preview;
}

// The sheets whose title (after "S-nn ") starts with `start`.
inline std::vector<std::size_t> sheets_titled(const DrawingSet& s, std::string_view start) {
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < s.sheets.size(); ++k) {
        const std::string& t = s.sheets[k].title;
        const auto cut = t.find(' ');
        if (cut != std::string::npos && std::string_view(t).substr(cut + 1).starts_with(start)) out.push_back(k);
    }
    return out;
}

// The primitives of one kind on a layer of a sheet, in drawing order; any layer when it is empty.
inline std::vector<const Prim*> prims_of(const DrawingSet& s, std::size_t sheet, std::string_view layer,
                                         PrimKind kind) {
    std::vector<const Prim*> out;
    for (std::size_t i : s.sheet_prims.at(sheet)) {
        const Prim& q = s.prims[i];
        if (q.kind == kind && (layer.empty() || s.layers[q.layer] == layer)) out.push_back(&q);
    }
    return out;
}

inline std::vector<std::string> texts_of(const DrawingSet& s, std::size_t sheet, std::string_view layer = "") {
    std::vector<std::string> out;
    for (const Prim* q : prims_of(s, sheet, layer, PrimKind::Text)) out.push_back(q->text);
    return out;
}

inline const Prim* text_at(const DrawingSet& s, std::size_t sheet, std::string_view text) {
    for (const Prim* q : prims_of(s, sheet, "", PrimKind::Text))
        if (q->text == text) return q;
    return nullptr;
}

inline const Prim* text_from(const DrawingSet& s, std::size_t sheet, std::string_view start) {
    for (const Prim* q : prims_of(s, sheet, "", PrimKind::Text))
        if (q->text.starts_with(start)) return q;
    return nullptr;
}

}  // namespace tavik::fixture
