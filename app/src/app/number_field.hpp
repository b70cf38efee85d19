// Numeric fields of the dialogs without the toolkit: the bounds of each field, what a typed
// text does to it (taken, clamped to a bound, or refused with the old value kept), and the
// faults a window holds while any of its fields shows a refused or clamped value. A window's
// Apply (or OK) is enabled only while it holds no fault.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavik {

// The values a field accepts, in the unit it shows. `above_lo`: the lower bound itself is
// refused too (a width must be more than 0).
struct NumberRange {
    double lo = 0.0;
    double hi = 0.0;
    bool above_lo = false;
};

// A field of a dialog: its key, its label, its bounds in the stored unit and the unit it is shown
// in (a field showing kPa as MPa scales the bounds by its factor).
struct NumberFieldSpec {
    const char* key;
    const char* label_id;
    const char* label_en;
    NumberRange range;
    const char* unit = "";
};

enum class NumberVerdict : unsigned char { Taken, Clamped, Refused };

struct NumberEntry {
    NumberVerdict verdict = NumberVerdict::Taken;
    std::optional<double> value;  // the value the field now holds; none: the old value stays
    std::string message;          // the red line beside the field; empty when taken
};

// A typed text: a finite number inside the range is taken; one beyond the upper bound is
// clamped to it; below the lower bound, not a number, "nan" or an infinity is refused.
NumberEntry read_number(std::string_view text, const NumberRange& range, const char* unit = "");

// The faults of one window's fields by field key: the message shown beside each.
struct FieldFaults {
    std::map<std::string, std::string> messages;
};
// Records the entry of field `key`: a taken value clears its fault.
void note_entry(FieldFaults& faults, const std::string& key, const NumberEntry& entry);
// The red line of a field, if any.
const std::string* field_fault(const FieldFaults& faults, const std::string& key);
bool apply_allowed(const FieldFaults& faults);

// The numeric fields of the Define dialog (section, rebar, slab and material fields) and of the
// grid editor (coordinates, spacings, storey heights, line counts).
std::span<const NumberFieldSpec> define_number_fields();
std::span<const NumberFieldSpec> grid_number_fields();
const NumberFieldSpec& number_field(std::span<const NumberFieldSpec> fields, std::string_view key);

}  // namespace tavik
