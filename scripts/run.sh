#!/usr/bin/env bash
# Builds the wallet and opens it (with the development node when no node answers).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh construir executar
bash scripts/build.sh

# The wallet needs a node. When nothing answers on 127.0.0.1:8080, start the development node
# with its state in the user's data folder, and stop it when the wallet exits.
no_responde() { (exec 3<>/dev/tcp/127.0.0.1/8080) 2>/dev/null; }
if ! no_responde; then
  dados_no="${XDG_DATA_HOME:-$HOME/.local/share}/zorvan-node"
  mkdir -p "$dados_no"
  build/tools/node/zorvan-node --dados "$dados_no" 2>>"$dados_no/node.log" &
  no_pid=$!
  trap 'kill -TERM "$no_pid" 2>/dev/null || true; wait "$no_pid" 2>/dev/null || true' EXIT
  trap 'exit 130' INT TERM
  for _ in $(seq 1 100); do
    no_responde && break
    if ! kill -0 "$no_pid" 2>/dev/null; then
      echo "zorvan-node nao iniciou; veja $dados_no/node.log" >&2
      exit 1
    fi
    sleep 0.1
  done
fi

build/cliente/desktop/zorvan-wallet
