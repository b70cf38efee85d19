#include "app/document.hpp"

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

}  // namespace tavik
