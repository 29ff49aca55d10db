# Sourced by scripts/db, scripts/replica and the tests that start servers of
# their own.

# Debian keeps the server's program (mariadbd) in /usr/sbin, which the PATH
# of an account other than root leaves out: without it such an account's
# server could not even start.
case ":$PATH:" in
*:/usr/sbin:*) ;;
*) PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin" ;;
esac

# The server's administrator, through its socket: the system account that
# runs these scripts. mariadb-install-db, run by that account, gives the
# server an account of its name that its socket lets in for that system
# account alone (unix_socket); the server's root is let in so for the
# system's root alone. The two are one for root.
server_admin="$(id -un)"

# The program's account on every server these scripts make (the books' and
# the tests' servers, the replicated pair). Its name holds a ":", which no
# system account's name can (the system's account files part their fields
# by it): it is never the administrator of the server, whatever the name of
# the system account that made the server, "velmora" included.
program_account="velmora:program"
# The name the program's account had before, on the servers of an older
# version; on a server whose administrator bears it, that account is the
# administrator's and is left alone.
older_program_account="velmora"

# admin_name_taken WHO: whether the server takes the running system
# account's name for its administrator's; when not, says so on standard
# error, WHO first, and fails. mariadb-install-db writes the name between
# quotes into a statement, and the server's settings file names it: a
# quote, a backslash, a "#" (a comment there), a blank or a character
# outside ASCII breaks the server's making or its administrator's login, and
# MariaDB keeps at most 128 characters of an account's name.
admin_name_taken() {
  if (LC_ALL=C && [[ ${#server_admin} -le 128 && "$server_admin" =~ ^[!-~]+$ && "$server_admin" != *[\'\\#]* ]]); then
    return 0
  fi
  echo "$1: the system account \"$server_admin\" cannot run a server of its own: the server's administrator" \
    "is made under the account's name, and MariaDB takes only a name of at most 128 letters, digits and signs" \
    "of ASCII, without a blank, ' \\ or #; run this as another account. Nothing was made." >&2
  return 1
}

# own_private_folder FOLDER: FOLDER made when missing, and kept for its
# owner alone (mode 700) when it is the running account's: another account
# of the machine may open whatever it can read in it, and a lock is taken
# on a file opened for reading only. (A disk that keeps no owners, a FAT
# one, refuses the change; its mount decides who reads it.)
own_private_folder() {
  mkdir -p -m 700 "$1"
  if [ -O "$1" ] && [ ! -L "$1" ] && [ "$(stat -c %a "$1")" != 700 ]; then
    chmod 700 "$1" 2>/dev/null || true
  fi
}

# server_socket FOLDER: where the server of FOLDER keeps its socket.
# FOLDER/mysqld.sock, unless that path is too long for a socket (the system
# takes 107 characters: a checkout a few folders deep passes it); then a
# short one in a folder of this user's alone, named by a checksum of FOLDER
# so that each server keeps one of its own. That folder is
# /tmp/velmora-<uid>; when another account has taken that name (anyone may
# make a folder in /tmp), one of this user's beside it,
# /tmp/velmora-<uid>.XXXXXXXX, made with a name no one can take first and
# found again by its owner and rights. A server keeps the socket its
# settings file FOLDER/my.cnf names while that folder stays its user's.
server_socket() {
  local dir="$1" sock="$1/mysqld.sock" name kept short
  if [ "${#sock}" -le 100 ]; then
    echo "$sock"
    return 0
  fi
  name="$(printf '%s' "$dir" | md5sum | cut -c1-16).sock"
  kept="$(sed -n 's/^socket=//p' "$dir/my.cnf" 2>/dev/null | head -n 1)"
  if [ "${kept##*/}" = "$name" ] && own_folder "${kept%/*}"; then
    echo "$kept"
    return 0
  fi
  short="/tmp/velmora-$(id -u)"
  mkdir -p -m 700 "$short" 2>/dev/null || true
  # A folder of this user's with rights for others gets them taken away.
  if [ -d "$short" ] && [ ! -L "$short" ] && [ -O "$short" ] && [ "$(stat -c %a "$short")" != 700 ]; then
    chmod 700 "$short"
  fi
  if ! own_folder "$short"; then
    # Someone else's folder of that name would see (and could replace) the socket.
    short="$(find /tmp -maxdepth 1 -name "velmora-$(id -u).*" -type d -user "$(id -u)" -perm 700 2>/dev/null | LC_ALL=C sort | head -n 1)"
    if [ -z "$short" ] || ! own_folder "$short"; then
      short="$(mktemp -d "/tmp/velmora-$(id -u).XXXXXXXX")" || {
        echo "no folder of this user's alone can be made in /tmp for the socket of $dir;" \
          "give the server a shorter folder (VELMORA_HOME) instead" >&2
        return 1
      }
    fi
  fi
  echo "$short/$name"
}

# Whether another account of the machine may write in PATH (the folder or
# file a link leads to): others may (the rights' last digit), or its group
# may and holds another account, as a member or as its own group. The
# private group of a system that gives each account one (and so makes its
# folders group-writable) holds the account alone.
writable_by_others() {
  local rights gid member
  read -r rights gid <<<"$(stat -L -c '%a %g' "$1" 2>/dev/null)" || return 1
  [ -n "$gid" ] || return 1
  (( 8#$rights & 8#002 )) && return 0
  (( 8#$rights & 8#020 )) || return 1
  for member in $(getent group "$gid" | cut -d: -f4 | tr ',' ' '); do
    [ "$member" = "$(id -un)" ] || return 0
  done
  getent passwd | awk -F: -v gid="$gid" -v uid="$(id -u)" '$4 == gid && $3 != uid { found = 1 } END { exit !found }'
}

# Whether FOLDER is a folder (not a link to one) of this user's that no
# other account may enter.
own_folder() {
  [ -d "$1" ] && [ ! -L "$1" ] && [ -O "$1" ] && [ "$(stat -c %a "$1")" = 700 ]
}

# Whether the process PID lives: a zombie (ended, not yet waited for by its
# parent, which may never do so) is gone, and so is a pid the system gave
# to another process, when the command line it must hold (ARGUMENT, one
# whole argument) is given and missing.
process_lives() {
  local pid="$1" argument="${2:-}" state flags pending
  [ -n "$pid" ] || return 1
  # The command's name in its parentheses may hold blanks: the state and
  # the flags follow the last ")".
  read -r state _ _ _ _ _ flags _ <<<"$(sed -n 's/.*) //p' "/proc/$pid/stat" 2>/dev/null)"
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ] || return 1
  # Killed a moment ago, it may not be a zombie yet: it is on its way out
  # (the system's exiting flag, 0x4) or has the kill still pending.
  [ -n "$flags" ] && (( flags & 0x4 )) && return 1
  for pending in $(sed -n 's/^\(SigPnd\|ShdPnd\):[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null); do
    (( 0x$pending & 0x100 )) && return 1
  done
  [ -z "$argument" ] && return 0
  tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -qxF -- "$argument"
}

# port_holder PORT: the program that listens on 127.0.0.1 or every address
# at PORT, as "name (pid N)"; "another user's program" when the system
# does not tell this user whose it is; nothing when no one listens. This
# script and what it runs are passed over: a caller that leaks its
# descriptors hands them the socket too.
port_holder() {
  local port hex inodes inode fd pid seen=""
  port="$1"
  hex="$(printf '%04X' "$port")"
  # Listening sockets (state 0A) on that port, by their inode.
  inodes="$(awk -v hex=":$hex" '$4 == "0A" && substr($2, length($2) - 4) == hex {print $10}' \
    /proc/net/tcp /proc/net/tcp6 2>/dev/null | sort -u)"
  [ -n "$inodes" ] || return 0
  for inode in $inodes; do
    for fd in $(find /proc/[0-9]*/fd -maxdepth 1 -lname "socket:\[$inode\]" 2>/dev/null); do
      pid="${fd#/proc/}"
      pid="${pid%%/*}"
      descends_from "$pid" "$$" && seen=1 && continue
      echo "$(process_name "$pid") (pid $pid)"
      return 0
    done
  done
  if [ -n "$seen" ]; then echo "another program"; else echo "another user's program"; fi
}

# process_name PID: the name the process PID gives itself, shown as text:
# any account may name its process as it likes, a terminal's escapes
# included, so each byte outside printable ASCII is written out as \xNN;
# "?" when it is gone.
process_name() {
  LC_ALL=C perl -e '
    open my $f, "<", $ARGV[0] or do { print "?"; exit };
    local $/;
    my $name = <$f>;
    $name =~ s/\n\z//;
    $name =~ s/([^\x20-\x7E])/sprintf "\\x%02X", ord $1/ge;
    print length $name ? $name : "?";' "/proc/$1/comm" 2>/dev/null || echo '?'
}

# process_described PID: "pid PID (the account ACCOUNT: COMMAND)", its
# command line shown as text, cut at 300 characters.
process_described() {
  local pid="$1" account command
  account="$(stat -c %U "/proc/$pid" 2>/dev/null || echo '?')"
  command="$({ LC_ALL=C perl -0777 -ne 's/\0\z//; s/\0/ /g; s/\n/\\x0A/g; print "$_\n"' "/proc/$pid/cmdline" 2>/dev/null ||
    true; } | shown_as_text)"
  [ -n "$command" ] || command="[$(process_name "$pid")]"
  echo "pid $pid (the account $(printf '%s\n' "$account" | shown_as_text): $command)"
}

# Whether the process PID is ANCESTOR or runs under it.
descends_from() {
  local pid="$1" ancestor="$2"
  while [ -n "$pid" ] && [ "$pid" -gt 1 ]; do
    [ "$pid" = "$ancestor" ] && return 0
    pid="$(sed -n 's/.*) [A-Za-z] \([0-9]*\) .*/\1/p' "/proc/$pid/stat" 2>/dev/null)"
  done
  return 1
}

# The lines of standard input shown as text, for a terminal and for a
# workstation's box: a server's log (and a file name) may hold anything. A
# terminal's escape there would act (clear the screen, recolour or retitle
# it), a right-to-left mark turn the rest of the line about, a line of a
# megabyte fill the screen and the box. So each control character (C0, DEL,
# C1), each mark that sets the direction of the text (U+061C, U+200E,
# U+200F, U+202A to U+202E, U+2066 to U+2069) and Unicode's line and
# paragraph separators (U+2028, U+2029) are written out as \xNN or \uNNNN,
# a byte that is no part of a UTF-8 character as \xNN, and a line longer
# than 300 characters so shown is cut there, saying how long it was.
shown_as_text() {
  LC_ALL=C perl -ne '
    chomp;
    my ($out, $count) = ("", 0);
    while (/\G(?:([\x20-\x7E])|([\xC2-\xDF][\x80-\xBF]|\xE0[\xA0-\xBF][\x80-\xBF]|[\xE1-\xEC\xEE\xEF][\x80-\xBF]{2}|\xED[\x80-\x9F][\x80-\xBF]|\xF0[\x90-\xBF][\x80-\xBF]{2}|[\xF1-\xF3][\x80-\xBF]{3}|\xF4[\x80-\x8F][\x80-\xBF]{2})|([\x00-\xFF]))/gc) {
      my ($shown, $width);
      if (defined $1) {
        ($shown, $width) = ($1, 1);
      } elsif (defined $2) {
        my $character = $2;
        utf8::decode(my $decoded = $character);
        my $code = ord $decoded;
        if (($code >= 0x80 && $code <= 0x9F) || $code == 0x61C || $code == 0x200E || $code == 0x200F
            || ($code >= 0x2028 && $code <= 0x202E) || ($code >= 0x2066 && $code <= 0x2069)) {
          $shown = sprintf "\\u%04X", $code;
          $width = length $shown;
        } else {
          ($shown, $width) = ($character, 1);
        }
      } else {
        $shown = sprintf "\\x%02X", ord $3;
        $width = length $shown;
      }
      if ($count + $width > 300) {
        $out .= " [... cut here: the line holds " . length($_) . " bytes]";
        last;
      }
      $out .= $shown;
      $count += $width;
    }
    print "$out\n";'
}

# start_reasons LOG OFFSET: the lines the server LOG wrote from byte OFFSET
# on that say why it could not start: its [ERROR] lines, each once, without
# the date and thread before them or the closing "Aborting", shown as text
# (shown_as_text), at most ten.
start_reasons() {
  local log="$1" offset="${2:-0}"
  tail -c +"$((offset + 1))" "$log" 2>/dev/null | grep -a '\[ERROR\]' |
    sed -e 's/^.*\[ERROR\] *//' | grep -av '^Aborting$' | shown_as_text | awk '!seen[$0]++ && n++ < 10'
  return 0
}

# start_failure WHO PORT LOG OFFSET: says on standard error, in a sentence
# of its own, that the server WHO ended during its start on PORT, what holds
# that port when something does, and why its log LOG says it could not start
# (its errors from byte OFFSET on), or the last lines it wrote when it names
# no error.
start_failure() {
  local who="$1" port="$2" log="$3" offset="${4:-0}" holder lines reasons
  holder="$(port_holder "$port")"
  lines="$(tail -c +"$((offset + 1))" "$log" 2>/dev/null | grep -av '^$' | tail -n 12 | shown_as_text)"
  reasons="$(start_reasons "$log" "$offset")"
  if [ -n "$holder" ]; then
    echo "$who on port $port ended during its start: port $port is taken by $holder; its log $log says:" >&2
  elif grep -q "Address already in use" <<<"$lines"; then
    echo "$who on port $port ended during its start: port $port was taken by another program; its log $log says:" >&2
  elif [ -n "$reasons" ]; then
    echo "$who on port $port cannot start; its log $log says why:" >&2
  else
    echo "$who on port $port ended during its start; its log $log ends:" >&2
  fi
  printf '%s\n' "${reasons:-$lines}" | sed 's/^/    /' >&2
}
