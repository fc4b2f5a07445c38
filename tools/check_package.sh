#!/usr/bin/env bash
# Builds the Debian package in a build tree and checks it: it declares the size
# it installs; cpack's -B puts it where it is told; lintian finds no error (its
# warnings are shown); and in a throwaway root, never the machine's own, dpkg -i
# puts qnthelp in bin/ with its manual page, the installed viewer answers, and
# dpkg -r leaves nothing behind. What the machine's own dpkg database says of
# qnthelp is checked to stay as it was.
#   tools/check_package.sh BUILD_DIR
set -euo pipefail
build=$1

for tool in cpack dpkg-shlibdeps lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "check_package: $tool is not installed, the package is not checked"
    exit 0
  fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"  # the installed viewer is run as nobody below

rm -rf "$build/package"
(cd "$build" && cpack -G DEB >package.log 2>&1) || { cat "$build/package.log"; exit 1; }
deb=$(echo "$build"/package/qnthelp_*.deb)
[ -f "$deb" ] || { echo "check_package: cpack made no package in $build/package"; exit 1; }
echo "check_package: $deb"
dpkg-deb --field "$deb" Package Version Depends Installed-Size

# The size as dpkg counts what a package installs: each file and link by its own
# size in KiB, rounded up, and one KiB for each directory.
dpkg-deb --extract "$deb" "$scratch/contents"
installed_kib=$(find "$scratch/contents" -mindepth 1 -printf '%y %s\n' |
                awk '{ kib += $1 == "d" ? 1 : int(($2 + 1023) / 1024) } END { print kib }')
declared_kib=$(dpkg-deb --field "$deb" Installed-Size)
if [ "$declared_kib" != "$installed_kib" ]; then
  echo "check_package: Installed-Size is $declared_kib KiB, the package installs $installed_kib KiB"
  exit 1
fi

# cpack's own -B chooses the directory of the package.
elsewhere="$scratch/elsewhere"
(cd "$build" && cpack -G DEB -B "$elsewhere" >package-elsewhere.log 2>&1) ||
  { cat "$build/package-elsewhere.log"; exit 1; }
if ! [ -f "$elsewhere/$(basename "$deb")" ]; then
  echo "check_package: cpack -B $elsewhere put no package there"
  exit 1
fi
echo "check_package: Installed-Size is what is installed, and cpack -B is followed"

status=0
said=$(lintian --fail-on error "$deb" 2>&1) || status=$?
echo "$said" | grep -v -e '^running with root privileges' -e '^$' || true
[ $status -eq 0 ] || { echo "check_package: lintian found errors"; exit 1; }
echo "check_package: lintian finds no error"

# The throwaway root: an empty dpkg database of its own, which knows none of the
# libraries the package depends on; dpkg logs there too.
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
throwaway_dpkg() {
  dpkg --root="$root" --log="$scratch/dpkg.log" --force-not-root --force-depends "$@" >"$scratch/dpkg.out" 2>&1 ||
    { cat "$scratch/dpkg.out"; echo "check_package: dpkg $* failed in the throwaway root"; exit 1; }
}
machine_knows() { dpkg-query -W -f '${db:Status-Abbrev} ${Version}\n' qnthelp 2>/dev/null || echo none; }
machine_before=$(machine_knows)

throwaway_dpkg --install "$deb"
if [ "$(machine_knows)" != "$machine_before" ]; then
  echo "check_package: the machine's own dpkg database changed: qnthelp is now $(machine_knows)"
  exit 1
fi
# Found on PATH, run by a user who owns nothing of it (as root: nobody), from a
# directory that is not its own.
run_as_user=()
if [ "$(id -u)" -eq 0 ]; then run_as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --); fi
(cd / && PATH="$root/usr/bin:/usr/bin:/bin" "${run_as_user[@]}" qnthelp --version)
if command -v man >/dev/null; then
  [ "$(man -M "$root/usr/share/man" -w qnthelp)" = "$root/usr/share/man/man1/qnthelp.1.gz" ]
fi
throwaway_dpkg --remove qnthelp
left=$(find "$root" -mindepth 1 -path "$root/var" -prune -o -print)
if [ -n "$left" ]; then
  echo "check_package: left after dpkg -r:"
  echo "$left"
  exit 1
fi
if [ "$(machine_knows)" != "$machine_before" ]; then
  echo "check_package: the machine's own dpkg database changed: qnthelp is now $(machine_knows)"
  exit 1
fi
echo "check_package: installed and removed cleanly in a throwaway root"
