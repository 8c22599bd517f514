#!/usr/bin/env bash
# Installs a Merrivan .deb on a clean Debian and checks what a person then has: a fresh root made
# with debootstrap (from the Debian mirror this machine's apt uses), `apt-get install ./merrivan_*.deb`
# in it, then, as an ordinary user of that root, the commands, the installer in a terminal, the man
# pages, the menu entry and metainfo, the application menu as two menu files and a menu library
# see it, a small desktop on Xvfb whose panel menu starts Merrivan, and `apt-get remove` at the end.
#
#   packaging/check_clean_install.sh [OPTIONS] merrivan_VERSION_ARCH.deb
#
#   --keep           leave the root in place afterwards (its path is printed)
#   --shots DIR      save the desktop's screenshots (menu, title window, main form) as PNG in DIR
#   --suite NAME     the Debian release to bootstrap (default: this machine's, from /etc/os-release)
#   --no-recommends  install the package without the packages its dependencies only recommend
#
# Run as root on a Debian machine with network access to its mirror; debootstrap is installed when
# missing. Exit status 0 when every check passed, 1 when any failed, 2 for a usage error, 77 when
# this machine can not make the clean root at all (the mirror out of reach, or no right to mount
# inside it): then nothing of the package was checked.
set -euo pipefail

usage() { sed -n '8,13p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

keep=0
recommends=()
shots=""
suite=""
deb=""
while [ $# -gt 0 ]; do
  case "$1" in
    --keep) keep=1 ;;
    --no-recommends) recommends=(--no-install-recommends) ;;
    --shots) [ $# -ge 2 ] || usage; shots="$2"; shift ;;
    --suite) [ $# -ge 2 ] || usage; suite="$2"; shift ;;
    -h|--help) usage ;;
    -*) echo "check_clean_install: unknown option $1" >&2; usage ;;
    *) [ -z "$deb" ] || usage; deb="$1" ;;
  esac
  shift
done
[ -n "$deb" ] || usage
[ -f "$deb" ] || { echo "check_clean_install: no such file: $deb" >&2; exit 2; }
deb="$(realpath "$deb")"
if [ "$(id -u)" -ne 0 ]; then
  echo "check_clean_install: run as root (debootstrap, mount and chroot need it)" >&2
  exit 2
fi
if [ -z "$suite" ]; then
  suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  [ -n "$suite" ] || { echo "check_clean_install: no VERSION_CODENAME; name one with --suite" >&2; exit 2; }
fi
if [ -n "$shots" ]; then mkdir -p "$shots" && shots="$(realpath "$shots")"; fi
version="$(dpkg-deb -f "$deb" Version)"

say() { printf '== %s\n' "$*"; }
die() { printf 'FAILED: %s\n' "$*"; exit 1; }
cannot() { printf 'SKIPPED: this machine can not %s, so the package was not checked\n' "$*"; exit 77; }

# --- The mirror, from this machine's apt sources ---------------------------------------------
# Prints "URI SUITE" for every enabled binary ("deb") source, in one-line and deb822 form.
apt_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '/^[ \t]*deb[ \t]/ { line = $0; gsub(/\[[^]]*\]/, "", line); split(line, w, " ");
                             print w[2], w[3] }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'function flush(   n, m, i, j, u, s) {
           if (types ~ /(^|[ \t])deb([ \t]|$)/ && enabled != "no") {
             n = split(uris, u, " "); m = split(suites, s, " ");
             for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) print u[i], s[j];
           }
           types = uris = suites = ""; enabled = "yes";
         }
         BEGIN { enabled = "yes" }
         /^[ \t]*#/ { next }
         /^[ \t]*$/ { flush(); next }
         /^[ \t]/ { next }
         { key = tolower(substr($0, 1, index($0, ":") - 1)); val = substr($0, index($0, ":") + 1);
           gsub(/^[ \t]+|[ \t]+$/, "", val);
           if (key == "types") types = val; else if (key == "uris") uris = val;
           else if (key == "suites") suites = val; else if (key == "enabled") enabled = tolower(val) }
         END { flush() }' "$f"
  done
}
uri_for() { apt_sources | awk -v s="$1" '$2 == s && $1 !~ /^cdrom:/ { print $1; exit }'; }
mirror="$(uri_for "$suite")"
[ -n "$mirror" ] || die "no Debian source for $suite in this machine's apt sources"
updates="$(uri_for "$suite-updates")"
security="$(uri_for "$suite-security")"

