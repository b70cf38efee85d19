/*
 * Tests the platform layer with GoogleTest on a POSIX system: data folder and log, crash report,
 * window icon, path text, child processes, atomic file writes, file dialogs and the session store.
 * Tests that touch files build their tree in a TempDir and, where code looks up folders or
 * programs, redirect environment variables through an EnvGuard, so the data folder becomes Tavik
 * inside that tree. The guard is declared after the folder and so is undone before the folder
 * goes. Environment, dialog hooks, language and last file path belong to the whole process, so
 * each test sets what it relies on and tests cannot share a process in parallel. Several tests
 * fork, because a killed, crashed or unprivileged process can only be observed from outside.
 */
#include "platform/platform.hpp"
#include "base/text.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

namespace fs = std::filesystem;
using namespace tavik;

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    // May be called several times for one name in a test; every call records the value it
    // replaces. A nullopt value removes the variable, which is different from setting it to an
    // empty string.
    void set(const char* name, std::optional<std::string> value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string before apply runs, because setenv and unsetenv may
        // invalidate the pointer that getenv returned. A variable that was not set is recorded as
        // nullopt, so the destructor unsets it again.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        apply(name, value);
    }
    ~EnvGuard() {
        // Undoing goes from newest to oldest. If STATUS is set to "0", "1" and "0" again, the
        // saved values are the original, "0" and "1"; walking backwards ends on the original,
        // while walking forwards would leave "1" behind.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first.c_str(), it->second);
    }

private:
    static void apply(const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    // The folder is created under whatever TMPDIR names at this moment, so a TempDir has to be
    // built before a test points TMPDIR somewhere else.
    TempDir() {
        static int counter = 0;
        // The process id separates test programs running at the same time, and the counter
        // separates folders within one process, including those made anew in each round of a loop.
        path_ = fs::temp_directory_path() /
                ("tavik-platform-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so an earlier run that was killed may have left a folder of this
        // very name; its files would upset tests that count directory entries.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The overload with an error code does not report failures by throwing; an exception
        // leaving a destructor would end the whole test program.
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A file that cannot be opened reads as an empty string. Comparing with non-empty text therefore
// also proves that the file exists, while comparing with "" does not.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The folder must already exist, since a failed open is not reported. The stream is closed on
// return, so the bytes are visible to whatever reads the file next, including a child process.
void put(const fs::path& p, const std::string& s) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << s;
}

void make_script(const fs::path& p, const std::string& body) {
    put(p, "#!/bin/sh\n" + body);
    fs::permissions(p, fs::perms::owner_all);
}

// Polls `ready` until it holds, for up to a minute.
template <class F>
bool eventually(F ready) {
    for (int i = 0; i < 6000; ++i) {  // a minute: only a hang reaches it
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look after the final sleep, so that a condition that came true during it still
    // counts.
    return ready();
}

// True when `text` starts with a log stamp "[YYYY-MM-DD HH:MM:SS UTC] v1.5.0 " (d = any digit).
bool starts_with_stamp(std::string_view text) {
    // Every 'd' here stands for a digit, which works because the literal parts, "UTC" and
    // "v1.5.0", contain no 'd' themselves.
    constexpr std::string_view pattern = "[dddd-dd-dd dd:dd:dd UTC] v1.5.0 ";
    if (text.size() < pattern.size()) return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // The comparison with 'd' is the condition of the whole expression: digit places are
        // checked with isdigit and the others for equality. The cast matters because isdigit is
        // undefined for negative values, which a plain char can have for bytes above 127.
        if (pattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i])
            return false;
    }
    return true;
}
// Length of the prefix that starts_with_stamp accepts: 25 characters for "[YYYY-MM-DD HH:MM:SS
// UTC]", a space, 6 for "v1.5.0" and another space. It must change together with the pattern above
// when the version string changes length.
constexpr size_t k_stamp_len = 33;

// Points the data folder at `dir` (XDG_DATA_HOME, APPDATA unset).
void use_data_home(EnvGuard& env, const fs::path& dir) {
    // APPDATA takes precedence over XDG_DATA_HOME in data_dir, so a value inherited from the
    // calling environment would send the log and the store outside the test's folder.
    env.set("APPDATA", std::nullopt);
    env.set("XDG_DATA_HOME", dir.string());
}

}  // namespace

// ---- Data folder and log ------------------------------------------------------------------

