#!/usr/bin/env bash
# install_test.sh BUILD_DIR PREFIX: installs BUILD_DIR as `make install` does (scripts/install) at
# PREFIX into a fresh DESTDIR, checks every file that lands there, and uninstalls it again.
set -euo pipefail
build=$1
prefix=$2

fail() {
  echo "FAIL: $*" >&2
  failed=1
}
failed=0

for tool in xmllint desktop-file-validate appstreamcli groff man gzip; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)" >&2; exit 1; }
done

source "$(dirname "$0")/keep_install_record.sh"
stage=$(mktemp -d)
trap 'rm -rf "$stage"; restore_install_record' EXIT
keep_install_record "$build"
"$(dirname "$0")/../../scripts/install" "$build" "$prefix" "$stage" >"$stage.log" 2>&1 ||
  { cat "$stage.log" >&2; rm -f "$stage.log"; echo "FAIL: scripts/install failed" >&2; exit 1; }
rm -f "$stage.log"
root=$stage$prefix

# Every file and link, with its type and mode, and nothing else.
expected=$(sort <<LIST
bin/corvanta f 755
libexec/xscreensaver/corvanta l
share/applications/corvanta-setup.desktop f 644
share/applications/screensavers/corvanta.desktop f 644
share/icons/hicolor/32x32/apps/corvanta.png f 644
share/icons/hicolor/48x48/apps/corvanta.png f 644
share/icons/hicolor/64x64/apps/corvanta.png f 644
share/man/man6/corvanta.6.gz f 644
share/metainfo/org.example.corvanta.metainfo.xml f 644
share/xscreensaver/config/corvanta.xml f 644
LIST
)
actual=$(cd "$root" && find . \( -type f -printf '%P f %m\n' \) -o \( -type l -printf '%P l\n' \) | sort)
if [[ $actual != "$expected" ]]; then
  fail "installed files differ from the list:"
  diff <(echo "$expected") <(echo "$actual") >&2 || true
fi
# Folders are 755 whatever the umask of the build.
bad_dirs=$(cd "$root" && find . -type d ! -perm 755 -printf '%P %m\n')
[[ -z $bad_dirs ]] || fail "folders not 755: $bad_dirs"
[[ $(cmp -s "$build/corvanta" "$root/bin/corvanta" && echo same) == same ]] ||
  fail "bin/corvanta is not the program that was built"

