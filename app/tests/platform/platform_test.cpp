#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tavik;

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    void set(const char* name, std::optional<std::string> value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        apply(name, value);
    }
    ~EnvGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first.c_str(), it->second);
    }

private:
    static void apply(const char* name, const std::optional<std::string>& v) {
        if (v) setenv(name, v->c_str(), 1);
        else unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        path_ = fs::temp_directory_path() /
                ("tavik-platform-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void put(const fs::path& p, const std::string& s) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << s;
}

void make_script(const fs::path& p, const std::string& body) {
    put(p, "#!/bin/sh\n" + body);
    fs::permissions(p, fs::perms::owner_all);
}

// Polls `ready` for up to five seconds.
template <class F>
bool eventually(F ready) {
    for (int i = 0; i < 500; ++i) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ready();
}

// True when `text` starts with a log stamp "[YYYY-MM-DD HH:MM:SS UTC] v1.5.0 " (d = any digit).
bool starts_with_stamp(std::string_view text) {
    constexpr std::string_view pattern = "[dddd-dd-dd dd:dd:dd UTC] v1.5.0 ";
    if (text.size() < pattern.size()) return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i]) return false;
    }
    return true;
}
constexpr size_t k_stamp_len = 33;

// Points the data folder at `dir` (XDG_DATA_HOME, APPDATA unset).
void use_data_home(EnvGuard& env, const fs::path& dir) {
    env.set("APPDATA", std::nullopt);
    env.set("XDG_DATA_HOME", dir.string());
}

}  // namespace

// ---- Data folder and log ------------------------------------------------------------------

