// Reads a written DXF back with python3-ezdxf: loads it, runs its audit, and runs a snippet of
// Python that prints "key value" lines about `doc`; the test compares the values.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace tavik::fixture {

// The interpreter that has ezdxf (the Debian one when another python3 comes first), or "".
inline std::string ezdxf_python() {
    for (const char* py : {"/usr/bin/python3", "python3"}) {
        // The exit code is the answer: 0 means the import worked. Output is discarded so that a
        // failed probe does not clutter the test log.
        const std::string probe = std::string(py) + " -c 'import ezdxf' >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) return py;
    }
    return "";
}

// Check available() before read(): without an interpreter there is nothing to run the script with.
class EzdxfReader {
public:
    EzdxfReader() : python_(ezdxf_python()) {
        // The process id separates test processes running in parallel, and the counter separates
        // readers within one process.
        static int n = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("tavik-dxf-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        std::filesystem::create_directories(dir_);
    }
    ~EzdxfReader() {
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A copy would share the directory, and the first destructor would remove it for both.
    EzdxfReader(const EzdxfReader&) = delete;
    EzdxfReader& operator=(const EzdxfReader&) = delete;

    bool available() const { return !python_.empty(); }

    // "errors" and "fixes" of the audit, "version", and whatever `snippet` prints.
    std::map<std::string, std::string> read(const std::string& dxf, const std::string& snippet = "") {
        const auto file = dir_ / "drawing.dxf", script = dir_ / "read.py";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // Python opens it. Each read overwrites the files of the one before.
        std::ofstream(file, std::ios::binary) << dxf;
        // The snippet is appended at top level, so it must start without indentation; it sees
        // `doc` after the audit.
        std::ofstream(script) << "import sys, ezdxf\n"
                                 "doc = ezdxf.readfile(sys.argv[1])\n"
                                 "auditor = doc.audit()\n"
                                 "print('errors', len(auditor.errors))\n"
                                 "print('fixes', len(auditor.fixes))\n"
                                 "for e in auditor.errors: print('error', e.message.replace(chr(10), ' '))\n"
                                 "for e in auditor.fixes: print('fix', e.message.replace(chr(10), ' '))\n"
                                 "print('version', doc.dxfversion)\n"
                              << snippet << "\n";
        // Error output joins the text, so a Python traceback is captured too.
        const std::string cmd = python_ + " " + script.string() + " " + file.string() + " 2>&1";
        std::map<std::string, std::string> out;
        FILE* pipe = ::popen(cmd.c_str(), "r");
        if (!pipe) return out;
        std::string text;
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
        ::pclose(pipe);
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            // The key ends at the first blank; a line without one is a key with an empty value.
            const auto cut = line.find(' ');
            const std::string key = line.substr(0, cut), value = cut == std::string::npos ? "" : line.substr(cut + 1);
            auto [it, added] = out.try_emplace(key, value);
            if (!added) it->second += " | " + value;
        }
        // No "errors" line means that loading or auditing stopped early. The output then takes its
        // place, so a check against "0" fails and shows the traceback.
        if (!out.count("errors")) out["errors"] = "not read: " + text;
        return out;
    }

private:
    std::string python_;
    std::filesystem::path dir_;
};

}  // namespace tavik::fixture
