#!/usr/bin/env bash
# wiredump on what the gateway captured of one sign-in with a web token exchange: with
# the session key every frame of both directions decodes as the record its names give;
# without it the encrypted frames are shown as such.
#   capture_test.sh GATEWAY ACCOUNTS SIGNIN WIREDUMP
set -uo pipefail
gateway="$1" accounts="$2" signin="$3" wiredump="$4"
source "$(dirname "$0")/../../gateway/test_gateway.sh"
start_gateway "$gateway" "$accounts" --capture="$work/capture"

"$signin" --data-dir="$work/data" --uid=alice --password=alice-secret --keep-for-token \
  --biz-token=biz-alice </dev/null >/dev/null || fail "signin: exit $?"
wait_for_calls ScSession/stop 1
key="$(cat "$work/capture/conn-1.key")" || fail "no session key captured"

# The records of a dump, in order, keepalives left out; every frame must have decoded.
records() {
  python3 -c 'import json, sys
items = [json.loads(line) for line in sys.stdin.read().splitlines()]
bad = [i for i in items if "undecodable" in i or "incomplete" in i or "broken" in i]
assert not bad, f"undecoded: {bad}"
for i in items:
    assert "keepalive" in i or i.get("check") == "ok", i
print(",".join(i["record"] for i in items if "record" in i))'
}

up="$("$wiredump" --key="$key" "$work/capture/conn-1.up")" || fail "wiredump up: exit $?: $up"
echo "$up"
got="$(records <<<"$up")" || fail "up stream"
[[ "$got" == "ExchangeKeyReq,CreateVConnReq,LoginReq,BizTokenReq,DestroyVConnReq" ]] || fail "up: $got"
grep -q '"uid":"alice"' <<<"$up" || fail "the login request's uid is not shown"
grep -q '"tokenLength":12' <<<"$up" || fail "the password is not hidden"

down="$("$wiredump" --key="$key" "$work/capture/conn-1.down")" || fail "wiredump down: exit $?"
echo "$down"
got="$(records <<<"$down")" || fail "down stream"
[[ "$got" == "ExchangeKeyRsp,ResultCodeRsp,LoginRsp,BizTokenRsp" ]] || fail "down: $got"

# Hex text reads like the raw bytes.
od -An -tx1 -v "$work/capture/conn-1.down" >"$work/down.hex"
[[ "$("$wiredump" --key="$key" "$work/down.hex")" == "$down" ]] || fail "hex text decodes differently"

nokey="$("$wiredump" "$work/capture/conn-1.up")"
[[ $? -eq 1 ]] || fail "undecodable frames without the key, yet exit 0"
grep -q '"record":"ExchangeKeyReq"' <<<"$nokey" || fail "the plaintext exchange is not decoded without a key"
grep -q 'no --key' <<<"$nokey" || fail "encrypted frames without a reason"
echo "PASS"
