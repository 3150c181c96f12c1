#!/usr/bin/env bash
# Side-by-side figures in real windows: this game, AisleRiot (sol) and KPatience (kpat) in FreeCell.
#
# Usage: bench/peers.sh [--build DIR] [--rounds N] [--long SECONDS] [--idle SECONDS]
#                       [--sizes "1366x768 1920x1080 3840x2160"] [--only "ours sol kpat anim"] [--no-install]
#
# Then bench/newdeal.sh: the time from choosing a new deal to a playable table, for this game at each
# animation speed and for both peers (PEERS_NO_NEWDEAL=1 leaves it out).
#
# Each size gets one Xvfb with a window manager (openbox), and every window is maximised as soon as
# it is mapped, as a player would; the programs run one at a time, in an order that turns from round
# to round. For each run: exec -> window mapped, exec -> cards visible (for this game a fresh start
# and a restored game), the width of a card as the maximised window shows it (the most common width
# of the columns of card faces in its picture), resident and anonymous memory and threads 3 s after
# exec, CPU % of a core and repaints per second over --idle seconds of an untouched table (default
# 30; for this game's restored game too, whose clock waits for the next touch; and again for this
# game after a tap on the felt has started its clock), during a 5 s card drag driven by xdotool, and
# during play: a card dragged from the bottom of one column onto the next every 3 s, for --long
# seconds (default 120), whether the move is allowed or the card goes back; then memory again and
# the peak resident memory of the whole run. Figures are min / median over the rounds. With
# PEERS_SHOTS=DIR each program's settled window is kept there as a picture (PPM).
#
# The peers are installed from Debian and run as black boxes: started straight in FreeCell from the
# command line (sol --variation freecell, kpat --gametype freecell), each with a fresh HOME so no
# earlier settings or saved game count. KPatience needs a session bus; it runs under
# dbus-run-session and its own process is measured. Repaints are counted with the X DAMAGE
# extension on the program's top-level window; "cards visible" is the first moment the window
# shows at least 90 % of the near-white (card) pixels it shows once settled.
#
# "anim" (in --only by default): this game's animations in a maximised window, a table of their
# own. The deal of a new game chosen from the game menu (F2, Down, Down, Enter); auto-complete of an
# ordered game from a saved game, automatic moves off (a tap on a bottom card brings the offer, Down
# and Enter take it), 9 s of it; the first 6 s of the celebration, won by a tap on the last card from a saved game. For
# each: repaints per second of the span, and of its moving time (gaps between repaints of 0.1 s
# and more are rests the animation holds, as the celebration's rain between two passes), repaints
# a frame or more late, and CPU.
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
  for pkg in aisleriot kpat xvfb xdotool x11-utils python3-xlib dbus openbox wmctrl; do
    dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
  done
  if [ ${#need[@]} -gt 0 ]; then
    echo "peers: installing ${need[*]}" >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
  fi
fi

game="$PWD/$build/desktop/freecell"
[ -x "$game" ] || { echo "peers: no $game (build it first, or pass --build DIR)" >&2; exit 2; }
export FREECELL_BIN="$game"
status=0
/usr/bin/python3 - "${args[@]+"${args[@]}"}" <<'PY' || status=$?
import argparse, os, shutil, signal, statistics, subprocess, sys, tempfile, time

from Xlib import X, display as xdisplay
from Xlib.ext import damage

ap = argparse.ArgumentParser()
ap.add_argument("--rounds", type=int, default=3)
ap.add_argument("--long", type=float, default=120)
ap.add_argument("--idle", type=float, default=30)
ap.add_argument("--sizes", default="1366x768 1920x1080 3840x2160")
ap.add_argument("--only", default="ours sol kpat anim")
opt = ap.parse_args()

GAME = os.environ["FREECELL_BIN"]
DRAG_SECONDS = 5.0


def children(pid):
    out = []
    for d in os.listdir("/proc"):
        if not d.isdigit():
            continue
        try:
            with open(f"/proc/{d}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if int(fields[1]) == pid:
                out.append(int(d))
        except OSError:
            pass
    return out


TICK = os.sysconf("SC_CLK_TCK")


def ticks(stat_path):
    with open(stat_path) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def cpu_sample(pid):
    """(live thread ids, their nanoseconds on a CPU from schedstat, the process's ticks)."""
    tids, ns = set(), 0
    for t in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{t}/schedstat") as f:
                ns += int(f.read().split()[0])
            tids.add(t)
        except OSError:
            pass
    return tids, ns, ticks(f"/proc/{pid}/stat")


def cpu_between(a, b):
    """Seconds on a CPU between two samples: from schedstat, which tells 0.01 % from 0.1 % over an
    idle half-minute where the 10 ms ticks of /proc/PID/stat cannot; from the ticks when a thread
    ended meanwhile, since its schedstat went with it."""
    if a[0] <= b[0]:
        return (b[1] - a[1]) / 1e9
    return (b[2] - a[2]) / TICK


def peak(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def memory(pid):
    rss = anon = 0
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Rss:"):
                rss = int(line.split()[1])
            elif line.startswith("Anonymous:"):
                anon = int(line.split()[1])
    return rss / 1024, anon / 1024


def whitish(img_data):
    # Pixels whose three colour bytes are all >= 0xd0 (card faces), counted at C speed.
    table = bytes(1 if b >= 0xD0 else 0 for b in range(256))
    t = img_data.translate(table)
    a = int.from_bytes(t[0::4], "little") & int.from_bytes(t[1::4], "little") & int.from_bytes(t[2::4], "little")
    return a.bit_count()


class Program:
    def __init__(self, name, home):
        self.name, self.home = name, home
        self.proc = None

    def command(self):
        raise NotImplementedError

    def measured_pid(self):
        return self.proc.pid

    def start(self, env):
        self.proc = subprocess.Popen(self.command(), env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()


class Ours(Program):
    def __init__(self, name, home, data):
        super().__init__(name, home)
        self.data = data

    def command(self):
        return [GAME, "--data-dir", self.data]


class Sol(Program):
    def command(self):
        return ["/usr/games/sol", "--variation", "freecell"]


class Kpat(Program):
    def command(self):
        return ["dbus-run-session", "--", "/usr/games/kpat", "--gametype", "freecell"]

    def measured_pid(self):
        # dbus-run-session's child that is kpat.
        for _ in range(400):
            for c in children(self.proc.pid):
                try:
                    if open(f"/proc/{c}/comm").read().strip() == "kpat":
                        return c
                except OSError:
                    pass
            time.sleep(0.005)
        return self.proc.pid


def clients(dpy):
    root = dpy.screen().root
    prop = root.get_full_property(dpy.intern_atom("_NET_CLIENT_LIST"), X.AnyPropertyType)
    return list(prop.value) if prop else []


def top_window(dpy, known):
    # A client window the window manager lists (its frame is not the program's window).
    for wid in clients(dpy):
        if wid in known:
            continue
        w = dpy.create_resource_object("window", wid)
        try:
            if w.get_attributes().map_state != X.IsViewable:
                continue
            g = w.get_geometry()
            if g.width > 100 and g.height > 100:
                return w, g
        except Exception:
            pass
    return None, None


def maximise(win, env, screen_w, screen_h):
    subprocess.run(["wmctrl", "-i", "-r", str(win.id), "-b", "add,maximized_vert,maximized_horz"], env=env,
                   check=False)
    end = time.monotonic() + 3
    while time.monotonic() < end:
        g = win.get_geometry()
        if g.width > screen_w * 0.9 and g.height > screen_h * 0.8:
            break
        time.sleep(0.01)
    time.sleep(0.3)


def card_columns(shot):
    """The columns of card faces in a picture of the window: (x0, x1) spans of x where near-white
    pixels run down at least a card's height in the table's upper part."""
    w, h, data = shot
    table = bytes(1 if b >= 0xD0 else 0 for b in range(256))
    t = data.translate(table)
    counts = [0] * w
    for y in range(0, h, 4):
        base = y * w * 4
        row = t[base:base + 4 * w]
        lit = (int.from_bytes(row[0::4], "little") & int.from_bytes(row[1::4], "little")
               & int.from_bytes(row[2::4], "little"))
        if lit.bit_count() * 10 > w * 9:
            continue  # a bar across the window, not cards
        while lit:
            low = lit & -lit
            counts[(low.bit_length() - 1) // 8] += 1
            lit ^= low
    if not counts or max(counts) == 0:
        return []
    # Columns of cards run far down the window; buttons and texts make short runs only.
    top = max(counts)
    spans, start = [], None
    for x in range(w + 1):
        on = x < w and counts[x] >= top * 0.25
        if on and start is None:
            start = x
        elif not on and start is not None:
            if x - start >= max(10, w // 100) and max(counts[start:x]) >= top * 0.6:
                spans.append((start, x))
            start = None
    return spans


def card_width(shot):
    """The width most columns of card faces share (a picture card or a column of pips splits its
    column into narrower runs, each of its own width)."""
    widths = [b - a for a, b in card_columns(shot)]
    if not widths:
        return float("nan")
    best = max(widths, key=lambda x: (sum(1 for y in widths if abs(y - x) <= 2), x))
    return statistics.median([y for y in widths if abs(y - best) <= 2])


def column_bottoms(shot):
    """(x, y) inside the lowest card face of each column of cards, left to right: the end of the
    lowest long run of near-white pixels down the card's left margin (the status texts below the
    columns make only short ones; bars across the window count as no card)."""
    w, h, data = shot
    width = card_width(shot)
    if width != width:
        return []
    table = bytes(1 if b >= 0xD0 else 0 for b in range(256))
    t = data.translate(table)
    bars = set()
    for y in range(h):
        row = t[y * w * 4:(y + 1) * w * 4]
        lit = (int.from_bytes(row[0::4], "little") & int.from_bytes(row[1::4], "little")
               & int.from_bytes(row[2::4], "little"))
        if lit.bit_count() * 10 > w * 9:
            bars.add(y)
    out = []
    for a, b in card_columns(shot):
        if abs((b - a) - width) > 2:
            continue
        x = a + max(2, (b - a) // 10)
        need = max(8, (b - a) // 2)
        run, end = 0, None
        for y in range(h // 10, h):
            i = (y * w + x) * 4
            if y not in bars and data[i] >= 0xD0 and data[i + 1] >= 0xD0 and data[i + 2] >= 0xD0:
                run += 1
                if run >= need:
                    end = y
            else:
                run = 0
        if end is not None:
            out.append(((a + b) // 2, end - max(8, (b - a) // 4)))
    return out


def window_shot(win):
    g = win.get_geometry()
    img = win.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF)
    return g.width, g.height, img.data


def count_damage(dpy, dmg, seconds, work=None, times=None):
    """Damage events on the window within `seconds`, while `work` (a Popen) runs; with `times`, the
    moment of each is appended to it."""
    n = 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while dpy.pending_events():
            e = dpy.next_event()
            if e.type == dpy.extension_event.DamageNotify:
                n += 1
                if times is not None:
                    times.append(time.monotonic())
                dpy.damage_subtract(dmg, X.NONE, X.NONE)
        dpy.flush()
        time.sleep(0.002)
    return n


def bottom_card(shot):
    """A point inside the lowest card of the table's left half, from a settled picture of the window:
    the lowest run of near-white pixels as wide as a card (not a bar across the window)."""
    w, h, data = shot
    table = bytes(1 if b >= 0xD0 else 0 for b in range(256))
    t = data.translate(table)
    lo, hi = max(20, w // 40), w // 5
    for y in range(h - 1, h // 5, -1):
        base = y * w * 4
        row = t[base:base + 4 * w]
        lit = (int.from_bytes(row[0::4], "little") & int.from_bytes(row[1::4], "little")
               & int.from_bytes(row[2::4], "little")).bit_count()
        if lit * 2 > w:
            continue  # a status bar or a menu, not the table
        run = start = 0
        for x in range(w):
            if t[base + 4 * x] and t[base + 4 * x + 1] and t[base + 4 * x + 2]:
                if run == 0:
                    start = x
                run += 1
                continue
            if lo <= run <= hi and start > 0 and start < w // 2:
                return start + run // 2, y - max(10, h // 40)
            run = 0
    return None, None


def drag_script(x, y):
    # 60 moves a second round a circle with the button held, back to the start before letting go.
    # The circle lies right of the start (a card in the table's left half), so the card stays in the
    # window: a card carried out of a narrow window changes nothing on screen, and draws nothing.
    cmds = ["mousemove", str(x), str(y), "mousedown", "1"]
    steps = int(DRAG_SECONDS * 60)
    import math
    for i in range(1, steps + 1):
        t = i / steps
        dx = int(70 * (1 - math.cos(2 * math.pi * t)))
        dy = int(-70 * math.sin(2 * math.pi * t))
        cmds += ["mousemove", "--", str(x + dx), str(y + dy), "sleep", "0.0166"]
    cmds += ["mousemove", str(x), str(y), "mouseup", "1"]
    return ["xdotool"] + cmds


# Where the bottom card of the first column lies, as a fraction of the window.
DRAG_AT = {"ours": (0.064, 0.44), "ours-restored": (0.064, 0.44), "sol": (0.0625, 0.72), "kpat": (0.107, 0.757)}


def play_script(x0, y0, x1, y1):
    # A card picked up and carried onto the next column in a third of a second, as a player drags.
    cmds = ["mousemove", str(x0), str(y0), "mousedown", "1"]
    for i in range(1, 21):
        t = i / 20
        cmds += ["mousemove", str(int(x0 + (x1 - x0) * t)), str(int(y0 + (y1 - y0) * t)), "sleep", "0.0166"]
    cmds += ["mouseup", "1"]
    return ["xdotool"] + cmds


def run_one(prog, env, dpy, full, idle=False):
    """full: every figure; idle: the idle figures too (for a restored game, whose clock waits)."""
    res = {}
    known = set(clients(dpy))
    t0 = time.monotonic()
    prog.start(env)
    pid = prog.measured_pid()
    win = geo = None
    while time.monotonic() - t0 < 20:
        win, geo = top_window(dpy, known)
        if win:
            break
        time.sleep(0.002)
    if not win:
        prog.stop()
        return None
    res["mapped"] = time.monotonic() - t0
    scr = dpy.screen()
    maximise(win, env, scr.width_in_pixels, scr.height_in_pixels)
    samples = []
    last = None
    while time.monotonic() - t0 < 3.0:
        try:
            g = win.get_geometry()
            img = win.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF)
            samples.append((time.monotonic() - t0, whitish(img.data)))
            last = (g.width, g.height, img.data)
        except Exception:
            pass
        time.sleep(0.004)
    final = samples[-1][1] if samples else 0
    # Settled: from the first sample after the last one more than 10 % away from the final count (a
    # splash screen or a deal in progress does not count as the cards being there).
    off = [i for i, (t, c) in enumerate(samples) if abs(c - final) > 0.1 * final]
    first = off[-1] + 1 if off else 0
    res["cards"] = samples[first][0] if final and first < len(samples) else float("nan")
    if last:
        res["card_w"] = card_width(last)
        if os.environ.get("PEERS_SHOTS"):
            # The picture the width was read from, as a PPM.
            lw, lh, ldata = last
            rgb = bytearray(lw * lh * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = ldata[2::4], ldata[1::4], ldata[0::4]
            name = os.path.join(os.environ["PEERS_SHOTS"], f"{prog.name}-{lw}x{lh}.ppm")
            with open(name, "wb") as f:
                f.write(b"P6 %d %d 255\n" % (lw, lh) + bytes(rgb))
    res["rss3"], res["anon3"] = memory(pid)
    res["threads"] = len(os.listdir(f"/proc/{pid}/task"))
    if full or idle:
        dmg = win.damage_create(damage.DamageReportNonEmpty)
        dpy.damage_subtract(dmg, X.NONE, X.NONE)
        dpy.sync()
        c0, w0 = cpu_sample(pid), time.monotonic()
        n = count_damage(dpy, dmg, opt.idle)
        c1, w1 = cpu_sample(pid), time.monotonic()
        res["idle_cpu"] = 100 * cpu_between(c0, c1) / (w1 - w0)
        res["idle_fps"] = n / (w1 - w0)
        # Read again on the settled table: a deal can still be under way 3 s after exec.
        res["card_w"] = card_width(window_shot(win))
    if full and prog.name == "ours":
        # Our clock starts with the first touch: a tap on the empty felt below the columns, then the
        # same idle look with the clock running.
        g = win.get_geometry()
        pos = win.translate_coords(dpy.screen().root, 0, 0)
        subprocess.run(["xdotool", "mousemove", str(-pos.x + g.width // 2), str(-pos.y + int(g.height * 0.7)),
                        "click", "1"], env=env, check=False)
        time.sleep(1.0)
        count_damage(dpy, dmg, 0.1)
        c0, w0 = cpu_sample(pid), time.monotonic()
        n = count_damage(dpy, dmg, opt.idle)
        c1, w1 = cpu_sample(pid), time.monotonic()
        res["clock_cpu"] = 100 * cpu_between(c0, c1) / (w1 - w0)
        res["clock_fps"] = n / (w1 - w0)
    if full:
        g = win.get_geometry()
        pos = win.translate_coords(dpy.screen().root, 0, 0)
        cx, cy = bottom_card(last) if last else (None, None)
        if cx is None:
            fx, fy = DRAG_AT[prog.name]
            cx, cy = int(g.width * fx), int(g.height * fy)
        x, y = -pos.x + cx, -pos.y + cy
        c0, w0 = cpu_sample(pid), time.monotonic()
        drag = subprocess.Popen(drag_script(x, y), env=env)
        n = count_damage(dpy, dmg, DRAG_SECONDS)
        c1, w1 = cpu_sample(pid), time.monotonic()
        drag.wait()
        res["drag_cpu"] = 100 * cpu_between(c0, c1) / (w1 - w0)
        res["drag_fps"] = n / (w1 - w0)
        time.sleep(1.0)
        count_damage(dpy, dmg, 0.1)
        pos = win.translate_coords(dpy.screen().root, 0, 0)
        c0, w0 = cpu_sample(pid), time.monotonic()
        n, k = 0, 0
        while time.monotonic() - w0 < opt.long:
            bottoms = column_bottoms(window_shot(win))
            if len(bottoms) >= 2:
                i = k % (len(bottoms) - 1)
                (ax, ay), (bx, by) = bottoms[i], bottoms[i + 1]
                subprocess.run(play_script(-pos.x + ax, -pos.y + ay, -pos.x + bx, -pos.y + by), env=env,
                               check=False)
            k += 1
            n += count_damage(dpy, dmg, max(0.0, 3.0 - (time.monotonic() - w0) % 3.0))
        c1, w1 = cpu_sample(pid), time.monotonic()
        res["play_cpu"] = 100 * cpu_between(c0, c1) / (w1 - w0)
        res["play_fps"] = n / (w1 - w0)
        res["rss_long"], res["anon_long"] = memory(pid)
        res["peak"] = peak(pid)
    prog.stop()
    dpy.sync()
    return res


# ---- this game's animations: the deal, auto-complete and the win celebration ----
# A still stretch of at least this long is a rest the animation holds (nothing on screen changes:
# the celebration's rain between two passes), not repaints the program missed.
ANIM_REST = 0.1
FRAME = 1 / 60


def trace(dpy, dmg, pid, seconds):
    """The moments of the window's repaints within `seconds`, and CPU samples every 50 ms."""
    times, cpu = [], []
    end = time.monotonic() + seconds
    while True:
        now = time.monotonic()
        cpu.append((now, cpu_sample(pid)))
        if now >= end:
            return times, cpu
        count_damage(dpy, dmg, min(0.05, end - now), times=times)


def stretch(times, cpu, a, b):
    """Figures of the repaints between the moments a and b: repaints per second of the whole span
    and of its moving time (the gaps shorter than a rest), the repaints that came a frame or more
    late (a gap of 1.5 frames up to a rest), and the CPU as a share of a core."""
    ts = [t for t in times if a <= t <= b]
    if len(ts) < 2:
        return {}
    gaps = [y - x for x, y in zip(ts, ts[1:])]
    moving = [g for g in gaps if g < ANIM_REST]
    before = max((c for c in cpu if c[0] <= ts[0]), key=lambda c: c[0], default=cpu[0])
    after = min((c for c in cpu if c[0] >= ts[-1]), key=lambda c: c[0], default=cpu[-1])
    span = ts[-1] - ts[0]
    return {"seconds": span, "fps": len(gaps) / span if span > 0 else float("nan"),
            "moving_fps": len(moving) / sum(moving) if moving else float("nan"),
            "late": sum(1 for g in moving if g >= 1.5 * FRAME),
            "cpu": 100 * cpu_between(before[1], after[1]) / max(after[0] - before[0], 1e-9)}


def runs(times, rest):
    """The repaints split where the window stayed still for `rest` seconds or more."""
    out = []
    for t in times:
        if out and t - out[-1][-1] < rest:
            out[-1].append(t)
        else:
            out.append([t])
    return out


def write_save(data, foundations, columns):
    """A saved game in progress in `data`: the foundations and the first columns as given (cards as
    (suit letter, rank 1-13)), the free cells and other columns empty; the file as the game writes it."""
    import base64, struct

    def code(suit, face):
        return "cdhs".index(suit) * 16 + face - 1

    def ints(v):
        return struct.pack("<i", len(v)) + b"".join(struct.pack("<i", x) for x in v)

    def text(t):
        return struct.pack("<H", len(t)) + t.encode()

    columns = columns + [[] for _ in range(8 - len(columns))]
    out = b"".join(ints([code(s, f) for s, f in pile]) for pile in foundations)
    out += struct.pack("<iiii", -1, -1, -1, -1)
    out += b"".join(ints([code(s, f) for s, f in pile]) for pile in columns)
    out += struct.pack("<i", 1) + text("0") + struct.pack("<i", 0) + text("0") + struct.pack("<i", 0)
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "save.adv"), "w") as f:
        f.write(base64.b64encode(out).decode())


def ordered_columns():
    """Four columns, each king down to ace in alternating colours: the game is ordered."""
    pairs = [("s", "h"), ("h", "s"), ("c", "d"), ("d", "c")]
    return [[(pairs[c][(13 - f) % 2], f) for f in range(13, 0, -1)] for c in range(4)]


def open_ours(env, dpy, data):
    """This game started on `data` and maximised, once its window is still: (program, window,
    the window's origin on the screen, a damage object on it), or None."""
    known = set(clients(dpy))
    prog = Ours("anim", env["HOME"], data)
    prog.start(env)
    t0 = time.monotonic()
    win = None
    while time.monotonic() - t0 < 20 and not win:
        win, _ = top_window(dpy, known)
        time.sleep(0.002)
    if not win:
        prog.stop()
        return None
    scr = dpy.screen()
    maximise(win, env, scr.width_in_pixels, scr.height_in_pixels)
    dmg = win.damage_create(damage.DamageReportNonEmpty)
    dpy.damage_subtract(dmg, X.NONE, X.NONE)
    dpy.sync()
    # Still: half a second without a repaint (the first deal is over).
    t0 = time.monotonic()
    while time.monotonic() - t0 < 15 and count_damage(dpy, dmg, 0.5):
        pass
    pos = win.translate_coords(dpy.screen().root, 0, 0)
    return prog, win, (-pos.x, -pos.y), dmg


def xdo(env, *cmds):
    subprocess.run(["xdotool", *cmds], env=env, check=False)


def run_animations(env, dpy, home):
    """This game's deal, auto-complete and win celebration in a maximised window: the figures of
    `stretch` for each."""
    res = {}
    # The deal: a new game from the game menu (F2, Down Down frames "Random Game", Enter); the
    # table empties and waits before it deals, so the deal is the last run of repaints.
    opened = open_ours(env, dpy, os.path.join(home, "deal"))
    if opened:
        prog, win, _, dmg = opened
        xdo(env, "key", "F2", "sleep", "0.6", "key", "Down", "sleep", "0.3", "key", "Down", "sleep", "0.3")
        count_damage(dpy, dmg, 0.1)
        xdo(env, "key", "Return")
        times, cpu = trace(dpy, dmg, prog.measured_pid(), 5.0)
        parts = runs(times, 0.5)
        if parts:
            res["deal"] = stretch(times, cpu, parts[-1][0], parts[-1][-1])
        prog.stop()
    # Auto-complete: an ordered game; a tap on a bottom card sends it home and brings the offer
    # (Down frames "Finish Automatically", Enter takes it); the cards go home for about 10 s. With
    # automatic moves on (the desktop's default) that tap would send every card home by itself, so
    # they are off here, as the game's settings store writes it.
    data = os.path.join(home, "auto")
    write_save(data, [[], [], [], []], ordered_columns())
    with open(os.path.join(data, "settings.kv"), "w") as f:
        f.write("# freecell settings\nUD_AutoMoves=false\n")
    opened = open_ours(env, dpy, data)
    if opened:
        prog, win, (ox, oy), dmg = opened
        cx, cy = bottom_card(window_shot(win))
        if cx is not None:
            xdo(env, "mousemove", str(ox + cx), str(oy + cy), "click", "1", "sleep", "0.8", "key", "Down",
                "sleep", "0.3")
            count_damage(dpy, dmg, 0.1)
            xdo(env, "key", "Return")
            times, cpu = trace(dpy, dmg, prog.measured_pid(), 9.5)
            t0 = times[0] if times else 0
            res["auto"] = stretch(times, cpu, t0 + 0.5, t0 + 9.5)
        prog.stop()
    # The celebration: every card home but the king of spades; a tap on it sends it home and wins.
    # Its first 6 s, up to the pulsing tap-to-continue text.
    data = os.path.join(home, "won")
    homes = [[(s, f) for f in range(1, 14)] for s in "cdh"] + [[("s", f) for f in range(1, 13)]]
    write_save(data, homes, [[("s", 13)]])
    opened = open_ours(env, dpy, data)
    if opened:
        prog, win, (ox, oy), dmg = opened
        cx, cy = bottom_card(window_shot(win))
        if cx is not None:
            xdo(env, "mousemove", str(ox + cx), str(oy + cy), "click", "1")
            times, cpu = trace(dpy, dmg, prog.measured_pid(), 7.0)
            t0 = times[0] if times else 0
            res["won"] = stretch(times, cpu, t0 + 0.5, t0 + 6.5)
        prog.stop()
    dpy.sync()
    return res


ANIM_COLUMNS = [("deal", "the deal"), ("auto", "auto-complete"), ("won", "the celebration")]
ANIM_ROWS = [
    ("seconds measured", "seconds", 2),
    ("repaints/s", "fps", 1),
    (f"repaints/s while moving (rests of {ANIM_REST:g} s and more left out)", "moving_fps", 1),
    ("repaints a frame or more late", "late", 0),
    ("CPU (% of a core)", "cpu", 1),
]


def print_animations(size, rounds):
    print(f"\n{size}, this game's animations, maximised, {len(rounds)} rounds (min / median)")
    print("| | " + " | ".join(t for _, t in ANIM_COLUMNS) + " |")
    print("|---|" + "---|" * len(ANIM_COLUMNS))
    for label, key, digits in ANIM_ROWS:
        cells = [fmt([r[c][key] for r in rounds if r and c in r and key in r[c]], digits) for c, _ in ANIM_COLUMNS]
        print(f"| {label} | " + " | ".join(cells) + " |")


def fmt(values, digits=2, unit=""):
    v = [x for x in values if x == x]
    if not v:
        return "-"
    return f"{min(v):.{digits}f} / {statistics.median(v):.{digits}f}{unit}"


ROWS = [
    ("card width, maximised (px)", "card_w", 0),
    ("exec -> window mapped (s)", "mapped", 3),
    ("exec -> cards visible (s)", "cards", 3),
    ("resident 3 s after exec (MB)", "rss3", 1),
    ("anonymous 3 s after exec (MB)", "anon3", 1),
    ("threads 3 s after exec", "threads", 0),
    (f"resident after {opt.long:g} s (MB)", "rss_long", 1),
    (f"anonymous after {opt.long:g} s (MB)", "anon_long", 1),
    (f"CPU, idle {opt.idle:g} s (% of a core)", "idle_cpu", 2),
    ("repaints/s, idle", "idle_fps", 2),
    (f"CPU, idle {opt.idle:g} s, clock running (% of a core)", "clock_cpu", 2),
    ("repaints/s, idle, clock running", "clock_fps", 2),
    ("CPU, 5 s drag (% of a core)", "drag_cpu", 1),
    ("repaints/s, drag", "drag_fps", 1),
    (f"CPU, {opt.long:g} s of play (% of a core)", "play_cpu", 2),
    ("repaints/s, play", "play_fps", 1),
    ("peak resident, whole run (MB)", "peak", 1),
]

names = opt.only.split()
animations = []  # (size, rounds) of this game's animations, printed after the other tables
for size in opt.sizes.split():
    w, h = size.split("x")
    # Xvfb names a free display itself, so runs side by side do not share one.
    rfd, wfd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", f"{w}x{h}x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(wfd,))
    os.close(wfd)
    with os.fdopen(rfd) as f:
        disp = int(f.readline())
    time.sleep(0.5)
    tmp = tempfile.mkdtemp(prefix="peers-")
    env = dict(os.environ, DISPLAY=f":{disp}", XDG_RUNTIME_DIR=os.path.join(tmp, "run"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=dict(env, HOME=tmp), stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    dpy = xdisplay.Display(f":{disp}")
    dpy.damage_query_version()
    results = {}
    try:
        for r in range(opt.rounds):
            order = names[r % len(names):] + names[:r % len(names)]
            for name in order:
                home = os.path.join(tmp, f"home-{name}-{r}")
                os.makedirs(home)
                e = dict(env, HOME=home)
                if name == "anim":
                    results.setdefault("anim", []).append(run_animations(e, dpy, home))
                elif name == "ours":
                    data = os.path.join(home, "data")
                    fresh = run_one(Ours("ours", home, data), e, dpy, True)
                    restored = run_one(Ours("ours-restored", home, data), e, dpy, False, idle=True)
                    results.setdefault("ours", []).append(fresh)
                    results.setdefault("ours-restored", []).append(restored)
                else:
                    cls = Sol if name == "sol" else Kpat
                    results.setdefault(name, []).append(run_one(cls(name, home), e, dpy, True))
                print(f"  {size} round {r + 1} {name} done", file=sys.stderr, flush=True)
    finally:
        dpy.close()
        wm.terminate()
        wm.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(tmp, ignore_errors=True)

    cols = [c for c in ["ours", "ours-restored", "sol", "kpat"] if c in results]
    if "anim" in results:
        animations.append((size, results["anim"]))
    if not cols:
        continue
    titles = {"ours": "this game", "ours-restored": "this game, restored", "sol": "AisleRiot", "kpat": "KPatience"}
    print(f"\n{size}, {opt.rounds} rounds (min / median)")
    print("| | " + " | ".join(titles[c] for c in cols) + " |")
    print("|---|" + "---|" * len(cols))
    for label, key, digits in ROWS:
        cells = []
        for c in cols:
            vals = [r[key] for r in results[c] if r and key in r]
            cells.append(fmt(vals, digits))
        print(f"| {label} | " + " | ".join(cells) + " |")
for size, rounds in animations:
    print_animations(size, rounds)
PY

# The time from choosing a new deal to a playable table, at each animation speed and for both peers.
[ "${PEERS_NO_NEWDEAL:-0}" = 1 ] || bench/newdeal.sh --build "$build" --no-install || status=$?
exit "$status"
