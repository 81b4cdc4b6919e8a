#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <vector>

#include "common/result.hpp"
#include "menu/menu_model.hpp"

namespace vexa::host::platform {

// The application menu on GTK: one application action per item ("app.<id>"), the model set as the
// application's menu bar (shown by desktops with a global menu) and returned for the window's menu button.
class AppMenu {
 public:
  using Activate = std::function<void(const menu::MenuItem& item)>;

  AppMenu() = default;
  ~AppMenu();
  AppMenu(const AppMenu&) = delete;
  AppMenu& operator=(const AppMenu&) = delete;

  Status install(GtkApplication* app, const std::vector<menu::Menu>& menus, Activate activate);
  GMenuModel* model() const { return model_; }

 private:
  struct Binding {
    AppMenu* menu;
    menu::MenuItem item;
  };
  static void on_activate(GSimpleAction* action, GVariant* parameter, gpointer binding);

  Activate activate_;
  GMenuModel* model_ = nullptr;
  std::vector<std::unique_ptr<Binding>> bindings_;
};

// The application action of a menu item: its id with '-' for '_' ("app.check-for-updates"), since action
// names allow no underscore.
std::string action_name(std::string_view id);

// "Shift+Ctrl+Z" -> "<Shift><Primary>z"
std::string gtk_accelerator(std::string_view hint);

}  // namespace vexa::host::platform