TEST(Platform, DataDirFollowsEnvironment) {
    TempDir tmp;
    using Opt = std::optional<std::string>;
    struct Case {
        const char* name;
        Opt appdata, xdg, home;
        fs::path expected;
    };
    const Case cases[] = {
        {"APPDATA first", "/a/roaming", "/x", "/h", "/a/roaming/Tavik"},
        {"XDG_DATA_HOME next", std::nullopt, "/x/data", "/h", "/x/data/Tavik"},
        {"HOME last", std::nullopt, std::nullopt, "/home/eng", "/home/eng/.local/share/Tavik"},
        {"none: temporary folder", std::nullopt, std::nullopt, std::nullopt, tmp.path() / "Tavik"},
        {"empty APPDATA counts", "", "/x", "/h", "Tavik"},
        {"empty XDG_DATA_HOME counts", std::nullopt, "", "/h", "Tavik"},
        {"empty HOME counts", std::nullopt, std::nullopt, "", ".local/share/Tavik"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnvGuard env;
        env.set("APPDATA", c.appdata);
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        env.set("TMPDIR", tmp.path().string());
        EXPECT_EQ(data_dir(), c.expected);
    }
}

TEST(Platform, LogStampIsUtcCalendarTime) {
    struct Case {
        std::int64_t secs;
        const char* stamp;
    };
    const Case cases[] = {
        {0, "1970-01-01 00:00:00 UTC"},
        {-1, "1970-01-01 00:00:00 UTC"},           // before 1970
        {-86400 * 400, "1970-01-01 00:00:00 UTC"},
        {1769843109, "2026-01-31 07:05:09 UTC"},
        {951782400, "2000-02-29 00:00:00 UTC"},    // leap day of a 400-year leap year
        {1709251199, "2024-02-29 23:59:59 UTC"},
        {4102444800, "2100-01-01 00:00:00 UTC"},   // 2100 is no leap year: follows 2099-12-31
        {253402300799, "9999-12-31 23:59:59 UTC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secs);
        EXPECT_EQ(log_stamp(c.secs), c.stamp);
    }
    EXPECT_EQ(log_entry(1769843109, "start"), "[2026-01-31 07:05:09 UTC] v1.5.0 start\n");
    EXPECT_EQ(log_entry(0, "a\nb"), "[1970-01-01 00:00:00 UTC] v1.5.0 a\nb\n");
}

TEST(Platform, LogLineAppendsStampedEntries) {
    TempDir tmp;
    EnvGuard env;
    use_data_home(env, tmp.path());
    log_line("start");
    log_line("analysis failed");
    const std::string text = slurp(tmp.path() / "Tavik" / "tavik.log");
    const std::string first = "start\n", second = "analysis failed\n";
    ASSERT_EQ(text.size(), 2 * k_stamp_len + first.size() + second.size()) << text;
    EXPECT_TRUE(starts_with_stamp(text));
    EXPECT_EQ(text.substr(k_stamp_len, first.size()), first);
    const std::string_view rest = std::string_view(text).substr(k_stamp_len + first.size());
    EXPECT_TRUE(starts_with_stamp(rest));
    EXPECT_EQ(rest.substr(k_stamp_len), second);
}

TEST(Platform, LogRotatesOnlyAboveLimit) {
    struct Case {
        const char* name;
        std::uintmax_t size;
        bool rotated;
    };
    const Case cases[] = {
        {"exactly the limit grows", 524288, false},
        {"one byte over is moved aside", 524289, true},
        {"small log grows", 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        EnvGuard env;
        use_data_home(env, tmp.path());
        const fs::path dir = tmp.path() / "Tavik";
        fs::create_directories(dir);
        const std::string old(c.size, '#');
        put(dir / "tavik.log", old);
        put(dir / "tavik.old.log", "older");
        log_line("next");
        const std::string log = slurp(dir / "tavik.log");
        if (c.rotated) {
            EXPECT_EQ(slurp(dir / "tavik.old.log"), old);
            EXPECT_EQ(log.find('#'), std::string::npos);
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
        } else {
            EXPECT_EQ(slurp(dir / "tavik.old.log"), "older");
            EXPECT_EQ(log.substr(0, old.size()), old);
            EXPECT_NE(log.find("v1.5.0 next\n"), std::string::npos);
        }
    }
}

TEST(Platform, LogIntoUnwritableFolderChangesNothing) {
    TempDir tmp;
    EnvGuard env;
    put(tmp.path() / "plain-file", "keep");
    use_data_home(env, tmp.path() / "plain-file" / "below");  // a file where a folder must be
    log_line("lost");
    EXPECT_EQ(slurp(tmp.path() / "plain-file"), "keep");
    EXPECT_FALSE(fs::exists(tmp.path() / "plain-file" / "below"));

    // A log that is a link to another file is not followed.
    use_data_home(env, tmp.path());
    fs::create_directories(tmp.path() / "Tavik");
    fs::create_symlink(tmp.path() / "plain-file", tmp.path() / "Tavik" / "tavik.log");
    log_line("lost too");
    EXPECT_EQ(slurp(tmp.path() / "plain-file"), "keep");
}

// ---- Crash report -------------------------------------------------------------------------

namespace {

std::string g_box_record;  // where the fake message box writes, set before each death test

void fake_box(const std::string& title, const std::string& text) { put(g_box_record, title + "\n--\n" + text); }

[[noreturn]] void throw_uncaught() {
    std::thread([] { throw std::runtime_error("index 7 out of range"); }).join();
    std::abort();
}

}  // namespace

TEST(PlatformDeathTest, FaultLeavesPanicEntryAndShowsBox) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child shares the test's folders
    struct Case {
        const char* name;
        void (*fault)();
        const char* description;
    };
    const Case cases[] = {
        {"std::terminate", [] { std::terminate(); }, "std::terminate called"},
        {"uncaught exception", [] { throw_uncaught(); }, "uncaught exception: index 7 out of range"},
        {"failed check (abort)", [] { std::abort(); }, "fatal signal SIGABRT"},
        {"invalid memory access", [] { std::raise(SIGSEGV); }, "fatal signal SIGSEGV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        EnvGuard env;
        use_data_home(env, tmp.path());
        g_box_record = (tmp.path() / "box.txt").string();
        EXPECT_DEATH(
            {
                set_message_box(fake_box);
                install_crash_hook();
                c.fault();
            },
            "");
        const std::string box = slurp(g_box_record);
        const std::string expected_text = "Tavik mengalami galat dan harus ditutup.\n\nRincian teknis disimpan di:\n" +
                                          (tmp.path() / "Tavik" / "tavik.log").string() +
                                          "\n\nLampirkan berkas itu saat melapor. Simpan pekerjaan Anda secara berkala.";
        EXPECT_EQ(box, std::string("Tavik — galat tak terduga") + "\n--\n" + expected_text);
        EXPECT_EQ(crash_box_text(), expected_text);

        const std::string log = slurp(tmp.path() / "Tavik" / "tavik.log");
        ASSERT_TRUE(starts_with_stamp(log)) << log;
        const size_t eol = log.find('\n');
        ASSERT_NE(eol, std::string::npos);
        const std::string first_line = log.substr(k_stamp_len, eol - k_stamp_len);
        EXPECT_EQ(first_line.rfind("PANIC: ", 0), 0u) << first_line;
        EXPECT_NE(first_line.find(c.description), std::string::npos) << first_line;
        // The backtrace follows on lines of its own, without stamps; one entry in all.
        const std::string rest = log.substr(eol + 1);
        EXPECT_GE(std::count(rest.begin(), rest.end(), '\n'), 2) << log;
        EXPECT_EQ(rest.find("\n["), std::string::npos) << log;
    }
}

// ---- Window icon --------------------------------------------------------------------------

TEST(Platform, WindowIconIsWhitePortalOnTeal) {
    const auto px = draw_window_icon();
    ASSERT_EQ(px.size(), 16384u);
    auto white = [&](int r, int c) {
        const std::uint8_t* p = &px[(static_cast<size_t>(r) * 64 + c) * 4];
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    };
    auto teal = [&](int r, int c) {
        const std::uint8_t* p = &px[(static_cast<size_t>(r) * 64 + c) * 4];
        return p[0] == 0 && p[1] == 140 && p[2] == 135;
    };
    struct Probe {
        int r, c;
        bool is_white;
    };
    const Probe probes[] = {
        {16, 12, true},  {53, 49, true},  {20, 51, true}, {21, 14, true}, {53, 17, true}, {30, 46, true},
        {15, 12, false}, {16, 11, false}, {21, 13, false}, {54, 14, false}, {16, 52, false}, {21, 18, false},
        {30, 45, false}, {0, 0, false},   {63, 63, false}, {40, 32, false},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(std::to_string(p.r) + "," + std::to_string(p.c));
        EXPECT_TRUE(p.is_white ? white(p.r, p.c) : teal(p.r, p.c));
    }
    // Beam 5 × 40 and two columns 33 × 4; every other pixel teal; wholly opaque.
    int n_white = 0, n_teal = 0, n_opaque = 0;
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            n_white += white(r, c);
            n_teal += teal(r, c);
            n_opaque += px[(static_cast<size_t>(r) * 64 + c) * 4 + 3] == 255;
        }
    EXPECT_EQ(n_white, 5 * 40 + 2 * 33 * 4);
    EXPECT_EQ(n_white + n_teal, 4096);
    EXPECT_EQ(n_opaque, 4096);
}

// ---- Text of paths ------------------------------------------------------------------------

TEST(Platform, PathTextReplacesInvalidBytes) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"gedung.tvq", "gedung.tvq"},
        {"Σ beban — ≤ 1,0.tvq", "Σ beban — ≤ 1,0.tvq"},
        {"bad\xFF.tvq", "bad\xEF\xBF\xBD.tvq"},
        {"cut\xE2\x82", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong '/'
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(text_lossy(c.in), c.out);
    }
    EXPECT_EQ(file_name_text("/home/eng/proyek/ruko 3 lantai.tvq"), "ruko 3 lantai.tvq");
    EXPECT_EQ(file_name_text("/home/eng/proyek/"), "");
}

