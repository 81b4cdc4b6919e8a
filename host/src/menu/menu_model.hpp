#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "channel/events.hpp"
#include "i18n/texts.hpp"

namespace vexa::host::menu {

inline constexpr std::string_view kCheckForUpdatesId = "check_for_updates";
inline constexpr std::string_view kCheckForUpdatesEvent = "menu-check-for-updates";

// What an item does: the system's standard action for it, or (custom) only the menu event.
enum class Role {
  custom,
  separator,
  about,
  quit,
  undo,
  redo,
  cut,
  copy,
  paste,
  select_all,
  minimize,
  maximize,
  close_window,
};

struct MenuItem {
  std::string id;
  Role role = Role::separator;
  std::string label;
  // Shown next to the label; the web view itself handles these keys, so the menu does not take them from
  // the page (the page's own shortcuts, such as closing a panel, win).
  std::string shortcut_hint;
  bool enabled = true;
};

struct Menu {
  std::string title;
  std::vector<MenuItem> items;
};

// The application menu: the product menu, Edit and Window, in that order.
std::vector<Menu> application_menu(i18n::Language language);

// The menu listener: the "Check for Updates..." item tells the page each time it is chosen; every other item
// is the system's business.
class MenuListener {
 public:
  explicit MenuListener(channel::EventHub& events) : events_(events) {}
  void on_menu_event(std::string_view id);

 private:
  channel::EventHub& events_;
};

}  // namespace vexa::host::menu
