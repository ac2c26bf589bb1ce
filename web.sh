#!/usr/bin/env bash
# Builds the game for the browser into build-web/ (see tools/web/build.sh);
# serve that folder over HTTP and open it.
set -euo pipefail
exec "$(dirname "$0")/tools/web/build.sh" "$@"
