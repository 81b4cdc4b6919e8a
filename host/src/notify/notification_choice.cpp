/*
 * Stores the notification answer in a file as one word, "granted" or "denied", and reads it back.
 * choice_text and choice_of convert between the enum and that word, and read_choice and
 * write_choice wrap them with the file access.
 */
#include "notify/notification_choice.hpp"

#include <string>

#include "fs/atomic_file.hpp"

namespace vexa::host::notify {

std::string_view choice_text(Choice choice) {
  switch (choice) {
    case Choice::allowed:
      return "granted";
    case Choice::denied:
      return "denied";
    case Choice::unknown:
      break;
  }
  return "";
}

Choice choice_of(std::string_view text) {
  // A trailing line end from a hand edit is fine; anything else means the user has not answered.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  // Only trailing characters are trimmed: "granted\r\n" is allowed, but " granted" is unknown.
  if (text == "granted") return Choice::allowed;
  if (text == "denied") return Choice::denied;
  return Choice::unknown;
}

Choice read_choice(const std::filesystem::path& file) {
  auto content = fs::read_file(file);
  // A missing or unreadable file counts as no answer yet.
  if (!content) return Choice::unknown;
  return choice_of(*content);
}

bool write_choice(const std::filesystem::path& file, Choice choice) {
  if (choice == Choice::unknown) return false;
  // The folder must exist before write_atomically can place its temporary file beside the target.
  if (!fs::ensure_private_dir(file.parent_path())) return false;
  return static_cast<bool>(fs::write_atomically(file, std::string(choice_text(choice)) + "\n"));
}

}  // namespace vexa::host::notify