// ---- Processes and shell opening ----------------------------------------------------------

TEST(Platform, OpenWithShellPassesPathAsOneArgument) {
    TempDir tmp;
    EnvGuard env;
    const fs::path bin = tmp.path() / "bin";
    fs::create_directories(bin);
    const fs::path record = tmp.path() / "args.txt";
    make_script(bin / "xdg-open", "printf '%s\\n' \"$#\" \"$@\" > '" + record.string() + ".part'\nmv '" +
                                      record.string() + ".part' '" + record.string() + "'\n");
    env.set("PATH", bin.string() + ":/usr/bin:/bin");
    const std::string odd = (tmp.path() / "Laporan & co | x ^ 50% $(touch pwned) `touch pwned2`.pdf").string();
    const auto t0 = std::chrono::steady_clock::now();
    open_with_shell(odd);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    ASSERT_TRUE(eventually([&] { return fs::exists(record); }));
    EXPECT_EQ(slurp(record), "1\n" + odd + "\n");
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(tmp.path() / "pwned"));
}

TEST(Platform, DetachedChildIsReaped) {
    TempDir tmp;
    make_script(tmp.path() / "quick", "exit 0\n");
    const int pid = spawn_detached({(tmp.path() / "quick").string()});
    ASSERT_GT(pid, 0);
    // A zombie keeps its /proc entry; a reaped child has none.
    EXPECT_TRUE(eventually([&] { return !fs::exists("/proc/" + std::to_string(pid)); }));
    EXPECT_EQ(spawn_detached({(tmp.path() / "no-such-program").string()}), -1);
    EXPECT_EQ(spawn_detached({}), -1);
}

