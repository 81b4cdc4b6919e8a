// vexa-release: keys, signatures and published releases for the desktop updater.
//
//   vexa-release keygen  --secret-key FILE --public-key FILE
//   vexa-release sign    --secret-key FILE --version X.Y.Z PACKAGE writes PACKAGE.minisig
//   vexa-release verify  --public-key FILE PACKAGE [SIGNATURE]
//   vexa-release publish --secret-key FILE --releases DIR --version X.Y.Z [--notes TEXT]
//                        --package TARGET=FILE [--package TARGET=FILE ...]
//
// The secret key must live outside any repository; keygen writes it owner-only and refuses to overwrite.
// Every signature's trusted comment names the package's file and version ("timestamp:T\tfile:F\tversion:V"):
// the desktop updater installs a package only when the signed version is the one the feed offers and newer
// than its own, so an old signed package cannot be passed off as a new release.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "util/crypto.hpp"
#include "util/files.hpp"
#include "vexa/common/base64.hpp"
#include "vexa/common/minisign.hpp"
#include "vexa/common/version.hpp"

namespace fs = std::filesystem;
using namespace vexa::server;
namespace minisign = vexa::common::minisign;
using vexa::common::base64_encode;
using vexa::common::Version;

namespace {

// options are keyed without the leading dashes, and a repeated option keeps its last value.
// packages keep their order, including duplicates.
struct Args {
  std::string command;
  std::map<std::string, std::string> options;
  std::vector<std::pair<std::string, std::string>> packages;
  std::vector<std::string> positional;
};

// Misuse exits with 2, while fail reports runtime errors with 1.
int usage() {
  std::cerr << "usage:\n"
               "  vexa-release keygen  --secret-key FILE --public-key FILE\n"
               "  vexa-release sign    --secret-key FILE --version X.Y.Z PACKAGE\n"
               "  vexa-release verify  --public-key FILE PACKAGE [SIGNATURE]\n"
               "  vexa-release publish --secret-key FILE --releases DIR --version X.Y.Z [--notes TEXT]\n"
               "                       --package TARGET=FILE [--package TARGET=FILE ...]\n";
  return 2;
}

int fail(const std::string& message) {
  std::cerr << "vexa-release: " << message << "\n";
  return 1;
}

// Failures are reported through error. A parse failure passes on the parser's own message.
std::optional<minisign::KeyPair> load_secret(const std::string& path, std::string& error) {
  auto text = util::read_file(path);
  if (!text) {
    error = "cannot read the secret key " + path;
    return std::nullopt;
  }
  auto pair = minisign::parse_secret_key_file(*text);
  if (!pair) {
    error = pair.error().message;
    return std::nullopt;
  }
  return *pair;
}

// Formats the current UTC time as ISO 8601 to the second. gmtime_r fills a local tm, and the
// 20-character result fits the 32-byte buffer.
std::string utc_now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buffer;
}

// The file name goes into the one-line, tab-separated trusted comment.
bool plain_file_name(const std::string& name) {
  // Also refuses '/' and the empty name, so the value is a single file name.
  return !name.empty() && name.find_first_of("\t\r\n/") == std::string::npos;
}

// Only the file name is signed, with the current time as the timestamp, so signing the same
// package twice gives different comments.
std::string trusted_comment(const fs::path& file, const Version& version) {
  return minisign::release_comment(std::time(nullptr), file.filename().string(), version.text());
}

// Both paths are checked before either file is written, so a refused run leaves no half key pair.
int keygen(const Args& a) {
  auto secret = a.options.find("secret-key");
  auto pub = a.options.find("public-key");
  if (secret == a.options.end() || pub == a.options.end()) return usage();
  if (fs::exists(secret->second) || fs::exists(pub->second))
    return fail("refusing to overwrite an existing key file");
  minisign::KeyPair pair = minisign::generate_key_pair();
  if (auto s = util::write_file_atomically(secret->second, minisign::secret_key_file(pair)); !s)
    return fail(s.error().message);
  if (auto s = util::write_file_atomically(pub->second, minisign::public_key_file(pair)); !s)
    return fail(s.error().message);
  ::chmod(pub->second.c_str(), 0644);
  // The printed value is Base64 of the whole public key file, not of the raw key.
  std::cout << "key id " << minisign::key_id_text(pair.key_id) << "\n"
            << "public key for the desktop build settings (Base64 of the public key file):\n"
            << base64_encode(minisign::public_key_file(pair)) << "\n";
  return 0;
}

// Writes PACKAGE.minisig next to the package and also prints the signature as Base64.
int sign(const Args& a) {
  auto secret = a.options.find("secret-key");
  auto version_text = a.options.find("version");
  if (secret == a.options.end() || version_text == a.options.end() || a.positional.size() != 1)
    return usage();
  auto version = Version::parse(version_text->second);
  if (!version) return fail("not a version: " + version_text->second);
  // The name is checked before the secret key is loaded, so a bad name fails without touching the
  // key.
  if (!plain_file_name(fs::path(a.positional[0]).filename().string()))
    return fail("the package's file name cannot hold tabs or line breaks");
  std::string error;
  auto pair = load_secret(secret->second, error);
  if (!pair) return fail(error);
  auto data = util::read_file(a.positional[0]);
  if (!data) return fail("cannot read " + a.positional[0]);
  std::string signature = minisign::sign(*pair, *data, trusted_comment(a.positional[0], *version));
  if (auto s = util::write_file_atomically(a.positional[0] + ".minisig", signature); !s)
    return fail(s.error().message);
  ::chmod((a.positional[0] + ".minisig").c_str(), 0644);
  std::cout << base64_encode(signature) << "\n";
  return 0;
}

