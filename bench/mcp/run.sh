#!/bin/sh
# Measures the MCP endpoint against the official SDK's stateless HTTP server: ping and tools/list
# at 1 and 16 keep-alive clients, three runs each, medians printed side by side, then the verdict
# against the target (at 16 clients at least 3 x the baseline's rate for both methods, p99 <= 5 ms).
# Not part of make test. Usage: bench/mcp/run.sh [build folder] [seconds per run]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
seconds="${2:-3}"
work="$build/bench_mcp"
mkdir -p "$work"

hash=$(sha256sum "$here/package-lock.json" | cut -d' ' -f1)
if [ ! -f "$work/installed-$hash" ]; then
    cp "$here/package.json" "$here/package-lock.json" "$work/"
    (cd "$work" && npm ci --ignore-scripts --no-audit --no-fund >npm.log 2>&1)
    touch "$work/installed-$hash"
fi
cp "$here/baseline-server.mjs" "$here/load.mjs" "$work/"

pids=""
cleanup() {
    exec 3>&- 2>/dev/null || true
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

rm -f "$work/server.in" "$work/server.out" "$work/baseline.out"
mkfifo "$work/server.in"
"$build/tests/mcp_test_server" <"$work/server.in" >"$work/server.out" &
pids="$pids $!"
exec 3>"$work/server.in"
wait_line() {
    for _ in $(seq 1 100); do
        line=$(head -n 1 "$1" 2>/dev/null || true)
        [ -n "$line" ] && { echo "$line"; return 0; }
        sleep 0.1
    done
    echo "no start line in $1" >&2
    return 1
}
set -- $(wait_line "$work/server.out")
ours="$2"
token="$3"

request() { # <port> <body>
    printf 'POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nAuthorization: Bearer %s\r\nContent-Type: application/json\r\nAccept: application/json, text/event-stream\r\nContent-Length: %s\r\n\r\n%s' \
        "47615" "$token" "${#2}" "$2"
}
ping='{"jsonrpc":"2.0","id":1,"method":"ping"}'
list='{"jsonrpc":"2.0","id":1,"method":"tools/list"}'
request 0 "$ping" >"$work/ping.req"
request 0 "$list" >"$work/list.req"

# The baseline answers tools/list with exactly the tools our server lists.
node -e '
const [port, token, out] = process.argv.slice(1);
const reply = await fetch(`http://127.0.0.1:${port}/mcp`, { method: "POST",
  headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
  body: JSON.stringify({ jsonrpc: "2.0", id: 1, method: "tools/list" }) });
(await import("node:fs")).writeFileSync(out, JSON.stringify((await reply.json()).result.tools));
' --input-type=module "$ours" "$token" "$work/tools.json"

(cd "$work" && node baseline-server.mjs "$token" tools.json >baseline.out) &
pids="$pids $!"
set -- $(wait_line "$work/baseline.out")
baseline="$2"

median() { # <port> <clients> <request file>: the run with the median rate of three
    for _ in 1 2 3; do node "$work/load.mjs" "$1" "$2" "$seconds" "$3"; done | sort -n | sed -n 2p
}

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
printf '%-10s %7s | %-22s | %-22s\n' method clients "ours req/s p50 p99" "baseline req/s p50 p99"
verdict=pass
for method in ping list; do
    for clients in 1 16; do
        set -- $(median "$ours" "$clients" "$work/$method.req")
        o_rate=$1 o_p50=$2 o_p99=$3
        set -- $(median "$baseline" "$clients" "$work/$method.req")
        b_rate=$1 b_p50=$2 b_p99=$3
        printf '%-10s %7s | %7s %6s %6s ms | %7s %6s %6s ms\n' "$method" "$clients" \
            "$o_rate" "$o_p50" "$o_p99" "$b_rate" "$b_p50" "$b_p99"
        if [ "$clients" = 16 ]; then
            awk -v o="$o_rate" -v b="$b_rate" -v p="$o_p99" 'BEGIN { exit !(o >= 3 * b && p <= 5) }' \
                || verdict=fail
        fi
    done
done
echo "target (16 clients: rate >= 3 x baseline, p99 <= 5 ms): $verdict"