TEST(Platform, RunCaptureGivesOutputOnlyOnSuccess) {
    TempDir tmp;
    make_script(tmp.path() / "ok", "printf 'a b\\n'\n");
    make_script(tmp.path() / "fails", "printf 'partial'\nexit 1\n");
    EXPECT_EQ(run_capture({(tmp.path() / "ok").string()}), std::optional<std::string>("a b\n"));
    EXPECT_EQ(run_capture({(tmp.path() / "fails").string()}), std::nullopt);
    EXPECT_EQ(run_capture({(tmp.path() / "missing").string()}), std::nullopt);
}

// ---- Files --------------------------------------------------------------------------------

TEST(Platform, AtomicWriteReplacesWhole) {
    TempDir tmp;
    const fs::path p = tmp.path() / "model.tvq";
    put(p, std::string(1000, 'o'));
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    auto r = write_file_atomic(p, "new");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(*r, p);
    EXPECT_EQ(slurp(p), "new");
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);

    // Through a link the linked file is updated and the link stays.
    const fs::path real = tmp.path() / "real.tvq";
    const fs::path link = tmp.path() / "link.tvq";
    put(real, "old");
    fs::create_symlink(real, link);
    ASSERT_TRUE(write_file_atomic(link, "via link").ok());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(slurp(real), "via link");
}

