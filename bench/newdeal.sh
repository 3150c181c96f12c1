#!/usr/bin/env bash
# Time from choosing a new deal to a still, playable table: this game at each animation speed, AisleRiot and KPatience.
#
# Usage: bench/newdeal.sh [--build DIR] [--rounds N] [--sizes "1920x1080 1366x768"]
#                         [--only "normal fast off sol kpat"] [--quiet-ms 200] [--no-install]
#
# Each size gets one Xvfb (no window manager). Each program starts once per size with a fresh HOME
# (this game with a fresh data folder whose settings.kv holds UD_AnimationSpeed: 0 normal, 1 fast,
# 2 off), is left until its window has been still for 2.5 s, and then deals --rounds new games
# (default 5), no move made between them, so no program asks before leaving the game:
#   this game: F2 opens the game menu, Down Down frames "Random Game", Enter chooses it;
#   AisleRiot (sol --variation freecell) and KPatience (kpat --gametype freecell): Ctrl+N, their
#   own new-game shortcut.
# The choosing key press goes out through XTEST (as xdotool sends it, without the start-up of a
# process inside the measured time); the clock starts when the server has it. The table is still at
# the last X DAMAGE event on the top-level window before --quiet-ms (default 200) without one, once
# the window shows at least 90 % of the near-white (card) pixels of the deal before: this game at
# the normal pace empties the table and waits a second before it deals, which is not the end. The
# figure is that moment minus the start. A round whose picture did not change (no deal seen), or
# that never settles within 15 s, counts as failed. For this game, after the last round of each
# speed, one more deal is chosen and the bottom card of the first column clicked 0.1 s after the
# choice (tap to send: it moves to a free cell or home, seen in a picture of the top of the
# window), and once the table is still it is clicked again; with animations off both must move a
# card, at the other speeds the second. Figures are min / median over the rounds; the exit status
# is 1 when a check failed.
#
# The peers are installed from Debian and run as black boxes; KPatience under dbus-run-session. The
# whole run is bounded (--limit seconds, default 900) and every process it starts ends with it.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
install=1
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --no-install) install=0; shift ;;
    *) args+=("$1"); shift ;;
  esac
done

