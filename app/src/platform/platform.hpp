// Platform services (Linux): the per-user data folder, the log file, the crash report with its
// message box, the window icon, the native file dialogs (zenity, started with an argument
// vector) and the pending-file queue, opening files in the desktop's default program
// (xdg-open), atomic file writes, the private temporary folder, and the session key-value
// store with its background writer. No GUI toolkit here: main and the GUI layer call in.
#pragma once

#include "result.hpp"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tavik {

// The system's reason for the error number `err` in the screen's language (the system's own
// texts are English only).
std::string errno_text(int err);

// ---- Data folder and log ------------------------------------------------------------------

// APPDATA, else XDG_DATA_HOME, else HOME/.local/share, else the temporary folder, each
// followed by "Tavik". A variable set to the empty text counts as unset. Does not create it.
std::filesystem::path data_dir();

inline constexpr std::uintmax_t k_log_rotate_bytes = 524288;  // a larger log is moved aside

// "2026-01-31 07:05:09 UTC" for seconds since 1970 (UTC); a time before 1970 gives 1970-01-01 00:00:00.
std::string log_stamp(std::int64_t unix_seconds);
// One log entry: "[" + stamp + "] v1.5.0 " + message + line feed.
std::string log_entry(std::int64_t unix_seconds, std::string_view message);
// Appends one entry to "tavik.log" in the data folder, rotating it to "tavik.old.log" when it
// is larger than 524288 bytes. Never fails and never reports a failure.
void log_line(std::string_view message);

// ---- Crash report -------------------------------------------------------------------------

// The crash message box's title and text, naming the log file in the data folder, in the screen's
// language.
const char* crash_title();
std::string crash_box_text();

// A blocking message box with an error icon and one OK button. Tests install a fake.
using MessageBoxFn = void (*)(const std::string& title, const std::string& text);
void set_message_box(MessageBoxFn fn);  // nullptr restores the native box
void show_error_box(const std::string& title, const std::string& text);

// Installs the crash hook in front of the previous handlers of std::terminate and of the
// fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT): it logs "PANIC: " with the
// description and a backtrace, shows the crash message box, then hands the fault on.
void install_crash_hook();
// The report itself: log entry and message box (once per process).
void crash_report(std::string_view description);

// ---- Window icon --------------------------------------------------------------------------

inline constexpr int k_icon_size = 64;
// 64 × 64 RGBA, rows top to bottom: a white portal frame on a teal ground.
std::vector<std::uint8_t> draw_window_icon();

// ---- Text of paths ------------------------------------------------------------------------

// `bytes` as UTF-8 text, each invalid byte replaced by U+FFFD.
std::string text_lossy(std::string_view bytes);
// The file-name part of a path as text; empty when the path has none.
std::string file_name_text(const std::filesystem::path& p);

// ---- Processes ----------------------------------------------------------------------------

// Starts argv[0] (looked up on PATH) with the argument vector, no shell, not awaited; a
// background thread reaps it. Returns the child's id, or -1 when it could not start.
int spawn_detached(const std::vector<std::string>& argv);
// Runs argv and waits; returns its standard output when it exits with status 0, else none.
std::optional<std::string> run_capture(const std::vector<std::string>& argv);

// Opens a file or folder in the desktop's default program (xdg-open); failures are ignored.
void open_with_shell(const std::filesystem::path& p);

// ---- Files --------------------------------------------------------------------------------

// Writes `bytes` to a temporary file in the target's folder, flushes it to disk and renames
// it over `path`, so a failed or killed write leaves the old file whole; after a write the
// folder's stale temporary files are removed. Returns the path written (a symbolic link's
// target), or the system's error message.
fea::Result<std::filesystem::path> write_file_atomic(const std::filesystem::path& path, std::string_view bytes);
// Reads a whole regular file (a folder, pipe or device is refused), or the system's error message.
fea::Result<std::string> read_file(const std::filesystem::path& path);
// Why `path` cannot be read as a file (gone, no permission, a folder, a pipe, a device), found
// without reading it and without waiting on it; none when it can.
std::optional<std::string> unreadable_reason(const std::filesystem::path& path);

