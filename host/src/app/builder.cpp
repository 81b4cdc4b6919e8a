/*
 * Collects the plugins, one set-up step and one menu handler, which a shell later reads through
 * Builder's accessors; each setter returns the builder so calls chain, and product_builder fills
 * one for the product.
 */
#include "app/builder.hpp"

#include "i18n/texts.hpp"
#include "plugins/apple_signin/apple_signin_plugin.hpp"
#include "plugins/deep_link/deep_link_plugin.hpp"
#include "plugins/http/http_plugin.hpp"
#include "plugins/opener/opener_plugin.hpp"
#include "plugins/process/process_plugin.hpp"
#include "plugins/store/store_plugin.hpp"
#include "plugins/updater/updater_plugin.hpp"

namespace vexa::host::app {

Builder& Builder::plugin(std::unique_ptr<plugins::Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::setup(SetupStep step) {
  // A second call replaces the earlier step; only one is kept.
  setup_ = std::move(step);
  return *this;
}

Builder& Builder::on_menu_event(MenuHandler handler) {
  menu_handler_ = std::move(handler);
  return *this;
}

Builder product_builder() {
  Builder builder;
  builder.plugin(std::make_unique<plugins::updater::UpdaterPlugin>())
      .plugin(std::make_unique<plugins::deep_link::DeepLinkPlugin>())
      .plugin(std::make_unique<plugins::process::ProcessPlugin>())
      .plugin(std::make_unique<plugins::store::StorePlugin>())
      .plugin(std::make_unique<plugins::opener::OpenerPlugin>())
      .plugin(std::make_unique<plugins::http::HttpPlugin>());
  builder.setup([](SetupContext& app) -> Status {
    // If the menu fails to install, its status is returned at once and the Apple sign-in plugin is
    // never registered.
    if (auto menu = app.install_menu(menu::application_menu(i18n::system_language())); !menu) return menu;
    return app.register_plugin(std::make_unique<plugins::apple_signin::AppleSignInPlugin>());
  });
  builder.on_menu_event([](std::string_view id, plugins::HostServices& host) {
    // A fresh listener over the host's event hub is made for each event, so no listener state
    // carries from one event to the next.
    menu::MenuListener(host.events()).on_menu_event(id);
  });
  return builder;
}

}  // namespace vexa::host::app
