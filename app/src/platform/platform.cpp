// Index: data folder and log · crash report · window icon · path text · processes · files ·
// file dialogs · session store.
#include "platform/platform.hpp"

#include "base/app_version.hpp"
#include "base/job_context.hpp"
#include "base/text.hpp"

#include <execinfo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <random>
#include <utility>
#include <variant>

// Stands between the program and a POSIX system: it logs, reports crashes, starts child processes,
// shows file dialogs, and reads and saves files and the session. Projects and the session are
// saved through write_file_atomic, which fills a temporary file beside the target and renames it
// into place. open_session reads the session back, moving a damaged file aside and keeping its
// whole entries, while SessionWriter saves later snapshots on its own thread and hands the
// outcomes back through take_results. Failures travel as texts in the user's language. State
// shared by threads sits in atomics or behind a mutex.
extern char** environ;

namespace tavik {
namespace fs = std::filesystem;

namespace {

// A pipe, device, socket or folder where a file is expected.
std::string not_regular_text(mode_t mode) {
    // Reuses the EISDIR text, so a folder found by its mode reads the same as one refused by a
    // system call. A mode of 0, left by a failed fstat, matches none of the tests and ends at the
    // general text below.
    if (S_ISDIR(mode)) return errno_text(EISDIR);
    if (S_ISFIFO(mode)) return tr("bukan berkas biasa (sebuah pipa)", "not a regular file (a pipe)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return tr("bukan berkas biasa (sebuah perangkat)", "not a regular file (a device)");
    if (S_ISSOCK(mode)) return tr("bukan berkas biasa (sebuah soket)", "not a regular file (a socket)");
    return tr("bukan berkas biasa", "not a regular file");
}

// Proleptic Gregorian date of a day count since 1970-01-01 (civil-from-days).
void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    // Moves day 0 to 1 March of year 0. With years that start in March the leap day comes last, so
    // the month lengths before it do not depend on the year.
    z += 719468;
    // Rounds down for negative days too, where plain division would round towards zero: z = -1
    // gives -146097 / 146097 = -1, and the day within the 400-year era becomes 146096 instead of a
    // negative number.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last term matters for the era's final
    // day: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would already give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Counts months from March as 0; each run of five months from there has 153 days. For
    // 1970-01-01 the day of the year is 306, so mp = 1532 / 153 = 10, d = 306 - 306 + 1 = 1 and m
    // = 1.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February still belong to the year that began the March before: the first day of
    // 1970 arrives here as 1969 and is raised by one.
    if (m <= 2) ++y;
}

}  // namespace

// Turns a system error number into words in the language chosen at the moment of the call. The
// result is a finished string, so a text stored earlier keeps its language when the setting
// changes later.
std::string errno_text(int err) {
    static const struct {
        int err;
        const char *id, *en;
    } texts[] = {
        {ENOENT, "berkas atau folder tidak ada", "No such file or directory"},
        {EACCES, "akses ditolak", "Permission denied"},
        {EPERM, "operasi tidak diizinkan", "Operation not permitted"},
        {EISDIR, "berupa folder, bukan berkas", "Is a directory"},
        {ENOTDIR, "sebagian jalurnya bukan folder", "Not a directory"},
        {ELOOP, "tautan simbolik melingkar (terlalu banyak tingkat tautan)", "Too many levels of symbolic links"},
        {ENOSPC, "disk penuh", "No space left on device"},
        {EDQUOT, "kuota disk habis", "Disk quota exceeded"},
        {EROFS, "sistem berkas hanya dapat dibaca", "Read-only file system"},
        {EEXIST, "sudah ada", "File exists"},
        {EIO, "galat baca/tulis perangkat", "Input/output error"},
        {ENAMETOOLONG, "nama terlalu panjang", "File name too long"},
        {EBUSY, "sedang dipakai", "Device or resource busy"},
        {ENXIO, "perangkat atau alamat tidak ada", "No such device or address"},
        {EAGAIN, "sementara tidak tersedia", "Resource temporarily unavailable"},
        {ECANCELED, "dibatalkan", "Operation canceled"},
        {EMFILE, "terlalu banyak berkas terbuka", "Too many open files"},
        {EXDEV, "berada di sistem berkas lain", "Invalid cross-device link"},
        {EINVAL, "argumen tidak sah", "Invalid argument"},
    };
    for (const auto& t : texts)
        if (t.err == err) return english() ? t.en : t.id;
    // Numbers missing from the table still give a text: the system's own words in English, the
    // bare number in Indonesian, since strerror has no Indonesian wording to rely on.
    return english() ? std::string(std::strerror(err)) : "galat sistem nomor " + std::to_string(err);
}

// ---- Data folder and log ------------------------------------------------------------------

namespace {
// A variable set to the empty text counts as unset.
const char* env_value(const char* name) {
    // The pointer belongs to the environment and is not a copy; data_dir puts it into a path at
    // once.
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}
}  // namespace

// Works the folder out afresh on each call and does not create it; whoever writes there makes it
// first, as log_line and SessionWriter::run do. The first variable that is set wins: with only
// HOME=/home/u the result is /home/u/.local/share/Tavik, and with none of them set it lies in the
// temporary folder.
fs::path data_dir() {
    fs::path base;
    if (const char* v = env_value("APPDATA"))
        base = v;
    else if (const char* x = env_value("XDG_DATA_HOME"))
        base = x;
    else if (const char* h = env_value("HOME"))
        base = fs::path(h) / ".local/share";
    else {
        std::error_code ec;
        base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
    }
    return base / "Tavik";
}

// Formats without the time zone functions, so the stamp is UTC on every machine. 90061 splits into
// day 1 and 3661 seconds, giving "1970-01-02 01:01:01 UTC". refused_file_name picks the digits out
// of this layout, so a change here changes those file names too.
std::string log_stamp(std::int64_t unix_seconds) {
    // Times before 1970 become the epoch; the remainder below would otherwise be negative and
    // print as negative hours.
    if (unix_seconds < 0) unix_seconds = 0;
    const std::int64_t days = unix_seconds / 86400;
    const std::int64_t secs = unix_seconds % 86400;
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    civil_from_days(days, y, m, d);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02d:%02d:%02d UTC", static_cast<long long>(y), m, d,
                  static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
    return buf;
}

// The message goes in as it is, so a text of several lines, such as a crash report, has the stamp
// on its first line only.
std::string log_entry(std::int64_t unix_seconds, std::string_view message) {
    std::string e = "[" + log_stamp(unix_seconds) + "] v" + k_version + " ";
    e.append(message);
    e += '\n';
    return e;
}

// Opens, writes and closes the log for each entry, so nothing stays buffered when the program dies
// right after. Each failure is passed over in silence: the log is the last place to report to, and
// crash_report must get past this call to show its window.
void log_line(std::string_view message) {
    const fs::path dir = data_dir();
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path log = dir / "tavik.log";
    struct stat st {};
    // The size is checked before writing, so the log may pass the limit by its last entry and is
    // moved away at the next call. The rename replaces an earlier "tavik.old.log", so one old log
    // is kept. A link is left alone, as lstat does not follow it.
    if (lstat(log.c_str(), &st) == 0 && S_ISREG(st.st_mode) && std::uintmax_t(st.st_size) > k_log_rotate_bytes)
        fs::rename(log, dir / "tavik.old.log", ec);
    // Never through a link: in a shared fallback folder it could point at someone's file. Not
    // blocking: a pipe or device named "tavik.log" must not stop the program; only a regular
    // file is written.
    const int fd = open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return;
    // Asks about the opened descriptor, not the name, so the answer holds for the file that is
    // written even if the name has changed hands since the check above.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return;
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto secs = std::chrono::floor<std::chrono::seconds>(now).count();
    // Built as one string to go out in a single write. With O_APPEND the move to the end and the
    // write are one step, so a second running copy cannot overwrite the entry.
    const std::string e = log_entry(static_cast<std::int64_t>(secs), message);
    (void)!write(fd, e.data(), e.size());
    close(fd);
}

// ---- Crash report -------------------------------------------------------------------------

namespace {

// Null means the native box is used.
MessageBoxFn g_message_box = nullptr;
// Set by the first report and not cleared again. It also stops the second report that the abort at
// the end of on_terminate would cause.
std::atomic<bool> g_crash_reported{false};
std::terminate_handler g_previous_terminate = nullptr;

constexpr int k_fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Filled at the same index as k_fatal_signals; on_fatal_signal relies on that to find the action
// to put back.
struct sigaction g_previous_actions[std::size(k_fatal_signals)];

bool have_display() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

// Runs argv and waits until it ends; false when it could not start.
bool run_wait(const std::vector<std::string>& argv) {
    // The pointers lead into argv's strings, which outlive the call. The cast is there because the
    // spawn interface wants char*; it does not write through them.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Called from the crash hook: the child must not inherit the faulting thread's blocked signals.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    // Without this flag the empty mask set above would be ignored and the child would start with
    // the caller's.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) break;
    // A missing program shows either as an error from the spawn call or as a child that ends with
    // 127; both count as not started. Another exit code, such as that of a closed dialog, still
    // means the message was shown.
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);  // 127: the program was not found
}

// Falls back step by step: zenity, then xmessage, then standard error, which is used at once
// without a display. Blocks until the user closes the box.
void native_message_box(const std::string& title, const std::string& text) {
    if (have_display()) {
        // Without --no-markup zenity would read '<' and '&' in the text as markup.
        if (run_wait({"zenity", "--error", "--no-markup", "--title=" + title, "--text=" + text})) return;
        if (run_wait({"xmessage", "-center", "-buttons", "OK", "-title", title, text})) return;
    }
    std::fprintf(stderr, "%s\n\n%s\n", title.c_str(), text.c_str());
}

// Gives one line per frame, innermost first, as "  0: ..." and so on, up to 128 frames. The symbol
// names need memory; when there is none, the raw addresses are printed instead.
std::string backtrace_text() {
    void* frames[128];
    const int n = ::backtrace(frames, static_cast<int>(std::size(frames)));
    std::string out;
    char** names = ::backtrace_symbols(frames, n);
    for (int i = 0; i < n; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%3d: ", i);
        out += line;
        if (names)
            out += names[i];
        else {
            std::snprintf(line, sizeof line, "%p", frames[i]);
            out += line;
        }
        out += '\n';
    }
    // The names come as one block: freeing the array frees the strings, which must not be freed
    // one by one. It may be null, which free accepts.
    std::free(names);
    return out;
}

const char* signal_name(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV (invalid memory access)";
        case SIGBUS:
            return "SIGBUS (bus error)";
        case SIGFPE:
            return "SIGFPE (arithmetic fault)";
        case SIGILL:
            return "SIGILL (illegal instruction)";
        case SIGABRT:
            return "SIGABRT (failed internal check or abort)";
        default:
            return "fatal signal";
    }
}

