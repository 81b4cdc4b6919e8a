/*
 * Builds the AppContext from the deployment settings, the embedded bundle and its inline script
 * hashes; the context keeps only a reference to the object config::deployment() returns.
 */
#include "app/context.hpp"

#include "security/csp.hpp"

namespace vexa::host::app {

AppContext build_context() {
  const auto& deployment = config::deployment();
  return AppContext{
      .deployment = deployment,
      .files = assets::FileTable(assets::embedded_files()),
      .content_security_policy =
          security::content_security_policy(deployment, assets::inline_script_hashes()),
      .capability = channel::main_window_capability(),
  };
}

}  // namespace vexa::host::app
