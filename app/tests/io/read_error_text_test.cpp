/*
 * Runs a table of reader error messages through read_error_text in both languages, expecting the
 * exact Indonesian wording for Lang::Id and the untouched input for Lang::En.
 */
#include "io/read_error_text.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tavik;

// The reader's English reasons in Indonesian words, the quoted values, keys and places kept.
TEST(ReadErrorText, ReasonsInTheScreensLanguage) {
    // Each row pairs a full input message with its full expected Indonesian text, so spacing,
    // backquotes and punctuation count too. Prefixes must survive: in the frames[2].i row both the
    // Indonesian lead-in and the field path stay, and only the reason after them changes. Word
    // order may shift, as when "missing field `info`" gains a colon before the key. A message
    // already in Indonesian, with no English reason in it, must come back unchanged. Singular and
    // plural nouns share one translation, so "(1 slab type)" and "(18 joints)" become "(1 tipe
    // pelat)" and "(18 joint)".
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
        // the field path the record reader names
        {"Isi berkas tidak dapat dibaca: frames[2].i: invalid type: floating point `1.5`, expected usize",
         "Isi berkas tidak dapat dibaca: frames[2].i: jenis nilai salah: bilangan pecahan `1.5`, seharusnya "
         "bilangan bulat tak bertanda (usize)"},
        // the reference check, with and without the count of its list
        {"Isi berkas tidak dapat dibaca: frames[3].j: joint 18 does not exist (18 joints)",
         "Isi berkas tidak dapat dibaca: frames[3].j: joint 18 tidak ada (18 joint)"},
        {"areas[0].slab: slab type 3 does not exist (1 slab type)",
         "areas[0].slab: tipe pelat 3 tidak ada (1 tipe pelat)"},
        {"frames[0].section: section 99 does not exist", "frames[0].section: penampang 99 tidak ada"},
        {"cases[2].frame_loads: frame 20 does not exist (20 frames)",
         "cases[2].frame_loads: batang 20 tidak ada (20 batang)"},
        {"joints[5].foundation: foundation 0 does not exist (0 foundations)",
         "joints[5].foundation: fondasi 0 tidak ada (0 fondasi)"},
    };
    for (const auto& [en, id] : cases) {
        // All rows share the two expectations below, so the trace adds the English input to a
        // failure to show which row broke.
        SCOPED_TRACE(en);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
        EXPECT_EQ(read_error_text(en, Lang::Id), id);
        EXPECT_EQ(read_error_text(en, Lang::En), en);  // the reader's own words on an English screen
    }
}