void on_terminate() {
    std::string what = "std::terminate called";
    // There is an exception here only when an uncaught one led to terminate; a direct call keeps
    // the first text. Rethrowing it is the way to learn its type and read what().
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            what = std::string("uncaught exception: ") + ex.what();
        } catch (...) {
            what = "uncaught exception of unknown type";
        }
    }
    // Reported before the earlier handler gets its turn, because that handler is not expected to
    // return.
    crash_report(what);
    if (g_previous_terminate) g_previous_terminate();
    // Raises SIGABRT and so enters on_fatal_signal, whose own call of crash_report returns at once
    // because the flag is already set.
    std::abort();
}

// Reports, then lets the signal take its former course. The signal stays blocked while its handler
// runs, so the raised one is delivered on return, when the earlier action is back in place. With
// the default action the process then ends by that signal, and the parent sees the true cause.
void on_fatal_signal(int sig) {
    crash_report(std::string("fatal signal ") + signal_name(sig));
    for (size_t i = 0; i < std::size(k_fatal_signals); ++i)
        if (k_fatal_signals[i] == sig) sigaction(sig, &g_previous_actions[i], nullptr);
    raise(sig);
}

}  // namespace

const char* crash_title() { return tr("Tavik — galat tak terduga", "Tavik — unexpected error"); }

std::string crash_box_text() {
    return tr("Tavik mengalami galat dan harus ditutup.\n\nRincian teknis disimpan di:\n",
              "Tavik ran into an error and must close.\n\nThe technical details are kept in:\n") +
           (data_dir() / "tavik.log").string() +
           tr("\n\nLampirkan berkas itu saat melapor. Simpan pekerjaan Anda secara berkala.",
              "\n\nAttach that file to your report. Save your work regularly.");
}

// Passing null brings the native box back.
void set_message_box(MessageBoxFn fn) { g_message_box = fn; }

void show_error_box(const std::string& title, const std::string& text) {
    if (g_message_box)
        g_message_box(title, text);
    else
        native_message_box(title, text);
}

// Logs first and shows the window second, so the details are on disk even if the window cannot be
// shown or is never closed. Only the first caller gets through; later or nested faults return at
// once.
void crash_report(std::string_view description) {
    if (g_crash_reported.exchange(true)) return;
    // A fault inside the allocator could block the report below: end the process rather
    // than hang, unless the report is done within a few seconds.
    alarm(10);
    std::string msg = "PANIC: ";
    msg.append(description);
    msg += '\n';
    msg += backtrace_text();
    // The trace ends in a line feed and log_entry adds its own; without this an empty line would
    // follow each report.
    if (!msg.empty() && msg.back() == '\n') msg.pop_back();
    log_line(msg);
    const std::string text = crash_box_text();
    // Must come before the window: that waits for the user, who may well need more than ten
    // seconds, and the timer would end the process under it.
    alarm(0);
    show_error_box(crash_title(), text);
}