# The module is a relative link to the program, so it survives the move out of DESTDIR.
module=$root/libexec/xscreensaver/corvanta
link=$(readlink "$module" || true)
[[ $link != /* ]] || fail "the module links to an absolute path: $link"
[[ $(readlink -f "$module") == "$(readlink -f "$root/bin/corvanta")" ]] ||
  fail "the module does not lead to bin/corvanta: $link"

# The XScreenSaver daemon's settings: well formed, the module's command, the scale as a slider
# from 0.5 to 2 (decimal points make it a slider of fractions), the message as a text field.
xml=$root/share/xscreensaver/config/corvanta.xml
if xmllint --noout "$xml"; then
  query() { xmllint --xpath "$1" "$xml" 2>/dev/null || true; }
  while IFS='|' read -r xpath want; do
    got=$(query "$xpath")
    [[ $got == "$want" ]] || fail "corvanta.xml: $xpath is '$got', not '$want'"
  done <<'CHECKS'
string(/screensaver/@name)|corvanta
string(/screensaver/command/@arg)|--root
count(/screensaver/command)|1
string(/screensaver/number[@arg="--scale %"]/@type)|slider
string(/screensaver/number[@arg="--scale %"]/@low)|0.5
string(/screensaver/number[@arg="--scale %"]/@high)|2.0
string(/screensaver/number[@arg="--scale %"]/@default)|1.0
count(/screensaver/string[@arg="--message %"])|1
boolean(normalize-space(/screensaver/_description))|true
boolean(contains(/screensaver/_description, "Written by the Corvanta developers; 2026."))|true
CHECKS
else
  fail "corvanta.xml is not well-formed XML"
fi

# The desktop entries: valid (hints are fine), and running the installed paths.
entry() { sed -n "s/^$2=//p" "$1"; }
mate=$root/share/applications/screensavers/corvanta.desktop
setup=$root/share/applications/corvanta-setup.desktop
for desktop in "$mate" "$setup"; do
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate $desktop: $out"
  ! grep -q '@' "$desktop" || fail "$desktop keeps a placeholder"
done
while IFS='|' read -r file key want; do
  got=$(entry "$file" "$key")
  [[ $got == "$want" ]] || fail "${file#"$root"/} $key is '$got', not '$want'"
done <<CHECKS
$mate|Exec|$prefix/libexec/xscreensaver/corvanta
$mate|TryExec|$prefix/libexec/xscreensaver/corvanta
$mate|Categories|Screensaver;
$mate|Type|Application
$setup|Exec|$prefix/bin/corvanta /c
$setup|TryExec|$prefix/bin/corvanta
$setup|Icon|corvanta
$setup|StartupWMClass|corvanta
CHECKS
[[ -n $(entry "$mate" Name) && -n $(entry "$mate" Comment) ]] || fail "the MATE entry lacks Name or Comment"
[[ $(entry "$setup" Categories) == *Settings\;* ]] || fail "the setup entry is not under Settings"

# The AppStream data: valid, with no note at all, for the setup dialog's entry, of this version.
# The one note allowed is AppStream 0.16's (Debian 12's) on the developer tag, which it does not
# know yet: AppStream 1.0 (Debian 13) has it in place of developer_name, which it calls deprecated.
metainfo=$root/share/metainfo/org.example.corvanta.metainfo.xml
out=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
notes=$(grep -E '^[EWIP]: ' <<<"$out" | grep -v -E '^I: [^ ]+ unknown-tag developer$' || true)
[[ -z $notes ]] || fail "appstreamcli validate has notes: $out"
version=$(dpkg-parsechangelog -l "$(dirname "$0")/../../debian/changelog" -S Version)
date=$(date -u -d "@$(dpkg-parsechangelog -l "$(dirname "$0")/../../debian/changelog" -S Timestamp)" +%F)
while IFS='|' read -r xpath want; do
  got=$(xmllint --xpath "$xpath" "$metainfo" 2>/dev/null || true)
  [[ $got == "$want" ]] || fail "the AppStream data: $xpath is '$got', not '$want'"
done <<CHECKS
string(/component/launchable[@type="desktop-id"])|corvanta-setup.desktop
string(/component/provides/binary)|corvanta
string(/component/releases/release[1]/@version)|$version
string(/component/releases/release[1]/@date)|$date
CHECKS

# The icons: PNG files of their folder's size.
for size in 32 48 64; do
  png=$root/share/icons/hicolor/${size}x${size}/apps/corvanta.png
  magic=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
  [[ $magic == 89504e470d0a1a0a ]] || { fail "$png is not a PNG"; continue; }
  # The header's width and height, 4 bytes each, big-endian, from byte 16.
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
                  awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [[ $w == "$size" && $h == "$size" ]] || fail "$png is ${w}x$h"
done

# The manual page: compressed, free of roff warnings, naming every option, file, signal and
# variable a user needs, with the installed paths filled in.
man_gz=$root/share/man/man6/corvanta.6.gz
if gzip -t "$man_gz"; then
  warnings=$(gzip -dc "$man_gz" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
  [[ -z $warnings ]] || fail "groff warns about the manual page: $warnings"
  page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man_gz" 2>&1 | sed 's/.\x08//g')
  for word in "corvanta /c" --window-id --root --scale --message --help CONTROL.INI CORVA1.ICO \
              XSCREENSAVER_WINDOW CORVANTA_WINDIR SIGTERM SIGSTOP \
              "$prefix/libexec/xscreensaver/corvanta" "Corvanta [0-9]"; do
    grep -q -- "$word" <<<"$page" || fail "the manual page does not mention $word"
  done
  ! gzip -dc "$man_gz" | grep -q '@' || fail "the manual page keeps a placeholder"
else
  fail "corvanta.6.gz is not gzip data"
fi

# make uninstall takes away every file and link that the install put there, and every folder that
# it made; what was there before stays.
touch "$root/share/applications/someone-else.desktop"
"$(dirname "$0")/../../scripts/uninstall" "$build" "$stage" >/dev/null || fail "uninstall failed"
left=$(cd "$stage" && find . -mindepth 1 -printf '%P\n' | sort)
want=$(printf '%s\n' "${prefix#/}/share/applications/someone-else.desktop" |
       awk -F/ '{ p = ""; for (i = 1; i <= NF; i++) { p = p (i > 1 ? "/" : "") $i; print p } }' | sort)
[[ $left == "$want" ]] || { fail "uninstall left or took:"; diff <(echo "$want") <(echo "$left") >&2 || true; }

(( failed == 0 )) || exit 1
echo "install into $prefix: all files checked, and uninstalled"