TEST(Platform, FailedAtomicWriteLeavesOldFile) {
    TempDir tmp;
    struct Case {
        const char* name;
        fs::path target;
    };
    fs::create_directories(tmp.path() / "a-folder");
    const Case cases[] = {
        {"missing folder", tmp.path() / "missing" / "x.tvq"},
        {"target is a folder", tmp.path() / "a-folder"},
        {"no file name", tmp.path() / ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = write_file_atomic(c.target, "bytes");
        ASSERT_FALSE(r.ok());
        EXPECT_FALSE(r.error().empty());
    }
    EXPECT_TRUE(fs::is_directory(tmp.path() / "a-folder"));
    EXPECT_TRUE(fs::is_empty(tmp.path() / "a-folder"));
}

TEST(Platform, KilledSaveLeavesOldOrNewFileWhole) {
    TempDir tmp;
    const fs::path p = tmp.path() / "big.tvq";
    const std::string old_bytes(1 << 20, 'o');
    const std::string new_bytes(48 << 20, 'n');
    const int delays_us[] = {0, 500, 2000, 8000};
    for (int delay : delays_us) {
        SCOPED_TRACE(delay);
        put(p, old_bytes);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            (void)!write(ready[1], "x", 1);
            (void)write_file_atomic(p, new_bytes);
            _exit(0);
        }
        close(ready[1]);
        char b = 0;
        ASSERT_EQ(read(ready[0], &b, 1), 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::string now = slurp(p);
        EXPECT_TRUE(now == old_bytes || now == new_bytes) << "size " << now.size();
        for (const auto& e : fs::directory_iterator(tmp.path()))
            if (e.path() != p) fs::remove(e.path());
    }
}

TEST(Platform, PrivateTempFolderIsOursAndClosed) {
    TempDir tmp;
    EnvGuard env;
    env.set("TMPDIR", tmp.path().string());
    const fs::path expected = tmp.path() / ("tavik-" + std::to_string(geteuid()));
    auto mode = [](const fs::path& d) {
        struct stat st{};
        lstat(d.c_str(), &st);
        return st.st_mode & 0777;
    };

    auto d = private_temp_dir();
    ASSERT_TRUE(d.ok()) << d.error();
    EXPECT_EQ(*d, expected);
    EXPECT_EQ(mode(*d), 0700u);

    chmod(expected.c_str(), 0755);  // opened up by someone: closed again
    d = private_temp_dir();
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(mode(*d), 0700u);

    auto w = write_private_temp("Tavik_Laporan_cetak.pdf", "%PDF");
    ASSERT_TRUE(w.ok()) << w.error();
    EXPECT_EQ(*w, expected / "Tavik_Laporan_cetak.pdf");
    EXPECT_EQ(slurp(*w), "%PDF");

    // A link planted at the file name is replaced, its target untouched.
    const fs::path victim = tmp.path() / "victim";
    put(victim, "precious");
    fs::remove(*w);
    fs::create_symlink(victim, expected / "Tavik_Laporan_cetak.pdf");
    ASSERT_TRUE(write_private_temp("Tavik_Laporan_cetak.pdf", "%PDF").ok());
    EXPECT_EQ(slurp(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(expected / "Tavik_Laporan_cetak.pdf"));

    for (const char* bad : {"", ".", "..", "../escape.pdf", "a/b.pdf"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(write_private_temp(bad, "x").ok());
    }

    // A link planted at the folder name is never followed.
    fs::remove_all(expected);
    const fs::path elsewhere = tmp.path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, expected);
    d = private_temp_dir();
    ASSERT_TRUE(d.ok()) << d.error();
    EXPECT_NE(*d, expected);
    EXPECT_FALSE(fs::is_symlink(*d));
    EXPECT_EQ(mode(*d), 0700u);
    ASSERT_TRUE(write_private_temp("copy.pdf", "x").ok());
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// ---- File dialogs -------------------------------------------------------------------------

namespace {

// Installs fake dialogs answering with the given paths, restored to the native ones after.
struct FakeDialogs {
    FakeDialogs(std::optional<fs::path> open_answer, std::optional<fs::path> save_answer) {
        set_file_dialogs({[=](const std::vector<std::string>& e) {
                              seen_extensions = e;
                              return open_answer;
                          },
                          [=](const std::string& name, const std::string& ext) {
                              seen_extensions = {name, ext};
                              return save_answer;
                          }});
    }
    ~FakeDialogs() { set_file_dialogs({}); }
    static inline std::vector<std::string> seen_extensions;
};

}  // namespace

TEST(Platform, PickFileQueuesReadableFileOnly) {
    TempDir tmp;
    const fs::path file = tmp.path() / "gedung kantor.tvq";
    put(file, std::string("{\"version\":3}\0tail", 18));
    struct Case {
        const char* name;
        std::optional<fs::path> answer;
        bool queued;
    };
    const Case cases[] = {
        {"readable file", file, true},
        {"cancelled", std::nullopt, false},
        {"vanished file", tmp.path() / "gone.tvq", false},
        {"folder", tmp.path(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_last_file_path("/before");
        FakeDialogs fake(c.answer, std::nullopt);
        PendingQueue q;
        q.push_back({"earlier.ifc", "x", 4});
        pick_file(0, {"tvq", "kvz", "json"}, q);
        EXPECT_EQ(FakeDialogs::seen_extensions, (std::vector<std::string>{"tvq", "kvz", "json"}));
        if (c.queued) {
            ASSERT_EQ(q.size(), 2u);
            EXPECT_EQ(q[1].name, "gedung kantor.tvq");
            EXPECT_EQ(q[1].data, slurp(file));
            EXPECT_EQ(q[1].kind, 0);
            EXPECT_EQ(last_file_path(), std::optional<fs::path>(file));
        } else {
            EXPECT_EQ(q.size(), 1u);
            EXPECT_EQ(last_file_path(), std::optional<fs::path>("/before"));
        }
    }
}

TEST(Platform, SaveDialogWritesAndReportsStatus) {
    TempDir tmp;
    const fs::path target = tmp.path() / "model.tvq";
    struct Case {
        const char* name;
        std::optional<fs::path> answer;
        std::optional<std::string> status;
    };
    const Case cases[] = {
        {"new file", target, "Tersimpan: " + target.string()},
        {"over a longer file", target, "Tersimpan: " + target.string()},
        {"cancelled", std::nullopt, std::nullopt},
        {"missing folder", tmp.path() / "no" / "model.tvq", "Gagal menyimpan: No such file or directory"},
    };
    put(tmp.path() / "seed", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "over a longer file") put(target, std::string(5000, 'z'));
        set_last_file_path("/before");
        FakeDialogs fake(std::nullopt, c.answer);
        const auto status = save_file_dialog("model.tvq", "tvq", "{\"version\": 3}");
        EXPECT_EQ(FakeDialogs::seen_extensions, (std::vector<std::string>{"model.tvq", "tvq"}));
        EXPECT_EQ(status.has_value(), c.status.has_value());
        if (status && c.status) {
            EXPECT_EQ(status->text, *c.status);
        }
        const bool saved = c.status && c.status->rfind("Tersimpan: ", 0) == 0;
        EXPECT_EQ(status && status->saved, saved);
        if (saved) {
            EXPECT_EQ(slurp(target), "{\"version\": 3}");
        }
        EXPECT_EQ(last_file_path(), std::optional<fs::path>(saved ? *c.answer : fs::path("/before")));
    }
}

TEST(Platform, NativeDialogArgumentVectors) {
    EXPECT_EQ(open_dialog_argv({"tvq", "kvz", "json"}),
              (std::vector<std::string>{"zenity", "--file-selection",
                                        "--file-filter=File | *.tvq *.TVQ *.kvz *.KVZ *.json *.JSON"}));
    EXPECT_EQ(save_dialog_argv("Laporan & Co $(x).pdf", "pdf"),
              (std::vector<std::string>{"zenity", "--file-selection", "--save", "--confirm-overwrite",
                                        "--filename=Laporan & Co $(x).pdf", "--file-filter=PDF | *.pdf *.PDF"}));
    struct Case {
        fs::path in;
        fs::path out;
    };
    const Case cases[] = {
        {"/p/model", "/p/model.tvq"},
        {"/p/model.tvq", "/p/model.tvq"},
        {"/p/model.json", "/p/model.json"},
        {"/p/v1.2/model", "/p/v1.2/model.tvq"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.string());
        EXPECT_EQ(with_default_extension(c.in, "tvq"), c.out);
    }
}

TEST(Platform, NativeDialogsRunZenityFromPath) {
    TempDir tmp;
    EnvGuard env;
    const fs::path bin = tmp.path() / "bin";
    fs::create_directories(bin);
    const fs::path picked = tmp.path() / "tower & tank.tvq";
    put(picked, "{}");
    // The fake dialog records its arguments and answers as $ANSWER with status $STATUS.
    make_script(bin / "zenity", "printf '%s\\n' \"$@\" > \"$ARGS_FILE\"\n[ \"$STATUS\" = 0 ] && printf '%s\\n' "
                                "\"$ANSWER\"\nexit \"$STATUS\"\n");
    env.set("PATH", bin.string() + ":/usr/bin:/bin");
    env.set("ARGS_FILE", (tmp.path() / "args").string());
    env.set("ANSWER", picked.string());
    set_file_dialogs({});

    env.set("STATUS", "0");
    PendingQueue q;
    pick_file(5, {"e2k", "s2k"}, q);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].name, "tower & tank.tvq");
    EXPECT_EQ(q[0].kind, 5);
    EXPECT_EQ(slurp(tmp.path() / "args"), "--file-selection\n--file-filter=File | *.e2k *.E2K *.s2k *.S2K\n");

    env.set("STATUS", "1");  // cancelled
    pick_file(5, {"e2k", "s2k"}, q);
    EXPECT_EQ(q.size(), 1u);

    env.set("STATUS", "0");
    env.set("ANSWER", (tmp.path() / "saved").string());  // typed without extension
    const auto typed = save_file_dialog("model.tvq", "tvq", "abc");
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->text, "Tersimpan: " + (tmp.path() / "saved.tvq").string());
    EXPECT_EQ(typed->path, tmp.path() / "saved.tvq");
    EXPECT_EQ(slurp(tmp.path() / "saved.tvq"), "abc");
}

// ---- Session store ------------------------------------------------------------------------

TEST(Platform, SessionStoreRoundTrips) {
    SessionStore s;
    session_set(s, "project", "{\"version\":3,\"info\":{\"name\":\"a\\nb\"}}");
    session_set(s, "recent", "/p/a.tvq\n/p/b c.tvq");
    session_set(s, "clean_exit", "1");
    session_set(s, "settings", "5;1;1;0;1;0;0");
    session_set(s, "empty", "");
    session_set(s, "binary", std::string("\0\n\n12\nx", 7));
    auto back = read_session(write_session(s));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->values, s.values);
    EXPECT_EQ(session_get(*back, "recent"), std::optional<std::string>("/p/a.tvq\n/p/b c.tvq"));
    EXPECT_EQ(session_get(*back, "absent"), std::nullopt);
}