// Called first thing in main, so later start-up steps are covered. A second call does nothing;
// otherwise the saved handlers would be replaced by our own, and on_terminate and on_fatal_signal
// would hand over to themselves.
void install_crash_hook() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    g_previous_terminate = std::set_terminate(on_terminate);
    // Its own stack, so that a stack overflow still gets its report.
    static std::vector<char> alt_stack(256 * 1024);
    stack_t ss{};
    ss.ss_sp = alt_stack.data();
    ss.ss_size = alt_stack.size();
    // The stack belongs to the calling thread alone, so this has to run on the main thread. Its
    // memory is static because the system keeps using it after this function returns.
    sigaltstack(&ss, nullptr);
    for (size_t i = 0; i < std::size(k_fatal_signals); ++i) {
        struct sigaction sa {};
        sa.sa_handler = on_fatal_signal;
        sigemptyset(&sa.sa_mask);
        // Without SA_ONSTACK the handler would start on the stack that has just overflowed and
        // fault again.
        sa.sa_flags = SA_ONSTACK;
        sigaction(k_fatal_signals[i], &sa, &g_previous_actions[i]);
    }
}

// ---- Window icon --------------------------------------------------------------------------

std::vector<std::uint8_t> draw_window_icon() {
    // Returns rows from the top, four bytes per pixel in the order red, green, blue, alpha. The
    // shape, a beam of 40 by 5 pixels on two columns of 4 by 33, is set in fixed pixels: it
    // reaches row 53 and does not scale with k_icon_size.
    std::vector<std::uint8_t> px(static_cast<size_t>(k_icon_size) * k_icon_size * 4, 0);
    for (int r = 0; r < k_icon_size; ++r) {
        for (int c = 0; c < k_icon_size; ++c) {
            const bool beam = r >= 16 && r <= 20 && c >= 12 && c <= 51;
            const bool column = r >= 21 && r <= 53 && ((c >= 14 && c <= 17) || (c >= 46 && c <= 49));
            std::uint8_t* p = &px[(static_cast<size_t>(r) * k_icon_size + c) * 4];
            if (beam || column) {
                p[0] = 255;
                p[1] = 255;
                p[2] = 255;
            } else {
                p[0] = 0;
                p[1] = 140;
                p[2] = 135;
            }
            // Fully opaque everywhere; the buffer starts as zeros, which would be transparent.
            p[3] = 255;
        }
    }
    return px;
}

// ---- Text of paths ------------------------------------------------------------------------

std::string text_lossy(std::string_view s) {
    // Copies valid UTF-8 unchanged and puts one replacement character for each byte that does not
    // fit, so file names in any encoding can be shown and logged. The result is for reading only:
    // it may no longer name the file, which is why paths are passed on separately.
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int len = 0;
        std::uint32_t min = 0;
        std::uint32_t cp = 0;
        if (b0 < 0x80) {
            out += s[i++];
            continue;
        }
        if ((b0 & 0xE0) == 0xC0) {
            len = 2;
            cp = b0 & 0x1F;
            min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3;
            cp = b0 & 0x0F;
            min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4;
            cp = b0 & 0x07;
            min = 0x10000;
        }
        // The length is checked before the following bytes are read, so a character cut off at the
        // end does not read past it. len stays 0 for a byte that cannot start a character.
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            ok = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Refuses forms longer than needed, values beyond the Unicode range and surrogates. The
        // bytes C0 80 decode to 0, below the minimum of 0x80, and are replaced.
        ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (ok) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            // Steps over one byte only, so a good character behind a broken start survives: C3 41
            // becomes a replacement character followed by "A".
            ++i;
        }
    }
    return out;
}

std::string file_name_text(const fs::path& p) { return text_lossy(p.filename().native()); }

// ---- Processes ----------------------------------------------------------------------------

int spawn_detached(const std::vector<std::string>& argv) {
    // Returns the child's process id without waiting for it, or -1 when argv is empty or the start
    // fails.
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    // Collects the child's exit status so that it does not linger as a zombie. The pid is captured
    // by value because the function has returned long before the child ends.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return pid;
}

// Blocks until the child has ended and returns its standard output. A failed start, a death by
// signal and an exit code other than 0 all give nullopt; a cancelled zenity dialog falls under the
// last.
std::optional<std::string> run_capture(const std::vector<std::string>& argv) {
    if (argv.empty()) return std::nullopt;
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the child, and out of children that other threads
    // start meanwhile. The copy made onto standard output does not inherit the flag and stays
    // open.
    if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Has to be closed before reading: while this process holds a write end, the read below never
    // sees the end of the output.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return std::nullopt;
    }
    std::string out;
    char buf[4096];
    // Reads to the end before waiting for the child; the other way round, a child that fills the
    // pipe would wait for us while we wait for it.
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0)
            out.append(buf, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

// Only a failure to start is logged; what xdg-open does afterwards is not awaited.
void open_with_shell(const fs::path& p) {
    // One argument, never through a shell: '&', '|', '$()' and spaces stay part of the path.
    if (spawn_detached({"xdg-open", p.native()}) < 0) log_line("cannot start xdg-open for " + text_lossy(p.native()));
}

// ---- Files --------------------------------------------------------------------------------

namespace {

// Repeats until everything is out, as one write may take only part of the bytes. On false errno
// holds the cause, so the caller has to read it before another system call. Empty input succeeds
// without a write.
bool write_all(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Gives for example ".tmp-4711-0-0a1b2c3d". temp_file_pid takes this form apart again, so both
// have to change together. The counter separates threads, and the random part separates runs that
// happen to get the same process id. Each thread has its own generator, since one cannot be shared
// without a lock.
std::string temp_suffix() {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937_64 rng{std::random_device{}()};
    char buf[64];
    std::snprintf(buf, sizeof buf, ".tmp-%d-%u-%08llx", static_cast<int>(getpid()), counter++,
                  static_cast<unsigned long long>(rng() & 0xFFFFFFFFull));
    return buf;
}

}  // namespace

namespace {

std::atomic<WriteStepHook> g_write_step_hook{nullptr};

// Reads the pointer once, so a hook removed between the test and the call does no harm.
void write_step(WriteStep step) {
    if (const WriteStepHook hook = g_write_step_hook.load()) hook(step);
}

// Taken when the program is loaded. File times come from the kernel's coarse clock, which may
// lag the precise one by a tick: the coarse clock keeps this process's own early files from
// counting as older than the process.
FileTime take_start_time() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME_COARSE, &t);
    return {static_cast<std::int64_t>(t.tv_sec), t.tv_nsec};
}
const FileTime g_process_start = take_start_time();

// Strict: a file with exactly the cutoff's time does not count as older and is kept.
bool before(const timespec& t, const FileTime& cutoff) {
    return t.tv_sec < cutoff.sec || (t.tv_sec == cutoff.sec && t.tv_nsec < cutoff.nsec);
}

bool all_of(std::string_view s, bool (*ok)(char)) {
    // An empty field fails, so a name such as ".a.tmp--0-0a1b2c3d" is not taken for a temporary
    // file.
    if (s.empty()) return false;
    for (const char c : s)
        if (!ok(c)) return false;
    return true;
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Lower case only, as temp_suffix writes it.
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f'); }

// The process id of a temporary file's name, or -1 when the name is not one.
long temp_file_pid(std::string_view name) {
    // "." + name + ".tmp-" + pid + "-" + counter + "-" + 8 hex digits
    if (name.size() < 2 || name.front() != '.') return -1;
    // Reads from the right, because the saved file's own name may contain '-' or even ".tmp-". In
    // ".a-b.txt.tmp-4711-3-0a1b2c3d" the last dash leads to the hex digits, the one before it to
    // the counter 3, and ".tmp-" to the process id 4711.
    const size_t hex_at = name.rfind('-');
    if (hex_at == std::string_view::npos || name.size() - hex_at - 1 != 8 || !all_of(name.substr(hex_at + 1), is_hex))
        return -1;
    const size_t counter_at = name.rfind('-', hex_at - 1);
    if (counter_at == std::string_view::npos || !all_of(name.substr(counter_at + 1, hex_at - counter_at - 1), is_digit))
        return -1;
    constexpr std::string_view tmp = ".tmp-";
    const size_t pid_at = name.rfind(tmp, counter_at);
    // At least one character of the file's name has to stand between the leading dot and the
    // suffix.
    if (pid_at == std::string_view::npos || pid_at < 2) return -1;
    const std::string_view pid = name.substr(pid_at + tmp.size(), counter_at - pid_at - tmp.size());
    // Nine digits at most keep the number within an int, so stol does not throw and the cast to
    // pid_t keeps the value.
    if (!all_of(pid, is_digit) || pid.size() > 9) return -1;
    return std::stol(std::string(pid));
}

}  // namespace

void set_write_step_hook(WriteStepHook hook) { g_write_step_hook = hook; }

bool is_temp_file_name(std::string_view name) { return temp_file_pid(name) >= 0; }

FileTime process_start_time() { return g_process_start; }

// Deletes what interrupted saves left behind and returns how many files went. A file goes only
// when its name fits, another process made it, it is a regular file of this user, it is older than
// the cutoff and its writer is gone. Errors are not reported; a folder that cannot be read gives
// 0.
std::size_t remove_stale_temp_files(const fs::path& dir, FileTime cutoff) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    std::size_t removed = 0;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        const long pid = temp_file_pid(p.filename().native());
        // Files with our own process id are left alone, as another thread may be writing one right
        // now.
        if (pid < 0 || pid == static_cast<long>(getpid())) continue;
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
        if (!before(st.st_mtim, cutoff)) continue;
        // Signal 0 sends nothing and just tests whether the process exists; EPERM means it does,
        // under another user. A pid of 0 has to be kept out, as kill would take it for our whole
        // process group.
        if (pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;  // its writer still runs
        if (unlink(p.c_str()) == 0) ++removed;
    }
    return removed;
}

