#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "menu/menu_model.hpp"
#include "plugins/host_services.hpp"

namespace vexa::host::app {

// What the set-up step may do on the running application.
class SetupContext {
 public:
  virtual ~SetupContext() = default;
  virtual Status install_menu(const std::vector<menu::Menu>& menus) = 0;
  virtual Status register_plugin(std::unique_ptr<plugins::Plugin> plugin) = 0;
};

// Runs once on the main thread when the application is ready; a failure aborts start-up.
using SetupStep = std::function<Status(SetupContext&)>;
// Gets every menu event with the item's id.
using MenuHandler = std::function<void(std::string_view id, plugins::HostServices& host)>;

// The application as start-up describes it, before the shell runs it: plugins in registration order, the
// set-up step and the menu listener.
class Builder {
 public:
  Builder& plugin(std::unique_ptr<plugins::Plugin> plugin);
  Builder& setup(SetupStep step);
  Builder& on_menu_event(MenuHandler handler);

  std::vector<std::unique_ptr<plugins::Plugin>>& plugins() { return plugins_; }
  const SetupStep& setup_step() const { return setup_; }
  const MenuHandler& menu_handler() const { return menu_handler_; }

 private:
  std::vector<std::unique_ptr<plugins::Plugin>> plugins_;
  SetupStep setup_;
  MenuHandler menu_handler_;
};

// The product: the plugins updater, deep link, process, store, opener and HTTP, in that order; the set-up
// step that installs the application menu and then the Apple sign-in plugin; the menu listener.
Builder product_builder();

}  // namespace vexa::host::app
