// The ZIP archive writer on libzip, building the archive in memory: entries deflated in the
// order they are added, each with one fixed modification time (1980-01-01 00:00), so the same
// entries give the same bytes. Each step can fail with libzip's error text.
#pragma once

#include "result.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace tavik {

struct ZipArchiveImpl;
struct ZipArchive {
    std::unique_ptr<ZipArchiveImpl> impl;
    ZipArchive();
    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;
    ~ZipArchive();
};

fea::Result<ZipArchive> open_zip();
// Adds the entry; the archive keeps its own copy of the bytes.
fea::Status<> zip_add(ZipArchive& zip, std::string_view name, std::string bytes);
// The archive's bytes; the archive is closed either way.
fea::Result<std::string> finish_zip(ZipArchive& zip);

}  // namespace tavik
