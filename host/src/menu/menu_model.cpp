/*
 * Builds the localized application menu as plain data and turns activation of the one custom item
 * into a page event. application_menu produces the items in display order, each with an id, role,
 * label and shortcut hint. MenuListener receives item ids back and emits kCheckForUpdatesEvent on
 * the EventHub for the update item only.
 */
#include "menu/menu_model.hpp"

namespace vexa::host::menu {

std::vector<Menu> application_menu(i18n::Language language) {
  using i18n::Text;
  // Copies each looked-up text into an owned string, since MenuItem keeps its label as
  // std::string.
  const auto t = [language](Text id) { return std::string(i18n::text(id, language)); };
  // Separators carry no id or label; the Role alone marks them.
  const MenuItem separator{"", Role::separator, "", "", true};
  return {
      Menu{t(Text::menu_app),
           {
               {"about", Role::about, t(Text::about), "", true},
               {std::string(kCheckForUpdatesId), Role::custom, t(Text::check_for_updates), "", true},
               separator,
               {"quit", Role::quit, t(Text::quit), "Ctrl+Q", true},
           }},
      Menu{t(Text::menu_edit),
           {
               {"undo", Role::undo, t(Text::undo), "Ctrl+Z", true},
               {"redo", Role::redo, t(Text::redo), "Shift+Ctrl+Z", true},
               separator,
               {"cut", Role::cut, t(Text::cut), "Ctrl+X", true},
               {"copy", Role::copy, t(Text::copy), "Ctrl+C", true},
               {"paste", Role::paste, t(Text::paste), "Ctrl+V", true},
               {"select_all", Role::select_all, t(Text::select_all), "Ctrl+A", true},
           }},
      Menu{t(Text::menu_window),
           {
               {"minimize", Role::minimize, t(Text::minimize), "", true},
               {"maximize", Role::maximize, t(Text::maximize), "", true},
               separator,
               {"close_window", Role::close_window, t(Text::close_window), "", true},
           }},
  };
}

void MenuListener::on_menu_event(std::string_view id) {
  // Every other id, the standard roles included, is ignored here, and the event carries no
  // payload.
  if (id == kCheckForUpdatesId) events_.emit(kCheckForUpdatesEvent, nullptr);
}

}  // namespace vexa::host::menu
