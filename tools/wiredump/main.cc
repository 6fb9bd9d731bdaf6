// wiredump: prints every frame of a captured one-direction channel stream as one JSON line.
//
//   wiredump [--key=HEX] [--format=auto|raw|hex] [--show-secrets] [FILE]
//
// FILE (or standard input) holds the bytes of one direction, raw or as hex text. With the
// session key the encrypted frames are decrypted. Exit code 0 when every frame decoded,
// 1 when some did not, 2 for bad usage or an unreadable input.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/wiredump/stream_decoder.h"
#include "tools/wiredump/stream_input.h"

namespace {

// Printed after any argument error, on the error output.
constexpr char kUsage[] =
    "usage: wiredump [--key=HEX] [--format=auto|raw|hex] [--show-secrets] [FILE]\n"
    "  FILE            the captured bytes of one direction; standard input when absent\n"
    "  --key=HEX       the session key (32 hex digits), to decrypt encrypted frames\n"
    "  --format=F      raw bytes, hex text, or auto (hex when the file is nothing but\n"
    "                  hex digits and whitespace; the default)\n"
    "  --show-secrets  show passwords, tokens and keys instead of their lengths\n"
    "One JSON line per frame: offset, header, check, sum16, envelope, record and body,\n"
    "or keepalive, or undecodable with the reason and the bytes in hex.\n";

// key holds the decoded bytes of --key, not the hex text, and is empty when no key was given. An
// empty file means standard input.
struct Options {
  std::string key;
  wiredump::InputFormat format = wiredump::InputFormat::kAuto;
  bool showSecrets = false;
  std::string file;
};

bool Parse(const std::vector<std::string>& args, Options& options, std::string& error) {
  for (const std::string& arg : args) {
    if (arg.rfind("--key=", 0) == 0) {
      // An empty or non-hex key is refused; a valid one is stored in its decoded form.
      const std::optional<std::string> key = wiredump::FromHexText(arg.substr(6));
      if (!key || key->empty()) {
        error = "--key takes hex digits";
        return false;
      }
      options.key = *key;
    } else if (arg == "--format=auto" || arg == "--format=raw" || arg == "--format=hex") {
      // Only the three exact spellings are accepted; when several are given, the last one wins.
      options.format = arg == "--format=raw"   ? wiredump::InputFormat::kRaw
                       : arg == "--format=hex" ? wiredump::InputFormat::kHex
                                               : wiredump::InputFormat::kAuto;
    } else if (arg == "--show-secrets") {
      options.showSecrets = true;
    } else if (arg.rfind("--", 0) != 0 && options.file.empty()) {
      options.file = arg;
    } else {
      error = "bad argument " + arg;
      return false;
    }
  }
  return true;
}

// istreambuf_iterator copies every byte, whitespace and zero bytes included, which raw captures
// need.
std::string ReadAll(std::istream& in) {
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!Parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::cerr << "wiredump: " << error << "\n" << kUsage;
    return 2;
  }
  std::string text;
  if (options.file.empty()) {
    // Unsynchronising from C stdio lets the whole of standard input be read through the C++ buffer
    // alone.
    std::cin.sync_with_stdio(false);
    text = ReadAll(std::cin);
  } else {
    // Binary mode keeps newline translation from altering raw captured bytes.
    std::ifstream in(options.file, std::ios::binary);
    if (!in) {
      std::cerr << "wiredump: cannot read " << options.file << "\n";
      return 2;
    }
    text = ReadAll(in);
  }
  // Converts the text to bytes according to the format; nothing comes back only when the input is
  // not valid hex text.
  const std::optional<std::string> bytes = wiredump::StreamBytes(text, options.format);
  if (!bytes) {
    std::cerr << "wiredump: not hex text (an odd number of digits or another character)\n";
    return 2;
  }

  // With an empty key the decoder gets no session key, and --show-secrets decides whether secret
  // values or only their lengths are printed.
  wiredump::StreamDecoder decoder(options.key, wiredump::BodyOptions{options.showSecrets});
  bool allDecoded = true;
  for (const auto& item : decoder.Decode(*bytes)) {
    // Any frame marked undecodable, incomplete or broken makes the exit code 1, but every frame is
    // still printed.
    if (item.contains("undecodable") || item.contains("incomplete") || item.contains("broken")) {
      allDecoded = false;
    }
    // The replace handler keeps invalid UTF-8 in decoded bodies from throwing during output.
    std::cout << item.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  }
  return allDecoded ? 0 : 1;
}
