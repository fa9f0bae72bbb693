#!/bin/sh
# Runs the official MCP SDK client against the test server. Exits 77 (skipped) when node or npm is
# missing or the pinned packages cannot be installed, as on a machine without network access.
# Usage: run_interop.sh <test server> <interop source folder> <work folder>
set -u
server="$1"
source_dir="$2"
work_dir="$3"

command -v node >/dev/null 2>&1 || { echo "node is missing"; exit 77; }
command -v npm >/dev/null 2>&1 || { echo "npm is missing"; exit 77; }

# The packages are installed once per lock file.
hash=$(sha256sum "$source_dir/package-lock.json" | cut -d' ' -f1)
if [ ! -f "$work_dir/installed-$hash" ]; then
    rm -rf "$work_dir" && mkdir -p "$work_dir" || exit 1
    cp "$source_dir/package.json" "$source_dir/package-lock.json" "$work_dir/" || exit 1
    (cd "$work_dir" && npm ci --ignore-scripts --no-audit --no-fund >npm.log 2>&1) \
        || { echo "the packages could not be installed"; exit 77; }
    touch "$work_dir/installed-$hash"
fi
cp "$source_dir/interop.mjs" "$work_dir/" || exit 1

fifo="$work_dir/server.in"
out="$work_dir/server.out"
rm -f "$fifo" "$out"
mkfifo "$fifo" || exit 1
"$server" <"$fifo" >"$out" &
server_pid=$!
# Holding the fifo open keeps the server running; closing it ends the server.
exec 3>"$fifo"

line=""
for _ in $(seq 1 100); do
    line=$(head -n 1 "$out" 2>/dev/null)
    [ -n "$line" ] && break
    sleep 0.1
done
set -- $line
if [ "${1:-}" != "listening" ]; then
    echo "the test server did not start"
    exec 3>&-
    kill "$server_pid" 2>/dev/null
    exit 1
fi

node "$work_dir/interop.mjs" "$2" "$3"
status=$?
exec 3>&-
wait "$server_pid" 2>/dev/null || kill "$server_pid" 2>/dev/null
exit $status
