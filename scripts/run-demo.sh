#!/usr/bin/env bash
# Prepares the demo working folder (clientes.ini, a new database holding the demonstration municipality, the
# pictures the program opens from it) and starts the program in it.
set -euo pipefail
build=$(realpath "${1:-build}")
demo="$(pwd)/demo"
mkdir -p "$demo"
[ -f "$demo/clientes.ini" ] || printf '[dados_cliente]\r\ncodigo=10\r\nnome=DEMONSTRACAO\r\nweb=0\r\nrede=0\r\nipnome=\r\n' > "$demo/clientes.ini"
# Only the demo folder's new database gets the demonstration municipality; fiscora-newdb alone makes empty ones.
if [ ! -f "$demo/FISCORA.FDB" ]; then
  "$build/app/fiscora-newdb" "$demo/FISCORA.FDB"
  "$build/app/fiscora-demo-seed" "$demo/FISCORA.FDB" || { rm -f "$demo/FISCORA.FDB"; exit 1; }
fi
"$build/app/fiscora-demo-pictures" "$demo"
cd "$demo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found. Run it under a virtual screen:  xvfb-run -a -s '-screen 0 1366x768x24' make run"
  echo "or without any screen:  QT_QPA_PLATFORM=offscreen make run"
  exit 1
fi
exec "$build/app/Fiscora"