if [ "$install" = 1 ]; then
  need=()
  for pkg in aisleriot kpat xvfb xdotool x11-utils python3-xlib dbus; do
    dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
  done
  if [ ${#need[@]} -gt 0 ]; then
    echo "newdeal: installing ${need[*]}" >&2
    sudo=()
    [ "$(id -u)" = 0 ] || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
  fi
fi

game="$PWD/$build/desktop/freecell"
[ -x "$game" ] || { echo "newdeal: no $game (build it first, or pass --build DIR)" >&2; exit 2; }
export FREECELL_BIN="$game"
exec /usr/bin/python3 - "${args[@]+"${args[@]}"}" <<'PY'
import argparse, os, shutil, signal, statistics, subprocess, sys, tempfile, time

from Xlib import X, XK, display as xdisplay
from Xlib.ext import damage, xtest

ap = argparse.ArgumentParser()
ap.add_argument("--rounds", type=int, default=5)
ap.add_argument("--sizes", default="1920x1080 1366x768")
ap.add_argument("--only", default="normal fast off sol kpat")
ap.add_argument("--quiet-ms", type=float, default=200)
ap.add_argument("--limit", type=float, default=900)
opt = ap.parse_args()

GAME = os.environ["FREECELL_BIN"]
QUIET = opt.quiet_ms / 1000
SPEEDS = {"normal": 0, "fast": 1, "off": 2}
TITLES = {"normal": "this game, normal", "fast": "this game, fast", "off": "this game, off",
          "sol": "AisleRiot", "kpat": "KPatience"}


class Stopped(Exception):
    pass


def stopped(signum, _frame):
    raise Stopped(f"after {opt.limit:g} s" if signum == signal.SIGALRM else f"by {signal.Signals(signum).name}")


for s in (signal.SIGALRM, signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    signal.signal(s, stopped)
signal.alarm(int(opt.limit))


class Program:
    def __init__(self, name, home):
        self.name, self.home = name, home
        self.proc = None

    def command(self):
        if self.name in SPEEDS:
            data = os.path.join(self.home, "data")
            os.makedirs(data)
            # As the game writes its store: a header line, then key=value lines.
            with open(os.path.join(data, "settings.kv"), "w") as f:
                f.write(f"# freecell settings\nUD_AnimationSpeed={SPEEDS[self.name]}\n")
            return [GAME, "--data-dir", data]
        if self.name == "sol":
            return ["/usr/games/sol", "--variation", "freecell"]
        return ["dbus-run-session", "--", "/usr/games/kpat", "--gametype", "freecell"]

    def start(self, env):
        self.proc = subprocess.Popen(self.command(), env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)

    def stop(self):
        if not self.proc:
            return
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                pass
        # The whole group: dbus-run-session's bus and kpat with it.
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()


def top_window(dpy, known):
    for w in dpy.screen().root.query_tree().children:
        if w.id in known:
            continue
        try:
            if w.get_attributes().map_state != X.IsViewable:
                continue
            g = w.get_geometry()
            if g.width > 100 and g.height > 100:
                return w
        except Exception:
            pass
    return None


def drain(dpy, dmg):
    """Damage events now pending; the time of the last one, or None."""
    last = None
    dpy.flush()
    while dpy.pending_events():
        e = dpy.next_event()
        if e.type == dpy.extension_event.DamageNotify:
            last = time.monotonic()
            dpy.damage_subtract(dmg, X.NONE, X.NONE)
    return last


def settle(dpy, dmg, quiet, cap, done=None):
    """Waits until no damage for `quiet` seconds and `done()` holds (at most `cap` seconds); the
    time of the last damage, or None."""
    start = time.monotonic()
    last = None
    while True:
        t = drain(dpy, dmg)
        if t is not None:
            last = t
        now = time.monotonic()
        if now - start >= cap:
            return None if done else last
        if now - (last or start) >= quiet and (done is None or done()):
            return last
        time.sleep(0.001)


def whitish(data):
    """Pixels whose three colour bytes are all >= 0xd0: the card faces."""
    table = bytes(1 if b >= 0xD0 else 0 for b in range(256))
    t = data.translate(table)
    return (int.from_bytes(t[0::4], "little") & int.from_bytes(t[1::4], "little")
            & int.from_bytes(t[2::4], "little")).bit_count()


def picture(win, box=None):
    g = win.get_geometry()
    x, y, w, h = box or (0, 0, g.width, g.height)
    return win.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data


def key(dpy, names):
    """One chord through XTEST, e.g. ["Control_L", "n"]; returns when the server has it."""
    codes = [dpy.keysym_to_keycode(XK.string_to_keysym(n)) for n in names]
    for c in codes:
        xtest.fake_input(dpy, X.KeyPress, c)
    for c in reversed(codes):
        xtest.fake_input(dpy, X.KeyRelease, c)
    dpy.sync()


def bottom_card(win):
    """A point inside the lowest card of the table's left half (as in peers.sh): the lowest run of
    near-white pixels as wide as a card, in a row that is not a bar across the window."""
    g = win.get_geometry()
    w, h, data = g.width, g.height, picture(win)
    table = bytes(1 if b >= 0xD0 else 0 for b in range(256))
    t = data.translate(table)
    lo, hi = max(20, w // 40), w // 5
    for y in range(h - 1, h // 5, -1):
        base = y * w * 4
        row = t[base:base + 4 * w]
        lit = (int.from_bytes(row[0::4], "little") & int.from_bytes(row[1::4], "little")
               & int.from_bytes(row[2::4], "little")).bit_count()
        if lit * 2 > w:
            continue
        run = start = 0
        for x in range(w):
            if t[base + 4 * x] and t[base + 4 * x + 1] and t[base + 4 * x + 2]:
                if run == 0:
                    start = x
                run += 1
                continue
            if lo <= run <= hi and 0 < start < w // 2:
                return start + run // 2, y - max(10, h // 40)
            run = 0
    return None


def patch(at):
    """A small box round a point, to see whether the card under it left."""
    return (max(0, at[0] - 8), max(0, at[1] - 8), 16, 16)


def point(dpy, win, x, y):
    pos = dpy.screen().root.translate_coords(win, x, y)
    xtest.fake_input(dpy, X.MotionNotify, x=pos.x, y=pos.y)
    dpy.sync()


def click(dpy, win, x, y):
    point(dpy, win, x, y)
    xtest.fake_input(dpy, X.ButtonPress, 1)
    xtest.fake_input(dpy, X.ButtonRelease, 1)
    dpy.sync()


def open_choice(dpy, dmg, name):
    """Brings up what chooses a new deal; the chord that chooses it."""
    if name not in SPEEDS:
        return ["Control_L", "n"]
    key(dpy, ["F2"])
    settle(dpy, dmg, 0.5, 5)
    for _ in range(2):
        key(dpy, ["Down"])
        settle(dpy, dmg, 0.3, 3)
    return ["Return"]


def run(name, env, dpy):
    """Times of the rounds (None for a failed one) and, for this game, whether a card moved."""
    prog = Program(name, env["HOME"])
    known = {w.id for w in dpy.screen().root.query_tree().children}
    prog.start(env)
    times, moved = [], None
    try:
        win = None
        t0 = time.monotonic()
        while not win and time.monotonic() - t0 < 20:
            win = top_window(dpy, known)
            time.sleep(0.01)
        if not win:
            return [None] * opt.rounds, None
        dmg = win.damage_create(damage.DamageReportNonEmpty)
        g = win.get_geometry()
        # Keys go where the pointer is when no window manager sets the focus: keep it on the window.
        point(dpy, win, g.width // 2, g.height // 8)
        win.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
        # Longer than any pause within a deal (this game waits a second before dealing at start).
        settle(dpy, dmg, 2.5, 20)
        for _ in range(opt.rounds):
            # The table before the choice, not the menu over it (its rows are near-white too).
            cards = whitish(picture(win))
            chord = open_choice(dpy, dmg, name)
            before = picture(win)
            drain(dpy, dmg)
            start = time.monotonic()
            key(dpy, chord)
            # Still, and the new deal's cards are out: an emptied table waiting to deal is not it.
            last = settle(dpy, dmg, QUIET, 15, lambda: whitish(picture(win)) >= 0.9 * cards)
            changed = picture(win) != before
            times.append(last - start if last is not None and changed else None)
            settle(dpy, dmg, 0.5, 5)
        if name in SPEEDS:
            # Column 1 holds seven cards in every deal, so its bottom card lies where it lay.
            at = bottom_card(win)
            g = win.get_geometry()
            # The free cells and foundations only: the columns' first cards differ from deal to deal.
            top = (0, 0, g.width, max(1, g.height // 10))
            if at:
                # One more deal, with a click on that card 0.1 s after the choice; the free cells
                # and foundations of a deal with no move are the same picture in every deal.
                empty = picture(win, top)
                chord = open_choice(dpy, dmg, name)
                start = time.monotonic()
                key(dpy, chord)
                time.sleep(max(0.0, start + 0.1 - time.monotonic()))
                click(dpy, win, *at)
                settle(dpy, dmg, 2.5, 15)
                # Moved: a card is in a free cell or home.
                early = picture(win, top) != empty
                # The next card to try: the same if it stayed, else the lowest one now.
                now = bottom_card(win) if early else at
                before = picture(win, top)
                if now:
                    spot = picture(win, patch(now))
                    click(dpy, win, *now)
                    settle(dpy, dmg, 0.5, 5)
                late = bool(now) and picture(win, top) != before and picture(win, patch(now)) != spot
                moved = (early, late)
            else:
                moved = (False, False)
        return times, moved
    finally:
        prog.stop()
        dpy.sync()


def yes(v):
    return "-" if v is None else ("yes" if v else "no")


def fmt(values):
    v = [x for x in values if x is not None]
    failed = len(values) - len(v)
    if not v:
        return "-"
    text = f"{min(v):.3f} / {statistics.median(v):.3f}"
    return text + (f" ({failed} failed)" if failed else "")


names = [n for n in opt.only.split() if n in TITLES]
xvfb = None
tmp = tempfile.mkdtemp(prefix="newdeal-")
status = 0
try:
    for size in opt.sizes.split():
        w, h = size.split("x")
        rfd, wfd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", f"{w}x{h}x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(wfd,),
                                start_new_session=True)
        os.close(wfd)
        with os.fdopen(rfd) as f:
            disp = int(f.readline())
        env = dict(os.environ, DISPLAY=f":{disp}", XDG_RUNTIME_DIR=os.path.join(tmp, f"run-{size}"))
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        dpy = xdisplay.Display(f":{disp}")
        dpy.damage_query_version()
        results = {}
        try:
            for name in names:
                home = os.path.join(tmp, f"home-{size}-{name}")
                os.makedirs(home)
                results[name] = run(name, dict(env, HOME=home), dpy)
                print(f"  {size} {name} done", file=sys.stderr, flush=True)
        finally:
            dpy.close()
            xvfb.terminate()
            xvfb.wait()
            xvfb = None
        print(f"\n{size}, {opt.rounds} new deals each, choice -> still table, {opt.quiet_ms:g} ms quiet (min / median, s)")
        print("| | time to a still table | a click 0.1 s after the choice moves a card | a click once still moves one |")
        print("|---|---|---|---|")
        for name in names:
            times, moved = results[name]
            early, late = moved or (None, None)
            # Only a deal that should be playable at once has to take the early click.
            if any(t is None for t in times) or late is False or (name == "off" and early is False):
                status = 1
            print(f"| {TITLES[name]} | {fmt(times)} | {yes(early)} | {yes(late)} |", flush=True)
except Stopped as e:
    print(f"newdeal: stopped {e}", file=sys.stderr)
    status = 1
finally:
    signal.alarm(0)
    if xvfb and xvfb.poll() is None:
        xvfb.terminate()
        xvfb.wait()
    shutil.rmtree(tmp, ignore_errors=True)
sys.exit(status)
PY
