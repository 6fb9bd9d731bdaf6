#!/usr/bin/env bash
# The sample host against the test gateway: --json lines, its time limit, and a clean end
# (the virtual connection's stop reaches the gateway) on every run.
#   signin_test.sh GATEWAY ACCOUNTS SIGNIN
set -uo pipefail
gateway="$1" accounts="$2" signin="$3"
source "$(dirname "$0")/../../gateway/test_gateway.sh"
start_gateway "$gateway" "$accounts" --control-file="$work/faults"
: >"$work/faults"
signin() { "$signin" --data-dir="$work/data" "$@"; }

# Every line is one JSON record; $1 lists the records expected, in order.
expect_records() {
  python3 -c 'import json, sys
records = [json.loads(line) for line in sys.stdin.read().splitlines()]
names = [r["record"] for r in records]
want = sys.argv[1].split(",")
assert names == want, f"records {names}, expected {want}"
for r in records:
    for key, value in [kv.split("=", 1) for kv in sys.argv[2:] if kv.startswith(r["record"] + ".")]:
        field = key.split(".", 1)[1]
        assert str(r.get(field)) == value, f"{key} is {r.get(field)!r}, expected {value}"' "$@"
}

echo "== --json: a login, a web token and the signed URL"
out="$(signin --json --uid=alice --password=alice-secret --keep-for-token --biz-token=biz-alice </dev/null)" ||
  fail "alice: exit $?"
echo "$out"
expect_records ModelAuthOkParam,ModelVendomoTokenParam,SignOnUrl ModelAuthOkParam.userId=1001 \
  ModelAuthOkParam.loginTokenLength=8 ModelVendomoTokenParam.webPassSuffix=wp-alice <<<"$out" ||
  fail "unexpected --json output"

echo "== --json: prompts stay off the records"
out="$(echo 4711 | signin --json --uid=carol --password=carol-secret 2>"$work/prompts")" ||
  fail "carol: exit $?"
echo "$out"
expect_records ModelNeedCheckCodeParam,ModelAuthOkParam ModelAuthOkParam.userId=1003 <<<"$out" ||
  fail "unexpected --json output with a check code"
grep -q '^check code: 4711$' "$work/prompts" || fail "the prompt did not go to the error output"

echo "== --timeout: a gateway that never answers the login"
echo "silence=LogonProxy/login" >"$work/faults"
started=$SECONDS
signin --uid=alice --password=alice-secret --timeout=1 </dev/null 2>"$work/err"
status=$?
cat "$work/err"
[[ $status -eq 3 ]] || fail "a timed-out run ended with $status"
grep -q 'no final record within 1 s' "$work/err" || fail "no time-out message"
(( SECONDS - started < 20 )) || fail "the time limit was not kept"
: >"$work/faults"

echo "== a clean end on every run"
before="$(gateway_call_count ScSession/stop)"
runs=20
for run in $(seq "$runs"); do
  signin --uid=alice --password=alice-secret </dev/null >/dev/null || fail "run $run: exit $?"
done
wait_for_calls ScSession/stop $((before + runs))

echo "== bad values"
signin --uid=alice --timeout=0 2>/dev/null
[[ $? -eq 2 ]] || fail "--timeout=0 was accepted"
echo "PASS"
