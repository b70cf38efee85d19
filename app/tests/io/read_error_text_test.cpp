#include "io/read_error_text.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tavik;

// The reader's English reasons in Indonesian words, the quoted values, keys and places kept.
TEST(ReadErrorText, ReasonsInTheScreensLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"Bukan berkas proyek Tavik yang sah: EOF while parsing a value at line 1 column 0",
         "Bukan berkas proyek Tavik yang sah: berkas berakhir di tengah sebuah nilai pada baris 1 kolom 0"},
        {"number out of range at line 1 column 85", "angka di luar rentang pada baris 1 kolom 85"},
        {"Isi berkas tidak dapat dibaca: missing field `info`",
         "Isi berkas tidak dapat dibaca: kunci tidak ada: `info`"},
        {"invalid type: floating point `1.5`, expected usize",
         "jenis nilai salah: bilangan pecahan `1.5`, seharusnya bilangan bulat tak bertanda (usize)"},
        {"invalid type: sequence, expected struct PJoint", "jenis nilai salah: daftar, seharusnya objek PJoint"},
        {"invalid type: string \"x\", expected f64", "jenis nilai salah: teks \"x\", seharusnya angka (f64)"},
        {"invalid length 5, expected an array of length 6", "panjang tidak sah 5, seharusnya daftar sepanjang 6"},
        {"duplicate key `version` at line 3 column 1", "kunci ganda `version` pada baris 3 kolom 1"},
        {"unknown variant `Kabel`, expected `Beam` or `Column`",
         "varian tidak dikenal: `Kabel`, seharusnya `Beam` atau `Column`"},
        {"Berkas dibuat oleh Tavik yang lebih baru", "Berkas dibuat oleh Tavik yang lebih baru"},
    };
    for (const auto& [en, id] : cases) {
        SCOPED_TRACE(en);
        EXPECT_EQ(read_error_text(en, Lang::Id), id);
        EXPECT_EQ(read_error_text(en, Lang::En), en);  // the reader's own words on an English screen
    }
}
