#!/usr/bin/env bash
# Runs the sign-in demo with the sample host of this build and checks that each of its
# three logins ends as it must: a password login with a web token and a signed sign-on
# URL, one through a check code, one through a second factor.
# Usage: GATEWAY=... SIGNIN=... demo_test.sh <demo.sh>
set -uo pipefail
output=$(mktemp)
trap 'rm -f "$output"' EXIT
# Through a file: Wine processes that outlive the host must not hold ctest's pipe.
bash "$1" >"$output" 2>&1
status=$?
cat "$output"
((status == 0)) || { echo "FAIL: the demo exited with $status"; exit 1; }

expected=(
  '^\[ModelAuthOkParam\] shortUid="alice" userId="1001" '
  '^\[ModelVendomoTokenParam\] signKey=<13 characters> webPassSuffix="wp-alice"'
  '^\[SignOnUrl\] url="http://127\.0\.0\.1/member/loginByIm\.do\?.*&uid=cnvantlealice&token=[0-9a-f]{32}&'
  '^\[ModelNeedCheckCodeParam\] checkCodeUrl=".*cc-carol"'
  '^\[ModelAuthOkParam\] shortUid="carol" userId="1003" '
  '^\[ModelNeed2ndAuthParam\] shortUid="dave" '
  '^\[ModelSecurityGenCodeParam\] isSuccess=true checkType="phone"'
  '^\[ModelAuthOkParam\] shortUid="dave" userId="1004" '
)
failures=0
for line in "${expected[@]}"; do
  grep -Eq "$line" "$output" || { echo "FAIL: no line matches $line"; failures=$((failures + 1)); }
done
((failures == 0))
