// Update packages and their signatures, as the desktop updater reads them.
// - A package is a gzip-compressed tar archive: from raw bytes, extraction gives the program or an error;
// from
//   an archive built here out of the input's entries, it gives exactly the first regular entry of that name.
// - A signature made with the key verifies, for the data and trusted comment it was made for; changed data
//   never verifies; a changed signature file either fails or still yields the original trusted comment.
// - A package is accepted only when its signed comment names the offered version and file, and that version
//   is newer than the running one.
// - Base64 and versions read back what they write.
#include <fuzzer/FuzzedDataProvider.h>
#include <sodium.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "check.hpp"
#include "plugins/updater/package.hpp"
#include "plugins/updater/release_feed.hpp"
#include "vexa/common/base64.hpp"
#include "vexa/common/minisign.hpp"
#include "vexa/common/version.hpp"

namespace {

namespace minisign = vexa::common::minisign;
namespace updater = vexa::host::plugins::updater;
using vexa::common::Version;

constexpr std::string_view program = "vexa-terminal";

// A key made from a fixed seed, so that signatures kept in the corpus stay valid from run to run. It signs
// nothing but fuzz inputs.
const minisign::KeyPair& key_pair() {
  static const minisign::KeyPair pair = [] {
    unsigned char seed[crypto_sign_SEEDBYTES] = {};
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_seed_keypair(pk, sk, seed);
    minisign::KeyPair out;
    for (std::size_t i = 0; i < out.key_id.size(); ++i) out.key_id[i] = static_cast<std::uint8_t>(i + 1);
    out.public_key.assign(reinterpret_cast<char*>(pk), sizeof pk);
    out.secret_key.assign(reinterpret_cast<char*>(sk), sizeof sk);
    return out;
  }();
  return pair;
}

std::string gzip(const std::string& bytes) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

struct Entry {
  std::string name;    // as stored: may carry "./" or a ustar prefix
  std::string prefix;  // ustar prefix field
  char type = '0';
  std::string content;
};

std::string tar_of(const std::vector<Entry>& entries) {
  std::string out;
  for (const auto& e : entries) {
    char header[512] = {};
    std::memcpy(header, e.name.data(), std::min<std::size_t>(e.name.size(), 100));
    std::snprintf(header + 124, 12, "%011o", static_cast<unsigned>(e.content.size()));
    header[156] = e.type;
    std::memcpy(header + 257, "ustar", 6);
    std::memcpy(header + 345, e.prefix.data(), std::min<std::size_t>(e.prefix.size(), 155));
    out.append(header, sizeof header);
    out += e.content;
    out.append((512 - e.content.size() % 512) % 512, '\0');
  }
  out.append(1024, '\0');
  return out;
}

// The path an entry stands for, as tar tools read it.
std::string entry_path(const Entry& e) {
  std::string name = e.name.substr(0, std::min<std::size_t>(e.name.find('\0'), 100));
  std::string prefix = e.prefix.substr(0, std::min<std::size_t>(e.prefix.find('\0'), 155));
  std::string path = prefix.empty() ? name : prefix + "/" + name;
  if (path.starts_with("./")) path.erase(0, 2);
  return path;
}

void built_archive(FuzzedDataProvider& in) {
  std::vector<Entry> entries;
  for (int n = in.ConsumeIntegralInRange(0, 4); n > 0; --n) {
    Entry e;
    e.name = in.ConsumeBool() ? std::string(program) : in.ConsumeRandomLengthString(24);
    if (in.ConsumeBool()) e.name = "./" + e.name;
    if (in.ConsumeBool()) e.prefix = in.ConsumeRandomLengthString(12);
    e.type = in.PickValueInArray({'0', '\0', '5', '2', '1', 'x'});
    e.content = in.ConsumeRandomLengthString(700);
    entries.push_back(std::move(e));
  }
  std::optional<std::string> expected;
  for (const auto& e : entries) {
    // An empty name ends the archive for tar readers, and for ours.
    if (e.name.empty() || e.name.front() == '\0') break;
    if ((e.type == '0' || e.type == '\0') && entry_path(e) == program) {
      expected = e.content;
      break;
    }
  }
  auto got = updater::extract_program(gzip(tar_of(entries)), program);
  FUZZ_CHECK(got.ok() == expected.has_value(), "the program is found exactly when the archive holds it");
  if (expected) FUZZ_CHECK(*got == *expected, "the program's bytes are the entry's bytes");
}

void signatures(FuzzedDataProvider& in) {
  const auto& pair = key_pair();
  const auto key = minisign::public_half(pair);
  std::string comment = in.ConsumeRandomLengthString(64);
  std::string data = in.ConsumeRandomLengthString(256);
  const bool one_line = comment.find_first_of("\r\n") == std::string::npos;
  std::string signature = minisign::sign(pair, data, comment);
  auto verified = minisign::verify(key, data, signature);
  if (one_line) FUZZ_CHECK(verified && *verified == comment, "a signature verifies with its trusted comment");
  FUZZ_CHECK(minisign::verify(key, data, vexa::common::base64_encode(signature)).ok() == verified.ok(),
             "the Base64 of a signature file reads as the file");

  if (!data.empty()) {
    std::string changed = data;
    changed[in.ConsumeIntegralInRange<std::size_t>(0, changed.size() - 1)] ^=
        static_cast<char>(in.ConsumeIntegralInRange(1, 255));
    FUZZ_CHECK(!minisign::verify(key, changed, signature), "changed data never verifies");
  }
  std::string forged = signature;
  for (int n = in.ConsumeIntegralInRange(1, 3); n > 0 && !forged.empty(); --n)
    forged[in.ConsumeIntegralInRange<std::size_t>(0, forged.size() - 1)] =
        static_cast<char>(in.ConsumeIntegral<std::uint8_t>());
  auto still = minisign::verify(key, data, forged);
  if (still) FUZZ_CHECK(*still == comment, "a changed signature file cannot change the trusted comment");

  // The package check on top: only the signed version and file, and only an upgrade, pass.
  updater::Release release;
  auto offered = Version::parse(in.ConsumeRandomLengthString(16));
  auto running = Version::parse(in.ConsumeRandomLengthString(16));
  if (!offered || !running) return;
  release.version = *offered;
  const std::string signed_version = in.ConsumeBool() ? offered->text() : in.ConsumeRandomLengthString(16);
  const std::string signed_file =
      in.ConsumeBool() ? "vexa-terminal.tar.gz" : in.ConsumeRandomLengthString(16);
  release.url = "https://updates.vexa.example/" +
                (in.ConsumeBool() ? "vexa-terminal.tar.gz" : in.ConsumeRandomLengthString(16));
  release.signature = minisign::sign(pair, data, minisign::release_comment(1, signed_file, signed_version));
  auto checked = updater::check_package(key, release, *running, data);
  if (checked) {
    auto version = Version::parse(signed_version);
    FUZZ_CHECK(version && *version == *offered, "an accepted package is signed for the offered version");
    FUZZ_CHECK(*running < *offered, "an accepted package is newer than the running program");
    FUZZ_CHECK(release.url.ends_with("/" + signed_file),
               "an accepted package is signed for the offered file");
  }
}

void texts(FuzzedDataProvider& in) {
  std::string text = in.ConsumeRandomLengthString(128);
  if (auto bytes = vexa::common::base64_decode(text))
    FUZZ_CHECK(vexa::common::base64_decode(vexa::common::base64_encode(*bytes)) == bytes,
               "Base64 reads back what it writes");
  if (auto v = Version::parse(text)) {
    auto again = Version::parse(v->text());
    FUZZ_CHECK(again && *again == *v && again->text() == v->text(), "a version reads back from its text");
    if (auto w = Version::parse(in.ConsumeRandomLengthString(32)))
      FUZZ_CHECK((*v <=> *w) == (0 <=> (*w <=> *v)), "version order is antisymmetric");
  }
  minisign::parse_public_key(text);
  minisign::parse_secret_key_file(text);
  minisign::comment_fields(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      updater::extract_program(in.ConsumeRemainingBytesAsString(), program);
      break;
    case 1:
      built_archive(in);
      break;
    case 2:
      signatures(in);
      break;
    default:
      texts(in);
      break;
  }
  return 0;
}