TEST(Platform, DamagedSessionStoreIsRefusedWhole) {
    SessionStore s;
    session_set(s, "clean_exit", "0");
    session_set(s, "project", "{\"version\":3}");
    const std::string good = write_session(s);
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"other file", "{\"version\":3}"},
        {"cut inside a value", good.substr(0, good.size() - 4)},
        {"cut before the final line feed", good.substr(0, good.size() - 1)},
        {"cut after a key", "tavik-session 1\nproject\n"},
        {"length not a number", "tavik-session 1\nproject\n-3\nabc\n"},
        {"length too large", "tavik-session 1\nproject\n99999999999999999999\nabc\n"},
        {"value longer than its length", "tavik-session 1\nproject\n2\nabc\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(read_session(c.text).ok());
    }
    auto empty = read_session("tavik-session 1\n");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->values.empty());
}

TEST(Platform, SessionWriterWritesNewestSnapshot) {
    TempDir tmp;
    EnvGuard env;
    use_data_home(env, tmp.path());
    const fs::path path = tmp.path() / "Tavik" / "session.tvs";
    EXPECT_EQ(session_path(), path);
    EXPECT_TRUE(load_session(path).values.empty());  // first start: no file
    {
        SessionWriter writer(path);
        for (int i = 0; i < 20; ++i) {
            SessionStore s;
            session_set(s, "clean_exit", i % 2 ? "1" : "0");
            session_set(s, "recent", "/p/" + std::to_string(i) + ".tvq");
            writer.submit(std::move(s));
        }
        writer.wait_idle();
        EXPECT_EQ(session_get(load_session(path), "recent"), std::optional<std::string>("/p/19.tvq"));
        SessionStore last;
        session_set(last, "clean_exit", "1");
        writer.submit(last);
    }  // the last snapshot reaches the disk before the writer stops
    EXPECT_EQ(load_session(path).values, (std::map<std::string, std::string>{{"clean_exit", "1"}}));

    put(path, "tavik-session 1\nproject\n5\nab");  // damaged: read as empty, logged
    EXPECT_TRUE(load_session(path).values.empty());
    EXPECT_NE(slurp(tmp.path() / "Tavik" / "tavik.log").find("session store not read"), std::string::npos);
}