int verify(const Args& a) {
  auto pub = a.options.find("public-key");
  if (pub == a.options.end() || a.positional.empty() || a.positional.size() > 2) return usage();
  auto key_text = util::read_file(pub->second);
  if (!key_text) return fail("cannot read " + pub->second);
  auto key = minisign::parse_public_key(*key_text);
  if (!key) return fail(key.error().message);
  auto data = util::read_file(a.positional[0]);
  // A second positional argument names the signature file; otherwise PACKAGE.minisig is used.
  std::string sig_path = a.positional.size() == 2 ? a.positional[1] : a.positional[0] + ".minisig";
  auto signature = util::read_file(sig_path);
  if (!data || !signature) return fail("cannot read the package or its signature");
  // On success verify returns the trusted comment, which is printed for the operator. This command
  // does not compare its file or version with anything.
  auto comment = minisign::verify(*key, *data, *signature);
  if (!comment) return fail(comment.error().message);
  std::cout << "signature verified\ntrusted comment: " << *comment << "\n";
  return 0;
}

// Publishes into RELEASES/VERSION. release.json is written last and its presence marks the release
// as published, so a run that fails earlier can be repeated: copies overwrite earlier ones and the
// directory may already exist.
int publish(const Args& a) {
  auto secret = a.options.find("secret-key");
  auto releases = a.options.find("releases");
  auto version_text = a.options.find("version");
  if (secret == a.options.end() || releases == a.options.end() || version_text == a.options.end() ||
      a.packages.empty())
    return usage();
  auto version = Version::parse(version_text->second);
  if (!version) return fail("not a version: " + version_text->second);
  std::string error;
  auto pair = load_secret(secret->second, error);
  if (!pair) return fail(error);

  fs::path dir = fs::path(releases->second) / version->text();
  std::error_code ec;
  if (fs::exists(dir / "release.json", ec))
    return fail("release " + version->text() + " is already published");
  fs::create_directories(dir, ec);
  if (ec) return fail("cannot create " + dir.string() + ": " + ec.message());

  nlohmann::json platforms = nlohmann::json::object();
  // Each package is read, its name checked, copied, and then signed from the bytes read, not from
  // the copy. A repeated target replaces the earlier entry in platforms.
  for (const auto& [target, file] : a.packages) {
    auto data = util::read_file(file);
    if (!data) return fail("cannot read " + file);
    fs::path name = fs::path(file).filename();
    if (!plain_file_name(name.string()))
      return fail("the package's file name cannot hold tabs or line breaks");
    fs::copy_file(file, dir / name, fs::copy_options::overwrite_existing, ec);
    if (ec) return fail("cannot copy " + file + ": " + ec.message());
    std::string signature = minisign::sign(*pair, *data, trusted_comment(name, *version));
    platforms[target] = {{"file", name.string()}, {"signature", base64_encode(signature)}};
  }
  auto notes = a.options.find("notes");
  // notes becomes an empty string when --notes is absent.
  nlohmann::json release = {{"version", version->text()},
                            {"notes", notes == a.options.end() ? "" : notes->second},
                            {"pub_date", utc_now()},
                            {"platforms", platforms}};
  // dump(2) writes the JSON indented by two spaces, followed by a newline.
  if (auto s = util::write_file_atomically(dir / "release.json", release.dump(2) + "\n"); !s)
    return fail(s.error().message);
  ::chmod((dir / "release.json").c_str(), 0644);
  std::cout << "published " << version->text() << " in " << dir.string() << "\n";
  return 0;
}

}  // namespace

// crypto_init runs before any command. Every --option takes the next argument as its value, even
// if that starts with "--", and a trailing option with no value is misuse. Positional arguments
// may appear anywhere.
int main(int argc, char** argv) {
  util::crypto_init();
  if (argc < 2) return usage();
  Args a;
  a.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.starts_with("--")) {
      if (i + 1 >= argc) return usage();
      std::string value = argv[++i];
      if (arg == "--package") {
        // Splits at the first '=', so TARGET must not be empty and FILE may itself contain '='.
        auto eq = value.find('=');
        if (eq == std::string::npos || eq == 0) return usage();
        a.packages.emplace_back(value.substr(0, eq), value.substr(eq + 1));
      } else {
        a.options[arg.substr(2)] = value;
      }
    } else {
      a.positional.push_back(arg);
    }
  }
  if (a.command == "keygen") return keygen(a);
  if (a.command == "sign") return sign(a);
  if (a.command == "verify") return verify(a);
  if (a.command == "publish") return publish(a);
  // An unknown command prints usage and exits with 2.
  return usage();
}
