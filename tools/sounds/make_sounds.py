#!/usr/bin/python3
"""Synthesizes Raidline's five audio clips from nothing but numbers.

    /usr/bin/python3 tools/sounds/make_sounds.py [--wav-only] [--out DIR]

Writes into assets/Resources/Audio/ (or DIR):
    click     soft UI click            44.1 kHz mono
    shot      gunshot (thump + burst)  44.1 kHz mono
    reload    slide out, clack in      44.1 kHz mono
    walk      two footsteps, loops     44.1 kHz mono, 0.9 s, seamless
    menu_bgm  calm tense loop          22.05 kHz mono, 30 s, seamless

Every clip is rendered as 16-bit WAV, then encoded to OGG Vorbis with oggenc (Debian
vorbis-tools) when it is installed; the game's loader prefers .ogg and falls back to .wav, so
only one of the two is kept per clip. Peaks are normalised to -2 dBFS (the click to -6) and the peak and RMS measured
on the decoded file are printed. Needs python3-numpy and python3-scipy. Deterministic: a
fixed seed, so running it twice gives the same samples.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np
from scipy import signal

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PEAK_DB = -2.0  # leaves room for the Vorbis encoder's overshoot; decoded peaks stay below -1 dBFS

rng = np.random.default_rng(20240611)


# ---------------------------------------------------------------- building blocks

def t_axis(dur, sr):
    return np.arange(int(round(dur * sr))) / sr


def noise(n):
    return rng.standard_normal(n)


def lowpass(x, hz, sr, order=2):
    b, a = signal.butter(order, min(hz / (sr / 2), 0.99), "low")
    return signal.lfilter(b, a, x)


def highpass(x, hz, sr, order=2):
    b, a = signal.butter(order, hz / (sr / 2), "high")
    return signal.lfilter(b, a, x)


def bandpass(x, lo, hi, sr, order=2):
    b, a = signal.butter(order, [lo / (sr / 2), min(hi / (sr / 2), 0.99)], "band")
    return signal.lfilter(b, a, x)


def env_exp(t, tau, attack=0.001):
    a = np.clip(t / attack, 0, 1) if attack > 0 else 1.0
    return a * np.exp(-t / tau)


def place(buf, clip, at, sr, wrap=False):
    """Adds `clip` into `buf` at `at` seconds; with wrap the overflow continues at the start."""
    i = int(round(at * sr))
    n = len(clip)
    if not wrap:
        end = min(len(buf), i + n)
        buf[i:end] += clip[: end - i]
        return
    idx = (np.arange(n) + i) % len(buf)
    np.add.at(buf, idx, clip)


def normalise(x, peak_db=PEAK_DB):
    peak = np.max(np.abs(x))
    return x * (10 ** (peak_db / 20) / peak) if peak > 0 else x


def fade_edges(x, sr, fin=0.002, fout=0.01):
    x = x.copy()
    a, b = int(fin * sr), int(fout * sr)
    if a:
        x[:a] *= np.linspace(0, 1, a)
    if b:
        x[-b:] *= np.linspace(1, 0, b)
    return x


# ---------------------------------------------------------------- the clips

def make_click(sr=44100):
    t = t_axis(0.07, sr)
    body = np.sin(2 * np.pi * 1250 * t) * env_exp(t, 0.012, 0.0006)
    body += 0.45 * np.sin(2 * np.pi * 2600 * t) * env_exp(t, 0.006, 0.0004)
    tick = bandpass(noise(len(t)), 2500, 6000, sr) * env_exp(t, 0.003, 0.0002)
    thock = np.sin(2 * np.pi * 320 * t) * env_exp(t, 0.018, 0.001)
    x = 0.6 * body + 0.25 * tick / np.max(np.abs(tick)) + 0.5 * thock
    return fade_edges(x, sr, 0, 0.01) * 0.5  # a click is quieter than the rest


def make_shot(sr=44100):
    t = t_axis(0.55, sr)
    # low thump: a sine that falls from 140 Hz to 48 Hz
    f = 48 + 92 * np.exp(-t / 0.03)
    thump = np.sin(2 * np.pi * np.cumsum(f) / sr) * env_exp(t, 0.09, 0.0015)
    # crack: a broadband noise burst, darkened so it is punchy, not harsh
    n = noise(len(t))
    crack = lowpass(n, 5200, sr, 2) * env_exp(t, 0.018, 0.0005)
    body = bandpass(noise(len(t)), 300, 2200, sr) * env_exp(t, 0.06, 0.001)
    tail = lowpass(noise(len(t)), 1400, sr, 2) * env_exp(t, 0.16, 0.01) * 0.35
    crack /= np.max(np.abs(crack))
    body /= np.max(np.abs(body))
    tail /= np.max(np.abs(tail))
    x = 1.0 * thump + 0.55 * crack + 0.45 * body + 0.25 * tail
    x = np.tanh(1.6 * x) / np.tanh(1.6)  # gentle saturation glues thump and burst
    return fade_edges(x, sr, 0, 0.05)


def metal_ping(t, freqs, taus, amps):
    out = np.zeros_like(t)
    for f, tau, a in zip(freqs, taus, amps):
        out += a * np.sin(2 * np.pi * f * t + rng.uniform(0, 6.28)) * env_exp(t, tau, 0.0003)
    return out


def make_reload(sr=44100):
    total = t_axis(0.85, sr)
    buf = np.zeros_like(total)
    # 1. slide out: a short sliding rasp rising in pitch, ending in a light click
    t = t_axis(0.16, sr)
    rasp = noise(len(t))
    centre = 1400 + 2200 * (t / t[-1])
    rasp = bandpass(rasp, 900, 5000, sr) * (0.35 + 0.65 * np.abs(np.sin(2 * np.pi * 55 * t)))
    rasp *= np.sin(np.pi * t / t[-1]) ** 1.5
    rasp *= 0.5 + 0.5 * np.sin(2 * np.pi * np.cumsum(centre) / sr * 0.004)
    place(buf, 0.35 * rasp / np.max(np.abs(rasp)), 0.02, sr)
    tc = t_axis(0.12, sr)
    click1 = metal_ping(tc, [2900, 4300, 6100], [0.02, 0.012, 0.008], [0.5, 0.35, 0.2])
    click1 += 0.3 * highpass(noise(len(tc)), 2000, sr) * env_exp(tc, 0.004, 0.0002)
    place(buf, 0.55 * click1, 0.17, sr)
    # 2. clack in: a heavier latch, metal partials over a wooden knock
    tk = t_axis(0.35, sr)
    clack = metal_ping(tk, [1850, 2780, 3950, 5600], [0.05, 0.035, 0.02, 0.012], [0.6, 0.45, 0.3, 0.18])
    knock_f = 180 + 120 * np.exp(-tk / 0.01)
    clack += 0.9 * np.sin(2 * np.pi * np.cumsum(knock_f) / sr) * env_exp(tk, 0.035, 0.0008)
    clack += 0.5 * lowpass(noise(len(tk)), 6000, sr) * env_exp(tk, 0.006, 0.0002)
    place(buf, clack, 0.47, sr)
    # a quieter settle a moment after
    place(buf, 0.3 * metal_ping(tc, [2400, 3600], [0.015, 0.01], [0.5, 0.3]), 0.56, sr)
    return fade_edges(np.tanh(1.2 * buf), sr, 0.001, 0.04)


def footstep(sr, heel_pitch):
    t = t_axis(0.32, sr)
    f = heel_pitch + 40 * np.exp(-t / 0.015)
    thud = np.sin(2 * np.pi * np.cumsum(f) / sr) * env_exp(t, 0.035, 0.002)
    scuff = bandpass(noise(len(t)), 350, 3200, sr) * env_exp(t, 0.04, 0.004)
    grit = bandpass(noise(len(t)), 2500, 7000, sr) * env_exp(np.maximum(t - 0.03, 0), 0.025, 0.003)
    grit *= (t > 0.03)
    scuff /= np.max(np.abs(scuff))
    grit /= np.max(np.abs(grit))
    return 0.9 * thud + 0.35 * scuff + 0.12 * grit


def make_walk(sr=44100):
    length = 0.9
    buf = np.zeros(int(round(length * sr)))
    place(buf, footstep(sr, 70), 0.0, sr, wrap=True)
    place(buf, 0.85 * footstep(sr, 64), 0.45, sr, wrap=True)
    # the tails that wrapped past the end continue at the start, so the loop has no seam
    return buf


# ---------------------------------------------------------------- music

def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12)


def saw(phase):
    return 2 * (phase % 1.0) - 1


def make_music(sr=22050):
    bpm = 96
    beat = 60 / bpm
    bars = 12
    length = bars * 4 * beat  # 30 s
    n = int(round(length * sr))
    pad = np.zeros(n)
    bass = np.zeros(n)
    drums = np.zeros(n)
    arp = np.zeros(n)

    # A minor: Am, F, Dm, E  (roots, chord tones as MIDI numbers)
    prog = [
        (45, [57, 60, 64, 69]),  # Am
        (41, [57, 60, 65, 69]),  # F
        (38, [57, 62, 65, 69]),  # Dm
        (40, [56, 59, 64, 68]),  # E
    ]

    # pad: detuned saws, slow swell per bar, darkened
    for bar in range(bars):
        root, tones = prog[bar % 4]
        start = bar * 4 * beat
        dur = 4 * beat + 1.2  # overlaps the next bar; the overflow wraps to the start
        t = t_axis(dur, sr)
        chord = np.zeros_like(t)
        for m in tones:
            f = midi_hz(m)
            for det in (-0.11, 0.0, 0.13):
                chord += saw(f * 2 ** (det / 12) * t + rng.uniform())
        env = np.minimum(1, t / 1.1) * np.clip((dur - t) / 1.4, 0, 1)
        chord = lowpass(chord, 900 + 250 * np.sin(np.pi * bar / bars), sr, 2) * env
        place(pad, chord, start, sr, wrap=True)

    # bass pulse: eighth notes on the root, with a soft plucked filter
    for bar in range(bars):
        root, _ = prog[bar % 4]
        for e in range(8):
            start = bar * 4 * beat + e * beat / 2
            t = t_axis(beat / 2 * 0.95, sr)
            f = midi_hz(root + (12 if e in (3, 7) and bar % 2 else 0))
            tone = 0.6 * saw(f * t) + np.sin(2 * np.pi * f * t)
            accent = 1.0 if e % 2 == 0 else 0.7
            tone = lowpass(tone, 420, sr, 2) + lowpass(tone, 1100, sr, 2) * np.exp(-t / 0.04)  # pluck: bright, then dark
            tone *= env_exp(t, 0.18, 0.004) * accent
            tone = fade_edges(tone, sr, 0.002, 0.01)
            place(bass, tone, start, sr, wrap=True)

    # light percussion, entering after the first four bars
    def kick():
        t = t_axis(0.3, sr)
        f = 45 + 70 * np.exp(-t / 0.025)
        return np.sin(2 * np.pi * np.cumsum(f) / sr) * env_exp(t, 0.11, 0.002)

    def hat(tau):
        t = t_axis(0.12, sr)
        return highpass(noise(len(t)), 6000, sr) * env_exp(t, tau, 0.0005)

    def rim():
        t = t_axis(0.15, sr)
        x = np.sin(2 * np.pi * 820 * t) * env_exp(t, 0.02, 0.0005)
        return x + 0.5 * bandpass(noise(len(t)), 1500, 5000, sr) * env_exp(t, 0.01, 0.0003)

    k, hc, ho, r = kick(), hat(0.015), hat(0.05), rim()
    for bar in range(bars):
        b0 = bar * 4 * beat
        if bar >= 2:
            place(drums, 0.9 * k, b0, sr, wrap=True)
            place(drums, 0.75 * k, b0 + 2 * beat, sr, wrap=True)
            if bar % 4 == 3:
                place(drums, 0.5 * k, b0 + 3.5 * beat, sr, wrap=True)
        if bar >= 4:
            for e in range(8):
                place(drums, (0.16 if e % 2 else 0.09) * (ho if e == 7 else hc), b0 + e * beat / 2, sr, wrap=True)
            place(drums, 0.28 * r, b0 + 3 * beat, sr, wrap=True)
            if bar % 2:
                place(drums, 0.15 * r, b0 + 1.75 * beat, sr, wrap=True)

    # a quiet plucked arpeggio in the middle bars, for movement
    for bar in range(4, 10):
        _, tones = prog[bar % 4]
        pattern = [0, 2, 1, 3, 2, 1, 3, 2]
        for e, idx in enumerate(pattern):
            start = bar * 4 * beat + e * beat / 2
            t = t_axis(0.6, sr)
            f = midi_hz(tones[idx] + 12)
            tone = (np.sin(2 * np.pi * f * t) + 0.3 * np.sin(4 * np.pi * f * t)) * env_exp(t, 0.16, 0.003)
            place(arp, tone * (0.9 if e % 2 == 0 else 0.6), start, sr, wrap=True)
    # a simple echo on the arpeggio (3/8 of a bar later, wrapped)
    d = int(round(1.5 * beat * sr))
    arp = arp + 0.35 * np.roll(arp, d) + 0.12 * np.roll(arp, 2 * d)

    def unit(x):
        return x / np.max(np.abs(x))

    mix = 0.42 * unit(pad) + 0.5 * unit(bass) + 0.42 * unit(drums) + 0.16 * unit(arp)
    # a gentle global low-pass smoothing the top end; done circularly so the loop stays seamless
    spec = np.fft.rfft(mix)
    freqs = np.fft.rfftfreq(n, 1 / sr)
    spec *= 1 / np.sqrt(1 + (freqs / 7000) ** 4)
    spec[freqs < 30] = 0
    mix = np.fft.irfft(spec, n)
    return np.tanh(1.1 * mix)


# ---------------------------------------------------------------- output

def write_wav(path, x, sr):
    pcm = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(pcm.tobytes())


def measure(x):
    peak = 20 * np.log10(np.max(np.abs(x)) + 1e-12)
    rms = 20 * np.log10(np.sqrt(np.mean(x ** 2)) + 1e-12)
    return peak, rms


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "Resources", "Audio"))
    ap.add_argument("--wav-only", action="store_true", help="keep WAV files, do not encode OGG")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    clips = [
        ("click", make_click, 44100, 4),
        ("shot", make_shot, 44100, 5),
        ("reload", make_reload, 44100, 5),
        ("walk", make_walk, 44100, 4),
        ("menu_bgm", make_music, 22050, 3),
    ]
    use_ogg = not args.wav_only and shutil.which("oggenc") is not None
    if not args.wav_only and not use_ogg:
        print("oggenc not found (Debian vorbis-tools); writing WAV", file=sys.stderr)
    with tempfile.TemporaryDirectory() as tmp:
        for name, fn, sr, quality in clips:
            x = fn(sr)
            if name != "click":
                x = normalise(x)
            else:
                x = normalise(x, -6.0)
            peak, rms = measure(x)
            wav = os.path.join(tmp if use_ogg else args.out, name + ".wav")
            write_wav(wav, x, sr)
            for ext in (".ogg", ".wav"):
                stale = os.path.join(args.out, name + ext)
                if os.path.exists(stale) and os.path.abspath(stale) != os.path.abspath(wav):
                    os.remove(stale)
            final = wav
            if use_ogg:
                final = os.path.join(args.out, name + ".ogg")
                subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(4242 + len(name)), "-o", final, wav],
                               check=True)  # a fixed stream serial keeps the file reproducible
                decoded = os.path.join(tmp, name + "_dec.wav")
                subprocess.run(["oggdec", "-Q", "-o", decoded, final], check=True)
                with wave.open(decoded, "rb") as w:
                    y = np.frombuffer(w.readframes(w.getnframes()), "<i2") / 32768.0
                peak, rms = measure(y)
            print(f"{name:9s} {len(x) / sr:6.2f} s  {sr} Hz  peak {peak:6.2f} dBFS  rms {rms:6.2f} dBFS  "
                  f"{os.path.getsize(final) // 1024} KiB  -> {os.path.relpath(final, ROOT)}")


if __name__ == "__main__":
    main()