// Readers find either the old content or the new, not a mixture: the bytes go into a temporary
// file, reach the disk, and only then take over the name. Up to the rename a failure removes the
// temporary file and leaves the target untouched. Returns the path really written, which differs
// from the argument when that is a link.
fea::Result<fs::path> write_file_atomic(const fs::path& path, std::string_view bytes) {
    fs::path target = path;
    struct stat st {};
    // Saving through a symbolic link updates the file it points to, not the link.
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        const fs::path real = fs::weakly_canonical(path, ec);
        if (!ec) target = real;
    }
    // A path that ends in a slash has no file name and is refused as a folder.
    if (target.filename().empty()) return fea::fail(errno_text(EISDIR));
    const bool exists = stat(target.c_str(), &st) == 0;
    // Only a regular file is replaced: a pipe, device or folder in its place is refused.
    if (exists && !S_ISREG(st.st_mode)) return fea::fail(not_regular_text(st.st_mode));
    if (!exists && errno == ELOOP) return fea::fail(errno_text(ELOOP));

    // The temporary file lies in the target's own folder because a rename cannot cross file
    // systems. A bare file name means the current folder.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    int fd = -1;
    fs::path tmp;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = dir / ("." + target.filename().native() + temp_suffix());
        // O_EXCL makes sure the file is new, so nothing existing is overwritten. Just a name that
        // is already taken leads to another attempt with a fresh suffix; other errors end the
        // save.
        fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return fea::fail(errno_text(errno));
    }
    if (fd < 0) return fea::fail(errno_text(EEXIST));
    // The rename puts a new file in the old one's place, so the old permission bits have to be
    // carried over or a file of mode 0600 would become readable by others. A file that did not
    // exist gets the usual rights under the umask.
    if (exists) (void)fchmod(fd, st.st_mode & 07777);
    write_step(WriteStep::TempCreated);

    int err = 0;
    // Split only so that the hook can step in while the file is half written: 5 bytes go out as 2
    // and 3.
    const size_t half = bytes.size() / 2;
    if (!write_all(fd, bytes.substr(0, half))) err = errno;
    if (!err) write_step(WriteStep::HalfWritten);
    if (!err && !write_all(fd, bytes.substr(half))) err = errno;
    // Must come before the rename; otherwise the new name could reach the disk ahead of the data,
    // and a power cut would leave an empty or partial file.
    if (!err && fsync(fd) != 0) err = errno;
    // Closed in either case, but a close error counts only when nothing failed earlier, so the
    // first cause is the one reported.
    if (close(fd) != 0 && !err) err = errno;
    if (!err) write_step(WriteStep::Synced);
    if (!err && stop_requested()) err = ECANCELED;  // a cancelled job's save leaves the old file
    if (!err && rename(tmp.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        unlink(tmp.c_str());
        return fea::fail(errno_text(err));
    }
    write_step(WriteStep::Renamed);
    // The rename itself reaches the disk with the folder.
    const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here on the new file is in place, so a folder that cannot be opened or synced no longer
    // turns the save into a failure.
    if (dfd >= 0) {
        (void)fsync(dfd);
        close(dfd);
    }
    remove_stale_temp_files(dir);
    return target;
}

namespace {

// Reads a whole regular file into `out`: 0, the system's error number, or -1 for a file that is
// not regular (`mode` then says what it is).
int read_whole(const fs::path& path, std::string& out, mode_t& mode) {
    // Not blocking on open: a pipe in the file's place must not hang the program.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Read before the close, for the caller's message. A failed fstat lands here too and
        // leaves the mode at 0.
        mode = st.st_mode;
        close(fd);
        return -1;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0)
            out.append(buf, static_cast<size_t>(n));
        else if (n == 0)
            break;
        else if (errno != EINTR) {
            // Kept before the close, which may change errno. `out` may hold the first part of the
            // file by now; callers drop it when the result is not 0.
            const int err = errno;
            close(fd);
            return err;
        }
    }
    close(fd);
    return 0;
}

}  // namespace

