#pragma once

#include <string_view>

namespace vexa::host::i18n {

enum class Language { en, es };

// The user's language from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG): Spanish when the first
// preference is Spanish, English otherwise.
Language system_language();
Language language_from_locale(std::string_view locale);

enum class Text {
  menu_app,
  about,
  check_for_updates,
  quit,
  menu_edit,
  undo,
  redo,
  cut,
  copy,
  paste,
  select_all,
  menu_window,
  minimize,
  maximize,
  close_window,
  menu_button,
  about_comments,
  notifications_question,
  notifications_detail,
  notifications_allow,
  notifications_deny,
  notification_open,
};

std::string_view text(Text id, Language language);

}  // namespace vexa::host::i18n
