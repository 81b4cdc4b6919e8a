#!/usr/bin/env bash
# Starts the local backend and opens the desktop window pointed at it. Without a display it serves the
# web build instead. Ctrl+C stops everything this script started.
set -euo pipefail
cd "$(dirname "$0")/.."

server_bin=build/server/vexa-server
host_bin=build/host/vexa-terminal
pids=()
stop_all() {
  trap - INT TERM EXIT
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop_all INT TERM EXIT

# The local backend offers its development sign-in pages in place of the outside identity providers.
"$server_bin" --web-root client/dist/web --dev "$@" &
pids+=($!)

for _ in $(seq 1 50); do
  curl -fsS http://127.0.0.1:3001/health >/dev/null 2>&1 && break
  kill -0 "${pids[0]}" 2>/dev/null || { echo "vexa-server stopped; see the messages above." >&2; exit 1; }
  sleep 0.1
done

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$host_bin" ]; then
  # vexa:// links from the desktop (sign-in returns, shared links) reach this build's window.
  host/tools/install-desktop-entry "$host_bin" >/dev/null 2>&1 ||
    echo "Could not register vexa:// links with the desktop; the window works without them." >&2
  echo "Opening the Vexa Terminal window (backend at http://127.0.0.1:3001). Ctrl+C stops everything."
  "$host_bin" &
  pids+=($!)
  wait "${pids[1]}" || true
else
  echo "No display found: open http://127.0.0.1:3002 in a browser for the web build. Ctrl+C stops the server."
  wait "${pids[0]}"
fi
