/*
 * Builds a written report's title block from the cleaned project name and the app version.
 */
#include "report/document.hpp"

#include "base/app_version.hpp"
#include "base/text.hpp"

namespace tavik {

DocInfo report_doc_info(const Project& p) {
    return {std::string("Laporan Analisa Struktur — ") + clean_control_chars(p.info.name),
            std::string("Tavik v") + k_version};
}

}  // namespace tavik
