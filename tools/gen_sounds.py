#!/usr/bin/python3
# Synthesises every sound effect of the game (44.1 kHz, 16-bit mono WAV; MP3 through lame).
import argparse
import io
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artlib import atomic_write_bytes  # noqa: E402

RATE = 44100
TAU = 2 * math.pi


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(dst, src, at=0.0, gain=1.0):
    start = int(at * RATE)
    need = start + len(src)
    if need > len(dst):
        dst.extend([0.0] * (need - len(dst)))
    for i, v in enumerate(src):
        dst[start + i] += v * gain
    return dst


def noise(n, rng):
    return [rng.random() * 2 - 1 for _ in range(n)]


def bandpass(x, f0, q, f1=None):
    """Biquad band-pass (0 dB peak); the centre glides from f0 to f1 over the signal."""
    f1 = f0 if f1 is None else f1
    out = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    n = len(x)
    block = 32
    for start in range(0, n, block):
        t = start / max(1, n - 1)
        f = f0 * (f1 / f0) ** t
        w = TAU * f / RATE
        alpha = math.sin(w) / (2 * q)
        a0 = 1 + alpha
        b0, b2 = alpha / a0, -alpha / a0
        a1, a2 = -2 * math.cos(w) / a0, (1 - alpha) / a0
        for i in range(start, min(n, start + block)):
            y = b0 * x[i] + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1 = x1, x[i]
            y2, y1 = y1, y
            out[i] = y
    return out


def lowpass(x, cutoff):
    a = 1 - math.exp(-TAU * cutoff / RATE)
    y, out = 0.0, []
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def envelope(n, attack, decay, hold=0.0):
    """Linear attack, optional hold, then exponential decay (decay = time to fall to 1/e)."""
    a, h = int(attack * RATE), int(hold * RATE)
    out = []
    for i in range(n):
        if i < a:
            out.append(i / max(1, a))
        elif i < a + h:
            out.append(1.0)
        else:
            out.append(math.exp(-(i - a - h) / (decay * RATE)))
    return out


def apply(x, env):
    return [a * b for a, b in zip(x, env)]