if ! command -v debootstrap >/dev/null 2>&1; then
  say "installing debootstrap"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap >/dev/null ||
    cannot "install debootstrap"
fi

# --- The root and its clean-up ---------------------------------------------------------------
root="$(mktemp -d /tmp/merrivan-clean-root.XXXXXX)"
chmod 755 "$root"  # its / is every user's
# Every process whose root is the new root was started by this script: stopped by its id.
stop_root_processes() {
  local signal pid pids
  for signal in TERM KILL; do
    pids=()
    for pid in /proc/[0-9]*; do
      [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ] && pids+=("${pid#/proc/}")
    done
    [ ${#pids[@]} -eq 0 ] && return 0
    kill "-$signal" "${pids[@]}" 2>/dev/null || true
    sleep 1
  done
}
cleanup() {
  stop_root_processes
  local m
  for m in dev/pts dev sys proc; do
    if mountpoint -q "$root/$m"; then umount "$root/$m" || umount -l "$root/$m"; fi
  done
  if [ "$keep" = 1 ]; then
    echo "the root is kept in $root"
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT

say "debootstrap $suite from $mirror"
debootstrap --variant=minbase "$suite" "$root" "$mirror" > "$root.debootstrap.log" 2>&1 ||
  { tail -20 "$root.debootstrap.log"; rm -f "$root.debootstrap.log"; cannot "bootstrap $suite"; }
rm -f "$root.debootstrap.log"
mount -t proc proc "$root/proc" || cannot "mount /proc in the new root"
mount -t sysfs sysfs "$root/sys" || cannot "mount /sys in the new root"
mount --bind /dev "$root/dev" || cannot "mount /dev in the new root"
mount --bind /dev/pts "$root/dev/pts" || cannot "mount /dev/pts in the new root"
{
  echo "deb $mirror $suite main"
  [ -z "$updates" ] || echo "deb $updates $suite-updates main"
  [ -z "$security" ] || echo "deb $security $suite-security main"
} > "$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# No service starts inside the root.
printf '#!/bin/sh\nexit 101\n' > "$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
user=alex
as_user() {
  chroot "$root" /usr/sbin/runuser -u "$user" -- /usr/bin/env -i PATH=/usr/bin:/bin \
    HOME="/home/$user" USER="$user" LOGNAME="$user" LANG=C.UTF-8 "$@"
}
apt_install() {  # the check tools, after the package is in
  in_root apt-get install -y -q --no-install-recommends "$@" > "$root/tmp/apt.log" 2>&1 ||
    { tail -20 "$root/tmp/apt.log"; die "apt-get install $*"; }
}

# --- The checks ------------------------------------------------------------------------------
failed=()
check() {  # description, command...: the command prints what it saw when it fails
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failed+=("$what"); fi
}
# Runs a command, keeping its output (standard output and error) in $out and status in $status.
capture() { status=0; out="$("$@" 2>&1)" || status=$?; }
expect() {  # status, grep -E pattern ("" for none), command...
  local want="$1" pattern="$2"; shift 2
  capture "$@"
  if [ "$status" != "$want" ]; then printf 'status %s, not %s:\n%s\n' "$status" "$want" "$out"; return 1; fi
  if [ -n "$pattern" ] && ! grep -qE -- "$pattern" <<<"$out"; then
    printf 'no /%s/ in:\n%s\n' "$pattern" "$out"; return 1
  fi
}

# 1. The package and what apt pulls in for it.
say "apt-get install ./$(basename "$deb")"
in_root apt-get update -q > "$root/tmp/apt.log" 2>&1 || { cat "$root/tmp/apt.log"; die "apt-get update"; }
cp "$deb" "$root/tmp/"
in_root sh -c "cd /tmp && apt-get install -y -q ${recommends[*]} './$(basename "$deb")'" \
  > "$root/tmp/install.log" 2>&1 ||
  { tail -30 "$root/tmp/install.log"; die "apt-get install ./$(basename "$deb")"; }
echo "$(grep -c '^Setting up' "$root/tmp/install.log") packages set up"
no_development_packages() {
  local dev; dev="$(in_root dpkg-query -W -f='${Package}\n' | grep -E -- '-dev$' || true)"
  [ -z "$dev" ] || { echo "development packages pulled in: $dev"; return 1; }
}
check "apt pulls in no development package" no_development_packages
libraries_found() {
  local missing; missing="$(in_root ldd /usr/bin/merrivan /usr/bin/merrivan-install | grep 'not found' || true)"
  [ -z "$missing" ] || { echo "$missing"; return 1; }
}
check "every library the programs link is installed" libraries_found
in_root useradd -m -s /bin/bash "$user"

# 2. The program, as the user would run it.
check "merrivan --version" expect 0 "^merrivan $version\$" as_user merrivan --version
check "merrivan --help" expect 0 '^Usage: merrivan \[DIRECTORY\]' as_user merrivan --help
as_user mkdir "/home/$user/empty" "/home/$user/data"
check "merrivan export on an empty folder: one line and status 1" \
  expect 1 '^merrivan: .*MERRIVAN\.DB' as_user merrivan export --data "/home/$user/empty" -
check "merrivan without a display: one line and status 1" \
  expect 1 '^merrivan: there is no display' as_user merrivan "/home/$user/empty"
# A display named where no server listens: the line says it cannot be reached only once Qt's X11
# plugin and every library it needs have loaded (a plugin that cannot load is reported otherwise).
unused_display() {
  local n
  for n in $(seq 100 999); do
    grep -qF "/tmp/.X11-unix/X$n" /proc/net/unix || [ -e "/tmp/.X11-unix/X$n" ] ||
      [ -e "$root/tmp/.X11-unix/X$n" ] || { echo "$n"; return 0; }
  done
  return 1
}
nowhere="$(unused_display)"
check "merrivan loads Qt's X11 plugin, and says when the display cannot be reached" \
  expect 1 "^merrivan: there is no display to open the desktop on \\(DISPLAY :$nowhere cannot be reached\\)" \
  as_user env DISPLAY=":$nowhere" merrivan "/home/$user/empty"
printf '%s\n' \
  'Company Name,Phone Number,Type of Job,Fax Number,Contact Name,Contact Date,Follow Up Date' \
  '"Acme, Inc.",555-0100,Clerk,,Dana Pérez,2020-01-02,' > "$root/home/$user/list.csv"
check "merrivan import" expect 0 "" as_user merrivan import --data "/home/$user/data" "/home/$user/list.csv"
check "merrivan export" expect 0 'Acme, Inc\..*Dana Pérez' \
  as_user merrivan export --data "/home/$user/data" -
check "merrivan due" expect 0 'Acme, Inc\.' as_user merrivan due --data "/home/$user/data"
pdf_written() {
  expect 0 "" as_user merrivan log --data "/home/$user/data" --format pdf "/home/$user/log.pdf" &&
    [ "$(head -c 5 "$root/home/$user/log.pdf")" = "%PDF-" ] || { echo "no PDF written"; return 1; }
}
check "merrivan log --format pdf (the report printer and its fonts)" pdf_written
chart_written() {
  expect 0 "" as_user merrivan stats --data "/home/$user/data" --chart "/home/$user/chart.png" &&
    [ "$(head -c 4 "$root/home/$user/chart.png" | tail -c 3)" = "PNG" ] || { echo "no chart written"; return 1; }
}
check "merrivan stats --chart (Qt Charts)" chart_written
check "merrivan calendar" expect 0 '^BEGIN:VCALENDAR' as_user merrivan calendar --data "/home/$user/data" -
backup_made() {
  expect 0 "" as_user merrivan backup --data "/home/$user/data" &&
    compgen -G "$root/home/$user/data/backups/MERRIVAN-*.DB" >/dev/null || { echo "no backup"; return 1; }
}
check "merrivan backup" backup_made
check "merrivan opens its desktop (offscreen) on the data folder" \
  expect 0 "" as_user env QT_QPA_PLATFORM=offscreen MERRIVAN_QUIT_AFTER_FIRST_PAINT=1 \
  merrivan "/home/$user/data"
check "merrivan-install without a terminal: status 1, nothing installed" \
  expect 1 'has not been installed' as_user sh -c 'cd /usr/share/merrivan && merrivan-install </dev/null'

# 3. The check tools, and what they say about the installed files.
say "installing the check tools"
apt_install man-db desktop-file-utils appstream python3-xdg lxmenu-data gnome-menus tmux \
  xvfb openbox lxpanel xdotool x11-utils imagemagick
check "man -w merrivan" expect 0 '^/usr/share/man/man1/merrivan\.1\.gz$' in_root man -w merrivan
check "man -w merrivan-install" expect 0 '^/usr/share/man/man1/merrivan-install\.1\.gz$' \
  in_root man -w merrivan-install
man_clean() {
  local page text
  for page in merrivan merrivan-install; do
    text="$(in_root env MANWIDTH=80 man --warnings "$page" 2>&1 >/dev/null)"
    [ -z "$text" ] || { echo "man $page: $text"; return 1; }
  done
}
check "the man pages format without warnings" man_clean
desktop_entry=/usr/share/applications/org.merrivan.Merrivan.desktop
entry_valid() {
  expect 0 "" in_root desktop-file-validate "$desktop_entry" && [ -z "$out" ] || { echo "$out"; return 1; }
}
check "desktop-file-validate" entry_valid
check "appstreamcli validate" expect 0 "" in_root appstreamcli validate --no-net \
  /usr/share/metainfo/org.merrivan.Merrivan.metainfo.xml
icon_cache_current() {
  local cache="$root/usr/share/icons/hicolor/icon-theme.cache"
  [ ! -e "$cache" ] || grep -q org.merrivan.Merrivan "$cache" ||
    { echo "the hicolor icon cache does not know the icon"; return 1; }
}
check "the hicolor icon cache, where there is one, holds the icon" icon_cache_current

# 4. The application menu as a menu library builds it from two desktops' menu files.
cat > "$root/tmp/menu_entry.py" <<'EOF'
# Prints where each menu file puts org.merrivan.Merrivan.desktop: "MENU|NAME|EXEC|ICON PATH",
# then the keys to reach it in that menu: "KEYS|TOP INDEX|INDEX IN SUBMENU".
import sys
import xdg.IconTheme
import xdg.Menu

def shown(menu):
    return [e for e in menu.getEntries()
            if isinstance(e, xdg.Menu.MenuEntry) or (isinstance(e, xdg.Menu.Menu) and e.getEntries())]

for name in sys.argv[1:]:
    top = xdg.Menu.parse(name)
    for i, sub in enumerate(shown(top)):
        if not isinstance(sub, xdg.Menu.Menu):
            continue
        for j, entry in enumerate(shown(sub)):
            if isinstance(entry, xdg.Menu.MenuEntry) and entry.DesktopFileID == "org.merrivan.Merrivan.desktop":
                d = entry.DesktopEntry
                icon = xdg.IconTheme.getIconPath(d.getIcon(), 48) or "-"
                print("%s|%s|%s|%s|%s" % (name, sub.getName(), d.getName(), d.getExec(), icon))
                print("KEYS|%d|%d" % (i, j))
EOF
menus=(/etc/xdg/menus/lxde-applications.menu /etc/xdg/menus/gnome-applications.menu)
menu_lists_merrivan() {  # menu file
  local line
  line="$(in_root python3 /tmp/menu_entry.py "$1" | grep -v '^KEYS|')" || true
  local want="$1|Office|Merrivan|/usr/libexec/merrivan/merrivan-menu|/usr/share/icons/hicolor/48x48/apps/org.merrivan.Merrivan.png"
  [ "$line" = "$want" ] || { printf 'menu: "%s"\nwanted: "%s"\n' "$line" "$want"; return 1; }
  [ -x "$root/usr/libexec/merrivan/merrivan-menu" ] || { echo "the launcher is not executable"; return 1; }
}
for menu in "${menus[@]}"; do
  check "$(basename "$menu") lists Merrivan under Office, with its launcher and icon" \
    menu_lists_merrivan "$menu"
done

# 5. The installer in a terminal (tmux, 80 x 25): the product files into C:\MV, the user's ~/MV.
installer_installs() {
  local tm=(as_user tmux -L merrivan-check -f /dev/null)
  "${tm[@]}" new-session -d -s install -x 80 -y 25 \
    "cd /usr/share/merrivan && merrivan-install; echo \$? > /home/$user/install.status; sleep 600"
  for _ in $(seq 1 300); do
    "${tm[@]}" capture-pane -p -t install | grep -qF 'ENTER - Accept Directory and Install' && break
    sleep 0.1
  done
  "${tm[@]}" send-keys -t install Enter
  for _ in $(seq 1 300); do [ -s "$root/home/$user/install.status" ] && break; sleep 0.1; done
  local screen; screen="$("${tm[@]}" capture-pane -p -t install)"
  "${tm[@]}" kill-server || true
  [ "$(cat "$root/home/$user/install.status" 2>/dev/null)" = 0 ] &&
    grep -qF 'Merrivan installed successfully!' <<<"$screen" ||
    { echo "$screen"; return 1; }
  local f
  for f in "$root"/usr/share/merrivan/*; do
    cmp -s "$f" "$root/home/$user/MV/$(basename "$f")" || { echo "$(basename "$f") not copied"; return 1; }
  done
  expect 0 "" as_user env QT_QPA_PLATFORM=offscreen MERRIVAN_QUIT_AFTER_FIRST_PAINT=1 \
    merrivan "/home/$user/MV"
}
check "merrivan-install copies the product files into C:\\MV, and Merrivan runs there" \
  installer_installs

# 6. A desktop on Xvfb: openbox and lxpanel, whose menu is built from the desktop entries; the
# user opens the menu, goes to Office, picks Merrivan, and presses Enter on the title window.
xdisplay=":$(unused_display)"
shot() {
  if [ -n "$shots" ]; then
    as_user env DISPLAY="$xdisplay" import -window root "/tmp/$1.png" && cp "$root/tmp/$1.png" "$shots/"
  fi
}
times() { for _ in $(seq 1 "$2"); do printf '%s ' "$1"; done; }
xdo() { as_user env DISPLAY="$xdisplay" xdotool "$@"; }
merrivan_pid() {
  local pid
  for pid in /proc/[0-9]*; do
    [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ] &&
      [ "$(tr '\0' ' ' < "$pid/cmdline" 2>/dev/null)" = "/usr/bin/merrivan /home/$user/Merrivan " ] &&
      { echo "${pid#/proc/}"; return 0; }
  done
  return 1
}
window_of() {  # pid: its top-level window, by the program's WM_CLASS instance and _NET_WM_PID
  local window
  for window in $(xdo search --classname '^merrivan$' 2>/dev/null); do
    as_user env DISPLAY="$xdisplay" xprop -id "$window" _NET_WM_PID | grep -qx "_NET_WM_PID(CARDINAL) = $1" &&
      { echo "$window"; return 0; }
  done
  return 1
}
desktop_starts_merrivan() {
  in_root sh -c "Xvfb $xdisplay -screen 0 1024x768x24 -nolisten tcp > /tmp/xvfb.log 2>&1 &"
  for _ in $(seq 1 100); do [ -e "$root/tmp/.X11-unix/X${xdisplay#:}" ] && break; sleep 0.1; done
  [ -e "$root/tmp/.X11-unix/X${xdisplay#:}" ] || { cat "$root/tmp/xvfb.log"; return 1; }
  as_user sh -c "mkdir -p -m 700 /tmp/runtime-$user &&
    export DISPLAY=$xdisplay XDG_RUNTIME_DIR=/tmp/runtime-$user XDG_MENU_PREFIX=lxde- &&
    (openbox > /tmp/openbox.log 2>&1 &) && sleep 1 && (lxpanel --profile default > /tmp/lxpanel.log 2>&1 &)"
  for _ in $(seq 1 100); do xdo search --class lxpanel >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 2  # the panel draws its plugins and reads the menu cache
  local keys; keys="$(in_root python3 /tmp/menu_entry.py /etc/xdg/menus/lxde-applications.menu | grep '^KEYS|')"
  local top="${keys#KEYS|}"; top="${top%%|*}"; local item="${keys##*|}"
  # The menu button is the panel's first plugin, at its bottom left corner.
  xdo mousemove 12 755 click 1
  sleep 1
  xdo mousemove 600 200
  # shellcheck disable=SC2046
  xdo key --delay 150 $(times Down $((top + 1))) Right $(times Down "$item")
  sleep 1
  shot menu
  xdo key Return
  local pid=""
  for _ in $(seq 1 100); do pid="$(merrivan_pid)" && break; sleep 0.1; done
  [ -n "$pid" ] || { echo "no merrivan started from the menu"; cat "$root/tmp/lxpanel.log"; return 1; }
  local window=""
  for _ in $(seq 1 100); do window="$(window_of "$pid")" && break; sleep 0.1; done
  [ -n "$window" ] || { echo "merrivan ($pid) shows no window"; return 1; }
  sleep 2
  shot title
  # The window is the entry's: its class is the entry's StartupWMClass, its icon the package's.
  local props; props="$(as_user env DISPLAY="$xdisplay" xprop -id "$window" WM_CLASS _NET_WM_ICON)"
  local class; class="$(sed -n 's/^StartupWMClass=//p' "$root$desktop_entry")"
  grep -qF "WM_CLASS(STRING) = \"merrivan\", \"$class\"" <<<"$props" ||
    { echo "window class: $(grep WM_CLASS <<<"$props"), StartupWMClass=$class"; return 1; }
  grep -qF 'Icon (16 x 16)' <<<"$props" && grep -qF 'Icon (128 x 128)' <<<"$props" ||
    { echo "the window's icon is not the package's: $(grep -F 'Icon (' <<<"$props" | head -3)"; return 1; }
  xdo key Return
  for _ in $(seq 1 100); do [ -e "$root/home/$user/Merrivan/MERRIVAN.DB" ] && break; sleep 0.1; done
  sleep 2
  shot main
  [ -e "$root/home/$user/Merrivan/MERRIVAN.DB" ] || { echo "no MERRIVAN.DB in ~/Merrivan"; return 1; }
}
check "the panel menu of a desktop on Xvfb starts Merrivan on ~/Merrivan, in its own window and icon" \
  desktop_starts_merrivan
stop_root_processes

# 7. apt-get remove takes the program and its menu entry away and leaves the user's data alone.
removed() {
  in_root apt-get remove -y -q merrivan > "$root/tmp/remove.log" 2>&1 || { tail "$root/tmp/remove.log"; return 1; }
  [ ! -e "$root/usr/bin/merrivan" ] && [ ! -e "$root$desktop_entry" ] || { echo "files left"; return 1; }
  [ -z "$(in_root python3 /tmp/menu_entry.py "${menus[@]}")" ] || { echo "still in a menu"; return 1; }
  [ -s "$root/home/$user/data/MERRIVAN.DB" ] || { echo "the user's data went too"; return 1; }
}
check "apt-get remove merrivan takes it out of the menu and leaves the user's data" removed

if [ ${#failed[@]} -ne 0 ]; then
  printf 'check_clean_install: %d checks failed:\n' "${#failed[@]}"
  printf '  %s\n' "${failed[@]}"
  exit 1
fi
echo "check_clean_install: all checks passed on a clean $suite"
