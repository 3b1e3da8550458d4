#!/bin/bash
# The launcher on the data homes players really have: the solutions add-on,
# a data home it cannot use (each refusal naming its real reason, also in a
# window when there is no terminal), a full disk, and a record of the shipped
# files that is broken, huge, a folder or written with CRLF. The game is a
# stand-in that notes where it was started, so only the launcher is tested.
# Usage: launcher_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(readlink -f "$1")
source_dir=$(readlink -f "$2")
tmp=$(mktemp -d)
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# An installed layout around the launcher the build configured.
prefix=$tmp/prefix
share=$prefix/share/games/tovrik
mkdir -p "$prefix/bin" "$share/solutions" "$prefix/libexec/tovrik"
cp "$build/install/tovrik" "$prefix/bin/tovrik"
cp "$source_dir"/assets/data/* "$share/"
cp "$source_dir"/assets/solutions/tvksol.* "$share/solutions/"
cat >"$prefix/libexec/tovrik/tovrik" <<'EOF'
#!/bin/sh
pwd >"$TOVRIK_STARTED"
EOF
chmod +x "$prefix/bin/tovrik" "$prefix/libexec/tovrik/tovrik"

# launch DATA_HOME [ARGS...]: runs the launcher without a terminal (as the
# user as_user names, if any); sets rc, out (stdout and stderr) and started
# (the stand-in's folder, or empty).
as_user=()
launch() {
  local data_home=$1
  shift
  rm -f "$tmp/started"
  rc=0
  out=$(XDG_DATA_HOME=$data_home TOVRIK_STARTED=$tmp/started PATH=$tmp/fakebin:$PATH DISPLAY= \
    timeout 20 "${as_user[@]}" "$prefix/bin/tovrik" "$@" 2>&1 </dev/null) || rc=$?
  started=$(cat "$tmp/started" 2>/dev/null || true)
}
strays() { [ -n "$(find "$1" -name '.*.new.*' -print -quit)" ]; }
# A small tmpfs of its own, where the system lets this test mount one.
small_tmpfs() {
  mkdir -p "$1"
  mount -t tmpfs -o "size=$2${3:+,$3}" tovrik-test "$1" 2>/dev/null || return 1
  mounts+=("$1")
}

# --- --help is the usage: no game directory made, no game started. ---
launch "$tmp/asks" --help
[ "$rc" -eq 0 ] && grep -q '^usage: tovrik ' <<<"$out" || fail "--help ended with $rc and said: $out"
[ -z "$started" ] && [ ! -e "$tmp/asks" ] || fail "--help started the game or made its directory"

# --- The solutions add-on: only what is missing, the player's kept. ---
home=$tmp/player
mkdir -p "$home/tovrik"
printf '7890' >"$home/tovrik/tvksol.1"
ln -s "$tmp/nowhere" "$home/tovrik/tvksol.5"
launch "$home" --add-solutions
[ "$rc" -eq 0 ] || fail "--add-solutions ended with $rc: $out"
[ -z "$started" ] || fail "--add-solutions started the game"
grep -q "added 98 solutions" <<<"$out" || fail "--add-solutions said: $out"
[ "$(cat "$home/tovrik/tvksol.1")" = 7890 ] || fail "the player's solution of level 1 was replaced"
[ -L "$home/tovrik/tvksol.5" ] || fail "the player's link tvksol.5 was replaced"
cmp -s "$share/solutions/tvksol.100" "$home/tovrik/tvksol.100" || fail "tvksol.100 was not brought in"
[ "$(find "$home/tovrik" -name 'tvksol.*' | wc -l)" -eq 100 ] || fail "not every solution is there"
[ -f "$home/tovrik/tovrik.tvk" ] || fail "the game directory was not prepared"
strays "$home/tovrik" && fail "--add-solutions left temporary files"
launch "$home" --add-solutions
grep -q "added 0 solutions" <<<"$out" || fail "a second --add-solutions said: $out"
launch "$home"
[ "$started" = "$home/tovrik" ] || fail "the game did not start in its directory after the add-on: $out"

# A data home whose name is not UTF-8 (a Latin-1 byte) is a folder like any other.
latin1=$tmp/caf$'\xe9'
launch "$latin1"
[ "$started" = "$latin1/tovrik" ] || fail "a data home named in Latin-1: the game did not start there: $out"
cmp -s "$share/tovrik.tvk" "$latin1/tovrik/tovrik.tvk" || fail "a data home named in Latin-1: no level file"

# --- Data homes the game cannot use: the real reason, status 1, no game. ---
printf 'not a folder' >"$tmp/plain-file"
ln -s "$tmp/nowhere" "$tmp/dangling"
mkdir -p "$tmp/dangling-game-dir" && ln -s "$tmp/nowhere" "$tmp/dangling-game-dir/tovrik"
mkdir -p "$tmp/long"
long_name=$(printf 'x%.0s' $(seq 300))
long_path=$tmp/long
for _ in $(seq 25); do long_path=$long_path/$(printf 'y%.0s' $(seq 200)); done
refusals=(
  "a data home that is a file|$tmp/plain-file|$tmp/plain-file is a file, not a folder"
  "a data home that is a dangling link|$tmp/dangling|$tmp/dangling is a link to $tmp/nowhere, which does not exist"
  "a game directory that is a dangling link|$tmp/dangling-game-dir|which does not exist"
  "a folder name too long|$tmp/long/$long_name|one of its folder names is 300 bytes long"
  "a path too long|$long_path|bytes long, and the system takes at most"
)
if small_tmpfs "$tmp/read-only" 64k ro; then
  refusals+=("a read-only data home|$tmp/read-only|Read-only file system")
elif [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$tmp/read-only" && chmod 555 "$tmp/read-only"
  refusals+=("a read-only data home|$tmp/read-only|Permission denied")
elif command -v setpriv >/dev/null; then
  # Root passes any permission: the launcher runs as nobody, which may read
  # the install and nothing more.
  chmod 755 "$tmp" && mkdir -p "$tmp/read-only" && chmod 555 "$tmp/read-only"
  refusals+=("a read-only data home|$tmp/read-only|Permission denied|65534")
else
  echo "skipped: a read-only data home (neither a tmpfs nor another user here)"
fi
for row in "${refusals[@]}"; do
  IFS='|' read -r what data_home expected user <<<"$row"
  as_user=()
  [ -z "$user" ] || as_user=(setpriv "--reuid=$user" "--regid=$user" --clear-groups)
  launch "$data_home"
  [ "$rc" -eq 1 ] || fail "$what: status $rc, not 1"
  [ -z "$started" ] || fail "$what: the game started"
  grep -qF -- "$expected" <<<"$out" || fail "$what: expected \"$expected\", got: $out"
  grep -qF -- "game directory $data_home/tovrik" <<<"$out" || fail "$what: the message does not name the game directory"
done
as_user=()
[ -z "$(ls -A "$tmp/long")" ] || fail "a path too long still made folders"

# --- Without a terminal, the same words in a window. ---
mkdir -p "$tmp/fakebin"
cat >"$tmp/fakebin/zenity" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$tmp/dialog"
EOF
chmod +x "$tmp/fakebin/zenity"
rc=0
out=$(XDG_DATA_HOME=$tmp/plain-file TOVRIK_STARTED=$tmp/started PATH=$tmp/fakebin:$PATH DISPLAY=:99 \
  timeout 20 "$prefix/bin/tovrik" 2>&1 </dev/null) || rc=$?
grep -qx -- --error "$tmp/dialog" 2>/dev/null || fail "no error window was shown"
grep -qF "is a file, not a folder" "$tmp/dialog" 2>/dev/null || fail "the window does not say why"
grep -qF "is a file, not a folder" <<<"$out" || fail "stderr lost the message when the window showed"
rm -f "$tmp/fakebin/zenity"
# xmessage shows its text as given: a long path must not push the reason past
# the screen's edge. Only where no other dialog tool would be chosen first.
if ! command -v zenity >/dev/null && ! command -v kdialog >/dev/null; then
  cat >"$tmp/fakebin/xmessage" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$tmp/dialog"
EOF
  chmod +x "$tmp/fakebin/xmessage"
  rm -f "$tmp/dialog"
  long_way=$tmp/$(printf 'w%.0s' {1..200})
  mkdir -p "$long_way"
  : >"$long_way/file"
  XDG_DATA_HOME=$long_way/file TOVRIK_STARTED=$tmp/started PATH=$tmp/fakebin:$PATH DISPLAY=:99 \
    timeout 20 "$prefix/bin/tovrik" >/dev/null 2>&1 </dev/null || true
  [ "$(awk 'length > 80 { n++ } END { print n + 0 }' "$tmp/dialog" 2>/dev/null)" = 0 ] || fail "the xmessage text runs past 80 columns: $(cat "$tmp/dialog" 2>/dev/null)"
  grep -qF "is a file, not" "$tmp/dialog" || fail "the xmessage window does not say why"
  rm -f "$tmp/fakebin/xmessage"
fi

# --- A full data home: the level file comes first, so the game still starts. ---
if small_tmpfs "$tmp/full" 1m; then
  dd if=/dev/zero of="$tmp/full/filler" bs=4k 2>/dev/null || true
  # Room for the level file and a few pages more, not for the music and sounds.
  truncate -s "-$(($(stat -c %s "$share/tovrik.tvk") + 8192))" "$tmp/full/filler"
  launch "$tmp/full"
  [ "$started" = "$tmp/full/tovrik" ] || fail "a full data home: the game did not start: $out"
  cmp -s "$share/tovrik.tvk" "$tmp/full/tovrik/tovrik.tvk" || fail "a full data home: the level file is not whole"
  grep -q "No space left on device" <<<"$out" || fail "a full data home: the missing files were not reported: $out"
  strays "$tmp/full/tovrik" && fail "a full data home: temporary files were left"
else
  echo "skipped: a full data home (no tmpfs can be mounted here)"
fi

# --- The record of the shipped files. ---
home=$tmp/records
launch "$home"
gd=$home/tovrik
record=$gd/shipped.sha256
[ "$(wc -l <"$record")" -eq "$(find "$share" -maxdepth 1 -type f | wc -l)" ] || fail "the record does not list every shipped file"
# Written back with CRLF (an editor on another system): an unchanged copy is
# still recognised as shipped, and a newer help replaces it.
sed -i 's/$/\r/' "$record"
printf '<p>newer help</p>' >>"$share/tovrik.hlp"
launch "$home"
cmp -s "$share/tovrik.hlp" "$gd/tovrik.hlp" || fail "with a CRLF record, the unchanged help was not updated"
# Garbage, a huge record, a folder: each is dropped; the player's files stay.
printf 'mine' >"$gd/TVKMOVE.WAV"
for broken in garbage huge folder; do
  rm -rf "$record"
  case $broken in
    garbage) printf 'not a record\n' >"$record" ;;
    huge) head -c 2000000 /dev/zero | tr '\0' 'a' >"$record" ;;
    folder) mkdir "$record" ;;
  esac
  launch "$home"
  [ "$started" = "$gd" ] || fail "a $broken record: the game did not start: $out"
  [ "$(cat "$gd/TVKMOVE.WAV")" = mine ] || fail "a $broken record: the player's changed sound was replaced"
  strays "$gd" && fail "a $broken record: temporary files were left"
  if [ "$broken" = folder ]; then
    [ -d "$record" ] || fail "the folder in the record's place was removed"
    grep -q "is a folder" <<<"$out" || fail "a folder record was not reported: $out"
    launch "$home" --add-solutions
    grep -q "is a folder" <<<"$out" || fail "--add-solutions did not report a folder record: $out"
  else
    [ "$(stat -c %s "$record")" -lt 4096 ] || fail "a $broken record was kept"
    grep -q "  tovrik.tvk$" "$record" || fail "a $broken record was not made again"
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "launcher checks passed"