def tone(freq, seconds, partials, attack=0.003, vibrato=0.0, vib_rate=5.5, glide_to=None):
    """Additive tone: partials is a list of (ratio, amplitude, decay seconds)."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for ratio, amp, dec in partials:
        phase = 0.0
        for i in range(n):
            t = i / RATE
            f = freq if glide_to is None else freq * (glide_to / freq) ** (i / n)
            if vibrato:
                f *= 1 + vibrato * math.sin(TAU * vib_rate * t) * min(1.0, t / 0.25)
            phase += TAU * f * ratio / RATE
            out[i] += amp * math.sin(phase) * math.exp(-t / dec)
    a = int(attack * RATE)
    for i in range(min(a, n)):
        out[i] *= i / a
    # End every tone with a short fade, so no partial stops with a click.
    return fade_tail(out, 0.006)


def fade_tail(x, seconds=0.02):
    n = min(len(x), int(seconds * RATE))
    for i in range(n):
        x[len(x) - n + i] *= 1 - (i + 1) / n
    return x


def trim_silence(x, threshold=1e-4):
    end = len(x)
    while end > 1 and abs(x[end - 1]) < threshold:
        end -= 1
    return x[: end + int(0.005 * RATE)]


def normalise(x, peak_db=-1.0):
    peak = max(1e-9, max(abs(v) for v in x))
    g = 10 ** (peak_db / 20) / peak
    return [v * g for v in x]


def soften(x, cutoff):
    """Two one-pole low-pass passes: takes the hiss off noise-based sounds."""
    return lowpass(lowpass(x, cutoff), cutoff)


def finish(x, peak_db=-1.0, tail=0.02):
    x = [v - 0.0 for v in x]
    # Remove any DC left by the filters, then trim, fade and normalise.
    x = highpass(x, 20)
    x = trim_silence(x)
    x = fade_tail(x, tail)
    return normalise(x, peak_db)


def wav_bytes(x):
    frames = bytearray()
    for v in x:
        s = int(round(max(-1.0, min(1.0, v)) * 32767))
        frames += s.to_bytes(2, "little", signed=True)
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))
    return buf.getvalue()


def mp3_bytes(x):
    lame = shutil.which("lame")
    if not lame:
        raise SystemExit("lame is needed for the MP3 files (Debian package lame)")
    with tempfile.TemporaryDirectory() as d:
        src, dst = os.path.join(d, "in.wav"), os.path.join(d, "out.mp3")
        with open(src, "wb") as f:
            f.write(wav_bytes(x))
        # Fixed settings: constant 96 kbit/s mono, no tags, so the same samples give the same file.
        subprocess.run(
            [lame, "--quiet", "--noreplaygain", "-m", "m", "-b", "96", "--cbr", "-q", "2", src, dst], check=True
        )
        with open(dst, "rb") as f:
            return f.read()


# ---------------------------------------------------------------- the sounds


def snap(rng, loud=1.0, bright=2600.0, length=0.09):
    """A card landing on cloth: a short band-passed crack over a soft low thump."""
    n = int(length * RATE)
    crack = apply(bandpass(noise(n, rng), bright, 0.9), envelope(n, 0.0008, 0.012))
    body = apply(bandpass(noise(n, rng), 700, 0.7), envelope(n, 0.001, 0.022))
    thump = tone(150, length, [(1, 1.0, 0.03)], attack=0.001)
    out = [loud * (1.8 * a + 0.9 * b + 0.25 * c) for a, b, c in zip(crack, body, thump)]
    return fade_tail(out, 0.01)


def swish(rng, seconds, f0, f1, attack, decay, q=1.2):
    n = int(seconds * RATE)
    return fade_tail(apply(bandpass(noise(n, rng), f0, q, f1), envelope(n, attack, decay)), 0.015)


def s_dropcard():
    rng = random.Random(11)
    out = silence(0.0)
    mix_into(out, snap(rng, 1.0, 2400, 0.12))
    mix_into(out, snap(rng, 0.25, 3400, 0.05), 0.012)
    return finish(soften(out, 9000))


def s_flingcard():
    rng = random.Random(12)
    out = swish(rng, 0.26, 1400, 5200, 0.07, 0.05, 1.0)
    mix_into(out, snap(rng, 0.45, 2800, 0.08), 0.17)
    return finish(soften(out, 7000))


def s_shuffle():
    rng = random.Random(13)
    out = silence(0.95)
    # The riffle: clicks that speed up and slow down as the two halves fall together.
    t = 0.04
    count = 44
    for i in range(count):
        u = i / (count - 1)
        gap = 0.028 - 0.016 * math.sin(math.pi * u)
        click = apply(bandpass(noise(int(0.012 * RATE), rng), 2400 + rng.random() * 2400, 1.4), envelope(int(0.012 * RATE), 0.0005, 0.0035))
        mix_into(out, click, t, 0.5 + 0.5 * rng.random())
        t += gap * (0.85 + 0.3 * rng.random())
    bed = swish(rng, t + 0.05, 3000, 2000, 0.1, 0.35, 0.6)
    mix_into(out, bed, 0.0, 0.18)
    # Squaring the deck up.
    mix_into(out, snap(rng, 0.9, 1800, 0.12), t + 0.03)
    mix_into(out, snap(rng, 0.6, 2200, 0.1), t + 0.11)
    return finish(soften(out, 8000))


def s_deal():
    rng = random.Random(14)
    out = silence(0.0)
    t = 0.0
    for i in range(14):
        f = 2600 + rng.random() * 1400
        mix_into(out, swish(rng, 0.09, f * 0.7, f * 1.3, 0.012, 0.025, 1.3), t, 0.6 + 0.3 * rng.random())
        mix_into(out, snap(rng, 0.22, 3000, 0.04), t + 0.05)
        t += 0.085 + 0.02 * rng.random()
    return finish(soften(out, 6000))


def s_error():
    soft = [(1, 1.0, 0.12), (3, 0.22, 0.06), (5, 0.08, 0.04)]
    out = tone(392.0, 0.16, soft, attack=0.004)
    mix_into(out, tone(311.1, 0.22, soft, attack=0.004), 0.11)
    out = lowpass(out, 2200)
    return finish(out, -1.0, 0.04)


def s_undo():
    rng = random.Random(15)
    out = swish(rng, 0.22, 5200, 1500, 0.12, 0.04, 1.0)
    mix_into(out, tone(880, 0.2, [(1, 0.35, 0.08), (2, 0.08, 0.05)], attack=0.01, glide_to=620), 0.03)
    mix_into(out, snap(rng, 0.35, 2400, 0.06), 0.15)
    return finish(soften(out, 7000))


BELL = [(1, 1.0, 0.55), (2, 0.32, 0.3), (3, 0.1, 0.16), (4.16, 0.07, 0.08), (5.43, 0.03, 0.05)]


def s_score_note(index):
    # C major from C5: each landing of a streak rings one step higher.
    steps = [0, 2, 4, 5, 7, 9, 11, 12, 14, 16]
    f = 523.25 * 2 ** (steps[index] / 12)
    out = tone(f, 0.75, BELL, attack=0.002)
    mix_into(out, tone(f * 2, 0.4, [(1, 0.12, 0.12)], attack=0.002))
    return finish(out, -1.0, 0.08)


def s_score_tick():
    # Played on every frame while the win screen counts up, so it is a very short, soft tick.
    out = tone(1750, 0.022, [(1, 1.0, 0.006), (2.7, 0.3, 0.003)], attack=0.0006)
    return finish(out, -3.0, 0.004)


def s_harp():
    out = silence(0.0)
    # A pentatonic glissando up two and a half octaves.
    notes = [0, 2, 4, 7, 9, 12, 14, 16, 19, 21, 24, 26, 28, 31]
    pluck = [(1, 1.0, 0.9), (2, 0.45, 0.5), (3, 0.22, 0.3), (4, 0.12, 0.2), (5, 0.06, 0.12)]
    for i, st in enumerate(notes):
        f = 261.63 * 2 ** (st / 12)
        mix_into(out, tone(f, 1.6, pluck, attack=0.002), i * 0.075, 0.55 + 0.03 * i)
    return finish(out, -1.0, 0.25)


def s_victory():
    out = silence(0.0)
    brass = [(1, 1.0, 1.2), (2, 0.6, 0.9), (3, 0.42, 0.7), (4, 0.26, 0.5), (5, 0.16, 0.4), (6, 0.09, 0.3)]
    arp = [523.25, 659.25, 783.99, 1046.5]
    for i, f in enumerate(arp):
        mix_into(out, tone(f, 0.3, brass, attack=0.012), i * 0.12, 0.6)
    t = len(arp) * 0.12 + 0.02
    for f in (523.25, 659.25, 783.99, 1046.5):
        mix_into(out, tone(f, 1.5, brass, attack=0.02, vibrato=0.004), t, 0.5)
    mix_into(out, tone(261.63, 1.5, brass, attack=0.03), t, 0.35)
    for i, f in enumerate((2093.0, 2637.0, 3136.0)):
        mix_into(out, tone(f, 0.6, BELL, attack=0.002), t + 0.05 + i * 0.09, 0.12)
    out = lowpass(out, 6000)
    return finish(out, -1.0, 0.3)


def s_click():
    rng = random.Random(16)
    out = tone(1250, 0.05, [(1, 1.0, 0.012), (2.4, 0.25, 0.006)], attack=0.0008)
    tick = apply(bandpass(noise(int(0.01 * RATE), rng), 4000, 1.0), envelope(int(0.01 * RATE), 0.0003, 0.0015))
    mix_into(out, tick, 0.0, 0.4)
    return finish(out, -4.0, 0.01)


def sounds():
    out = {
        "shuffle1.wav": s_shuffle,
        "deal.wav": s_deal,
        "error.wav": s_error,
        "flingcard1.wav": s_flingcard,
        "dropcard.wav": s_dropcard,
        "undo.wav": s_undo,
        "victory.mp3": s_victory,
        "harp.mp3": s_harp,
        "score.wav": s_score_tick,
        "btn.mp3": s_click,
    }
    for i in range(10):
        out["score%d.wav" % (i + 1)] = lambda i=i: s_score_note(i)
    return out


def main():
    ap = argparse.ArgumentParser(description="Writes the game's sound files.")
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--out", default=os.path.join(here, "..", "assets", "freecell"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in sorted(sounds().items()):
        samples = make()
        data = mp3_bytes(samples) if name.endswith(".mp3") else wav_bytes(samples)
        atomic_write_bytes(os.path.join(args.out, name), data)
        print("%-16s %5.2f s %7d bytes" % (name, len(samples) / RATE, len(data)))


if __name__ == "__main__":
    main()
