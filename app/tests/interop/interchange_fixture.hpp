// Shared by the interchange tests: joints added by position, the wizard models they export, and
// the real readers of the written files (web-ifc under node, openpyxl and ezdxf under the system
// python).
#pragma once

#include "interop/export.hpp"
#include "project/library.hpp"
#include "wizard/wizard.hpp"

#include "fixtures/doc_readers.hpp"

#include <gtest/gtest.h>

#include <string>
#include "test_data_dir.hpp"

namespace tavik::test {

inline PJoint joint_at(double x, double y, double z) {
    PJoint j;
    j.pos = {x, y, z};
    return j;
}

// A free joint at (x, y, z) appended to the project; its index.
inline std::size_t add_joint(Project& p, double x, double y, double z) {
    p.joints.push_back(joint_at(x, y, z));
    return p.joints.size() - 1;
}

inline Project wizard_model(StructureKind kind, const WizardParams& w) {
    Project p = new_project();
    const auto r = generate_from_wizard(kind, w, p);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return p;
}

inline Project single_beam() {
    return wizard_model(StructureKind::SingleBeam, wizard_defaults_of(StructureKind::SingleBeam));
}

// Three storeys of 2 × 2 bays of 6 m, storeys 4, 3.6 and 3.6 m, the default sizes kept, tie beams.
inline Project three_storey_building() {
    WizardParams w = wizard_defaults_of(StructureKind::ConcreteBuilding);
    w.spans_x = w.spans_y = "6; 6";
    w.storey_heights = "4; 3,6; 3,6";
    w.auto_sizes = w.refine_sizes = w.refine_now = false;
    w.tie_beams = true;
    return wizard_model(StructureKind::ConcreteBuilding, w);
}

inline Project sample_building() {
    Project p = wizard_model(StructureKind::ConcreteBuilding, wizard_defaults_of(StructureKind::ConcreteBuilding));
    p.info.name = k_sample_name;
    return p;
}

inline const std::string k_web_ifc_dir = std::string(TAVIK_TEST_DATA) + "/interop/web-ifc";

inline bool have_web_ifc() {
    return have("/usr/bin/node") && std::filesystem::exists(k_web_ifc_dir + "/node_modules/web-ifc/package.json");
}

// web-ifc's view of an IFC file as one JSON line (see check_ifc.js), or "" when it failed.
inline std::string web_ifc_read(const Scratch& s, const std::string& ifc) {
    const Command c =
        run("/usr/bin/node " + k_web_ifc_dir + "/check_ifc.js " + s.file("model.ifc", ifc) + " 2>/dev/null");
    const auto at = c.out.find("RESULT ");
    if (c.status != 0 || at == std::string::npos) return "";
    return c.out.substr(at + 7, c.out.find('\n', at) - at - 7);
}

}  // namespace tavik::test

#define TAVIK_NEED_WEB_IFC()                                                                                    \
    do {                                                                                                        \
        if (!::tavik::test::have_web_ifc())                                                                     \
            GTEST_SKIP()                                                                                        \
                << "web-ifc is not installed (scripts/install-deps runs npm ci in tests/data/interop/web-ifc)"; \
    } while (0)
