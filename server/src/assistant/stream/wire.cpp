/*
 * Pure helpers that shape what the answer's events carry. They prune secret-named keys from tool
 * arguments recursively, cut a tool result's JSON text to a byte limit with a note, and split
 * answer text into streamable pieces, backing off or advancing so no cut splits a UTF-8 sequence.
 */
#include "assistant/stream/wire.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace vexa::server::assistant::wire {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool secret_name(std::string_view name) {
  if (name.starts_with("_")) return true;
  std::string l = lower(name);
  // Substring match on the lowered name, so any name containing "key", such as "keyword", is also
  // dropped.
  constexpr std::array words = {"apikey", "api_key", "token", "secret", "password", "passwd", "key"};
  return std::any_of(words.begin(), words.end(), [&l](const char* w) { return l.find(w) != std::string::npos; });
}

// UTF-8 continuation bytes have the form 10xxxxxx; a cut before one would split a character.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

Json public_args(const Json& args) {
  if (args.is_object()) {
    Json out = Json::object();
    for (auto it = args.begin(); it != args.end(); ++it)
      if (!secret_name(it.key())) out[it.key()] = public_args(it.value());
    return out;
  }
  if (args.is_array()) {
    Json out = Json::array();
    for (const auto& v : args) out.push_back(public_args(v));
    return out;
  }
  return args;
}

std::string output_preview(const Json& result, std::size_t limit) {
  std::string text = result.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() <= limit) return text;
  std::size_t cut = limit;
  while (cut > 0 && continuation(text[cut])) --cut;
  std::string out = text.substr(0, cut);
  out += "\n... [truncated: " + std::to_string(text.size()) + " characters, first " + std::to_string(cut) +
         " shown]";
  return out;
}

std::vector<std::string> pieces(std::string_view text, std::size_t size) {
  std::vector<std::string> out;
  while (!text.empty()) {
    if (text.size() <= size) {
      out.emplace_back(text);
      break;
    }
    std::size_t cut = size;
    // Prefer the end of a word or line within the next stretch.
    std::size_t window_end = std::min(text.size(), size * 2);
    // With size 48, positions 48 to 95 are searched for a blank or newline, and the piece ends
    // just after it. With none found, the cut stays at 48.
    for (std::size_t i = size; i < window_end; ++i) {
      if (text[i] == ' ' || text[i] == '\n') {
        cut = i + 1;
        break;
      }
    }
    while (cut < text.size() && continuation(text[cut])) ++cut;
    out.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  return out;
}

}  // namespace vexa::server::assistant::wire
