// The texts, polylines and circles of a written DXF as ezdxf reads them, with their layers and
// positions (a left-aligned text at its insertion point, any other at its alignment point).
#pragma once

#include "ezdxf_reader.hpp"

#include <sstream>
#include <string>
#include <vector>

namespace tavik::fixture {

struct DxfItem {
    std::string kind;  // "TEXT", "LWPOLYLINE", "CIRCLE"
    std::string layer;
    std::vector<double> v;  // text x, y, height, rotation; polyline x, y pairs; circle x, y, r
    std::string text;
};

struct DxfRead {
    std::map<std::string, std::string> out;  // errors, fixes, …
    std::vector<DxfItem> items;
    std::vector<const DxfItem*> of(std::string_view kind, std::string_view layer = "") const {
        std::vector<const DxfItem*> r;
        for (const DxfItem& i : items)
            if (i.kind == kind && (layer.empty() || i.layer == layer)) r.push_back(&i);
        return r;
    }
    std::vector<const DxfItem*> texts(std::string_view text) const {
        std::vector<const DxfItem*> r;
        for (const DxfItem* i : of("TEXT"))
            if (i->text == text) r.push_back(i);
        return r;
    }
};

inline DxfRead read_dxf_items(EzdxfReader& reader, const std::string& dxf) {
    const std::string snippet =
        "for e in doc.modelspace():\n"
        "    t = e.dxftype()\n"
        "    if t == 'TEXT':\n"
        "        p = e.dxf.insert if e.dxf.halign == 0 and e.dxf.valign == 0 else e.dxf.align_point\n"
        "        v = [p[0], p[1], e.dxf.height, e.dxf.rotation]; s = e.dxf.text\n"
        "    elif t == 'LWPOLYLINE':\n"
        "        v = [c for q in e.get_points('xy') for c in q]; s = ''\n"
        "    elif t == 'CIRCLE':\n"
        "        v = [e.dxf.center[0], e.dxf.center[1], e.dxf.radius]; s = ''\n"
        "    else: continue\n"
        "    print('item', '\\t'.join([t, e.dxf.layer, ','.join(repr(float(c)) for c in v), s]))\n";
    DxfRead r;
    r.out = reader.read(dxf, snippet);
    std::string all = r.out["item"];
    for (std::size_t at = 0; at < all.size();) {
        std::size_t end = all.find(" | ", at);
        if (end == std::string::npos) end = all.size();
        std::istringstream line(all.substr(at, end - at));
        DxfItem item;
        std::string nums;
        std::getline(line, item.kind, '\t');
        std::getline(line, item.layer, '\t');
        std::getline(line, nums, '\t');
        std::getline(line, item.text);
        std::istringstream ns(nums);
        for (std::string n; std::getline(ns, n, ',');) item.v.push_back(std::stod(n));
        r.items.push_back(std::move(item));
        at = end + 3;
    }
    return r;
}

}  // namespace tavik::fixture