fea::Result<std::string> read_file(const fs::path& path) {
    std::string out;
    mode_t mode = 0;
    const int err = read_whole(path, out, mode);
    if (err < 0) return fea::fail(not_regular_text(mode));
    if (err > 0) return fea::fail(errno_text(err));
    return out;
}

// Opens the file the same way read_whole does instead of judging its permission bits, so the
// answer matches what a read would meet at the start. nullopt means it can be opened; the content
// is not looked at.
std::optional<std::string> unreadable_reason(const fs::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno_text(errno);
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    if (!regular) return not_regular_text(st.st_mode);
    return std::nullopt;
}

// Clears leftovers from the file's folder before reading. The outcome of that does not matter to
// the read, and it happens even when the file itself is missing.
fea::Result<std::string> read_project_file(const fs::path& path, FileTime cutoff) {
    remove_stale_temp_files(path.has_parent_path() ? path.parent_path() : fs::path("."), cutoff);
    return read_file(path);
}

namespace {

// A folder we can trust: a real folder (not a link), owned by us, reachable by no one else.
bool is_private_dir(const fs::path& dir) {
    // O_NOFOLLOW refuses a link, and the later checks use the descriptor, so they speak about the
    // very folder that was opened.
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
    // Our own folder with rights for others is tightened to 0700 instead of being refused; it is
    // refused only when that fails.
    if (ok && (st.st_mode & 077) != 0) ok = fchmod(fd, 0700) == 0;
    close(fd);
    return ok;
}

}  // namespace

// Gives "tavik-" plus the user id in the temporary folder, such as /tmp/tavik-1000, the same on
// each call as long as that folder passes the check.
fea::Result<fs::path> private_temp_dir() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    const fs::path dir = base / ("tavik-" + std::to_string(geteuid()));
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return fea::fail(errno_text(errno));
    if (is_private_dir(dir)) return dir;
    // Someone else holds the name (or planted a link there): use a fresh folder of our own.
    std::string templ = (base / ("tavik-" + std::to_string(geteuid()) + "-XXXXXX")).string();
    // mkdtemp writes the name it found into templ and creates the folder with mode 0700. While the
    // usual name stays unusable, each call makes another folder.
    if (!mkdtemp(templ.data())) return fea::fail(errno_text(errno));
    return fs::path(templ);
}

fea::Result<fs::path> write_private_temp(std::string_view file_name, std::string_view bytes) {
    // The name has to be a single path component; "a/b" or ".." would lead out of the private
    // folder.
    if (file_name.empty() || file_name == "." || file_name == ".." || file_name.find('/') != std::string_view::npos)
        return fea::fail(errno_text(EINVAL));
    auto dir = private_temp_dir();
    if (!dir) return fea::fail(dir.error());
    const fs::path target = *dir / std::string(file_name);
    // A link planted at the name is replaced by the rename, never followed.
    struct stat st {};
    // Needed because write_file_atomic would otherwise resolve the link and write to the file it
    // points to.
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) unlink(target.c_str());
    return write_file_atomic(target, bytes);
}

// ---- Native file dialogs and the pending-file queue ---------------------------------------