// The steps of an atomic write, reported to a hook that tests use to end the process there.
enum class WriteStep : std::uint8_t { TempCreated, HalfWritten, Synced, Renamed };
using WriteStepHook = void (*)(WriteStep);
void set_write_step_hook(WriteStepHook hook);  // nullptr: none

// The temporary files of atomic writes are named "." + file name + ".tmp-" + process id + "-" +
// counter + "-" + 8 hexadecimal digits.
bool is_temp_file_name(std::string_view name);
// When this process started, on the clock of file times (seconds and nanoseconds since 1970).
struct FileTime {
    std::int64_t sec = 0;
    long nsec = 0;
};
FileTime process_start_time();
// Removes from `dir` the temporary files of atomic writes left by processes that have ended:
// regular files of this user with that name pattern, last changed before `cutoff`, whose
// process is not this one and no longer runs. Never any other file. Returns how many went.
std::size_t remove_stale_temp_files(const std::filesystem::path& dir, FileTime cutoff = process_start_time());

// Reads a project file to open it, first removing from its folder the stale temporary files
// that killed saves left there (as `remove_stale_temp_files` with `cutoff`).
fea::Result<std::string> read_project_file(const std::filesystem::path& path, FileTime cutoff = process_start_time());

// The per-user private temporary folder (mode 0700, owned by this user, never a link).
fea::Result<std::filesystem::path> private_temp_dir();
// Writes `bytes` as `file_name` (a plain name) in the private temporary folder.
fea::Result<std::filesystem::path> write_private_temp(std::string_view file_name, std::string_view bytes);

// ---- Native file dialogs and the pending-file queue ---------------------------------------

// A file picked in an open dialog, waiting for the next frame.
// What a picked file is to be read as; the values are the ones the queue has always carried.
enum class FileKind : std::uint8_t { Project = 0, DxfPlan = 1, SteelLibrary = 2, Ifc = 4, TextModel = 5 };

struct PendingFile {
    std::string name;                           // file-name part of the path, as text
    std::string data;                           // whole content of the file (bytes)
    FileKind kind = FileKind::Project;          // TextModel: ETABS or SAP2000
    std::string error;                          // the picked file could not be read: its path and the reason
    std::optional<std::filesystem::path> path;  // where it was read from (none: given by other means)
};
using PendingQueue = std::vector<PendingFile>;

// The dialogs themselves: each returns the chosen path, or none when cancelled. Tests install
// fakes; an empty function means the native (zenity) dialog.
struct FileDialogs {
    std::function<std::optional<std::filesystem::path>(const std::vector<std::string>& extensions)> open;
    std::function<std::optional<std::filesystem::path>(const std::string& default_name, const std::string& extension)>
        save;
};
void set_file_dialogs(FileDialogs dialogs);

// Argument vectors of the native dialogs (exposed for tests).
std::vector<std::string> open_dialog_argv(const std::vector<std::string>& extensions);
std::vector<std::string> save_dialog_argv(const std::string& default_name, const std::string& extension);
// `p` with ".extension" added when its file name has no extension.
std::filesystem::path with_default_extension(const std::filesystem::path& p, const std::string& extension);

// Open dialog: reads the chosen file and queues it; a cancelled pick queues nothing, an unreadable
// one (a folder, a pipe, a device, no permission) its path and reason, never waiting on it.
void pick_file(FileKind kind, const std::vector<std::string>& extensions, PendingQueue& queue);
// The open dialog alone: the chosen path, none when cancelled; nothing is read.
std::optional<std::filesystem::path> choose_open_file(const std::vector<std::string>& extensions);
// How many open and save dialogs have closed so far in this process. A dialog blocks the frame:
// the keys typed into it while it was open arrive with the next frame and must not act there.
std::uint64_t file_dialogs_closed();
// What a save through the dialog did.
struct SaveStatus {
    bool saved = false;          // false: the file could not be written
    std::filesystem::path path;  // the chosen path
    std::string text;            // "Tersimpan: " + path, or "Gagal menyimpan: " + the system's message
    std::string error;           // the system's message when not written
};
// Writes `bytes` to `path` as a save through the dialog does, without asking: atomically, and
// on success remembered as the last file path.
SaveStatus save_file(const std::filesystem::path& path, std::string_view bytes);
// Save dialog: writes `bytes` to the chosen path; none when cancelled. The native dialog starts
// in the folder of the file last opened or saved (`save_dialog_start`).
std::optional<SaveStatus> save_file_dialog(const std::string& default_name, const std::string& extension,
                                           std::string_view bytes);