TEST(Platform, DataDirFollowsEnvironment) {
    // Made before the loop redirects TMPDIR, and shared by all cases because they only compute
    // paths.
    TempDir tmp;
    using Opt = std::optional<std::string>;
    struct Case {
        const char* name;
        Opt appdata, xdg, home;
        fs::path expected;
    };
    // The order of precedence is APPDATA, XDG_DATA_HOME, HOME, then the temporary folder. HOME
    // gets ".local/share" added, the others do not. The last three rows show that an empty value
    // counts as unset and lets the next variable decide.
    const Case cases[] = {
        {"APPDATA first", "/a/roaming", "/x", "/h", "/a/roaming/Tavik"},
        {"XDG_DATA_HOME next", std::nullopt, "/x/data", "/h", "/x/data/Tavik"},
        {"HOME last", std::nullopt, std::nullopt, "/home/eng", "/home/eng/.local/share/Tavik"},
        {"none: temporary folder", std::nullopt, std::nullopt, std::nullopt, tmp.path() / "Tavik"},
        {"empty APPDATA is unset", "", "/x", "/h", "/x/Tavik"},
        {"empty XDG_DATA_HOME is unset", std::nullopt, "", "/h", "/h/.local/share/Tavik"},
        {"empty HOME is unset", std::nullopt, std::nullopt, "", tmp.path() / "Tavik"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew in each round, so the variables of one case are put back before the next case
        // sets its own.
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
    // Times before 1970 are clamped to the epoch rather than giving a 1969 date. The 2026 row
    // needs leading zeros in the month, hour, minute and second, and the last row is the final
    // second that a four-digit year can express.
    const Case cases[] = {
        {0, "1970-01-01 00:00:00 UTC"},
        {-1, "1970-01-01 00:00:00 UTC"},  // before 1970
        {-86400 * 400, "1970-01-01 00:00:00 UTC"},
        {1769843109, "2026-01-31 07:05:09 UTC"},
        {951782400, "2000-02-29 00:00:00 UTC"},  // leap day of a 400-year leap year
        {1709251199, "2024-02-29 23:59:59 UTC"},
        {4102444800, "2100-01-01 00:00:00 UTC"},  // 2100 is no leap year: follows 2099-12-31
        {253402300799, "9999-12-31 23:59:59 UTC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secs);
        EXPECT_EQ(log_stamp(c.secs), c.stamp);
    }
    EXPECT_EQ(log_entry(1769843109, "start"), "[2026-01-31 07:05:09 UTC] v1.5.0 start\n");
    // A line feed inside the message is neither escaped nor followed by a second stamp, so one
    // entry may span several lines. The crash report with its backtrace relies on this.
    EXPECT_EQ(log_entry(0, "a\nb"), "[1970-01-01 00:00:00 UTC] v1.5.0 a\nb\n");
}

TEST(Platform, LogLineAppendsStampedEntries) {
    TempDir tmp;
    EnvGuard env;
    use_data_home(env, tmp.path());
    log_line("start");
    log_line("analysis failed");
    // The test never creates the Tavik folder, so finding text here also shows that log_line makes
    // the folder itself.
    const std::string text = slurp(tmp.path() / "Tavik" / "tavik.log");
    const std::string first = "start\n", second = "analysis failed\n";
    // Two stamps of 33 plus 6 and 16 bytes of message make 88. The check is an ASSERT because the
    // substr calls below throw when the text is shorter than their offset.
    ASSERT_EQ(text.size(), 2 * k_stamp_len + first.size() + second.size()) << text;
    EXPECT_TRUE(starts_with_stamp(text));
    EXPECT_EQ(text.substr(k_stamp_len, first.size()), first);
    // A view into text, so text has to stay alive and unchanged while rest is in use.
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
    // The limit is 524288 bytes, that is 512 times 1024, and the comparison is strict. It looks at
    // the size before the new entry is added, so a log of exactly that size still receives one
    // more entry and ends up above it.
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
        // The filler '#' occurs neither in a stamp nor in the message, so finding one in a rotated
        // log would mean that old content stayed behind.
        const std::string old(c.size, '#');
        put(dir / "tavik.log", old);
        // An older moved-aside log is already there. Rotation has to replace it with the current
        // log, and an entry without rotation has to leave it as it is.
        put(dir / "tavik.old.log", "older");
        log_line("next");
        const std::string log = slurp(dir / "tavik.log");
        if (c.rotated) {
            EXPECT_EQ(slurp(dir / "tavik.old.log"), old);
            EXPECT_EQ(log.find('#'), std::string::npos);
            // After rotation the log starts afresh with just the new entry, hence a single line
            // feed.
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
    // A regular file in the path stops folder creation even for root, whom permission bits would
    // not stop, so the test behaves the same under both kinds of user.
    put(tmp.path() / "plain-file", "keep");
    use_data_home(env, tmp.path() / "plain-file" / "below");  // a file where a folder must be
    log_line("lost");
    EXPECT_EQ(slurp(tmp.path() / "plain-file"), "keep");
    EXPECT_FALSE(fs::exists(tmp.path() / "plain-file" / "below"));

    // A log that is a link to another file is not followed.
    use_data_home(env, tmp.path());
    fs::create_directories(tmp.path() / "Tavik");
    // The link points at a file the user could write. Appending through it would change
    // plain-file, which the last check would notice.
    fs::create_symlink(tmp.path() / "plain-file", tmp.path() / "Tavik" / "tavik.log");
    log_line("lost too");
    EXPECT_EQ(slurp(tmp.path() / "plain-file"), "keep");
}

// ---- Crash report -------------------------------------------------------------------------

namespace {

std::string g_box_record;  // where the fake message box writes, set before each death test

// Runs in the dying child, whose memory the parent cannot see, so title and text travel back
// through a file, with "--" on a line of its own between them.
void fake_box(const std::string& title, const std::string& text) { put(g_box_record, title + "\n--\n" + text); }

[[noreturn]] void throw_uncaught() {
    // An exception that leaves a thread's function calls std::terminate while it is still the
    // current exception, so its message can be retrieved. Thrown directly in the death test
    // statement, it would be caught by GoogleTest and counted as a throw instead of a death.
    std::thread([] { throw std::runtime_error("index 7 out of range"); }).join();
    // Not reached while the thread throws, as the process ends during join; it keeps the promise
    // of noreturn.
    std::abort();
}

}  // namespace

TEST(PlatformDeathTest, FaultLeavesPanicEntryAndShowsBox) {
    // The "threadsafe" style would run the test program again from its start. Its different
    // process id would name another TempDir, and the parent would then look for the box record and
    // the log in the wrong folder.
    GTEST_FLAG_SET(death_test_style, "fast");  // the child shares the test's folders
    struct Case {
        const char* name;
        void (*fault)();
        const char* description;
    };
    // Lambdas without captures convert to plain function pointers. The rows reach the crash hook
    // by different routes, and the description is what the first log line must contain for each of
    // them. A raised SIGSEGV stands in for a real bad access, which would be undefined behaviour.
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
        // Set before the fork, so that the child's copy of the variable already holds the path.
        g_box_record = (tmp.path() / "box.txt").string();
        // The box and the crash hook are installed inside the statement and therefore only in the
        // child; the parent keeps its own handlers. The empty pattern accepts whatever the child
        // prints, so the checks that matter are those on the box record and the log below.
        EXPECT_DEATH(
            {
                set_message_box(fake_box);
                install_crash_hook();
                c.fault();
            },
            "");
        const std::string box = slurp(g_box_record);
        const std::string expected_text =
            "Tavik mengalami galat dan harus ditutup.\n\nRincian teknis disimpan di:\n" +
            (tmp.path() / "Tavik" / "tavik.log").string() +
            "\n\nLampirkan berkas itu saat melapor. Simpan pekerjaan Anda secara berkala.";
        EXPECT_EQ(box, std::string("Tavik — galat tak terduga") + "\n--\n" + expected_text);
        // The parent has the same environment as the child had, so it has to build the same text,
        // including the path of the log.
        EXPECT_EQ(crash_box_text(), expected_text);
        // The language is a setting of the whole process. Only an EXPECT stands between this call
        // and the one that switches back, so a mismatch cannot leave later cases and tests in
        // English.
        set_english(true);
        EXPECT_EQ(std::string(crash_title()) + "\n--\n" + crash_box_text(),
                  "Tavik — unexpected error\n--\nTavik ran into an error and must close.\n\nThe technical details "
                  "are kept in:\n" +
                      (tmp.path() / "Tavik" / "tavik.log").string() +
                      "\n\nAttach that file to your report. Save your work regularly.");
        set_english(false);

        const std::string log = slurp(tmp.path() / "Tavik" / "tavik.log");
        ASSERT_TRUE(starts_with_stamp(log)) << log;
        const size_t eol = log.find('\n');
        ASSERT_NE(eol, std::string::npos);
        // The subtraction cannot wrap around: the stamp was checked just above and holds no line
        // feed, so eol is at least 33.
        const std::string first_line = log.substr(k_stamp_len, eol - k_stamp_len);
        // Calling rfind with position 0 can match at the start only, which makes it a test for a
        // prefix.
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
    // 64 by 64 pixels of four bytes each. This is an ASSERT because the lambdas below index the
    // buffer without a bounds check.
    ASSERT_EQ(px.size(), 16384u);
    auto white = [&](int r, int c) {
        // Pixels are stored row by row, four bytes each, with the opacity last. Row 16, column 12
        // starts at byte (16 * 64 + 12) * 4 = 4144.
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
    // The probes sit on both sides of the edges. The beam covers rows 16 to 20 and columns 12 to
    // 51; the uprights cover rows 21 to 53 in columns 14 to 17 and 46 to 49. So (16, 12) is white
    // while its neighbours (15, 12) and (16, 11) are teal.
    const Probe probes[] = {
        {16, 12, true},  {53, 49, true},  {20, 51, true},  {21, 14, true},  {53, 17, true},  {30, 46, true},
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
    // 200 pixels of beam and 264 of uprights, 464 together. As white and teal must add up to 4096,
    // the teal part is 3632 and there is no room for blended edge pixels.
    EXPECT_EQ(n_white, 5 * 40 + 2 * 33 * 4);
    EXPECT_EQ(n_white + n_teal, 4096);
    EXPECT_EQ(n_opaque, 4096);
}

// ---- Text of paths ------------------------------------------------------------------------

TEST(Platform, PathTextReplacesInvalidBytes) {
    struct Case {
        std::string in, out;
    };
    // Each byte that cannot be decoded becomes its own U+FFFD, written EF BF BD in UTF-8. The
    // cut-off sequence E2 82 therefore gives two replacement characters, not one, and so does the
    // overlong C0 AF, which must not turn into a slash. Valid multi-byte text passes unchanged.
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
    // A path that ends in a separator has no last component, so the result is empty rather than
    // "proyek".
    EXPECT_EQ(file_name_text("/home/eng/proyek/"), "");
}

// ---- Processes and shell opening ----------------------------------------------------------

TEST(Platform, OpenWithShellPassesPathAsOneArgument) {
    TempDir tmp;
    EnvGuard env;
    const fs::path bin = tmp.path() / "bin";
    fs::create_directories(bin);
    const fs::path record = tmp.path() / "args.txt";
    // the opener waits until the test lets it go: a caller that waited for it would hang here
    const fs::path go = tmp.path() / "go";
    // Once released, the fake opener writes the number of arguments and then each argument on its
    // own line. It writes to a ".part" file and renames it, so the record appears under its final
    // name only when complete and the poll below cannot read half of it.
    make_script(bin / "xdg-open", "while [ ! -e '" + go.string() +
                                      "' ]; do sleep 0.05; done\nprintf '%s\\n' \"$#\" \"$@\" > '" + record.string() +
                                      ".part'\nmv '" + record.string() + ".part' '" + record.string() + "'\n");
    // The fake program is found first, while the system folders stay on the path because the
    // script itself needs sleep and mv.
    env.set("PATH", bin.string() + ":/usr/bin:/bin");
    // The name is full of characters that a shell would act on. If it were ever pasted into a
    // command line, the substitutions would create files called pwned and pwned2, or the path
    // would arrive split into several arguments.
    const std::string odd = (tmp.path() / "Laporan & co | x ^ 50% $(touch pwned) `touch pwned2`.pdf").string();
    open_with_shell(odd);
    std::ofstream(go) << "";
    ASSERT_TRUE(eventually([&] { return fs::exists(record); }));
    EXPECT_EQ(slurp(record), "1\n" + odd + "\n");
    // A relative name, because a shell started by this process would by default create the file in
    // the current working folder.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(tmp.path() / "pwned"));
}

TEST(Platform, DetachedChildIsReaped) {
    TempDir tmp;
    make_script(tmp.path() / "quick", "exit 0\n");
    const int pid = spawn_detached({(tmp.path() / "quick").string()});
    // Must stop the test: with -1 the poll below would ask for "/proc/-1", which does not exist,
    // and would succeed without a child ever having run.
    ASSERT_GT(pid, 0);
    // A zombie keeps its /proc entry; a reaped child has none.
    EXPECT_TRUE(eventually([&] { return !fs::exists("/proc/" + std::to_string(pid)); }));
    // A program that cannot be executed is reported to the caller as -1, not as the id of a child
    // that dies right away. An empty argument list gives the same answer.
    EXPECT_EQ(spawn_detached({(tmp.path() / "no-such-program").string()}), -1);
    EXPECT_EQ(spawn_detached({}), -1);
}

TEST(Platform, RunCaptureGivesOutputOnlyOnSuccess) {
    TempDir tmp;
    make_script(tmp.path() / "ok", "printf 'a b\\n'\n");
    // Prints something before it fails, so the nullopt expected below shows that partial output is
    // dropped when the exit status is not zero.
    make_script(tmp.path() / "fails", "printf 'partial'\nexit 1\n");
    // The output comes back byte for byte, with its final line feed; a caller that wants a bare
    // path has to strip it.
    EXPECT_EQ(run_capture({(tmp.path() / "ok").string()}), std::optional<std::string>("a b\n"));
    EXPECT_EQ(run_capture({(tmp.path() / "fails").string()}), std::nullopt);
    EXPECT_EQ(run_capture({(tmp.path() / "missing").string()}), std::nullopt);
}

// ---- Files --------------------------------------------------------------------------------

TEST(Platform, AtomicWriteReplacesWhole) {
    TempDir tmp;
    const fs::path p = tmp.path() / "model.tvq";
    // Longer than the new content, so a write over the old bytes without truncation would leave a
    // tail of 'o' and fail the comparison.
    put(p, std::string(1000, 'o'));
    // Mode 0640. A replacement by rename brings along the mode of the new file, so the old
    // permissions survive only if they are copied to it first.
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
    // Renaming over the link's own name would turn it into a regular file and leave real.tvq
    // outdated, so the link has to be resolved before the replacement is made.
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
    // Joining an empty name leaves a path ending in a separator, hence the row without a file
    // name. Each failure has to come back as an error with a text, and the existing folder must
    // come through still empty.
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
    // The new content is 48 MiB, so the write takes a while and kills after 0 to 8000 microseconds
    // can land at different stages of it. Old and new also differ in size and in every byte, which
    // makes a mixture easy to recognise.
    const std::string new_bytes(48 << 20, 'n');
    const int delays_us[] = {0, 500, 2000, 8000};
    for (int delay : delays_us) {
        SCOPED_TRACE(delay);
        put(p, old_bytes);
        int ready[2];
        // The pipe lets the child say that it is about to write, so the delay is counted from
        // there and not from the fork.
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            (void)!write(ready[1], "x", 1);
            (void)write_file_atomic(p, new_bytes);
            // _exit skips destructors and exit handlers. A normal return would let the child
            // delete the TempDir that the parent still uses and carry on with the remaining tests.
            _exit(0);
        }
        // With the parent's copy of the write end closed, a child that dies early makes the read
        // below return 0; otherwise the parent would wait for good.
        close(ready[1]);
        char b = 0;
        ASSERT_EQ(read(ready[0], &b, 1), 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        kill(child, SIGKILL);
        // Once the child has been waited for it can no longer touch the folder, so the file read
        // next is in its final state for this round.
        waitpid(child, nullptr, 0);
        const std::string now = slurp(p);
        // Only the size is printed on failure; comparing through a single bool keeps megabytes of
        // file content out of the message.
        EXPECT_TRUE(now == old_bytes || now == new_bytes) << "size " << now.size();
        // A killed write may leave its temporary file beside the target. It is cleared here so
        // that each delay starts with the target alone.
        for (const auto& e : fs::directory_iterator(tmp.path()))
            if (e.path() != p) fs::remove(e.path());
    }
}

TEST(Platform, PrivateTempFolderIsOursAndClosed) {
    TempDir tmp;
    EnvGuard env;
    // The expected folder combines TMPDIR with the effective user id, so different users sharing
    // one temporary folder get different names.
    env.set("TMPDIR", tmp.path().string());
    const fs::path expected = tmp.path() / ("tavik-" + std::to_string(geteuid()));
    auto mode = [](const fs::path& d) {
        struct stat st {};
        // lstat describes the entry itself. For a planted link, stat would report the mode of the
        // target and hide the link.
        lstat(d.c_str(), &st);
        return st.st_mode & 0777;
    };

    auto d = private_temp_dir();
    ASSERT_TRUE(d.ok()) << d.error();
    EXPECT_EQ(*d, expected);
    EXPECT_EQ(mode(*d), 0700u);

    chmod(expected.c_str(), 0755);  // opened up by someone: closed again
    // The second call finds the folder already there. It has to put the mode back to 0700 as well
    // as accept the folder.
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
    // The link sits exactly where the next write goes. Opening that name for writing in the usual
    // way would overwrite victim.
    fs::create_symlink(victim, expected / "Tavik_Laporan_cetak.pdf");
    ASSERT_TRUE(write_private_temp("Tavik_Laporan_cetak.pdf", "%PDF").ok());
    EXPECT_EQ(slurp(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(expected / "Tavik_Laporan_cetak.pdf"));

    // Names that are not one plain file name: empty, the folder itself, its parent, and names with
    // a separator, which could lead outside the private folder.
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
    // With a link in the expected place another folder is handed out. The call still succeeds, and
    // the substitute has to be a real folder with the same closed mode.
    EXPECT_NE(*d, expected);
    EXPECT_FALSE(fs::is_symlink(*d));
    EXPECT_EQ(mode(*d), 0700u);
    ASSERT_TRUE(write_private_temp("copy.pdf", "x").ok());
    // The write just before went to the substitute folder; a file in here would mean that the
    // planted link had been followed.
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// ---- File dialogs -------------------------------------------------------------------------

namespace {

// Installs fake dialogs answering with the given paths, restored to the native ones after.
struct FakeDialogs {
    // Both answers are captured by value, since the lambdas outlive the constructor's parameters.
    // What the dialogs are asked goes into the static member, which needs no pointer to this
    // object.
    FakeDialogs(std::optional<fs::path> open_answer, std::optional<fs::path> save_answer) {
        set_file_dialogs({[=](const std::vector<std::string>& e) {
                              seen_extensions = e;
                              return open_answer;
                          },
                          [=](const std::string& name, const std::string& ext) {
                              // The save dialog records the suggested name first and the extension
                              // second, in the same list that the open dialog fills with its
                              // extensions.
                              seen_extensions = {name, ext};
                              return save_answer;
                          }});
    }
    // An empty set of dialogs selects the native ones again, so the answers of one case cannot
    // reach the next.
    ~FakeDialogs() { set_file_dialogs({}); }
    static inline std::vector<std::string> seen_extensions;
};

}  // namespace

TEST(Platform, PickFileQueuesReadableFileOnly) {
    TempDir tmp;
    const fs::path file = tmp.path() / "gedung kantor.tvq";
    // The length is given because the text contains a NUL byte: 13 bytes of JSON, the NUL and
    // "tail" make 18. Built without it, the string would stop at 13 and the test would not notice
    // data being cut at a NUL.
    put(file, std::string("{\"version\":3}\0tail", 18));
    struct Case {
        const char* name;
        std::optional<fs::path> answer;
        bool queued;
        std::string error;  // queued with it instead of the data: the path and the reason
    };
    const Case cases[] = {
        {"readable file", file, true, ""},
        {"cancelled", std::nullopt, false, ""},
        {"vanished file", tmp.path() / "gone.tvq", false,
         (tmp.path() / "gone.tvq").string() + ": berkas atau folder tidak ada"},
        {"folder", tmp.path(), false, tmp.path().string() + ": berupa folder, bukan berkas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker that tells whether the call moved the last file path. It is set in each round
        // because a successful pick overwrites it.
        set_last_file_path("/before");
        FakeDialogs fake(c.answer, std::nullopt);
        PendingQueue q;
        // The queue is not empty beforehand, which shows that picking appends and leaves earlier
        // entries alone.
        q.push_back({"earlier.ifc", "x", FileKind::Ifc});
        pick_file(FileKind::Project, {"tvq", "kvz", "json"}, q);
        EXPECT_EQ(FakeDialogs::seen_extensions, (std::vector<std::string>{"tvq", "kvz", "json"}));
        if (c.queued) {
            ASSERT_EQ(q.size(), 2u);
            EXPECT_EQ(q[1].name, "gedung kantor.tvq");
            EXPECT_EQ(q[1].data, slurp(file));
            EXPECT_EQ(q[1].kind, FileKind::Project);
            EXPECT_EQ(last_file_path(), std::optional<fs::path>(file));
        } else if (!c.error.empty()) {
            // A file that was chosen but cannot be read still adds an entry, with no data and with
            // the reason, so that the failure can be shown later. Cancelling, in contrast, adds
            // nothing.
            ASSERT_EQ(q.size(), 2u);
            EXPECT_TRUE(q[1].data.empty());
            EXPECT_EQ(q[1].error, c.error);
            EXPECT_EQ(last_file_path(), std::optional<fs::path>("/before"));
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
    // A nullopt status means that the user cancelled, which is neither a success nor a failure to
    // report. The failure row names the reason only, while success names the full path.
    const Case cases[] = {
        {"new file", target, "Tersimpan: " + target.string()},
        {"over a longer file", target, "Tersimpan: " + target.string()},
        {"cancelled", std::nullopt, std::nullopt},
        {"missing folder", tmp.path() / "no" / "model.tvq", "Gagal menyimpan: berkas atau folder tidak ada"},
    };
    put(tmp.path() / "seed", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The content written is 14 bytes, so any leftover of these 5000 would show when the file
        // is read back.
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
        // Only a completed save moves the last file path; after a cancelled or failed one the
        // marker has to be unchanged.
        EXPECT_EQ(last_file_path(), std::optional<fs::path>(saved ? *c.answer : fs::path("/before")));
    }
}

TEST(Platform, SaveDialogStartsInTheFolderOfTheLastFile) {
    struct Case {
        std::optional<fs::path> last;
        const char* name;
        const char* start;
    };
    // A bare name is placed in the folder of the last file, a name that brings its own folder is
    // kept, and a last path without a folder leaves the name bare. An empty name stays empty
    // instead of becoming the folder itself.
    const Case cases[] = {
        {fs::path("/home/a/proyek/gedung.tvq"), "Laporan.pdf", "/home/a/proyek/Laporan.pdf"},
        {fs::path("/home/a/proyek/gedung.tvq"), "/tmp/given/model.png", "/tmp/given/model.png"},  // a folder given
        {fs::path("gedung.tvq"), "model.xlsx", "model.xlsx"},                                     // no folder known
        {fs::path("/home/a/x.tvq"), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.last) set_last_file_path(*c.last);
        EXPECT_EQ(save_dialog_start(c.name), c.start);
    }
    // a file saved moves the folder the next dialog starts in; the native dialog is given it
    TempDir tmp;
    FakeDialogs fake(std::nullopt, tmp.path() / "out.csv");
    ASSERT_TRUE(save_file_dialog("out.csv", "csv", "a;b"));
    EXPECT_EQ(save_dialog_start("next.pdf"), (tmp.path() / "next.pdf").string());
    // Element 4 is the file name argument, after the program, "--file-selection", "--save" and
    // "--confirm-overwrite".
    EXPECT_EQ(save_dialog_argv(save_dialog_start("next.pdf"), "pdf")[4],
              "--filename=" + (tmp.path() / "next.pdf").string());
}

TEST(Platform, NativeDialogArgumentVectors) {
    // Each extension is listed in lower and upper case, so that a file called GEDUNG.TVQ is
    // offered too.
    EXPECT_EQ(open_dialog_argv({"tvq", "kvz", "json"}),
              (std::vector<std::string>{"zenity", "--file-selection",
                                        "--file-filter=File | *.tvq *.TVQ *.kvz *.KVZ *.json *.JSON"}));
    // Nothing is quoted or escaped: the name is one element of an argument vector, so the spaces,
    // '&' and "$(x)" in it are ordinary characters.
    EXPECT_EQ(save_dialog_argv("Laporan & Co $(x).pdf", "pdf"),
              (std::vector<std::string>{"zenity", "--file-selection", "--save", "--confirm-overwrite",
                                        "--filename=Laporan & Co $(x).pdf", "--file-filter=PDF | *.pdf *.PDF"}));
    struct Case {
        fs::path in;
        fs::path out;
    };
    // The extension is added only when the last component has none. The dot in the folder "v1.2"
    // does not count, and another extension such as ".json" is respected.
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
    make_script(bin / "zenity",
                "printf '%s\\n' \"$@\" > \"$ARGS_FILE\"\n[ \"$STATUS\" = 0 ] && printf '%s\\n' "
                "\"$ANSWER\"\nexit \"$STATUS\"\n");
    // The fake zenity is found before an installed one. It reads ANSWER, STATUS and ARGS_FILE from
    // the environment, so the test steers it without changing the script.
    env.set("PATH", bin.string() + ":/usr/bin:/bin");
    env.set("ARGS_FILE", (tmp.path() / "args").string());
    env.set("ANSWER", picked.string());
    // Makes sure that the native dialogs are in place, whatever an earlier test installed, since
    // this test is about the command they run.
    set_file_dialogs({});

    env.set("STATUS", "0");
    PendingQueue q;
    pick_file(FileKind::TextModel, {"e2k", "s2k"}, q);
    ASSERT_EQ(q.size(), 1u);
    // The script ends its answer with a line feed, as printf is told to, so the name is right only
    // if that line feed was removed before the path was used.
    EXPECT_EQ(q[0].name, "tower & tank.tvq");
    EXPECT_EQ(q[0].kind, FileKind::TextModel);
    EXPECT_EQ(slurp(tmp.path() / "args"), "--file-selection\n--file-filter=File | *.e2k *.E2K *.s2k *.S2K\n");

    env.set("STATUS", "1");  // cancelled
    // A status other than zero means that no file was chosen; the queue keeps the single entry
    // from before.
    pick_file(FileKind::TextModel, {"e2k", "s2k"}, q);
    EXPECT_EQ(q.size(), 1u);

    env.set("STATUS", "0");
    env.set("ANSWER", (tmp.path() / "saved").string());  // typed without extension
    const auto typed = save_file_dialog("model.tvq", "tvq", "abc");
    ASSERT_TRUE(typed);
    // The status names the path that was really written, with the extension added, and not the one
    // that was typed.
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
    // Seven bytes with a NUL, line feeds and a "12" on a line of its own, which looks like a
    // length line. Only a reader that counts bytes, instead of searching for line ends, brings
    // this back intact.
    session_set(s, "binary", std::string("\0\n\n12\nx", 7));
    auto back = read_session(write_session(s));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->values, s.values);
    EXPECT_EQ(session_get(*back, "recent"), std::optional<std::string>("/p/a.tvq\n/p/b c.tvq"));
    // A key that was never stored gives nullopt, which keeps it apart from the key "empty", whose
    // value is a string of no bytes.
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
    // After the header line, each entry is its key, the length in decimal, the value and a line
    // feed. Cutting four bytes removes that line feed and three bytes of the last value, leaving
    // 10 where 13 are announced. The length of twenty nines exceeds 64 bits and must be refused,
    // not wrapped. With length 2 for "abc", a 'c' stands where the line feed belongs.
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
    // A header without entries is a valid, empty store, unlike an empty file.
    auto empty = read_session("tavik-session 1\n");
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->values.empty());
}

TEST(Platform, DamagedStoreKeepsEveryEntryThatReadsWhole) {
    SessionStore s;
    session_set(s, "clean_exit", "0");
    session_set(s, "gui_layout", "[Window][Debug##Default]\nPos=60,60\n");
    session_set(s, "project", "{\"version\":3}");
    session_set(s, "recent", "/p/a.tvq\n/p/b.tvq");
    session_set(s, "settings", "5;1;1;0;1;0;0");
    const std::string good = write_session(s);
    // One damaged byte at the first digit of an entry's length.
    const auto damage_length = [&](const std::string& key, char c) {
        std::string t = good;
        // find returns the line feed in front of the key. Adding the key's length and 2 steps over
        // that line feed, the key and the line feed behind it, onto the first digit. One byte
        // replaces another, so every later entry keeps its position.
        t[t.find("\n" + key + "\n") + key.size() + 2] = c;
        return t;
    };
    using Keys = std::vector<std::string>;
    using R = StoreReason;
    struct Case {
        const char* name;
        std::string text;
        R::Kind fault;
        const char* key;  // the entry the fault names
        Keys kept;
    };
    // A second "project" entry (a sync tool's merge): the first, whole one is what the store holds.
    const std::string repeated = good + "project\n2\n{}\n";
    // The fault names the first damage in the file, while undamaged entries after it are still
    // kept. For "recent", 17 becomes 27: those bytes swallow the value, its line feed and the line
    // "settings", and the next byte is the '1' of "13" instead of a line feed. The entry is
    // refused, and reading resumes in time to find "settings". A wrong header, in contrast, keeps
    // nothing.
    const Case cases[] = {
        {"whole", good, R::None, "", {"clean_exit", "gui_layout", "project", "recent", "settings"}},
        {"settings length not a number",
         damage_length("settings", 'x'),
         R::BadLength,
         "settings",
         {"clean_exit", "gui_layout", "project", "recent"}},
        {"recent length one off",
         damage_length("recent", '2'),
         R::TruncatedValue,
         "recent",
         {"clean_exit", "gui_layout", "project", "settings"}},
        // the value with line feeds of its own is passed over to the next entry
        {"layout length not a number",
         damage_length("gui_layout", '-'),
         R::BadLength,
         "gui_layout",
         {"clean_exit", "project", "recent", "settings"}},
        {"two damaged lengths",
         [&] {
             std::string t = damage_length("project", 'x');
             // The search text is ten characters long, so adding 10 lands on the first digit of
             // the settings length. Of the two damaged entries, the reported one is "project",
             // which comes first in the file.
             t[t.find("\nsettings\n") + 10] = 'x';
             return t;
         }(),
         R::BadLength,
         "project",
         {"clean_exit", "gui_layout", "recent"}},
        {"cut inside the last value",
         good.substr(0, good.size() - 3),
         R::TruncatedValue,
         "settings",
         {"clean_exit", "gui_layout", "project", "recent"}},
        {"a key given twice",
         repeated,
         R::RepeatedKey,
         "project",
         {"clean_exit", "gui_layout", "project", "recent", "settings"}},
        {"another version", "tavik-session 2" + good.substr(15), R::OtherVersion, "", {}},
        {"line ends made CR LF", "tavik-session 1\r\nclean_exit\r\n1\r\n1\r\n", R::CrLf, "", {}},
        {"not a store", "{\"version\":3}", R::NotStore, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SessionEntries read = read_session_entries(c.text);
        EXPECT_EQ(read.why.kind, c.fault);
        EXPECT_EQ(read.why.key, c.key);
        EXPECT_EQ(read.fault.empty(), c.fault == R::None);
        Keys keys;
        // The values are held in a std::map and come out sorted by key, which is why the expected
        // lists are in alphabetical order.
        for (const auto& [key, value] : read.store.values) {
            keys.push_back(key);
            // For the repeated key this also shows that the first value was kept, since "{}" from
            // the second entry would differ.
            EXPECT_EQ(value, s.values.at(key)) << key;  // every kept entry byte for byte
        }
        EXPECT_EQ(keys, c.kept);
        // read_session is the strict reader: a single fault makes it refuse the whole text, even
        // when most entries could be salvaged.
        EXPECT_EQ(read_session(c.text).ok(), c.fault == R::None);
    }

    // At start: the file is kept aside under the store's own extension, its whole entries are
    // the session, and the fault names them.
    TempDir tmp;
    EnvGuard env;
    use_data_home(env, tmp.path());
    const fs::path dir = tmp.path() / "Tavik";
    fs::create_directories(dir);
    put(dir / "session.tvs", cases[1].text);
    // The time passed in becomes part of the kept file's name; 0 gives 19700101-000000 and makes
    // the name predictable.
    const SessionLoad loaded = open_session(dir / "session.tvs", 0);
    ASSERT_TRUE(loaded.fault);
    EXPECT_EQ(loaded.fault->kept, dir / "tavik-refused-session-19700101-000000.tvs");
    EXPECT_EQ(slurp(loaded.fault->kept), cases[1].text);
    EXPECT_EQ(loaded.fault->salvaged, cases[1].kept);
    EXPECT_EQ(session_get(loaded.store, "project"), session_get(s, "project"));
    EXPECT_EQ(session_get(loaded.store, "recent"), session_get(s, "recent"));
    EXPECT_FALSE(session_has(loaded.store, "settings"));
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
        // Snapshots are handed over faster than they need to be written, so the writer may skip
        // some in between. The test asks only that the newest one, number 19, is on disk once the
        // writer is idle.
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
        // Submitted without waiting, so it is the destructor at the end of the block that has to
        // see it written.
        writer.submit(last);
    }  // the last snapshot reaches the disk before the writer stops
    // The key "recent" is gone: a snapshot replaces the stored session as a whole and is not
    // merged into it.
    EXPECT_EQ(load_session(path).values, (std::map<std::string, std::string>{{"clean_exit", "1"}}));

    // Announces five bytes but holds two.
    put(path, "tavik-session 1\nproject\n5\nab");  // damaged: read as empty, logged
    EXPECT_TRUE(load_session(path).values.empty());
    EXPECT_NE(slurp(tmp.path() / "Tavik" / "tavik.log").find("session store not read"), std::string::npos);
}

// ---- Session store faults, store-write outcomes and temporary files ------------------------

namespace {

// Uses the wall clock, because the result is compared with the change times of files, which follow
// the same clock.
FileTime file_time_now() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return {static_cast<std::int64_t>(t.tv_sec), t.tv_nsec};
}

// Root reads any file: an unreadable file is tried by an unprivileged user in a child process,
// which owns `dir` for the time of the test. Returns what `body` returned.
bool unprivileged(const fs::path& dir, const std::function<bool()>& body) {
    // An ordinary user is already stopped by permission bits, so no child is needed and the body
    // runs in this process.
    if (geteuid() != 0) return body();
    constexpr uid_t nobody = 65534;
    // Ownership is handed over before the fork, while the process still has the right to do so;
    // the child can then rename and write inside the folder. lchown changes a link itself instead
    // of its target.
    for (const auto& e : fs::recursive_directory_iterator(dir)) (void)!lchown(e.path().c_str(), nobody, nobody);
    (void)!chown(dir.c_str(), nobody, nobody);
    const pid_t child = fork();
    if (child == 0) {
        // The group has to change first, because after setuid the process no longer has the right
        // to change it. If either call fails, exit status 2 makes the whole call return false.
        if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
        // Only success or failure crosses back to the parent. Variables that the body fills
        // through its captures change in the child's memory alone.
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string good_store_text() {
    SessionStore s;
    session_set(s, "clean_exit", "1");
    session_set(s, "project", "{\"version\":3,\"info\":{\"name\":\"Menara 150000 joint\"}}");
    session_set(s, "recent", "/p/a.tvq\n/p/b.tvq");
    return write_session(s);
}

}  // namespace

TEST(Platform, UnreadableStoreIsKeptAsideWholeAndNeverReplaced) {
    const std::string good = good_store_text();
    std::string damaged_length = good;
    const size_t len_at = good.find("project\n") + 8;
    // The project value is 51 bytes and now claims 61. Those take in the value, its line feed,
    // "recent", a line feed and "17", and the next byte is again a line feed, so the entry passes
    // as whole. Reading goes on with "/p/a.tvq" as a key and fails on "/p/b.tvq" as its length.
    damaged_length[len_at] = static_cast<char>(damaged_length[len_at] + 1);  // one digit off
    struct Case {
        const char* name;
        std::string text;     // the file's bytes; unused for a folder
        bool folder = false;  // a folder in the store's place
        bool unreadable = false;
        StoreReason why;
        std::vector<std::string> salvaged;  // the entries that read whole
    };
    using R = StoreReason;
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2), false, false, {R::TruncatedValue, "project"}, {"clean_exit"}},
        // ten bytes too long: the value runs into "recent", whose first path is then read as a key
        {"one damaged length", damaged_length, false, false, {R::BadLength, "/p/a.tvq"}, {"clean_exit", "project"}},
        {"empty", "", false, false, {R::Empty}, {}},
        {"another version", "tavik-session 2\nclean_exit\n1\n1\n", false, false, {R::OtherVersion}, {}},
        // a second copy of the project entry, empty: the first is the session's project
        {"a key given twice",
         good + "project\n2\n{}\n",
         false,
         false,
         {R::RepeatedKey, "project"},
         {"clean_exit", "project", "recent"}},
        {"a folder in its place", "", true, false, {R::System, "", 0, S_IFDIR}, {}},
        {"unreadable", good, false, true, {R::System, "", EACCES}, {}},
    };
    const std::int64_t now = 1767225909;  // 2026-01-01 00:05:09 UTC
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        EnvGuard env;
        use_data_home(env, tmp.path());
        const fs::path dir = tmp.path() / "Tavik";
        fs::create_directories(dir);
        const fs::path path = dir / "session.tvs";
        if (c.folder) {
            fs::create_directories(path);
            put(path / "inside", "x");
        } else {
            put(path, c.text);
        }
        if (c.unreadable) fs::permissions(path, fs::perms::none);

        SessionLoad loaded;
        const auto read = [&] {
            loaded = open_session(path, now);
            return loaded.fault && !loaded.fault->kept.empty();
        };
        // For the unreadable file the opening runs as an unprivileged user, because root would
        // read it regardless of its mode. The body's result says whether a fault was found and a
        // kept path was set.
        ASSERT_TRUE(c.unreadable ? unprivileged(dir, read) : read());
        const fs::path kept = dir / "tavik-refused-session-20260101-000509.tvs";
        if (!c.unreadable) {  // the child's record stays in the child
            ASSERT_TRUE(loaded.fault);
            EXPECT_EQ(loaded.fault->why.kind, c.why.kind) << loaded.fault->reason;
            EXPECT_EQ(loaded.fault->why.key, c.why.key);
            EXPECT_EQ(loaded.fault->why.err, c.why.err);
            // the reason names where the damage starts
            EXPECT_TRUE(loaded.fault->reason.starts_with(store_reason_text(c.why))) << loaded.fault->reason;
            // The stored text has to be exactly what the structured reason produces, so the two
            // cannot tell different stories.
            EXPECT_EQ(loaded.fault->reason, store_reason_text(loaded.fault->why));
            EXPECT_EQ(loaded.fault->path, path);
            if (c.why.kind == R::RepeatedKey)  // the first entry, not the later "{}"
                EXPECT_EQ(session_get(loaded.store, "project"), session_get(*read_session(good), "project"));
            EXPECT_EQ(loaded.fault->kept, kept);
            EXPECT_EQ(loaded.fault->salvaged, c.salvaged);
            std::vector<std::string> keys;
            for (const auto& [key, value] : loaded.store.values) keys.push_back(key);
            EXPECT_EQ(keys, c.salvaged);
        }
        // Moved aside byte for byte, nothing left in the store's place, the reason logged.
        struct stat st {};
        // lstat, so that even a dangling link in the store's place would count as something left
        // behind.
        EXPECT_NE(lstat(path.c_str(), &st), 0);
        // A moved file keeps its mode, here no permissions at all, so reading has to be allowed
        // again before the bytes can be compared.
        if (c.unreadable) fs::permissions(kept, fs::perms::owner_read);
        if (c.folder)
            EXPECT_EQ(slurp(kept / "inside"), "x");
        else
            EXPECT_EQ(slurp(kept), c.text);
        EXPECT_NE(slurp(dir / "tavik.log").find(std::string("session store not read: ")), std::string::npos);

        // The next exit writes a new store; the kept copy is not touched.
        {
            SessionWriter writer(path);
            SessionStore fresh;
            session_set(fresh, "clean_exit", "1");
            // The writer is destroyed at the end of this block, which sees the new store written
            // before the checks below read it.
            writer.submit(fresh);
        }
        EXPECT_EQ(session_get(load_session(path), "clean_exit"), std::optional<std::string>("1"));
        if (c.folder)
            EXPECT_EQ(slurp(kept / "inside"), "x");
        else
            EXPECT_EQ(slurp(kept), c.text);
    }
}

TEST(Platform, KeptCopiesNeverReplaceEachOther) {
    TempDir tmp;
    EnvGuard env;
    use_data_home(env, tmp.path());
    const fs::path dir = tmp.path() / "Tavik";
    fs::create_directories(dir);
    const fs::path path = dir / "session.tvs";
    // Two damaged stores and a refused project text within one second.
    put(path, "first");
    // Both damaged stores are opened with the time 0, so they want the same name and the second
    // has to take the suffix "-2".
    ASSERT_TRUE(open_session(path, 0).fault);
    put(path, "second");
    const SessionLoad again = open_session(path, 0);
    ASSERT_TRUE(again.fault);
    EXPECT_EQ(again.fault->kept, dir / "tavik-refused-session-19700101-000000-2.tvs");
    // A refused project text is JSON and is kept as such; a second one takes the next name.
    const auto text = write_aside(dir, 0, "session", "{\"joints\": [1,");
    ASSERT_TRUE(text.ok()) << text.error();
    // No suffix, although the ".tvs" file with the same stamp already exists: a name is taken only
    // when the whole name, extension included, is in use.
    EXPECT_EQ(*text, dir / "tavik-refused-session-19700101-000000.json");
    const auto text2 = write_aside(dir, 0, "session", "{\"joints\": [2,");
    ASSERT_TRUE(text2.ok()) << text2.error();
    EXPECT_EQ(*text2, dir / "tavik-refused-session-19700101-000000-2.json");
    EXPECT_EQ(slurp(dir / "tavik-refused-session-19700101-000000.tvs"), "first");
    EXPECT_EQ(slurp(again.fault->kept), "second");
    EXPECT_EQ(slurp(*text), "{\"joints\": [1,");
    EXPECT_EQ(slurp(*text2), "{\"joints\": [2,");
    // A missing store is a first start, not a fault; a folder that is a file too.
    EXPECT_FALSE(open_session(dir / "none.tvs", 0).fault);
    // The log is a regular file, so a path below it fails with "not a directory". That is treated
    // like a missing store, and nothing is moved aside.
    EXPECT_FALSE(open_session(dir / "tavik.log" / "session.tvs", 0).fault);
}

TEST(Platform, ReadingRefusesPipesAndFoldersWithoutWaiting) {
    TempDir tmp;
    const fs::path fifo = tmp.path() / "pipe";
    // No process has the other end open, the situation in which an ordinary open for reading
    // waits.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto r = read_file(fifo);  // a blocking open would wait here for a writer
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "bukan berkas biasa (sebuah pipa)");
    EXPECT_EQ(read_file(tmp.path()).error(), "berupa folder, bukan berkas");
}

// What the program opens outside its temporary files never waits on a pipe, a device or a
// folder in a file's place: it refuses them, saying what they are, and leaves them as they were.
TEST(Platform, StrangeFilesInAFilesPlaceNeverBlockAndAreLeftAlone) {
    TempDir tmp;
    EnvGuard env;
    use_data_home(env, tmp.path());
    const fs::path dir = tmp.path() / "Tavik";
    fs::create_directories(dir);
    const fs::path log = dir / "tavik.log";
    ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
    // A blocking open of the log would wait here for a reader of the pipe, for good.
    auto logged = std::async(std::launch::async, [] { log_line("start"); });
    ASSERT_EQ(logged.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    struct stat st {};
    // The pipe has to be still in place: log_line gives up on it and neither removes it nor puts a
    // regular file there.
    ASSERT_EQ(lstat(log.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    struct Case {
        const char* name;
        fs::path path;
        const char* reason;
    };
    const fs::path folder = tmp.path() / "folder.tvq";
    fs::create_directories(folder);
    const fs::path loop = tmp.path() / "loop.tvq";
    // A link that names itself can never be resolved, so opening it fails with the error for too
    // many levels of links.
    fs::create_symlink(loop, loop);
    // Reading and writing have to refuse each of these with the same reason. Replacing by rename
    // could otherwise succeed on the pipe or the link and destroy it without an error.
    const Case cases[] = {
        {"a pipe", log, "bukan berkas biasa (sebuah pipa)"},
        {"a device", "/dev/null", "bukan berkas biasa (sebuah perangkat)"},
        {"a folder", folder, "berupa folder, bukan berkas"},
        {"a link to itself", loop, "tautan simbolik melingkar (terlalu banyak tingkat tautan)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto written = std::async(std::launch::async, [&] { return write_file_atomic(c.path, "bytes"); });
        ASSERT_EQ(written.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        const auto w = written.get();
        ASSERT_FALSE(w.ok());
        EXPECT_EQ(w.error(), c.reason);
        const auto r = read_file(c.path);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.reason);
    }
    EXPECT_TRUE(fs::is_symlink(loop));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));

    // A link loop in the store's place is what the start says, and it is moved aside.
    const fs::path store = dir / "session.tvs";
    fs::create_symlink(store, store);
    const SessionLoad loaded = open_session(store, 0);
    ASSERT_TRUE(loaded.fault);
    EXPECT_EQ(store_reason_text(loaded.fault->why), "tautan simbolik melingkar (terlalu banyak tingkat tautan)");
    // The link itself was renamed, not anything it points to, so the kept entry is still a link.
    EXPECT_TRUE(fs::is_symlink(loaded.fault->kept));
}

// Two copies of the program on one data folder: the first takes the store, the second finds it
// taken and reads only the settings, recent files and layout, never the project.
TEST(Platform, OneWriterPerStore) {
    TempDir tmp;
    const fs::path store = tmp.path() / "Tavik" / "session.tvs";
    // The test does not create the Tavik folder. lock_store has to make it, and the put further
    // down depends on that.
    StoreLock first = lock_store(store);
    ASSERT_TRUE(first.held) << first.reason;
    StoreLock second = lock_store(store);  // another open of the lock file: as another process
    EXPECT_FALSE(second.held);
    EXPECT_TRUE(second.other_copy);
    // A store held by another copy is an expected state, told by other_copy. The reason is filled
    // only when the lock could not be tried properly, as with the pipe at the end of this test.
    EXPECT_TRUE(second.reason.empty());
    release_store(first);
    StoreLock third = lock_store(store);
    EXPECT_TRUE(third.held);
    release_store(third);

    SessionStore s;
    session_set(s, "clean_exit", "0");
    session_set(s, "gui_layout", "[Window][A]\n");
    session_set(s, "own_file", "/p/a.tvq");
    session_set(s, "project", "{}");
    session_set(s, "recent", "/p/a.tvq");
    session_set(s, "settings", "5;1;1;0;1;0;0");
    put(store, write_session(s));
    // Of the six entries three are passed on. The project, its own_file and clean_exit belong to
    // the copy that holds the lock.
    const SessionStore view = shared_session_view(store);
    std::vector<std::string> keys;
    for (const auto& [key, value] : view.values) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"gui_layout", "recent", "settings"}));
    EXPECT_EQ(slurp(store), write_session(s));  // nothing moved or written

    // The second copy's writer writes nothing and says why.
    SessionWriter writer(store);
    // Has to come before submit, as it decides what the writer does with the snapshots it is
    // given.
    writer.refuse_writes(StoreRefusal::Shared);
    writer.submit(SessionStore{});
    writer.wait_idle();
    const auto results = writer.take_results();
    // A refused write still produces a result, so that the user can be told that this session is
    // not being stored.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].ok);
    EXPECT_EQ(store_write_reason(results[0]), "Tavik lain yang sedang berjalan menulis sesi di folder ini");
    EXPECT_EQ(slurp(store), write_session(s));

    // A pipe where the lock file goes does not block either; the store is then written unlocked.
    const fs::path other = tmp.path() / "other" / "session.tvs";
    fs::create_directories(other.parent_path());
    // The lock file is the store's path with ".lock" added. A pipe there means that no lock is
    // held, yet also that no other copy was detected.
    ASSERT_EQ(mkfifo((other.native() + ".lock").c_str(), 0600), 0);
    const StoreLock piped = lock_store(other);
    EXPECT_FALSE(piped.held);
    EXPECT_FALSE(piped.other_copy);
    EXPECT_EQ(piped.reason, "bukan berkas biasa (sebuah pipa)");
}

TEST(Platform, SessionWriterReportsEachOutcome) {
    TempDir tmp;
    const fs::path dir = tmp.path() / "Tavik";
    const fs::path path = dir / "session.tvs";
    put(tmp.path() / "Tavik", "a file where the data folder must be");
    // Atomic because the callback may run on the writer's thread while this one reads the counter.
    std::atomic<int> woken{0};
    SessionWriter writer(path, [&] { ++woken; });
    SessionStore s;
    session_set(s, "clean_exit", "1");
    writer.submit(s);
    writer.wait_idle();
    auto results = writer.take_results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].ok);
    EXPECT_EQ(results[0].folder, dir.string());
    EXPECT_EQ(results[0].reason, "sebagian jalurnya bukan folder");
    // Taking the results empties the list, so one failure is not reported twice.
    EXPECT_TRUE(writer.take_results().empty());  // taken once

    // Removes the plain file that stood in the way. The writer has to create the folder on its
    // next attempt, which shows that an earlier failure does not stop it.
    fs::remove(dir);
    writer.submit(s);
    writer.wait_idle();
    results = writer.take_results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok);
    // Two snapshots, two calls, whether the write worked or not. The count is polled because the
    // callback may come slightly after wait_idle has returned.
    EXPECT_TRUE(eventually([&] { return woken == 2; }));

    // A store that could not be read nor moved is never replaced.
    put(path, "unreadable and stuck");
    // Without this refusal the writer would replace the file, as it did a moment ago. The text
    // given here comes back as the reason of the result.
    writer.refuse_writes(StoreRefusal::Unmovable, "kept in place");
    writer.submit(s);
    writer.wait_idle();
    results = writer.take_results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].ok);
    EXPECT_EQ(results[0].refused, StoreRefusal::Unmovable);
    EXPECT_EQ(results[0].reason, "kept in place");
    EXPECT_EQ(store_write_reason(results[0]),
              "berkas sesi yang tidak terbaca di tempatnya tidak dapat dipindahkan (kept in place)");
    EXPECT_EQ(slurp(path), "unreadable and stuck");

    // A data folder that cannot be made is reported with the reason it could not be made, not
    // with the write's "No such file or directory". Root makes folders anywhere but in /sys.
    const fs::path locked = tmp.path() / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // Permission bits do not stop root, so root needs a place where the system itself refuses new
    // folders.
    const fs::path unmade = (geteuid() == 0 ? fs::path("/sys") : locked) / "Tavik";
    // The test makes the same attempt itself to learn the error that the writer should report,
    // instead of assuming which one the system gives.
    ASSERT_NE(mkdir(unmade.c_str(), 0700), 0);
    // errno is read straight after the failed call, before another library call can overwrite it.
    const std::string why = errno_text(errno);
    SessionWriter refused(unmade / "session.tvs");
    refused.submit(s);
    refused.wait_idle();
    results = refused.take_results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].ok);
    EXPECT_EQ(results[0].reason, why);
    EXPECT_NE(results[0].reason, errno_text(ENOENT));
    fs::permissions(locked, fs::perms::owner_all);
}

