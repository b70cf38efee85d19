// The bodies of the Define window and the steel profile library window (app/define_window.hpp).
#pragma once

#include "app/app.hpp"
#include "app/define_window.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavik {

// ---------------------------------------------------------------- Define dialog

// The Define window's body: the tab row, the page of `App.define_page` with its requests
// carried out after each table, and the "✔ OK" foot, whose click sets `ok`.
void show_define_dialog(App& app, bool& ok);
// The steel profile library window's body: search row, the filtered table and the note; a row's
// "+ Tambah" sets `chosen` to that profile's library index.
void steel_library_dialog(Document& doc, Windows& win, std::optional<std::size_t>& chosen);

}  // namespace tavik
