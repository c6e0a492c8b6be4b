#!/usr/bin/env bash
# Kills a settings save at each of its system calls in turn (strace delivers SIGKILL on entry to
# the call) and checks after every kill that CONTROL.INI is the old file or the new one,
# whole, with no temporary file left beside it once the next save has run.
#
#   kill_test.sh SAVE_TOOL
set -uo pipefail

tool=$1
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

command -v strace >/dev/null || skip "strace is not installed (scripts/install-deps installs it)"
strace -f -qq -o /dev/null true 2>/dev/null || skip "ptrace is not permitted here"

# LeakSanitizer cannot run under ptrace; a sanitizer build still checks everything else.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CORVANTA_WINDIR=$work/windir

# A real verifier's form; the tool does not check it.
verifier='4:$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$2tjmeE8pThX8FKAN8t2Q0JSKgDSj4vQ1wWBH6FpvAyQ'
args=("$verifier" "A message, longer than one block of the disk? No, but long enough." 1.5)
old=$'; written by hand\r\n[Other]\r\nkey=kept\r\n[Screen Saver:Corvanta]\r\nPWProtected=0\r\nPassword=\r\nMessage=old\r\n'

reset() {
    rm -rf "$CORVANTA_WINDIR"
    mkdir -p "$CORVANTA_WINDIR"
    printf '%s' "$old" >"$CORVANTA_WINDIR/CONTROL.INI"
    chmod 0644 "$CORVANTA_WINDIR/CONTROL.INI"
}

# What a save that runs to its end leaves.
reset
"$tool" "${args[@]}" >/dev/null || fail "the save itself failed"
new=$(cat "$CORVANTA_WINDIR/CONTROL.INI"; printf x)
oldx=$(printf '%s' "$old"; printf x)
[[ $new != "$oldx" ]] || fail "the save changed nothing"

# The system calls of a whole run, in order. strace counts invocations per system call, so the
# i-th call of the run is the k-th invocation of its own name.
reset
strace -f -qq -o "$work/calls" "$tool" "${args[@]}" >/dev/null || fail "the save failed under strace"
mapfile -t names < <(sed -nE 's/^([0-9]+ +)?([a-z_0-9]+)\(.*/\2/p' "$work/calls")
(( ${#names[@]} > 20 )) || fail "only ${#names[@]} system calls counted"
printf '%s\n' "${names[@]}" | grep -qx renameat || grep -q rename "$work/calls" ||
    fail "the save made no rename"

declare -A seen=()
leftovers=0
for ((i = 0; i < ${#names[@]}; i++)); do
    name=${names[i]}
    seen[$name]=$((${seen[$name]:-0} + 1))
    reset
    # In the background, so the shell does not report each kill.
    strace -f -qq -o /dev/null -e trace=all -e "inject=$name:signal=SIGKILL:when=${seen[$name]}" \
        "$tool" "${args[@]}" >/dev/null 2>&1 &
    { wait $!; } 2>/dev/null
    at="killed at system call $((i + 1)) ($name)"
    got=$(cat "$CORVANTA_WINDIR/CONTROL.INI" 2>/dev/null; printf x)
    [[ $got == "$oldx" || $got == "$new" ]] ||
        fail "$at: CONTROL.INI is neither the old file nor the new one"
    others=$(find "$CORVANTA_WINDIR" -mindepth 1 -maxdepth 1 ! -name CONTROL.INI -printf '%f\n')
    if [[ -n $others ]]; then
        # Only our own temporary name may be left, private, for the moment between the link
        # and the rename; the next save removes it.
        [[ $(wc -l <<<"$others") -eq 1 && $others == .CONTROL.INI.corvanta-tmp.* ]] ||
            fail "$at: left $others"
        [[ $(stat -c %a "$CORVANTA_WINDIR/$others") == 600 ]] || fail "$at: $others is not private"
        leftovers=$((leftovers + 1))
        "$tool" "${args[@]}" >/dev/null || fail "the save after the kill at $((i + 1)) failed"
        [[ $(ls -A "$CORVANTA_WINDIR") == CONTROL.INI ]] ||
            fail "the save after the kill at $((i + 1)) left $(ls -A "$CORVANTA_WINDIR")"
        [[ $(stat -c %a "$CORVANTA_WINDIR/CONTROL.INI") == 600 ]] || fail "the file is not 0600"
    fi
    [[ $got == "$new" ]] && newer=$((${newer:-0} + 1))
done
calls=${#names[@]}
(( leftovers <= 1 )) || fail "$leftovers kills left a temporary file; only the rename may"
(( ${newer:-0} > 0 && ${newer:-0} < calls )) || fail "the kills did not land inside the save"
echo "killed the save at each of its $calls system calls: always the old file or the new one" \
    "(the new one ${newer:-0} times); $leftovers kill(s) left a temporary file that the next save removed"