// The name a save dialog offers: a bare file name in the folder of the last file opened or
// saved, when there is one; a name with a folder as it is.
std::string save_dialog_start(const std::string& default_name);
std::optional<std::filesystem::path> last_file_path();
void set_last_file_path(const std::filesystem::path& p);
void forget_last_file_path();  // as at start: no file picked or saved yet

// ---- Session store ------------------------------------------------------------------------

// The per-user key-value store kept between runs ("project", "clean_exit", "recent",
// "settings", and the GUI's own layout memory). Values are texts.
struct SessionStore {
    std::map<std::string, std::string> values;
    std::uint64_t changes = 0;  // session_set calls that changed a value: unchanged stores need no write
};

inline constexpr const char* k_key_project = "project";        // compact project JSON
inline constexpr const char* k_key_clean_exit = "clean_exit";  // "1" after a session save, "0" after an autosave
inline constexpr const char* k_key_recent = "recent";          // recent files joined by line feeds
inline constexpr const char* k_key_settings = "settings";      // seven fields joined by ';'

std::optional<std::string> session_get(const SessionStore& s, const std::string& key);
bool session_has(const SessionStore& s, const std::string& key);  // without copying a value
void session_set(SessionStore& s, const std::string& key, std::string value);

inline constexpr const char* k_session_extension = "tvs";

// Why a store's file did not read whole; its text is made when it is shown, in the screen's language.
struct StoreReason {
    enum Kind : std::uint8_t {
        None,
        NotStore,
        OtherVersion,
        CrLf,  // this version's store with its line ends changed
        TruncatedKey,
        TruncatedLength,
        BadLength,
        TruncatedValue,
        RepeatedKey,
        Empty,
        System,  // could not be read: `err`, or not a regular file (`mode`)
    } kind = None;
    std::string key;       // the entry concerned
    int err = 0;           // the system's error number
    unsigned mode = 0;     // the file type of a file that is not regular
    std::size_t line = 0;  // where in the text: the damaged entry's first line; 0 none
};
std::string store_reason_text(const StoreReason& r);

// The store's file text, and reading it back (a damaged file gives an error, never a partial store).
std::string write_session(const SessionStore& s);
fea::Result<SessionStore> read_session(std::string_view text);
// What a damaged store text still holds: every entry that reads whole. A damaged entry is
// dropped and reading goes on at the next line where an entry reads whole; of a key given twice
// the first entry is kept, the later ones are in `repeated`, and the store is damaged. A text
// without this version's first line holds nothing.
struct SessionEntries {
    SessionStore store;
    std::map<std::string, std::vector<std::string>> repeated;  // a repeated key's later entries, in file order
    StoreReason why;                                           // the first fault
    std::string fault;                                         // its text; empty when the whole text read
};
SessionEntries read_session_entries(std::string_view text);
// The text begins as a session store of some version does.
bool is_session_text(std::string_view text);

// "session.tvs" in the data folder.
std::filesystem::path session_path();

// "tavik-refused-" + origin + "-" + date and time + "." + extension: the name a refused text is
// kept under (".tvs" for a session store, ".json" for a project text).
std::string refused_file_name(std::int64_t unix_seconds, std::string_view origin, std::string_view extension = "json");
// Moves `path` (a file, folder or link) to a free name of that form beside it, never replacing
// anything. Returns the new path, or the system's message.
fea::Result<std::filesystem::path> move_aside(const std::filesystem::path& path, std::int64_t unix_seconds,
                                              std::string_view origin, std::string_view extension);

