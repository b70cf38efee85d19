#include "report/document.hpp"

#include "base/app_version.hpp"

namespace tavik {

DocInfo report_doc_info(const Project& p) {
    return {std::string("Laporan Analisa Struktur — ") + p.info.name, std::string("Tavik v") + k_version};
}

}  // namespace tavik
