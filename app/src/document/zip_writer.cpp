#include "document/zip_writer.hpp"

#include <zip.h>

#include <list>

namespace tavik {

struct ZipArchiveImpl {
    zip_source_t* buffer = nullptr;  // the archive's own bytes
    zip_t* zip = nullptr;
    std::list<std::string> entries;  // kept until the archive is written

    ~ZipArchiveImpl() {
        if (zip) zip_discard(zip);
        if (buffer) zip_source_free(buffer);
    }
};

ZipArchive::ZipArchive() = default;
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

namespace {

std::string error_text(zip_error_t* e) {
    std::string s = zip_error_strerror(e);
    zip_error_fini(e);
    return s;
}

constexpr zip_uint16_t k_dos_time = 0;                        // 00:00:00
constexpr zip_uint16_t k_dos_date = (0 << 9) | (1 << 5) | 1;  // 1980-01-01

}  // namespace

fea::Result<ZipArchive> open_zip() {
    ZipArchive z;
    z.impl = std::make_unique<ZipArchiveImpl>();
    zip_error_t e;
    zip_error_init(&e);
    z.impl->buffer = zip_source_buffer_create(nullptr, 0, 0, &e);
    if (!z.impl->buffer) return fea::fail(error_text(&e));
    z.impl->zip = zip_open_from_source(z.impl->buffer, ZIP_TRUNCATE, &e);
    if (!z.impl->zip) return fea::fail(error_text(&e));
    zip_source_keep(z.impl->buffer);  // read back after the archive is closed
    zip_error_fini(&e);
    return z;
}

fea::Status<> zip_add(ZipArchive& z, std::string_view name, std::string bytes) {
    ZipArchiveImpl& a = *z.impl;
    const std::string& kept = a.entries.emplace_back(std::move(bytes));
    zip_source_t* src = zip_source_buffer(a.zip, kept.data(), kept.size(), 0);
    if (!src) return fea::fail(std::string(zip_strerror(a.zip)));
    const zip_int64_t index = zip_file_add(a.zip, std::string(name).c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src);
        return fea::fail(std::string(zip_strerror(a.zip)));
    }
    if (zip_set_file_compression(a.zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0 ||
        zip_file_set_dostime(a.zip, zip_uint64_t(index), k_dos_time, k_dos_date, 0) != 0)
        return fea::fail(std::string(zip_strerror(a.zip)));
    return fea::ok_status();
}

fea::Result<std::string> finish_zip(ZipArchive& z) {
    ZipArchiveImpl& a = *z.impl;
    if (zip_close(a.zip) != 0) {
        const std::string e = zip_strerror(a.zip);
        return fea::fail(e);  // the destructor discards the archive
    }
    a.zip = nullptr;
    std::string out;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(a.buffer, &st) != 0 || zip_source_open(a.buffer) != 0)
        return fea::fail(std::string(zip_error_strerror(zip_source_error(a.buffer))));
    out.resize(st.size);
    const zip_int64_t n = zip_source_read(a.buffer, out.data(), st.size);
    zip_source_close(a.buffer);
    if (n < 0 || zip_uint64_t(n) != st.size) return fea::fail(std::string("zip: short read"));
    return out;
}

}  // namespace tavik
