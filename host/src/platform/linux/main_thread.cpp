/*
 * Moves a task onto the heap and hands its ownership to GLib, which runs it once on the default
 * main context and then destroys it.
 */
#include "platform/linux/main_thread.hpp"

#include <glib.h>

#include <memory>

namespace vexa::host::platform {

void post_to_main(std::function<void()> task) {
  auto holder = std::make_unique<std::function<void()>>(std::move(task));
  // The destroy notify deletes the function after it has run, or when the source is dropped
  // without running.
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      holder.release(),
      [](gpointer data) {
        std::unique_ptr<std::function<void()>>(static_cast<std::function<void()>*>(data));
      });
}

}  // namespace vexa::host::platform
