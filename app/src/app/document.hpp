// The document the user edits: the project, its undo and redo copies, the file it came from,
// the recent files and the file dialogs waiting, and the revision counters that say whether the
// project changed. The derived lists of `frame_labels` and friends are cached here per revision.
#pragma once

#include "platform/platform.hpp"
#include "project/levels.hpp"
#include "project/types.hpp"
#include "project/undo.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

inline constexpr const char* k_project_extension = "tvq";
inline constexpr std::size_t k_recent_limit = 8;

// A project file waiting to be opened: read and parsed on the worker, then opened in the frame.
enum class OpenFrom : std::uint8_t {
    Dialog,  // File › Open
    Recent,  // the recent files: an unreadable one leaves the list
    Start,   // the command line: opened without a checkpoint, as the start's project
};
struct ProjectOpen {
    std::filesystem::path path;
    OpenFrom from = OpenFrom::Dialog;
};

struct Document {
    Project project;
    UndoStacks history;  // the undo and redo copies of `project`
    std::string file_path = std::string("model.") + k_project_extension;
    // The project's own file: the one it was opened from or last saved to, which Save writes
    // without asking; none for a new or imported project (Save asks where). A project restored
    // from the session store has it again while the file is still as it was left.
    std::optional<std::filesystem::path> own_file;
    std::string own_file_stamp;             // the own file's size and modification time when last read or written
    std::vector<std::string> recent_files;  // most recent first, at most 8
    PendingQueue dialog_queue;
    std::vector<ProjectOpen> opens;  // project files to read, in the order asked

    // Moves with every checkpoint, undo and redo, replaced project and frame with editing
    // input: an unchanged revision means an unchanged project.
    std::uint64_t project_revision = 0;
    // Moves with every checkpoint, undo and redo: unchanged, the newest checkpoint is the same one.
    std::uint64_t history_stamp = 0;
    std::uint64_t fingerprint = 0;
    double fingerprint_time = -1.0;                // s; never computed
    std::uint64_t fingerprint_revision = 0;        // the revision the fingerprint was taken at
    std::optional<std::uint64_t> stored_revision;  // the revision whose text the session store holds
    // The revision a project file holds: the one saved or opened last, or the one at start.
    std::optional<std::uint64_t> file_revision;
    // `project_content_hash` of the project as `note_in_place_edits` last looked at it.
    std::optional<std::uint64_t> content_hash;

    // Lists derived from the project, each worked out at its first use in a project revision.
    struct ProjectMemo {
        std::uint64_t revision = 0;
        std::size_t frames = 0, joints = 0;
        std::optional<std::vector<std::string>> labels;
        std::optional<GridLines> grid;
        std::optional<std::vector<double>> levels;
    };
    mutable std::optional<ProjectMemo> project_memo;  // a cache only; see `frame_labels`

    std::vector<SteelProfile> steel_library;
};

// The project is about to change: its revision moves.
inline void touch_project(Document& d) { ++d.project_revision; }
// Checkpoint before an edit that keeps the shown results meaningful.
void push_undo_keep_results(Document& d);
// Restores the newest undo copy (the current project goes on the redo stack), or the reverse;
// the revision moves. False when there is nothing to restore.
bool undo_project(Document& d);
bool redo_project(Document& d);

// `member_labels`, `grid_lines` and `level_elevations` of the project, worked out once per
// project revision instead of once per caller and frame.
const std::vector<std::string>& frame_labels(const Document& d);
const GridLines& project_grid(const Document& d);
const std::vector<double>& project_levels(const Document& d);

// The project changed since the session store last took it.
bool project_changed_since_stored(const Document& d);

// The project's own file is `path`, as read or written just now (its stamp is taken).
void set_own_file(Document& d, const std::filesystem::path& path);
// The session store's "own_file": the path, its size and its modification time when the project
// last read or wrote it, on three lines; empty without an own file.
inline constexpr const char* k_key_own_file = "own_file";
std::string own_file_entry(const Document& d);
// The file an entry names, when it still exists with the stamp the entry holds (the project the
// store keeps came from it, or was saved to it); none otherwise.
std::optional<std::filesystem::path> own_file_of_entry(std::string_view entry);

}  // namespace tavik
