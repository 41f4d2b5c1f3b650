#!/usr/bin/env bash
# Builds the wallet and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/tools/cli/zorvan-cli --help
