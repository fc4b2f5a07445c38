#!/usr/bin/env bash
# Builds the Debian package in a build tree and checks it: lintian finds no
# error (its warnings are shown); and, as root where no qnthelp package is
# installed yet, dpkg -i puts qnthelp on PATH with its manual page, the
# installed viewer answers, and dpkg -r leaves nothing behind.
#   tools/check_package.sh BUILD_DIR
set -euo pipefail
build=$1

for tool in cpack dpkg-shlibdeps lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "check_package: $tool is not installed, the package is not checked"
    exit 0
  fi
done

rm -rf "$build/package"
(cd "$build" && cpack -G DEB >package.log 2>&1) || { cat "$build/package.log"; exit 1; }
deb=$(echo "$build"/package/qnthelp_*.deb)
echo "check_package: $deb"
dpkg-deb --field "$deb" Package Version Depends
status=0
said=$(lintian --fail-on error "$deb" 2>&1) || status=$?
echo "$said" | grep -v -e '^running with root privileges' -e '^$' || true
[ $status -eq 0 ] || { echo "check_package: lintian found errors"; exit 1; }
echo "check_package: lintian finds no error"

if [ "$(id -u)" -ne 0 ] || dpkg-query -W qnthelp >/dev/null 2>&1; then
  echo "check_package: dpkg -i and -r not tried (needs root, and no qnthelp installed already)"
  exit 0
fi
installed_files=(/usr/bin/qnthelp /usr/lib/qnthelp /usr/share/man/man1/qnthelp.1.gz /usr/share/doc/qnthelp)
dpkg -i "$deb" >/dev/null
trap 'dpkg -r qnthelp >/dev/null 2>&1 || true' EXIT
# Found on PATH (the system's own, whatever else this machine has installed),
# run by a user who owns nothing of it, from a directory that is not its own.
(cd / && PATH=/usr/bin:/bin setpriv --reuid=65534 --regid=65534 --clear-groups -- qnthelp --version)
if command -v man >/dev/null; then [ "$(man -w qnthelp)" = /usr/share/man/man1/qnthelp.1.gz ]; fi
dpkg -r qnthelp >/dev/null
trap - EXIT
for f in "${installed_files[@]}"; do
  if [ -e "$f" ] || [ -L "$f" ]; then echo "check_package: $f is left after dpkg -r"; exit 1; fi
done
echo "check_package: installed and removed cleanly"
