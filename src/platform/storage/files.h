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
bool readAllLines(const std::filesystem::path& file, std::vector<std::string>& out);
bool writeAllLines(const std::filesystem::path& file, const std::vector<std::string>& lines);
bool exists(const std::filesystem::path& file);
bool directoryExists(const std::filesystem::path& dir);
bool createDirectory(const std::filesystem::path& dir);

// The user's data folder for the game: $XDG_DATA_HOME/twofold when that is absolute, else
// <home>/.local/share/twofold, the home from HOME or else the password database; empty when
// there is no home at all (the game then keeps its data in memory).
std::filesystem::path defaultDataFolder();
std::filesystem::path homeFolder();

}  // namespace twofold::files
