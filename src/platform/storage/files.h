#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace twofold::files {

// The running program's file: what the system says (so a start through PATH still finds the
// real folder), else `argv0` as given.
std::filesystem::path runningProgram(const std::filesystem::path& argv0);

// Whole-file helpers. Each returns false (and leaves `out` empty) when the file cannot be used;
// callers decide what to log.
bool readAllText(const std::filesystem::path& file, std::string& out);
bool writeAllText(const std::filesystem::path& file, const std::string& text);
// The same, with the reason in `why` when it fails. A regular file (or a new one) is written to a
// private temporary beside it (never a link, never a name anyone can guess) and renamed over it,
// so it is whole or untouched; a device or FIFO is written to as it is, never replaced. A link is
// followed only when it is the user's own or the system's (as /dev/stdout is), never one that
// someone else planted in a shared folder.
bool writeFileSafely(const std::filesystem::path& file, const std::string& text, std::string& why);
// Opens `file` for a stream of writes by the same rules: a regular file is made new through a
// private temporary put in its place at once, a device or FIFO is opened as it is. The descriptor,
// or -1 with the reason in `why`.
int openForWriting(const std::filesystem::path& file, std::string& why);
bool readAllLines(const std::filesystem::path& file, std::vector<std::string>& out);
bool writeAllLines(const std::filesystem::path& file, const std::vector<std::string>& lines);
bool exists(const std::filesystem::path& file);
bool directoryExists(const std::filesystem::path& dir);
// Makes the folder and every missing folder above it, each readable by its owner only (0700), as
// the base directory rules ask; folders that exist already are left as they are.
bool createDirectory(const std::filesystem::path& dir);
bool createDirectory(const std::filesystem::path& dir, std::string& why);

// The user's data folder for the game: $XDG_DATA_HOME/twofold when that is absolute, else
// <home>/.local/share/twofold, the home from HOME or else the password database; empty when
// there is no home at all (the game then keeps its data in memory).
std::filesystem::path defaultDataFolder();
std::filesystem::path homeFolder();

}  // namespace twofold::files
