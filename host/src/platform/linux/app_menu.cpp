/*
 * Turns the plain menu description into GTK application actions and a GMenu model. install walks
 * each menu once and makes one action per item, enabled or disabled. Each action gets a Binding
 * that carries its item back to the Activate callback, and the items between separators are
 * grouped into sections. The finished model becomes the application's menu bar, and AppMenu holds
 * a reference to it until it is destroyed.
 */
#include "platform/linux/app_menu.hpp"

#include <cctype>

namespace vexa::host::platform {

// Splits the hint on '+': each part before the last is a modifier, and the last part is the key,
// lower-cased. An unknown modifier such as "Cmd" is dropped, so "Cmd+K" gives "k", and an empty
// hint gives an empty string.
std::string gtk_accelerator(std::string_view hint) {
  std::string out;
  while (!hint.empty()) {
    const auto plus = hint.find('+');
    const std::string_view part = hint.substr(0, plus);
    if (plus == std::string_view::npos) {
      for (const char c : part) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      break;
    }
    if (part == "Ctrl") out += "<Primary>";
    if (part == "Shift") out += "<Shift>";
    if (part == "Alt") out += "<Alt>";
    hint.remove_prefix(plus + 1);
  }
  return out;
}

std::string action_name(std::string_view id) {
  std::string name(id);
  for (auto& c : name) {
    if (c == '_') c = '-';
  }
  return name;
}

// Drops the model reference kept by install.
AppMenu::~AppMenu() {
  if (model_ != nullptr) g_object_unref(model_);
}

void AppMenu::on_activate(GSimpleAction*, GVariant*, gpointer data) {
  const auto* binding = static_cast<const Binding*>(data);
  // An empty Activate makes every action do nothing.
  if (binding->menu->activate_) binding->menu->activate_(binding->item);
}

Status AppMenu::install(GtkApplication* app, const std::vector<menu::Menu>& menus, Activate activate) {
  // A second install would add its actions again and replace the bar, so only one install is
  // allowed.
  if (model_ != nullptr) return Error{"the application menu is already installed"};
  activate_ = std::move(activate);
  GMenu* bar = g_menu_new();
  for (const auto& submenu : menus) {
    GMenu* items = g_menu_new();
    GMenu* section = g_menu_new();
    // A section with items is added to the submenu and a fresh one started. Empty sections are
    // skipped, so a leading or doubled separator draws no extra line.
    const auto close_section = [&] {
      if (g_menu_model_get_n_items(G_MENU_MODEL(section)) > 0) {
        g_menu_append_section(items, nullptr, G_MENU_MODEL(section));
      }
      g_object_unref(section);
      section = g_menu_new();
    };
    for (const auto& item : submenu.items) {
      if (item.role == menu::Role::separator) {
        close_section();
        continue;
      }
      const std::string name = action_name(item.id);
      if (item.id.empty() || !g_action_name_is_valid(name.c_str())) {
        g_object_unref(section);
        g_object_unref(items);
        g_object_unref(bar);
        return Error{"invalid menu item id \"" + item.id + "\""};
      }
      GSimpleAction* action = g_simple_action_new(name.c_str(), nullptr);
      g_simple_action_set_enabled(action, item.enabled);
      // Each Binding sits behind its own unique_ptr, so the pointer handed to the signal stays
      // valid when bindings_ grows.
      bindings_.push_back(std::make_unique<Binding>(Binding{this, item}));
      g_signal_connect(action, "activate", G_CALLBACK(&AppMenu::on_activate), bindings_.back().get());
      g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(action));
      // The action map holds its own reference, so the local one is dropped.
      g_object_unref(action);

      const std::string detailed = "app." + name;
      GMenuItem* entry = g_menu_item_new(item.label.c_str(), detailed.c_str());
      if (!item.shortcut_hint.empty()) {
        // The accel attribute only shows the key in the menu and does not bind it, so the page
        // keeps the key.
        g_menu_item_set_attribute(entry, "accel", "s", gtk_accelerator(item.shortcut_hint).c_str());
      }
      g_menu_append_item(section, entry);
      g_object_unref(entry);
    }
    close_section();
    g_object_unref(section);
    g_menu_append_submenu(bar, submenu.title.c_str(), G_MENU_MODEL(items));
    g_object_unref(items);
  }
  // Quitting is the one key the menu takes for itself; the page never uses it.
  const char* quit[] = {"<Primary>q", nullptr};
  gtk_application_set_accels_for_action(app, "app.quit", quit);
  gtk_application_set_menubar(app, G_MENU_MODEL(bar));
  model_ = G_MENU_MODEL(bar);
  return success();
}

}  // namespace vexa::host::platform
