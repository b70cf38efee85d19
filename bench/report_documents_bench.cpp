// The report documents of a long report: about 200 A4 pages of headings, paragraphs and tables
// of 60 rows × 8 columns, with 60 charts of 900 × 520. The whole PDF, its charts drawn as
// vectors (bound 3 s), and the DOCX, each chart rasterised once (bound 4 s); and their parts:
// rasterising the 60 charts at scale 2, the text measure and wrap the PDF layout runs over
// every text, and the PDF with the charts as ready pictures (layout and emitting, no
// rasterising). The counter bound_ms holds each bound.
#include "document/pdf_fonts.hpp"
#include "document/svg_raster.hpp"
#include "report/docx_report.hpp"
#include "report/pdf_report.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

using namespace tavik;

constexpr int k_sections = 120, k_charts = 60, k_rows = 60, k_cols = 8;

// A line chart of 900 × 520 with axes, a grid, labels and two series.
std::string chart_svg(int n) {
    std::string s =
        "<svg xmlns='http://www.w3.org/2000/svg' width='900' height='520' viewBox='0 0 900 520'>"
        "<rect width='900' height='520' fill='#fff'/>";
    for (int k = 0; k <= 10; ++k) {
        const std::string x = std::to_string(60 + 78 * k), y = std::to_string(40 + 44 * k);
        s += "<line x1='" + x + "' y1='40' x2='" + x + "' y2='480' stroke='#ddd'/>";
        s += "<line x1='60' y1='" + y + "' x2='840' y2='" + y + "' stroke='#ddd'/>";
        s += "<text x='" + x + "' y='500' font-family='Arial' font-size='12' text-anchor='middle'>" +
             std::to_string(k * 10) + "</text>";
    }
    for (int series = 0; series < 2; ++series) {
        std::string pts;
        for (int k = 0; k <= 40; ++k)
            pts +=
                std::to_string(60 + 19.5 * k) + "," + std::to_string(260 + 180 * std::sin(0.2 * k + n + series)) + " ";
        s += "<polyline points='" + pts + "' fill='none' stroke='" + (series ? "#c33" : "#1d4e89") +
             "' stroke-width='2'/>";
    }
    return s + "<text x='450' y='24' font-family='Arial' font-size='16' text-anchor='middle'>Gambar " +
           std::to_string(n + 1) + " — simpangan antar lantai</text></svg>";
}

std::vector<DocBlock> long_report(bool charts_as_pictures) {
    std::vector<DocBlock> v;
    int chart = 0;
    for (int s = 0; s < k_sections; ++s) {
        DocBlock h;
        h.kind = DocBlockKind::Heading;
        h.level = s % 5 == 0 ? 2 : 3;
        h.text = std::to_string(s / 5 + 1) + "." + std::to_string(s % 5 + 1) + " Hasil pemeriksaan elemen";
        v.push_back(h);
        DocBlock p;
        p.kind = DocBlockKind::Paragraph;
        for (int k = 0; k < 6; ++k)
            p.runs.push_back({"Elemen diperiksa terhadap kombinasi beban terfaktor menurut SNI 2847:2019 pasal 22; ",
                              k == 2, false});
        v.push_back(p);
        DocBlock t;
        t.kind = DocBlockKind::Table;
        t.header = {"Elemen", "Penampang", "Mu (kNm)", "φMn (kNm)", "Vu (kN)", "φVn (kN)", "Rasio", "Status"};
        for (int r = 0; r < k_rows; ++r)
            t.rows.push_back({"B" + std::to_string(r + 1), "B 300x600", std::to_string(120.5 + r),
                              std::to_string(210.25 + r), std::to_string(85.0 + r), std::to_string(160.0 + r),
                              "0." + std::to_string(400 + r), "OK"});
        v.push_back(t);
        if (chart < k_charts && s % 5 != 4) {
            DocBlock c;
            if (charts_as_pictures) {
                c.kind = DocBlockKind::Picture;
                c.png = rasterize_svg(chart_svg(chart), 2.0f)->png;
            } else {
                c.kind = DocBlockKind::Chart;
                c.text = chart_svg(chart);
            }
            v.push_back(c);
            ++chart;
        }
    }
    return v;
}

const DocInfo k_info{"Laporan Analisa Struktur — Gedung uji", "Tavik v1.5.0"};

std::size_t pages_of(const std::string& pdf) {
    std::size_t n = 0;  // "/Type /Page" objects, not the "/Type /Pages" tree
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        n += at + 11 < pdf.size() && pdf[at + 11] != 's';
    return n;
}

void BM_WriteReportPdf(benchmark::State& state) {
    const std::vector<DocBlock> blocks = long_report(false);
    std::size_t bytes = 0, pages = 0;
    for (auto _ : state) {
        const auto pdf = write_report_pdf(blocks, k_info);
        bytes = pdf->size();
        pages = pages_of(*pdf);
    }
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["pages"] = double(pages);
    state.counters["bound_ms"] = 3000.0;
}
BENCHMARK(BM_WriteReportPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WriteReportDocx(benchmark::State& state) {
    const std::vector<DocBlock> blocks = long_report(false);
    std::size_t bytes = 0;
    for (auto _ : state) bytes = write_report_docx(blocks, k_info)->size();
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["bound_ms"] = 4000.0;
}
BENCHMARK(BM_WriteReportDocx)->Unit(benchmark::kMillisecond)->Iterations(1);

// The rasterising share: the 60 charts at scale 2.
void BM_RasterizeCharts(benchmark::State& state) {
    std::vector<std::string> svgs;
    for (int k = 0; k < k_charts; ++k) svgs.push_back(chart_svg(k));
    for (auto _ : state)
        for (const std::string& s : svgs) benchmark::DoNotOptimize(rasterize_svg(s, 2.0f));
}
BENCHMARK(BM_RasterizeCharts)->Unit(benchmark::kMillisecond)->Iterations(1);

// The layout's text work: every paragraph, heading and cell measured and wrapped once, as the
// PDF layout does (cells at 7.6 pt into columns of about 60 pt).
void BM_PdfLayoutText(benchmark::State& state) {
    const std::vector<DocBlock> blocks = long_report(false);
    for (auto _ : state) {
        const PdfFonts fonts = load_pdf_fonts();
        std::size_t lines = 0;
        for (const DocBlock& b : blocks) {
            for (const DocRun& r : b.runs) lines += wrap_text(fonts, r.text, 10.0, 495.28).size();
            lines += wrap_text(fonts, b.text, 14.0, 495.28).size();
            for (const auto& row : b.rows)
                for (const std::string& c : row)
                    lines += wrap_text(fonts, c, 7.6, 56.0).size() + (text_width(fonts, c, 7.6) > 0);
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_PdfLayoutText)->Unit(benchmark::kMillisecond)->Iterations(3);

// Layout and emitting: the same report with the charts already pictures.
void BM_WriteReportPdfNoRaster(benchmark::State& state) {
    const std::vector<DocBlock> blocks = long_report(true);
    for (auto _ : state) benchmark::DoNotOptimize(write_report_pdf(blocks, k_info));
}
BENCHMARK(BM_WriteReportPdfNoRaster)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
