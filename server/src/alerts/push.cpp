/*
 * Delivers push messages by writing each one as a JSON file in an owner-only folder. It picks that
 * sender from the data directory's push.json settings, and trims notification text and links
 * before they go into a message. load_push_sender returns null whenever push stays off, so callers
 * must check for it. push_text and push_link do not depend on the outbox.
 */
#include "alerts/push.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "util/clock.hpp"
#include "util/crypto.hpp"
#include "util/files.hpp"

namespace vexa::server::alerts {

util::Status PushOutbox::send(const PushMessage& message, std::int64_t now_ms) {
  std::error_code ec;
  // Errors from creating the folder or setting its permissions go to `ec`. Replacing the
  // permissions with owner_all leaves the owner rwx and nobody else any access.
  std::filesystem::create_directories(folder_, ec);
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                               ec);
  nlohmann::json data = nlohmann::json::object();
  for (const auto& [k, v] : message.data) data[k] = v;
  nlohmann::json file = {{"token", message.token},
                         {"notification", {{"title", message.title}, {"body", message.body}}},
                         {"data", data},
                         {"sentAt", util::iso8601(now_ms)}};
  // Colons in the ISO time become dashes for the file name. The random suffix keeps two messages
  // sent in the same millisecond from sharing a name.
  std::string stamp = util::iso8601(now_ms);
  for (char& c : stamp)
    if (c == ':') c = '-';
  return util::write_file_atomically(folder_ / (stamp + "-" + util::random_token(6) + ".json"),
                                     file.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::unique_ptr<PushSender> load_push_sender(const std::filesystem::path& data_dir, std::string& problem) {
  std::filesystem::path file = data_dir / "push.json";
  std::error_code ec;
  // exists with an error code returns false on failure, so an unreadable data directory counts as
  // no settings file. Push is then off and `problem` is left untouched.
  if (!std::filesystem::exists(file, ec)) return nullptr;
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // Parsing without exceptions yields a discarded value on malformed JSON. That value is not an
  // object, so it gets the same "is not" report as a wrong shape.
  auto settings = nlohmann::json::parse(text.str(), nullptr, false);
  if (!settings.is_object() || !settings.contains("sender") || !settings["sender"].is_string()) {
    problem = file.string() + " is not {\"sender\": \"outbox\"}: push stays off";
    return nullptr;
  }
  if (settings["sender"] == "outbox") return std::make_unique<PushOutbox>(data_dir / "push-outbox");
  problem = file.string() + " names a sender this server does not have (only \"outbox\"): push stays off";
  return nullptr;
}

std::string push_text(std::string_view text, std::size_t max_chars) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto u = static_cast<unsigned char>(text[i]);
    // UTF-8 continuation bytes (10xxxxxx) do not start a character, so a multi-byte character
    // counts once and is never cut. Example: "ab\ncd" with max_chars 3 gives "ab " because the
    // line break becomes a space and the loop stops at 'c'.
    bool starts_char = (u & 0xC0) != 0x80;
    if (starts_char && chars == max_chars) break;
    if (u < 0x20 || u == 0x7F) {
      out.push_back(' ');
    } else {
      out.push_back(text[i]);
    }
    if (starts_char) ++chars;
  }
  return out;
}

std::optional<std::string> push_link(std::string_view address) {
  for (std::string_view scheme : {"https://", "http://"}) {
    if (address.size() > scheme.size() && address.substr(0, scheme.size()) == scheme) {
      for (char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return std::nullopt;
      return std::string(address);
    }
  }
  return std::nullopt;
}

}  // namespace vexa::server::alerts
