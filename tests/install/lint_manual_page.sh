#!/bin/sh
# Fails when groff or mandoc says anything about the manual page; skips (77)
# when neither is installed.
#   lint_manual_page.sh PAGE
page=$1
checked=0 failed=0
if command -v groff >/dev/null; then
  out=$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1) || failed=1
  [ -n "$out" ] && { echo "groff: $out"; failed=1; }
  checked=1
fi
if command -v mandoc >/dev/null; then
  out=$(mandoc -T lint -W all "$page" 2>&1) || failed=1
  [ -n "$out" ] && { echo "mandoc: $out"; failed=1; }
  checked=1
fi
[ $checked -eq 0 ] && { echo "neither groff nor mandoc is installed"; exit 77; }
exit $failed