TEST(Platform, UnchangedValuesAreNoChange) {
    SessionStore s;
    session_set(s, "project", "{}");
    session_set(s, "clean_exit", "1");
    const auto changes = s.changes;
    // The counter goes up when a key is new or its value differs. Two new keys make 2, the two
    // repeats leave it there, and the different clean_exit makes 3.
    EXPECT_EQ(changes, 2u);
    session_set(s, "project", "{}");
    session_set(s, "clean_exit", "1");
    EXPECT_EQ(s.changes, changes);
    session_set(s, "clean_exit", "0");
    EXPECT_EQ(s.changes, changes + 1);
}

TEST(Platform, OnlyStaleTemporaryFilesOfEndedWritesGo) {
    TempDir tmp;
    const fs::path d = tmp.path();
    // A process id that ran and ended.
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    // Waiting for the child removes its last trace, so its id no longer belongs to a process and
    // files carrying it count as left by an ended write.
    waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended);
    const std::string self = std::to_string(getpid());
    struct Case {
        std::string name;
        bool pattern;  // named as our temporary files are
        bool old;      // last changed before the cut-off
        bool goes;
    };
    // A temporary name is a dot, the file name, ".tmp-", the writer's process id, a number and
    // eight lowercase hex digits, with nothing behind them. A file is removed only if its name
    // fits, it is older than the cut-off and its writer has ended. Process 1 runs as long as the
    // system does, so its file stays.
    const Case cases[] = {
        {".session.tvs.tmp-" + dead + "-0-0123abcd", true, true, true},
        {".gedung kantor.tvq.tmp-" + dead + "-17-ffffffff", true, true, true},
        {".session.tvs.tmp-" + dead + "-0-0123abcd-x", false, true, false},
        {".session.tvs.tmp-" + dead + "-0-0123ABCD", false, true, false},
        {"session.tvs.tmp-" + dead + "-0-0123abcd", false, true, false},  // not hidden
        {".session.tvs.tmp-" + dead + "-0-0123abc", false, true, false},
        {".tmp-" + dead + "-0-0123abcd", false, true, false},  // no file name
        {".notes.tmp-x", false, true, false},
        {".session.tvs.tmp-" + dead + "-1-0123abcd", true, false, false},  // newer than the cut-off
        {".session.tvs.tmp-" + self + "-2-0123abcd", true, true, false},   // this process's own
        {".session.tvs.tmp-1-3-0123abcd", true, true, false},              // its writer still runs
    };
    for (const auto& c : cases) put(d / c.name, "partial");
    const fs::path folder = d / (".dir.tmp-" + dead + "-0-0123abcd");  // a folder of that name
    fs::create_directories(folder);
    const fs::path link = d / (".link.tmp-" + dead + "-0-0123abcd");
    // Points at ".notes.tmp-x", which survives the clean-up. The link and the folder above both
    // have fitting names and an ended writer, so they stay only because they are not regular
    // files.
    fs::create_symlink(d / cases[7].name, link);
    // Taken after the files were written, so they all count as old until some are given a later
    // time below.
    const FileTime cutoff = file_time_now();
    // Access and change time, both a minute after the cut-off, to stand for a write begun after
    // this program started.
    const timespec later[2] = {{cutoff.sec + 60, 0}, {cutoff.sec + 60, 0}};
    for (const auto& c : cases)
        if (!c.old) {
            ASSERT_EQ(utimensat(AT_FDCWD, (d / c.name).c_str(), later, 0), 0);
        }
    EXPECT_EQ(remove_stale_temp_files(d, cutoff), 2u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name test looks at the form alone. Newer files and those of running writers also
        // match, and are spared by the other two conditions.
        EXPECT_EQ(is_temp_file_name(c.name), c.pattern);
        EXPECT_EQ(fs::exists(d / c.name), !c.goes);
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_symlink(link));
    // Process start: files of the running program are never older than it.
    const FileTime start = process_start_time();
    EXPECT_LE(start.sec, cutoff.sec);
}

