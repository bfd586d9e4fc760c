#!/usr/bin/env bash
# install_and_start.sh BUILD_DIR
# Packs the build, checks the package with lintian, unpacks it with dpkg -x into a temporary root,
# and starts the program from there offscreen with --demo as a user who cannot write the installed
# folder. As root, it does so in a mount namespace of its own whose /tmp holds a /tmp/firebird
# that another user's engine made (firebird:firebird 0770), as on a machine where Firebird was used
# before: the program must not need it. Expects the program to keep set/ and data/ in that user's
# data folder, to make the demo set there from the installed template, to leave the installed files
# as they were and to leave nothing in /tmp.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/pack" >/dev/null
deb=$(ls "$work"/pack/*.deb)
depends=$(dpkg-deb --field "$deb" Depends)
[[ $depends == *libqt6sql6-ibase* && $depends == *firebird3.0-server-core* && $depends == *libqt6svg6* ]] \
  || fail "the package does not depend on the database driver, the engine and the icon's reader: $depends"
[[ $depends == *libxlsxwriter* && $depends == *libzip* && $depends == *libfreexl* && $depends == *libzint* ]] \
  || fail "the package does not depend on the spreadsheet and barcode libraries: $depends"
[ "$(dpkg-deb --field "$deb" Description | wc -l)" -gt 3 ] || fail "the package has no long description"

# lintian: every error and warning fails, but for the tags named in lintian-accepted.txt.
if command -v lintian >/dev/null; then
  accepted=$( (grep -v '^#' "$here/lintian-accepted.txt" || true) | awk 'NF {print $1}' | paste -sd'|')
  findings=$(lintian --allow-root --no-tag-display-limit "$deb" 2>&1 | grep -E '^[EW]: ' || true)
  refused=$(echo "$findings" | grep -vE ": (${accepted:-none})( |$)" | grep -v '^$' || true)
  [ -z "$refused" ] || fail "lintian: $refused"
fi

dpkg -x "$deb" "$work/root"
app="$work/root/usr/lib/songhuodan"
for f in songhuodan songhuodan-report modules/libshd_charts.so data/main.mdb defzt/data.mdb; do
  [ -e "$app/$f" ] || fail "the package lacks usr/lib/songhuodan/$f"
done
[ -n "$(ls "$app"/defzt/grd/*/*.fr3 2>/dev/null)" ] || fail "the package lacks the default templates"
for c in songhuodan songhuodan-report; do
  [ "$(readlink "$work/root/usr/bin/$c")" = "../lib/songhuodan/$c" ] || fail "usr/bin/$c does not lead to the program"
  [ -s "$work/root/usr/share/man/man1/$c.1.gz" ] || fail "no manual page for $c"
done
for f in copyright changelog.gz; do
  [ -s "$work/root/usr/share/doc/songhuodan/$f" ] || fail "the package lacks usr/share/doc/songhuodan/$f"
done
grep -q "^Exec=songhuodan$" "$work/root/usr/share/applications/songhuodan.desktop" || fail "desktop entry"
[ -s "$work/root/usr/share/icons/hicolor/scalable/apps/songhuodan.svg" ] || fail "icon"

# The installed tree as root installs it: the user may read but not write.
chmod 755 "$work"
chmod -R a-w,a+rX "$work/root"
before=$(cd "$work/root" && find . -printf '%p %s %T@\n' | sort)

home="$work/home"
mkdir -p "$home" "$work/run" "$work/lock"
chmod 700 "$work/run"
cat >"$work/start.sh" <<SCRIPT
set -euo pipefail
run_as=()
if [ "\$(id -u)" -eq 0 ]; then
  # A /tmp of this test's own, with the lock folder another user's engine left there.
  mount --make-rprivate /
  # The test's folder stays reachable through the working directory once /tmp is covered.
  cd "$work"
  mount -t tmpfs tmpfs /tmp
  mkdir -p "$work"
  mount --no-canonicalize --bind /proc/self/cwd "$work"
  cd /
  mkdir -m 0770 /tmp/firebird
  printf 'create database "/tmp/first.fdb" user sysdba;\n' | env -u FIREBIRD_LOCK isql-fb -q >/dev/null
  rm -f /tmp/first.fdb
  chown -R firebird:firebird /tmp/firebird 2>/dev/null || true
  chmod 0770 /tmp/firebird
  [ -n "\$(ls /tmp/firebird)" ] || { echo "the first engine left no lock files"; exit 1; }
  touch "$work/tmp-before"
  # root may write anywhere: start the program as nobody.
  chown 65534:65534 "$home" "$work/run"
  run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$work/run" \
  QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "\${run_as[@]}" "$app/songhuodan" --demo >"$work/out.txt" 2>&1 &
pid=\$!
user="$home/.local/share/songhuodan"
for _ in \$(seq 1 240); do
  if grep -q "LastZangTao=演示账套" "\$user/set/Set.Ini" 2>/dev/null; then break; fi
  kill -0 "\$pid" 2>/dev/null || { echo "the program ended early"; exit 1; }
  sleep 0.5
done
grep -q "LastZangTao=演示账套" "\$user/set/Set.Ini" 2>/dev/null || { echo "no demo set after 120 s"; kill -9 \$pid; exit 1; }
sleep 1
kill -0 "\$pid" 2>/dev/null || { echo "the program ended after making the demo set"; exit 1; }
kill -9 "\$pid"
wait "\$pid" 2>/dev/null || true
if [ -e "$work/tmp-before" ]; then
  left=\$(find /tmp -newer "$work/tmp-before" -not -path "$work*" -not -path /tmp)
  [ -z "\$left" ] || { echo "the program left in /tmp: \$left"; exit 1; }
fi
SCRIPT
ns=()
if [ "$(id -u)" -eq 0 ]; then ns=(unshare --mount); fi
"${ns[@]}" bash "$work/start.sh" >"$work/start.txt" 2>&1 \
  || { cat "$work/start.txt" "$work/out.txt" 2>/dev/null; ls -lR "$home" | head -40; fail "the installed program did not start"; }

user="$home/.local/share/songhuodan"
[ -s "$user/data/main.mdb" ] || fail "no list of account sets in the user folder"
[ -s "$user/data/yanshi/data.mdb" ] || fail "no demo database in the user folder"
[ -n "$(ls "$user"/data/yanshi/grd/*/*.fr3 2>/dev/null)" ] || fail "the demo set did not get the installed templates"
[ -n "$(ls "$work/run/songhuodan-firebird" 2>/dev/null)" ] || fail "the engine did not keep its locks in the user's runtime folder"
notes=$(printf 'set list on;\nselect count(*) as n from shdzb;\n' \
  | FIREBIRD_LOCK="$work/lock" isql-fb -q -user sysdba "$user/data/yanshi/data.mdb" | awk '/^N /{print $2}')
[ "${notes:-0}" -gt 1000 ] || fail "the demo set holds ${notes:-no} notes"
after=$(cd "$work/root" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the installed files changed: $(diff <(echo "$before") <(echo "$after") | head -5)"
echo "package $(basename "$deb"): lintian clean but for the accepted tags; installed program started as $(id -un 65534 2>/dev/null || echo user) beside another user's /tmp/firebird, demo set with $notes notes in its user folder"
