# Sourced by scripts/db and scripts/replica.
#
# daemon LOG COMMAND...: starts COMMAND in the background, from /, in a
# session of its own, its standard input /dev/null, its output and errors
# appended to LOG, and no other descriptor of the script's (the password's
# descriptor 3 of "scripts/db account" among them). Whoever called the
# script lets go of it as soon as it ends, whatever it left running: a
# caller reading its output (x=$(scripts/db), scripts/db | tee) or feeding
# its input. $! is the daemon's pid: the subshell becomes the command, and
# not leading a process group (no job control here) it makes its session
# in place.
daemon() {
  local log="$1"
  shift
  (
    cd /
    for fd in /proc/$BASHPID/fd/*; do
      fd="${fd##*/}"
      if [ "$fd" -gt 2 ]; then eval "exec $fd>&-" 2>/dev/null || true; fi
    done
    exec setsid "$@" </dev/null >>"$log" 2>&1
  ) &
}
