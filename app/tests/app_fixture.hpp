// Test fixtures of the application state: a fresh data folder per test (the log goes there)
// with the process-wide switches put back afterwards, the notification texts, an application
// state around a project, and a small two-storey frame.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app.hpp"
#include "doc.hpp"
#include "project_fixture.hpp"

namespace tavik::fixture {

class Sandbox {
public:
    Sandbox() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("tavik-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        if (const char* a = std::getenv("APPDATA")) old_appdata_ = a;
        if (const char* x = std::getenv("XDG_DATA_HOME")) old_xdg_ = x;
        unsetenv("APPDATA");
        setenv("XDG_DATA_HOME", (path_ / "data").c_str(), 1);
        set_english(false);
        force_unit = 0;
        length_unit = 0;
    }
    ~Sandbox() {
        if (old_appdata_) setenv("APPDATA", old_appdata_->c_str(), 1);
        if (old_xdg_) setenv("XDG_DATA_HOME", old_xdg_->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        unsetenv("TAVIK_OPEN");
        set_file_dialogs({});
        set_english(false);
        force_unit = 0;
        length_unit = 0;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string log() const {
        std::ifstream f(path_ / "data" / "Tavik" / "tavik.log");
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }

private:
    std::filesystem::path path_;
    std::optional<std::string> old_appdata_, old_xdg_;
};

inline std::vector<std::string> notification_texts(const App& app) {
    std::vector<std::string> out;
    for (const auto& n : app.notifications) out.push_back(n.text);
    return out;
}

// An application state holding the project, with the start views.
inline App app_with(Project p) {
    App app;
    app.project = std::move(p);
    app.views = start_views();
    return app;
}

// Two storeys (z 0, 4, 8), one 6 m bay in X, fixed bases: columns 0–3 (0 and 1 reach the
// first floor), beams 4 (first floor) and 5 (roof).
inline Project two_storey() {
    Project p = new_project();
    p.joints.clear();
    p.frames.clear();
    p.areas.clear();
    for (const double z : {0.0, 4.0, 8.0})
        for (const double x : {0.0, 6.0}) joint(p, x, 0.0, z, z == 0.0);
    for (const auto& [i, j] : {std::pair<std::size_t, std::size_t>{0, 2}, {1, 3}, {2, 4}, {3, 5}, {2, 3}, {4, 5}})
        frame(p, i, j);
    return p;
}

}  // namespace tavik::fixture
