# Sourced by the tests that run a host program against the test gateway on the ports
# compiled into the library (13000, address service 13080); ctest keeps them apart with
# the gateway_default_ports resource lock.
#
#   source test_gateway.sh
#   start_gateway GATEWAY ACCOUNTS [--option=value...]   # sets $work; ends with the script
#   gateway_call_count ScSession/stop                     # from the gateway's /stats
#   fail "message"

work="$(mktemp -d)"
gateway_pid=""
cleanup() {
  if [[ -n "$gateway_pid" ]]; then
    kill "$gateway_pid" 2>/dev/null
    wait "$gateway_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

start_gateway() {
  local program="$1" accounts="$2"
  shift 2
  "$program" --port=13000 --http-port=13080 --port-file="$work/ports" --accounts="$accounts" \
    --max-life-ms=300000 "$@" >"$work/gateway.out" 2>&1 &
  gateway_pid=$!
  # The port file appears once both ports listen; a gateway that cannot listen ends.
  for _ in $(seq 200); do
    [[ -s "$work/ports" ]] && return 0
    kill -0 "$gateway_pid" 2>/dev/null || break
    sleep 0.05
  done
  cat "$work/gateway.out" >&2
  fail "the gateway did not start (ports 13000/13080 taken?)"
}

# GET on the gateway's control port, body only.
gateway_get() {
  local body
  exec 3<>/dev/tcp/127.0.0.1/13080 || return 1
  printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$1" >&3
  body="$(cat <&3)"
  exec 3<&-
  printf '%s' "${body#*$'\r\n\r\n'}"
}

gateway_call_count() {
  gateway_get /stats | python3 -c 'import json, sys
print(json.load(sys.stdin).get("calls", {}).get(sys.argv[1], {}).get("count", 0))' "$1"
}

# Waits until the gateway has counted `count` calls of `name`; the last frame of a host
# that just ended may still be on its way.
wait_for_calls() {
  local name="$1" count="$2"
  for _ in $(seq 100); do
    [[ "$(gateway_call_count "$name")" -ge "$count" ]] && return 0
    sleep 0.05
  done
  fail "the gateway saw $(gateway_call_count "$name") of $count $name calls"
}
