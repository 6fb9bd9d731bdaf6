/*
 * Keeps the fault settings in step with command-line directives and a control file. Current stats
 * the file on each call, reads it only when its Stamp changed, and rebuilds only when the text
 * differs from the last read. Rebuild starts from default FaultSettings, applies the base
 * directives, then each trimmed non-empty file line. With an empty path the settings are built
 * once, at construction.
 */
#include "tools/gateway/control_file.h"

#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

namespace gateway {
namespace {

// A missing or unreadable file reads as empty text, so deleting it rebuilds from the base
// directives alone.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// tv_sec 2 and tv_nsec 5 give 2000000005.
int64_t Nanoseconds(const timespec& time) { return int64_t{time.tv_sec} * 1000000000 + time.tv_nsec; }

// Asked for every frame, so one stat call rather than reading the file each time.
std::optional<ControlFile::Stamp> StampOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return ControlFile::Stamp{status.st_ino, status.st_size, Nanoseconds(status.st_mtim),
                            Nanoseconds(status.st_ctim)};
}

std::string_view Trimmed(std::string_view line) {
  const size_t hash = line.find('#');
  // '#' anywhere ends the line, so no value can contain '#'.
  if (hash != std::string_view::npos) line = line.substr(0, hash);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
  return line;
}

}  // namespace

ControlFile::ControlFile(std::string path, std::vector<std::string> baseDirectives)
    : path_(std::move(path)), base_directives_(std::move(baseDirectives)) {
  // text_ is empty here, so only the base directives apply until Current first reads the file.
  Rebuild();
}

const FaultSettings& ControlFile::Current() {
  if (!path_.empty()) {
    std::optional<Stamp> stamp = StampOf(path_);
    // An unchanged stamp, including a file missing both times, returns the cached settings without
    // reading.
    if (stamp == stamp_) return current_;
    stamp_ = stamp;
    std::string text = ReadAll(path_);
    // A new stamp with the same text, as after a touch, keeps the current settings.
    if (text != text_) {
      text_ = std::move(text);
      Rebuild();
    }
  }
  return current_;
}

void ControlFile::Rebuild() {
  FaultSettings faults;
  // Base directives that are not recognised are skipped silently; only file lines are reported.
  for (const std::string& directive : base_directives_) (void)ApplyFaultDirective(faults, directive);
  std::istringstream lines(text_);
  for (std::string line; std::getline(lines, line);) {
    const std::string_view directive = Trimmed(line);
    if (!directive.empty() && !ApplyFaultDirective(faults, directive)) {
      std::cerr << "gateway: ignored control line '" << directive << "'\n";
    }
  }
  current_ = std::move(faults);
}

}  // namespace gateway
