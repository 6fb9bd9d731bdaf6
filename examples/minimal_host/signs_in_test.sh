#!/usr/bin/env bash
# The minimal host against the test gateway: signs in, is refused a wrong password, and
# ends cleanly (its virtual connection's stop reaches the gateway) either way.
#   signs_in_test.sh GATEWAY ACCOUNTS HOST [RUNNER...]
set -uo pipefail
gateway="$1" accounts="$2" host="$3"
shift 3
source "$(dirname "$0")/../../tools/gateway/test_gateway.sh"
start_gateway "$gateway" "$accounts"

data="$work/data"
# A Windows host under Wine reads the data folder through Wine's drive for the root.
[[ $# -gt 0 ]] && data="Z:$data"

# A Windows program ends its lines with CR LF.
output="$("$@" "$host" alice alice-secret "$data")" || fail "alice: exit $?: $output"
output="${output//$'\r'/}"
echo "$output"
grep -q '^\[ModelAuthOkParam\] userId=1001$' <<<"$output" || fail "no ModelAuthOkParam for alice"
wait_for_calls ScSession/stop 1

output="$("$@" "$host" alice wrong-password "$data")"
status=$?
output="${output//$'\r'/}"
echo "$output"
[[ $status -eq 1 ]] || fail "a refused login ended with $status"
grep -q '^\[ModelAuthFailParam\] code=' <<<"$output" || fail "no ModelAuthFailParam"
wait_for_calls ScSession/stop 2
echo "PASS"
