/*
 * Pins CSV quoting: fields come out wrapped in quotes, even empty ones, with inner quotes doubled,
 * commas and line breaks kept.
 */
#include "interop/export.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace tavik;

TEST(Export, CsvFieldQuoting) {
    const std::pair<const char*, const char*> rows[] = {
        {"K40", "\"K40\""}, {"", "\"\""}, {"a\"b\"", "\"a\"\"b\"\"\""}, {"a,b\nc", "\"a,b\nc\""}};
    for (const auto& [in, out] : rows) {
        SCOPED_TRACE(in);
        EXPECT_EQ(csv_quoted(in), out);
    }
}
