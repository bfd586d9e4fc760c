#!/usr/bin/env bash
# install_and_start.sh BUILD_DIR
# Packs the build, unpacks the package with dpkg -x into a temporary root, and starts the program
# from there offscreen with --demo as a user who cannot write the installed folder. Expects the
# program to keep set/ and data/ in that user's data folder, to make the demo set there from the
# installed template, and to leave the installed files as they were.
set -euo pipefail
build=$1
work=$(mktemp -d)
program_pid=
cleanup() {
  if [ -n "$program_pid" ]; then kill -9 "$program_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/pack" >/dev/null
deb=$(ls "$work"/pack/*.deb)
depends=$(dpkg-deb --field "$deb" Depends)
[[ $depends == *libqt6sql6-ibase* && $depends == *firebird3.0-server-core* ]] || fail "the package does not depend on the database driver and engine: $depends"
dpkg -x "$deb" "$work/root"
app="$work/root/opt/songhuodan"
for f in songhuodan songhuodan-report data/main.mdb defzt/data.mdb; do
  [ -e "$app/$f" ] || fail "the package lacks opt/songhuodan/$f"
done
[ -n "$(ls "$app"/defzt/grd/*/*.fr3 2>/dev/null)" ] || fail "the package lacks the default templates"
grep -q "^Exec=/opt/songhuodan/songhuodan$" "$work/root/usr/share/applications/songhuodan.desktop" || fail "desktop entry"
[ -s "$work/root/usr/share/icons/hicolor/scalable/apps/songhuodan.svg" ] || fail "icon"

# The installed tree as root installs it: the user may read but not write.
chmod 755 "$work"
chmod -R a-w,a+rX "$work/root"
before=$(cd "$work/root" && find . -printf '%p %s %T@\n' | sort)

home="$work/home"
mkdir -p "$home" "$work/lock"
run_as=()
if [ "$(id -u)" -eq 0 ]; then
  # root may write anywhere: start the program as nobody.
  chown 65534:65534 "$home" "$work/lock"
  run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$work/lock" \
  FIREBIRD_LOCK="$work/lock" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
  "${run_as[@]}" "$app/songhuodan" --demo >"$work/out.txt" 2>&1 &
program_pid=$!

user="$home/.local/share/songhuodan"
for _ in $(seq 1 240); do
  if grep -q "LastZangTao=演示账套" "$user/set/Set.Ini" 2>/dev/null; then break; fi
  kill -0 "$program_pid" 2>/dev/null || { cat "$work/out.txt"; fail "the program ended early"; }
  sleep 0.5
done
grep -q "LastZangTao=演示账套" "$user/set/Set.Ini" 2>/dev/null || { cat "$work/out.txt"; ls -lR "$home"; fail "no demo set after 120 s"; }
sleep 1
kill -0 "$program_pid" 2>/dev/null || { cat "$work/out.txt"; fail "the program ended after making the demo set"; }
kill -9 "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=

[ -s "$user/data/main.mdb" ] || fail "no list of account sets in the user folder"
[ -s "$user/data/yanshi/data.mdb" ] || fail "no demo database in the user folder"
[ -n "$(ls "$user"/data/yanshi/grd/*/*.fr3 2>/dev/null)" ] || fail "the demo set did not get the installed templates"
notes=$(printf 'set list on;\nselect count(*) as n from shdzb;\n' \
  | FIREBIRD_LOCK="$work/lock" isql-fb -q -user sysdba -password pinecrest "$user/data/yanshi/data.mdb" | awk '/^N /{print $2}')
[ "${notes:-0}" -gt 1000 ] || fail "the demo set holds ${notes:-no} notes"
after=$(cd "$work/root" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the installed files changed: $(diff <(echo "$before") <(echo "$after") | head -5)"
echo "package $(basename "$deb"): installed program started as $(id -un 65534 2>/dev/null || echo user), demo set with $notes notes in its user folder"