// Writes the project text `bytes` into `dir` under a free name of that form (".json"), never
// replacing anything.
fea::Result<std::filesystem::path> write_aside(const std::filesystem::path& dir, std::int64_t unix_seconds,
                                               std::string_view origin, std::string_view bytes);

// A store that could not be read whole.
struct SessionFault {
    StoreReason why;                    // why the thing in the store's place could not be read
    std::string reason;                 // its text at the time it was read (for the log)
    std::filesystem::path kept;         // where it was moved; empty when it could not be moved
    std::string keep_error;             // why it could not be moved
    std::vector<std::string> salvaged;  // the keys of the entries that read whole and were kept
    // A repeated "project" key's later entries, in file order: the first that loads is the session's
    // when the first entry does not.
    std::vector<std::string> later_projects;
    std::filesystem::path path;  // the store's place
};
// What reading the store at start found.
struct SessionLoad {
    SessionStore store;                 // the entries that read whole
    std::optional<SessionFault> fault;  // none: read whole, or no file (a first start)
};
// Reads the store once at start, after removing stale temporary files from its folder. No file
// is a first start. Anything else that does not read whole (damaged, truncated, empty, another
// version, unreadable, a folder) is moved aside as "tavik-refused-session-<date>.tvs", so that
// no later write replaces it, and logged; the entries of it that read whole are kept.
// `started`: when this process started.
SessionLoad open_session(const std::filesystem::path& path, std::int64_t unix_seconds,
                         FileTime started = process_start_time());
// What a second copy takes of the store that another running copy writes: the settings, the
// recent files and the GUI's own entries ("gui_" keys), never the project. Nothing is moved.
SessionStore shared_session_view(const std::filesystem::path& path);
// open_session at the current time, giving the store only.
SessionStore load_session(const std::filesystem::path& path);

// Why a writer writes nothing.
enum class StoreRefusal : std::uint8_t {
    None,
    Unmovable,  // the unreadable file in the store's place could not be moved aside
    Shared,     // another running copy of the program writes this data folder's store
};

// The outcome of one write of the store, for the user.
struct StoreWrite {
    bool ok = true;
    std::string folder;                         // the store's folder, as text
    std::string reason;                         // the system's message when not written
    StoreRefusal refused = StoreRefusal::None;  // the writer refuses every write
};
// Why the write failed, in the screen's language.
std::string store_write_reason(const StoreWrite& w);

// One writer per data folder: the copy of the program that holds the lock on "session.tvs.lock"
// beside the store writes it; the system lets go of the lock when that process ends, crashed or
// not. A second copy finds it taken.
struct StoreLock {
    int fd = -1;              // the lock file, open while held
    bool held = false;        // this process writes the store
    bool other_copy = false;  // another running copy holds it
    std::string reason;       // why the lock could not be taken, when not by another copy
};
StoreLock lock_store(const std::filesystem::path& store_path);
void release_store(StoreLock& lock);  // lets another copy take it

// Writes snapshots of the store on a thread of its own, so the frame never waits on the disk.
// Only the newest snapshot not yet written is kept; each write is atomic. The outcomes are
// collected for the frame loop; `on_done` (may be empty) runs on the writer's thread after
// each write, to wake the frame loop.
class SessionWriter {
public:
    explicit SessionWriter(std::filesystem::path path, std::function<void()> on_done = {});
    ~SessionWriter();  // writes the last snapshot, then stops
    SessionWriter(const SessionWriter&) = delete;
    SessionWriter& operator=(const SessionWriter&) = delete;

    void submit(SessionStore snapshot);
    void wait_idle();  // blocks until every submitted snapshot is on disk
    // From now on every write fails: the file in the store's place could not be read and could
    // not be moved aside (`detail` the system's reason), or another copy writes the store.
    void refuse_writes(StoreRefusal why, std::string detail = {});
    // The outcomes of the writes finished since the last call, oldest first.
    std::vector<StoreWrite> take_results();

private:
    void run();

    std::filesystem::path path_;
    std::function<void()> on_done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<SessionStore> pending_;
    StoreRefusal refused_ = StoreRefusal::None;
    std::string refused_detail_;
    std::vector<StoreWrite> results_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace tavik
