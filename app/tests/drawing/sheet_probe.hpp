// Reading one sheet writer's output: a build started for a project and its design records, the
// writer run on it alone, and the entities it added picked by kind and layer.
#pragma once

#include "drawing/drawings.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tavik::fixture {

struct SheetRun {
    explicit SheetRun(const Project& p, const DesignResults* d, void (*writer)(DrawingBuild&))
        : b(start_drawing_build(DrawingInput{p, nullptr, d, {}})) {
        writer(b);
    }
    DrawingBuild b;

    template <class T>
    std::vector<const T*> all(std::string_view layer) const {
        std::vector<const T*> out;
        for (const CadEntity& e : b.doc.entities)
            if (const T* t = std::get_if<T>(&e.entity); t && e.layer == layer) out.push_back(t);
        return out;
    }
    std::vector<std::string> texts(std::string_view layer) const {
        std::vector<std::string> out;
        for (const ent::Text* t : all<ent::Text>(layer)) out.push_back(t->text);
        return out;
    }
    bool has_text(std::string_view layer, std::string_view text) const {
        const auto t = texts(layer);
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    const ent::Text* text_starting(std::string_view layer, std::string_view start) const {
        for (const ent::Text* t : all<ent::Text>(layer))
            if (t->text.starts_with(start)) return t;
        return nullptr;
    }
    std::vector<const ent::Dimension*> dimensions() const { return all<ent::Dimension>("S-DIM"); }
    double scale() const { return b.doc.sheets.at(0).scale; }
    double x0() const { return b.doc.sheets.at(0).x; }
};

}  // namespace tavik::fixture
