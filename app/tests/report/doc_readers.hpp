// The real readers the document tests check written files with (poppler-utils, qpdf,
// python3-docx, xmllint, unzip): a command's output and exit status, and a private folder for
// the files it reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace tavik::test {

struct Command {
    int status = -1;  // exit status; -1 when it did not run or was killed
    std::string out;  // standard output
};

inline Command run(const std::string& command) {
    Command c;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return c;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) c.out.append(buf, n);
    const int w = pclose(p);
    c.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    return c;
}

inline bool have(const char* program) { return access(program, X_OK) == 0; }

// A folder of this test's own, removed at the end.
class Scratch {
public:
    Scratch() {
        std::string t = (std::filesystem::temp_directory_path() / "tavik-doc-XXXXXX").string();
        if (mkdtemp(t.data())) dir_ = t;
    }
    ~Scratch() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string file(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

// A python3 script run with the system interpreter (where python3-docx lives) on `arg`.
inline Command python(const Scratch& s, const std::string& script, const std::string& arg) {
    return run("/usr/bin/python3 " + s.file("check.py", script) + " " + arg + " 2>&1");
}

}  // namespace tavik::test

#define TAVIK_NEED(program)                                                   \
    do {                                                                      \
        if (!::tavik::test::have(program)) GTEST_SKIP() << program " absent"; \
    } while (0)
