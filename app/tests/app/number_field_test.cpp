// Numeric fields of the Define dialog and the grid editor: what a typed text does to each field,
// the red line of a refused or clamped value, and OK / Apply waiting while one is shown.
#include "app/number_field.hpp"

#include "app/app.hpp"
#include "app/window_table.hpp"

#include "fixtures/app_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tavik;
using namespace tavik::fixture;

TEST(NumberField, TypedTextsTakenClampedOrRefused) {
    const NumberRange width{0.0, 1.0e7, true}, cover{0.0, 200.0};
    struct Row {
        const char* text;
        NumberRange range;
        NumberVerdict verdict;
        std::optional<double> value;
    };
    const Row rows[] = {
        {"400", width, NumberVerdict::Taken, 400.0},
        {" 12,5 ", width, NumberVerdict::Taken, 12.5},  // a decimal comma reads as a point
        {"+7", width, NumberVerdict::Taken, 7.0},
        {"-400", width, NumberVerdict::Refused, std::nullopt},
        {"0", width, NumberVerdict::Refused, std::nullopt},  // a width must be more than 0
        {"0", cover, NumberVerdict::Taken, 0.0},             // a cover may be 0
        {"nan", width, NumberVerdict::Refused, std::nullopt},
        {"inf", width, NumberVerdict::Refused, std::nullopt},  // beyond every bound, not a size
        {"abc", width, NumberVerdict::Refused, std::nullopt},
        {"12abc", width, NumberVerdict::Refused, std::nullopt},
        {"", width, NumberVerdict::Refused, std::nullopt},
        {"1e308", width, NumberVerdict::Clamped, 1.0e7},
        {"1e999", width, NumberVerdict::Clamped, 1.0e7},
        {"250", cover, NumberVerdict::Clamped, 200.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const NumberEntry e = read_number(r.text, r.range, "mm");
        EXPECT_EQ(e.verdict, r.verdict);
        EXPECT_EQ(e.value, r.value);
        EXPECT_EQ(e.message.empty(), r.verdict == NumberVerdict::Taken);
    }
    EXPECT_EQ(read_number("-400", width, "mm").message, "Harus lebih dari 0.00 mm; nilai lama dipakai");
    EXPECT_EQ(read_number("250", cover, "mm").message, "Dibatasi ke 200.0 mm (paling besar)");
    EXPECT_EQ(read_number("x", cover, "mm").message, "Bukan angka; nilai lama dipakai");
}

// Every numeric field of both windows: each refused or clamped value shows its line and keeps
// OK / Apply from acting; a good value afterwards clears the line and lets it act.
TEST(NumberField, EveryFieldShowsItsLineAndHoldsApply) {
    const char* bad[] = {"-400", "0", "nan", "abc", "1e308", "inf"};
    struct Window {
        WindowId id;
        std::span<const NumberFieldSpec> fields;
    };
    for (const Window& w :
         {Window{WindowId::Define, define_number_fields()}, Window{WindowId::Grid, grid_number_fields()}})
        for (const NumberFieldSpec& f : w.fields)
            for (const char* text : bad) {
                const NumberEntry e = read_number(text, f.range, f.unit);
                if (e.verdict == NumberVerdict::Taken) continue;  // "0" where 0 is allowed
                SCOPED_TRACE(std::string(f.key) + " ← " + text);
                App app = app_with(two_storey());
                FieldFaults& faults = w.id == WindowId::Define ? app.win.define.faults : app.win.grid.faults;
                if (w.id == WindowId::Define)
                    app.win.define.define_page = DefinePage::Sections;
                else
                    app.win.grid.open = true;
                note_entry(faults, std::string(f.key) + ":0", e);
                ASSERT_NE(field_fault(faults, std::string(f.key) + ":0"), nullptr);
                EXPECT_EQ(*field_fault(faults, std::string(f.key) + ":0"), e.message);
                EXPECT_FALSE(apply_allowed(faults));
                WindowRequests r = prepare_window(app, w.id);
                r.define.ok = r.grid.apply = true;
                after_window(app, w.id, true, r);
                EXPECT_TRUE(window_open(app, w.id));  // nothing applied
                EXPECT_TRUE(app.doc.history.undo_stack.empty());
                // a good value clears the line; OK / Apply acts again
                const double good = f.range.above_lo || f.range.lo < 0.0 ? f.range.lo + 1.0 : f.range.lo;
                note_entry(faults, std::string(f.key) + ":0", read_number(std::to_string(good), f.range, f.unit));
                EXPECT_TRUE(apply_allowed(faults));
                after_window(app, w.id, true, r);
                EXPECT_FALSE(window_open(app, w.id));
            }
}