TEST(Platform, KilledWritesLeaveNoTemporaryFileAfterTheNextStart) {
    struct Moment {
        WriteStep step;
        const char* name;
        bool temp_left;  // the write left its temporary file
    };
    const Moment moments[] = {
        {WriteStep::TempCreated, "temporary file created", true},
        {WriteStep::HalfWritten, "half written", true},
        {WriteStep::Synced, "written and flushed, not renamed", true},
        {WriteStep::Renamed, "renamed, folder not flushed", false},
    };
    // Static, so that the hook can read it without a capture. It is set before each fork, and the
    // child gets its own copy.
    static WriteStep g_kill_at;
    SessionStore old_store, new_store;
    session_set(old_store, "project", std::string(200000, 'o'));
    session_set(new_store, "project", std::string(3000000, 'n'));
    const std::string old_project = "{\"version\":3}",
                      new_project = "{\"version\":3,\"x\":\"" + std::string(1 << 20, 'n') + "\"}";
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        TempDir tmp;
        EnvGuard env;
        use_data_home(env, tmp.path());
        const fs::path data = tmp.path() / "Tavik";
        const fs::path store = data / "session.tvs";
        const fs::path projects = tmp.path() / "proyek";
        const fs::path project = projects / "gedung.tvq";
        fs::create_directories(data);
        fs::create_directories(projects);
        put(store, write_session(old_store));
        put(project, old_project);
        for (const auto& [target, bytes] :
             {std::pair{store, write_session(new_store)}, std::pair{project, new_project}}) {
            g_kill_at = m.step;
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Installed in the child alone, so the parent's own writes later in the test are
                // not interrupted.
                set_write_step_hook([](WriteStep s) {
                    // SIGKILL cannot be caught, so no clean-up code runs and the folder is left as
                    // a power cut of the process would leave it at this step.
                    if (s == g_kill_at) kill(getpid(), SIGKILL);
                });
                (void)write_file_atomic(target, bytes);
                // Reached only if the chosen step never occurred; the check for a killing signal
                // below then fails.
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }
        std::size_t temps = 0;
        for (const fs::path& dir : {data, projects})
            for (const auto& e : fs::directory_iterator(dir)) temps += is_temp_file_name(e.path().filename().native());
        // Two writes were killed, one in each folder, so two files remain. After the rename step
        // the temporary file has become the target, and none remain.
        EXPECT_EQ(temps, m.temp_left ? 2u : 0u);

        // The next start (a process started after the kill) clears the data folder; the next
        // open of the project (in a process started after the kill) clears its folder.
        const FileTime next_start = file_time_now();
        // Opening the session with this start time also clears the data folder. No fault is
        // expected, because a killed write leaves either the old or the new store whole under its
        // name.
        const SessionLoad loaded = open_session(store, 0, next_start);
        EXPECT_FALSE(loaded.fault);
        const std::string project_value = *session_get(loaded.store, "project");
        EXPECT_TRUE(project_value == *session_get(old_store, "project") ||
                    project_value == *session_get(new_store, "project"));
        // Reading a project clears leftovers from that project's folder, which the start of the
        // program did not look at.
        const auto opened = read_project_file(project, next_start);
        ASSERT_TRUE(opened.ok()) << opened.error();
        const std::string p = slurp(project);
        EXPECT_EQ(*opened, p);
        EXPECT_TRUE(p == old_project || p == new_project) << p.size();
        for (const fs::path& dir : {data, projects})
            for (const auto& e : fs::directory_iterator(dir))
                EXPECT_FALSE(is_temp_file_name(e.path().filename().native())) << e.path();
    }
}