namespace {

std::mutex g_dialog_mutex;  // guards g_dialogs (set by tests)
// An empty open or save function means the native dialog is used.
FileDialogs g_dialogs;
std::mutex g_last_path_mutex;
std::optional<fs::path> g_last_path;

std::string upper(std::string s) {
    // Changes ASCII letters only, independent of the locale; the bytes of other UTF-8 characters
    // stay as they are.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// zenity's filter: "NAME | *.a *.A *.b *.B" (the desktop's file names may be in either case).
std::string zenity_filter(const std::string& name, const std::vector<std::string>& extensions) {
    // The name "File" with the extension "json" gives "File | *.json *.JSON". An extension already
    // in capitals is listed once.
    std::string f = name + " |";
    for (const auto& e : extensions) {
        f += " *." + e;
        if (upper(e) != e) f += " *." + upper(e);
    }
    return f;
}

// zenity ends the path with one line feed, and just that one is removed, so a file name that
// itself ends in a line feed stays right. No output or an empty path counts as no choice.
std::optional<fs::path> chosen_path(const std::optional<std::string>& out) {
    if (!out) return std::nullopt;
    std::string p = *out;
    if (!p.empty() && p.back() == '\n') p.pop_back();
    if (p.empty()) return std::nullopt;
    return fs::path(p);
}

std::optional<fs::path> native_open(const std::vector<std::string>& extensions) {
    auto out = run_capture(open_dialog_argv(extensions));
    return chosen_path(out);
}

std::optional<fs::path> native_save(const std::string& default_name, const std::string& extension) {
    auto p = chosen_path(run_capture(save_dialog_argv(default_name, extension)));
    if (!p) return std::nullopt;
    return with_default_extension(*p, extension);
}

// Returns a copy, so the lock is not held while a dialog is open, which may last as long as the
// user likes.
FileDialogs current_dialogs() {
    std::lock_guard lock(g_dialog_mutex);
    return g_dialogs;
}

}  // namespace

void set_file_dialogs(FileDialogs dialogs) {
    std::lock_guard lock(g_dialog_mutex);
    g_dialogs = std::move(dialogs);
}

std::vector<std::string> open_dialog_argv(const std::vector<std::string>& extensions) {
    return {"zenity", "--file-selection", "--file-filter=" + zenity_filter("File", extensions)};
}

std::vector<std::string> save_dialog_argv(const std::string& default_name, const std::string& extension) {
    return {"zenity",
            "--file-selection",
            "--save",
            "--confirm-overwrite",
            "--filename=" + default_name,
            "--file-filter=" + zenity_filter(upper(extension), {extension})};
}

// "plan" with "json" becomes "plan.json", while "plan.txt" stays: an extension typed by the user
// is respected, whatever it is. A path without a file name is returned unchanged.
fs::path with_default_extension(const fs::path& p, const std::string& extension) {
    if (p.filename().empty() || p.has_extension() || extension.empty()) return p;
    fs::path out = p;
    out += "." + extension;
    return out;
}

namespace {

// Counts each dialog that has closed, whether a file was chosen or not, so a change in the number
// shows that one has ended since the last look.
std::atomic<std::uint64_t> g_dialogs_closed{0};

}  // namespace

std::uint64_t file_dialogs_closed() { return g_dialogs_closed.load(); }

std::optional<fs::path> choose_open_file(const std::vector<std::string>& extensions) {
    const FileDialogs d = current_dialogs();
    auto path = d.open ? d.open(extensions) : native_open(extensions);
    ++g_dialogs_closed;
    return path;
}

// Puts the outcome in the queue: the data, or an entry without data whose error names the path. A
// cancelled dialog adds nothing. The path is remembered as the last one only after the file was
// read, so a failed open does not move the next save dialog.
void pick_file(FileKind kind, const std::vector<std::string>& extensions, PendingQueue& queue) {
    const auto path = choose_open_file(extensions);
    if (!path) return;
    auto data = kind == FileKind::Project ? read_project_file(*path) : read_file(*path);
    if (!data) {
        queue.push_back(
            PendingFile{file_name_text(*path), {}, kind, text_lossy(path->native()) + ": " + data.error(), *path});
        return;
    }
    set_last_file_path(*path);
    queue.push_back(PendingFile{file_name_text(*path), std::move(*data), kind, {}, *path});
}

// nullopt means the user cancelled; a save that failed comes back as a SaveStatus with its reason,
// so the two can be told apart.
std::optional<SaveStatus> save_file_dialog(const std::string& default_name, const std::string& extension,
                                           std::string_view bytes) {
    const FileDialogs d = current_dialogs();
    // the native dialog starts in the folder of the last file; a dialog of our own gets the name
    const auto path =
        d.save ? d.save(default_name, extension) : native_save(save_dialog_start(default_name), extension);
    ++g_dialogs_closed;
    if (!path) return std::nullopt;
    return save_file(*path, bytes);
}

// Reports the path as it was given, even when the bytes went to a link's target, and remembers it
// only after a successful save.
SaveStatus save_file(const fs::path& path, std::string_view bytes) {
    auto written = write_file_atomic(path, bytes);
    if (!written) return SaveStatus{false, path, "Gagal menyimpan: " + written.error(), written.error()};
    set_last_file_path(path);
    return SaveStatus{true, path, "Tersimpan: " + text_lossy(path.native()), {}};
}

// With the last file /home/u/work/old.json, "plan.json" becomes /home/u/work/plan.json. A default
// name that already has a folder, or an empty one, is passed through, as it is when no file has
// been used yet.
std::string save_dialog_start(const std::string& default_name) {
    const fs::path name(default_name);
    if (default_name.empty() || name.has_parent_path()) return default_name;
    const auto last = last_file_path();
    if (!last || !last->has_parent_path()) return default_name;
    return (last->parent_path() / name).string();
}

std::optional<fs::path> last_file_path() {
    std::lock_guard lock(g_last_path_mutex);
    return g_last_path;
}

void set_last_file_path(const fs::path& p) {
    std::lock_guard lock(g_last_path_mutex);
    g_last_path = p;
}

void forget_last_file_path() {
    std::lock_guard lock(g_last_path_mutex);
    g_last_path.reset();
}

// ---- Session store ------------------------------------------------------------------------
// File text: the line "tavik-session 1", then per entry the key on its own line, the value's
// length in bytes on the next, the value's bytes and a line feed.

namespace {
constexpr std::string_view k_session_header = "tavik-session 1\n";
}

// Returns a copy; nullopt means there is no such entry, which differs from an entry with an empty
// value.
std::optional<std::string> session_get(const SessionStore& s, const std::string& key) {
    const auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    return it->second;
}

bool session_has(const SessionStore& s, const std::string& key) { return s.values.contains(key); }

// Raises the change count only for a real change: an equal value leaves it alone, while a new key
// counts even with an empty value.
void session_set(SessionStore& s, const std::string& key, std::string value) {
    const auto [it, added] = s.values.try_emplace(key);
    if (!added && it->second == value) return;
    it->second = std::move(value);
    ++s.changes;
}

// The length in front lets a value hold line feeds or any other bytes without escaping. A key has
// no such protection and must not contain a line feed. The entry "a" with the value "hi" is
// written as "a", "2" and "hi", each followed by a line feed.
std::string write_session(const SessionStore& s) {
    std::string out(k_session_header);
    for (const auto& [key, value] : s.values) {
        out += key;
        out += '\n';
        out += std::to_string(value.size());
        out += '\n';
        out += value;
        out += '\n';
    }
    return out;
}

namespace {

std::string store_reason_words(const StoreReason& r) {
    const std::string key = "\"" + text_lossy(r.key) + "\"";
    switch (r.kind) {
        case StoreReason::None:
            return {};
        case StoreReason::NotStore:
            return tr("bukan berkas sesi Tavik", "not a Tavik session store");
        case StoreReason::OtherVersion:
            return tr("berkas sesi dari versi Tavik lain", "a session store of another Tavik version");
        case StoreReason::CrLf:
            return tr("akhir barisnya diubah menjadi CR LF (oleh penyunting teks atau alat sinkronisasi)",
                      "its line ends were changed to CR LF (by a text editor or a sync tool)");
        case StoreReason::TruncatedKey:
            return tr("terpotong di tengah nama entri", "cut off inside an entry's name");
        case StoreReason::TruncatedLength:
            return tr("terpotong di tengah panjang entri ", "cut off inside the length of entry ") + key;
        case StoreReason::BadLength:
            return tr("panjang entri ", "the length of entry ") + key + tr(" bukan angka", " is not a number");
        case StoreReason::TruncatedValue:
            return tr("isi entri ", "the value of entry ") + key +
                   tr(" terpotong atau panjangnya tidak cocok", " is cut off or does not match its length");
        case StoreReason::RepeatedKey:
            return tr("entri ", "entry ") + key +
                   tr(" muncul lebih dari sekali (entri pertama yang dapat dipakai diambil)",
                      " appears more than once (the first one that can be used is taken)");
        case StoreReason::Empty:
            return tr("berkas kosong", "an empty file");
        case StoreReason::System:
            // An error number of 0 means the file could be opened but was not a regular one; its
            // mode then supplies the words.
            return r.err ? errno_text(r.err) : not_regular_text(mode_t(r.mode));
    }
    return {};
}

}  // namespace

std::string store_reason_text(const StoreReason& r) {
    std::string out = store_reason_words(r);
    // Lines count from 1, so 0 stands for a reason without a place in the file.
    if (r.line > 0) out += tr(" (baris ", " (line ") + std::to_string(r.line) + ")";
    return out;
}

namespace {

// The value is a view into the text being read, so that text has to outlive the entry; the key is
// a copy.
struct SessionEntry {
    std::string key;
    std::string_view value;
    size_t next = 0;  // where the next entry starts
};

// The entry that starts at `pos`, or why it does not read whole.
std::variant<SessionEntry, StoreReason> read_entry(std::string_view text, size_t pos) {
    // For "a", "2" and "hi", each with its line feed, read from 0: the key ends at 1, the length
    // at 3, the value starts at 4, the closing line feed is at 6 and the next entry starts at 7.
    const size_t key_end = text.find('\n', pos);
    if (key_end == std::string_view::npos) return StoreReason{StoreReason::TruncatedKey};
    std::string key(text.substr(pos, key_end - pos));
    const size_t len_end = text.find('\n', key_end + 1);
    if (len_end == std::string_view::npos) return StoreReason{StoreReason::TruncatedLength, key};
    const std::string_view len_text = text.substr(key_end + 1, len_end - key_end - 1);
    // Twelve digits at most keep stoull from overflowing, so a damaged length ends as a reason and
    // not as an exception.
    if (len_text.empty() || len_text.size() > 12 || len_text.find_first_not_of("0123456789") != std::string_view::npos)
        return StoreReason{StoreReason::BadLength, key};
    const size_t len = std::stoull(std::string(len_text));
    const size_t value_start = len_end + 1;
    // The length is compared with the bytes left before it is added to anything, so the sum cannot
    // overflow. The line feed behind the value has to be there as well: it shows that the length
    // really fits the value.
    if (len > text.size() - value_start || value_start + len >= text.size() || text[value_start + len] != '\n')
        return StoreReason{StoreReason::TruncatedValue, key};
    return SessionEntry{std::move(key), text.substr(value_start, len), value_start + len + 1};
}

}  // namespace

// True for a store of another version too; read_session_entries uses this to tell such a store
// from a foreign file.
bool is_session_text(std::string_view text) { return text.starts_with("tavik-session "); }

// Collects each entry that reads whole and goes on after damage, but describes just the first
// fault. Without the exact header line nothing is taken. Callers have to look at `fault`: a store
// with entries in it may still come from a damaged text.
SessionEntries read_session_entries(std::string_view text) {
    SessionEntries out;
    // the first fault, at the line where the entry starting at `pos` starts
    const auto fail = [&](StoreReason why, std::size_t pos) {
        if (out.why.kind != StoreReason::None) return;
        out.why = std::move(why);
        out.why.line = 1 + std::size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(pos), '\n'));
        out.fault = store_reason_text(out.why);
    };
    if (text.substr(0, k_session_header.size()) != k_session_header) {
        if (text.starts_with("tavik-session 1\r\n"))
            fail({StoreReason::CrLf}, 0);
        else
            fail({is_session_text(text) ? StoreReason::OtherVersion : StoreReason::NotStore}, 0);
        return out;
    }
    size_t pos = k_session_header.size();
    while (pos < text.size()) {
        auto entry = read_entry(text, pos);
        if (auto* e = std::get_if<SessionEntry>(&entry)) {
            // A repeated key is damage (a sync tool's or a hand edit's): the first entry stays.
            if (!out.store.values.try_emplace(e->key, e->value).second) {
                fail({StoreReason::RepeatedKey, e->key}, pos);
                // Later values are kept beside the store, in the order of the file, so the caller
                // can still offer them; open_session does so for the project.
                out.repeated[e->key].emplace_back(e->value);
            }
            pos = e->next;
            continue;
        }
        fail(std::get<StoreReason>(entry), pos);
        // A damaged entry: go on at the next line where an entry reads whole.
        size_t next = pos;
        for (;;) {
            // Tries each following line as the start of an entry, since a damaged length does not
            // tell where the next one begins. The search ends with what has been collected when no
            // line is left.
            next = text.find('\n', next);
            if (next == std::string_view::npos || ++next >= text.size()) return out;
            if (std::holds_alternative<SessionEntry>(read_entry(text, next))) break;
        }
        pos = next;
    }
    return out;
}

