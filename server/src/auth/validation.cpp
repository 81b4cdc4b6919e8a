/*
 * Checks sign-up input and returns either the cleaned value or a text explaining the refusal.
 * Emails are trimmed, shape-checked and lower-cased, passwords are only length-checked, and names
 * are trimmed, with an empty result meaning no name.
 */
#include "auth/validation.hpp"

#include <cctype>

#include "auth/texts.hpp"

namespace vexa::server::auth {
namespace {

// Narrows the view rather than copying, so the result points into the caller's text.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool has_control(std::string_view s) {
  for (unsigned char c : s) {
    // Only ASCII controls and DEL match; every byte of a multibyte UTF-8 character is 0x80 or
    // above and passes.
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

}  // namespace

std::size_t code_points(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) {
    // Continuation bytes (10xxxxxx) are not counted, so the two-byte "é" counts as one.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::variant<std::string, text::Text> normalise_email(std::string_view email) {
  std::string_view t = trim(email);
  auto at = t.find('@');
  // Exactly one @ with text on both sides, 3 to 254 bytes after trimming, and no spaces or
  // controls: "a@b" passes, while "@b" and "a@@b" fail.
  bool valid = t.size() >= 3 && t.size() <= 254 && at != std::string_view::npos && at > 0 &&
               at + 1 < t.size() && t.find('@', at + 1) == std::string_view::npos && !has_control(t) &&
               t.find(' ') == std::string_view::npos;
  if (!valid) return texts::invalid_email;
  std::string out(t);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<text::Text> password_problem(std::string_view password) {
  if (password.empty()) return texts::password_required;
  // The minimum counts code points, but the maximum below counts bytes.
  if (code_points(password) < 8) return texts::password_too_short;
  if (password.size() > 1024) return texts::password_too_long;
  return std::nullopt;
}

std::variant<std::optional<std::string>, text::Text> normalise_name(const std::optional<std::string>& name) {
  if (!name) return std::optional<std::string>();
  std::string_view t = trim(*name);
  if (t.empty()) return std::optional<std::string>();
  if (code_points(t) > 100) return texts::name_too_long;
  if (has_control(t)) return texts::name_invalid;
  return std::optional<std::string>(std::string(t));
}

}  // namespace vexa::server::auth
