// The rows of the stored field tables (project/fields.hpp): a row's key, member, default, unit,
// range or plausibility quantity and its finding's name; the completeness check against the
// record's member count; the walk over a table; the alternatives of the stored variants by name.
#pragma once

#include "project/ranges.hpp"
#include "project/types.hpp"

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tavik {

// The shapes of a stored member that the walks over the tables tell apart.
template <class T>
inline constexpr bool is_vector = false;
template <class T>
inline constexpr bool is_vector<std::vector<T>> = true;
template <class T>
inline constexpr bool is_array = false;
template <class T, std::size_t N>
inline constexpr bool is_array<std::array<T, N>> = true;
template <class T>
inline constexpr bool is_optional = false;
template <class T>
inline constexpr bool is_optional<std::optional<T>> = true;
template <class T>
inline constexpr bool is_variant = false;
template <class... A>
inline constexpr bool is_variant<std::variant<A...>> = true;

// ---------------------------------------------------------------- ranges

// Bounds of a stored number: outside [lo, hi] (lo itself outside when lo_open) the model check
// refuses the project; 0 passes as well where it means "chosen by the program" (zero_ok).
struct FieldBounds {
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();
    bool lo_open = false;
    bool zero_ok = false;
};

// A code minimum below which the model check warns, naming the member kind and the minimum.
struct CodeMinimum {
    double min = 0.0;
    const char* member = "";  // "balok", "kolom", "pelat"
    const char* clause = "";  // "SNI 2847 Tabel 20.5.1.3.1"
};

// ---------------------------------------------------------------- rows

// One element of a fixed array of numbers, as the plausibility finding names and judges it.
struct FieldPart {
    std::string_view name;
    Quantity quantity;
};

template <class R, class T>
struct FieldRow {
    using Record = R;
    using Value = T;
    std::string_view key;
    T R::*member = nullptr;
    std::optional<T> absent;  // the value an absent key takes; none: the key is required
    std::string_view unit;
    std::optional<Quantity> quantity;   // judged by the plausibility rows of that quantity
    std::optional<FieldBounds> bounds;  // judged here; numbers and lists of numbers only
    std::optional<CodeMinimum> code_min;
    bool (*applies)(const R&) = nullptr;  // the range holds only where this is true; nullptr: always
    bool by_hand = false;                 // judged by the model check's own rule for it
    bool hashed = true;                   // false: no part of the model fingerprint
    bool tuple = false;                   // a fixed array stored as a tuple ("a tuple of size N")
    // The field's name in a plausibility finding, after the quantity's name: none, the key; or
    // chosen by the record.
    std::optional<std::string_view> shown;
    const char* (*shown_by)(const R&) = nullptr;
    std::span<const FieldPart> parts;  // the elements of a fixed array, each named and judged
    bool zero_unset = false;           // 0 stands for "none given" and is not judged

    FieldRow in(std::string_view u, FieldBounds b) const {
        FieldRow r = *this;
        r.unit = u;
        r.bounds = b;
        return r;
    }
    FieldRow as(Quantity q) const {
        FieldRow r = *this;
        r.quantity = q;
        return r;
    }
    FieldRow as(Quantity q, std::string_view name) const {
        FieldRow r = as(q);
        r.shown = name;
        return r;
    }
    FieldRow as_parts(std::span<const FieldPart> p) const {
        FieldRow r = *this;
        r.parts = p;
        return r;
    }
    FieldRow named_by(const char* (*f)(const R&)) const {
        FieldRow r = *this;
        r.shown_by = f;
        return r;
    }
    FieldRow unset_at_zero() const {
        FieldRow r = *this;
        r.zero_unset = true;
        return r;
    }
    FieldRow warn_below(CodeMinimum m) const {
        FieldRow r = *this;
        r.code_min = m;
        return r;
    }
    FieldRow when(bool (*f)(const R&)) const {
        FieldRow r = *this;
        r.applies = f;
        return r;
    }
    FieldRow hand_checked() const {
        FieldRow r = *this;
        r.by_hand = true;
        return r;
    }
    FieldRow unhashed() const {
        FieldRow r = *this;
        r.hashed = false;
        return r;
    }
    FieldRow as_tuple() const {
        FieldRow r = *this;
        r.tuple = true;
        return r;
    }
    // An index into another list, judged by the reference check.
    FieldRow index() const { return hand_checked(); }
};

template <class R, class T>
FieldRow<R, T> req(std::string_view key, T R::*m) {
    return FieldRow<R, T>{key, m, std::nullopt};
}
template <class R, class T, class D>
FieldRow<R, T> opt(std::string_view key, T R::*m, D absent) {
    return FieldRow<R, T>{key, m, T(std::move(absent))};
}

// How a record is stored: an object (also read from an array of its fields in order), an
// object only, or the pair [first, second].
enum class RecordForm : std::uint8_t { Object, ObjectOnly, Pair };

// Specialised per record: `name` ("Vec3", as the reader's texts give it), `form`, `rows()` (a
// tuple of rows in stored order) and `n_derived` (members kept out of the file: set where the
// record is made, or derived when it is read).
template <class R>
struct Fields;

// ---------------------------------------------------------------- completeness

namespace fields_detail {
struct AnyMember {
    std::size_t pos;
    template <class T>
    constexpr operator T&() const&& noexcept;
};
template <class T, std::size_t... I>
constexpr bool initialises(std::index_sequence<I...>) {
    return requires { T{AnyMember{I}...}; };
}
}  // namespace fields_detail

// The number of members of an aggregate.
template <class T, std::size_t N = 0>
constexpr std::size_t member_count() {
    if constexpr (fields_detail::initialises<T>(std::make_index_sequence<N + 1>{}))
        return member_count<T, N + 1>();
    else
        return N;
}

template <class R>
using FieldRows = std::remove_cvref_t<decltype(Fields<R>::rows())>;

// Every member of the record has a row, or is one of its derived members.
template <class R>
constexpr bool fields_complete() {
    return std::tuple_size_v<FieldRows<R>> + Fields<R>::n_derived == member_count<R>();
}

template <class R, class F>
void for_each_row(F&& f) {
    std::apply([&](const auto&... row) { (f(row), ...); }, Fields<R>::rows());
}

// ---------------------------------------------------------------- alternatives

inline constexpr std::string_view k_shape_names[] = {"Rect",    "Circle", "IShape", "Pipe",   "Box",
                                                     "Channel", "Angle",  "Tee",    "General"};
inline constexpr std::string_view k_frame_load_names[] = {"Distributed", "Point"};
inline constexpr std::string_view k_term_names[] = {"Case", "Combo", "Spectral"};
static_assert(std::size(k_shape_names) == std::variant_size_v<Shape>);
static_assert(std::size(k_frame_load_names) == std::variant_size_v<FrameLoad>);
static_assert(std::size(k_term_names) == std::variant_size_v<ComboTerm>);

template <class V>
constexpr std::span<const std::string_view> alternative_names() {
    if constexpr (std::is_same_v<V, Shape>)
        return k_shape_names;
    else if constexpr (std::is_same_v<V, FrameLoad>)
        return k_frame_load_names;
    else
        return k_term_names;
}

}  // namespace tavik