// The strict form: one fault anywhere refuses the whole text, where open_session would keep the
// good entries.
fea::Result<SessionStore> read_session(std::string_view text) {
    SessionEntries read = read_session_entries(text);
    if (!read.fault.empty()) return fea::fail(std::move(read.fault));
    return std::move(read.store);
}

fs::path session_path() { return data_dir() / (std::string("session.") + k_session_extension); }

std::string refused_file_name(std::int64_t unix_seconds, std::string_view origin, std::string_view extension) {
    // "2026-01-31 07:05:09 UTC" → "20260131-070509"
    std::string digits;
    for (const char c : log_stamp(unix_seconds)) {
        if (c >= '0' && c <= '9') digits += c;
        // Puts the dash between date and time. By the space before "UTC" there are 15 characters,
        // so no second dash is added.
        if (c == ' ' && digits.size() == 8) digits += '-';
    }
    return "tavik-refused-" + std::string(origin) + "-" + digits + "." + std::string(extension);
}

// Renames the file within its own folder and returns the new path. When the name is taken it tries
// "-2", "-3" and so on up to "-100", then gives up with the file still in its old place.
fea::Result<fs::path> move_aside(const fs::path& path, std::int64_t unix_seconds, std::string_view origin,
                                 std::string_view extension) {
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string name = refused_file_name(unix_seconds, origin, extension);
    const std::string stem = name.substr(0, name.size() - extension.size() - 1);  // without "." + extension
    for (int k = 1; k <= 100; ++k) {
        const fs::path target = dir / (k == 1 ? name : stem + "-" + std::to_string(k) + "." + std::string(extension));
        // Test and rename are one step, so a file that appears under the new name in between is
        // not overwritten.
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return fea::fail(errno_text(errno));
        // A file system without the no-replace rename: look first (a small window, never a loss
        // of the kept file itself, only of the name).
        struct stat st {};
        if (lstat(target.c_str(), &st) == 0) continue;
        if (rename(path.c_str(), target.c_str()) == 0) return target;
        return fea::fail(errno_text(errno));
    }
    return fea::fail(errno_text(EEXIST));
}

fea::Result<fs::path> write_aside(const fs::path& dir, std::int64_t unix_seconds, std::string_view origin,
                                  std::string_view bytes) {
    // Written whole under a temporary name first, then given its name without replacing any file.
    const fs::path tmp = dir / ("." + refused_file_name(unix_seconds, origin) + temp_suffix());
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fea::fail(errno_text(errno));
    int err = 0;
    if (!write_all(fd, bytes)) err = errno;
    if (!err && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && !err) err = errno;
    if (err) {
        unlink(tmp.c_str());
        return fea::fail(errno_text(err));
    }
    auto kept = move_aside(tmp, unix_seconds, origin, "json");
    // Without a final name the temporary file would stay behind as a hidden leftover; the caller
    // still has the bytes.
    if (!kept) unlink(tmp.c_str());
    return kept;
}

// A missing file gives an empty store and no fault, a good one its store. Otherwise the fault says
// what was wrong, the entries that read whole are still returned, and the file is moved aside so
// that the next save does not overwrite it.
SessionLoad open_session(const fs::path& path, std::int64_t unix_seconds, FileTime started) {
    SessionLoad out;
    remove_stale_temp_files(path.parent_path(), started);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return out;  // first start
    SessionFault fault;
    fault.path = path;
    std::string text;
    mode_t mode = 0;
    if (const int err = read_whole(path, text, mode); err != 0) {
        fault.why = {StoreReason::System, {}, err > 0 ? err : 0, unsigned(mode)};
        fault.reason = err > 0 ? errno_text(err) : not_regular_text(mode);
    } else {
        SessionEntries read = read_session_entries(text);
        if (read.fault.empty()) {
            out.store = std::move(read.store);
            return out;
        }
        // An empty file would count as a foreign one by its missing header; it gets a reason of
        // its own.
        fault.why = text.empty() ? StoreReason{StoreReason::Empty} : read.why;
        fault.reason = store_reason_text(fault.why);
        for (const auto& [key, value] : read.store.values) fault.salvaged.push_back(key);
        if (auto later = read.repeated.find(k_key_project); later != read.repeated.end())
            fault.later_projects = std::move(later->second);
        out.store = std::move(read.store);
    }
    // Done for a file that could not be read at all too, because a rename needs rights to the
    // folder, not to the file. If it fails, keep_error is set and the file is still in place.
    auto kept = move_aside(path, unix_seconds, "session", k_session_extension);
    if (kept)
        fault.kept = *kept;
    else
        fault.keep_error = kept.error();
    std::string salvaged;
    for (const std::string& key : fault.salvaged) salvaged += (salvaged.empty() ? "" : ", ") + text_lossy(key);
    log_line("session store not read: " + fault.reason +
             (kept ? "; kept as " + text_lossy(kept->native()) : "; could not be moved aside: " + kept.error()) +
             (salvaged.empty() ? std::string("; nothing kept") : "; entries kept: " + salvaged));
    out.fault = std::move(fault);
    return out;
}

