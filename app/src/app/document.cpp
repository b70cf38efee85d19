/*
 * Keeps a Document's undo history, change counters and derived lists in step with its project, and
 * ties the project to a file on disk. Checkpoint, undo and redo move project_revision, and the
 * frame, grid and level lists are worked out again at their first use after that. A file's size
 * and modification time form a stamp, stored with the path and compared later to tell whether the
 * file is as it was left.
 */
#include "app/document.hpp"
#include "project/levels.hpp"
#include "project/member_queries.hpp"
#include "project/undo.hpp"

#include <chrono>
#include <system_error>

namespace tavik {

void push_undo_keep_results(Document& d) {
    push_checkpoint(d.history, d.project);
    ++d.history_stamp;
    touch_project(d);
}

bool undo_project(Document& d) {
    if (!undo(d.history, d.project)) return false;
    ++d.history_stamp;
    touch_project(d);
    return true;
}

bool redo_project(Document& d) {
    if (!redo(d.history, d.project)) return false;
    ++d.history_stamp;
    touch_project(d);
    return true;
}

namespace {

Document::ProjectMemo& project_memo(const Document& d) {
    auto& memo = d.project_memo;
    const Project& p = d.project;
    // The counts also catch frames or joints added or removed without a revision change; other
    // edits need touch_project. A rebuild destroys the old lists, so references handed out earlier
    // end here.
    if (!memo || memo->revision != d.project_revision || memo->frames != p.frames.size() ||
        memo->joints != p.joints.size())
        memo = Document::ProjectMemo{d.project_revision, p.frames.size(), p.joints.size(), {}, {}, {}};
    return *memo;
}

}  // namespace

const std::vector<std::string>& frame_labels(const Document& d) {
    auto& m = project_memo(d);
    if (!m.labels) m.labels = member_labels(d.project);
    return *m.labels;
}

const GridLines& project_grid(const Document& d) {
    auto& m = project_memo(d);
    if (!m.grid) m.grid = grid_lines(d.project);
    return *m.grid;
}

const std::vector<double>& project_levels(const Document& d) {
    auto& m = project_memo(d);
    if (!m.levels) m.levels = level_elevations(d.project);
    return *m.levels;
}

bool project_changed_since_stored(const Document& d) {
    return !d.stored_revision || *d.stored_revision != d.project_revision;
}

namespace {

// "size\nmtime" of the file now; empty when it cannot be read.
std::string file_stamp(const std::filesystem::path& path) {
    // The error_code overloads report a missing or unreadable file through ec instead of throwing.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return {};
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return {};
    return std::to_string(size) + "\n" + std::to_string(time.time_since_epoch().count());
}

}  // namespace

void set_own_file(Document& d, const std::filesystem::path& path) {
    d.own_file = path;
    d.own_file_stamp = file_stamp(path);
}

std::string own_file_entry(const Document& d) {
    if (!d.own_file || d.own_file_stamp.empty()) return {};
    return d.own_file->string() + "\n" + d.own_file_stamp;
}

std::optional<std::filesystem::path> own_file_of_entry(std::string_view entry) {
    // The path ends at the first newline and the rest is the stamp: "a.tvq\n120\n99" splits into
    // "a.tvq" and "120\n99".
    const auto end = entry.find('\n');
    if (end == std::string_view::npos || end == 0) return std::nullopt;
    const std::filesystem::path path(std::string(entry.substr(0, end)));
    const std::string stamp = file_stamp(path);
    if (stamp.empty() || stamp != entry.substr(end + 1)) return std::nullopt;
    return path;
}

}  // namespace tavik
