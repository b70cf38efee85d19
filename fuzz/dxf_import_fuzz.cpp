// libFuzzer target: the structure wizard's DXF kind over arbitrary bytes, the first byte choosing
// the unit scale (mm, cm, m, ft, in, or 1e6). Every input must give a message, or a model whose
// joints are finite and within the plausible coordinates, whose members join two distinct joints
// apart, and whose summary counts the joints and members it holds and every segment or insert the
// reader left out, by its reason.
#include "model_invariants.hpp"
#include "project/library.hpp"
#include "wizard/dxf.hpp"
#include "wizard/wizard.hpp"

#include <cstdint>
#include <string>

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 65536) return 0;
    static constexpr double k_scales[] = {0.001, 0.01, 1.0, 0.3048, 0.0254, 1e6};
    tavik::WizardParams w = tavik::wizard_defaults_of(tavik::StructureKind::DxfImport);
    w.dxf_text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    w.dxf_scale = k_scales[data[0] % 6];
    tavik::Project p = tavik::new_project();
    const auto r = tavik::generate_from_wizard(tavik::StructureKind::DxfImport, w, p);
    if (!r) {
        require(!r.error().empty());
        return 0;
    }
    fuzz::require_sound_members(p);
    const std::string counts =
        std::to_string(p.joints.size()) + " joint, " + std::to_string(p.frames.size()) + " elemen";
    require(r->find(counts) != std::string::npos);
    const tavik::DxfReading read = tavik::read_dxf(w.dxf_text);
    const auto counted = [&](std::size_t n, const char* what) {
        if (n > 0) require(r->find("; " + std::to_string(n) + what) != std::string::npos);
    };
    counted(read.n_not_finite, " segmen dilewati (koordinat tidak berhingga");
    counted(read.n_zero_length, " segmen dilewati (panjang nol)");
    counted(read.n_too_deep, " sisipan blok tidak ditempatkan");
    return 0;
}