// Takes settings, the recent list and the "gui_" entries, and leaves the file untouched: unlike
// open_session it moves, deletes and logs nothing. A file that cannot be read gives an empty
// store; from a damaged one the whole entries are used.
SessionStore shared_session_view(const fs::path& path) {
    SessionStore out;
    std::string text;
    mode_t mode = 0;
    if (read_whole(path, text, mode) != 0) return out;
    for (auto& [key, value] : read_session_entries(text).store.values)
        if (key == k_key_settings || key == k_key_recent || key.starts_with("gui_")) out.values[key] = std::move(value);
    return out;
}

// Drops the fault, though open_session has by then logged it and tried to move the file aside.
SessionStore load_session(const fs::path& path) {
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    return open_session(path, static_cast<std::int64_t>(now.count())).store;
}

// The thread starts during construction and uses the other members at once. Members are
// initialised in the order of their declaration, so thread_ has to be declared after everything
// run() touches.
SessionWriter::SessionWriter(fs::path path, std::function<void()> on_done)
    : path_(std::move(path)), on_done_(std::move(on_done)), thread_([this] { run(); }) {}

// Blocks until the thread has ended. A snapshot still waiting is written first, so one submitted
// just before the end is not lost, and on_done_ may still be called from here on.
SessionWriter::~SessionWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

// Returns without waiting for the disk. A snapshot that has not been started yet is replaced:
// three calls during one write lead to a single further write, with the newest state.
void SessionWriter::submit(SessionStore snapshot) {
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(snapshot);
    }
    wake_.notify_all();
}

void SessionWriter::wait_idle() {
    std::unique_lock lock(mutex_);
    // Both conditions are needed, as pending_ is already empty while its snapshot is being
    // written. The result is in the list by then, but on_done_ may not have been called yet.
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

// Takes effect with the next snapshot the thread picks up; a write already under way is not
// stopped. Refused snapshots still produce a result, so the caller learns that nothing was saved.
void SessionWriter::refuse_writes(StoreRefusal why, std::string detail) {
    std::lock_guard lock(mutex_);
    refused_ = why;
    refused_detail_ = std::move(detail);
}

std::string store_write_reason(const StoreWrite& w) {
    switch (w.refused) {
        case StoreRefusal::None:
            return w.reason;
        case StoreRefusal::Unmovable:
            return tr("berkas sesi yang tidak terbaca di tempatnya tidak dapat dipindahkan (",
                      "the unreadable session file in its place could not be moved aside (") +
                   w.reason + ")";
        case StoreRefusal::Shared:
            return tr("Tavik lain yang sedang berjalan menulis sesi di folder ini",
                      "another running copy of Tavik writes the session in this folder");
    }
    return w.reason;
}

// Tells whether this process may write the store. The lock sits on a separate file because each
// save replaces the store itself, and a lock on that would stay with the replaced file. The system
// drops it when the process ends, even by a crash, so a lock file left lying around blocks nobody.
StoreLock lock_store(const fs::path& store_path) {
    StoreLock out;
    std::error_code ec;
    fs::create_directories(store_path.parent_path(), ec);
    const fs::path path = fs::path(store_path) += ".lock";
    // Close-on-exec matters here: a program started from this one would otherwise keep the lock
    // after we have ended.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        out.reason = errno_text(errno);
        return out;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        out.reason = not_regular_text(st.st_mode);
        close(fd);
        return out;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(fd);
        // Only this error means that another copy holds the lock; `reason` then stays empty. Other
        // failures say nothing about another copy and give their text.
        out.other_copy = err == EWOULDBLOCK;
        if (!out.other_copy) out.reason = errno_text(err);
        return out;
    }
    out.fd = fd;
    out.held = true;
    return out;
}

// Closing the descriptor gives up the lock, and a second call does nothing. The lock file stays:
// deleting it could leave two processes holding locks on two different files of the same name.
void release_store(StoreLock& lock) {
    if (lock.fd >= 0) close(lock.fd);
    lock.fd = -1;
    lock.held = false;
}

// Empties the list, so each result is handed out once, in the order of the writes.
std::vector<StoreWrite> SessionWriter::take_results() {
    std::lock_guard lock(mutex_);
    return std::exchange(results_, {});
}

// Holds the lock except while writing and during on_done_, so submit does not wait for the disk.
void SessionWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        // The waiting snapshot is looked at before stop_, so the last one is still written when
        // the object is destroyed.
        if (!pending_) {
            if (stop_) return;
            continue;
        }
        SessionStore snapshot = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        // Copied under the lock, since refuse_writes may change both while the write runs.
        const StoreRefusal refused = refused_;
        const std::string refused_detail = refused_detail_;
        lock.unlock();
        StoreWrite result;
        result.folder = text_lossy(path_.parent_path().native());
        if (refused != StoreRefusal::None) {
            result.ok = false;
            result.refused = refused;
            result.reason = refused_detail;
        } else {
            // A folder that cannot be made is reported with its own reason, not the write's.
            std::error_code ec, absent;
            fs::create_directories(path_.parent_path(), ec);
            // An error from making the folder counts only when the folder really is not there; if
            // it exists, the write below is tried and speaks for itself.
            if (ec && !fs::exists(path_.parent_path(), absent)) {
                result.ok = false;
                result.reason = errno_text(ec.value());
            } else if (auto written = write_file_atomic(path_, write_session(snapshot)); !written) {
                result.ok = false;
                result.reason = written.error();
            }
        }
        // Refused writes are left out, or each autosave would add the same line to the log.
        if (!result.ok && refused == StoreRefusal::None) log_line("session store not written: " + result.reason);
        lock.lock();
        // Stored before busy_ is cleared, so whoever returns from wait_idle finds it with
        // take_results.
        results_.push_back(std::move(result));
        busy_ = false;
        idle_.notify_all();
        if (on_done_) {
            // Called without the lock because the callback may well call take_results or submit,
            // which take the same mutex.
            lock.unlock();
            on_done_();
            lock.lock();
        }
    }
}

}  // namespace tavik
