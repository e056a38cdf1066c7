"""The four interface sounds, synthesised: 16-bit PCM, mono, 44100 Hz, peak -6 dBFS, under 0.6 s.

2.wav           soft two-note chime when a screen or panel opens
click_off.wav   crisp click on touch down
button-47.wav   gentle rising blip for the gallery arrows
page-flip-7.wav paper rustle when returning to the main screen

Every sound starts and ends at silence through short fades, so no click is heard at either end.
Usage: sounds.py OUTPUT_DIR
"""

import os
import sys
import wave

import numpy as np

RATE = 44100
PEAK = 10 ** (-6 / 20.0)


def t_axis(seconds):
    return np.arange(int(RATE * seconds)) / RATE


def fades(x, fade_in=0.002, fade_out=0.02):
    n_in, n_out = max(1, int(RATE * fade_in)), max(1, int(RATE * fade_out))
    x = x.copy()
    x[:n_in] *= np.sin(np.linspace(0, np.pi / 2, n_in)) ** 2
    x[-n_out:] *= np.cos(np.linspace(0, np.pi / 2, n_out)) ** 2
    x[-1] = 0.0
    return x


def band(x, lo, hi, soft=0.3):
    """Band-pass through the spectrum, with soft shoulders."""
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1.0 / RATE)
    up = 1 / (1 + (lo / np.maximum(f, 1e-3)) ** (2 / soft))
    down = 1 / (1 + (f / hi) ** (2 / soft))
    return np.fft.irfft(spectrum * up * down, len(x))


def bell(t, f0, start, decay):
    """A struck bell: inharmonic partials, the high ones dying first."""
    tt = t - start
    on = tt >= 0
    tt = np.where(on, tt, 0)
    out = np.zeros_like(t)
    for ratio, amp, dk in ((1.0, 1.0, 1.0), (2.0, 0.35, 0.6), (2.76, 0.22, 0.45), (5.4, 0.08, 0.25)):
        out += amp * np.sin(2 * np.pi * f0 * ratio * tt) * np.exp(-tt / (decay * dk))
    attack = np.sin(np.clip(tt / 0.006, 0, 1) * np.pi / 2) ** 2
    return out * attack * on


def chime():
    t = t_axis(0.56)
    x = bell(t, 1046.5, 0.0, 0.16) * 0.8 + bell(t, 1568.0, 0.075, 0.2)
    return fades(x, 0.001, 0.05)


def click():
    rng = np.random.RandomState(47)
    t = t_axis(0.06)
    noise = band(rng.randn(len(t)), 2000, 9000) * np.exp(-t / 0.0025)
    tick = np.sin(2 * np.pi * 3400 * t) * np.exp(-t / 0.005)
    body = np.sin(2 * np.pi * 190 * t) * np.exp(-t / 0.009)
    x = noise * 0.9 + tick * 0.6 + body * 0.35
    return fades(x, 0.0004, 0.012)


def blip():
    t = t_axis(0.15)
    f = 620 + 380 * (1 - np.exp(-t / 0.03))
    phase = 2 * np.pi * np.cumsum(f) / RATE
    env = np.clip(t / 0.006, 0, 1) * np.exp(-t / 0.05)
    x = (np.sin(phase) + 0.18 * np.sin(2 * phase)) * env
    return fades(x, 0.001, 0.03)


def page_flip():
    rng = np.random.RandomState(7)
    t = t_axis(0.44)
    n = len(t)
    hiss = band(rng.randn(n), 1200, 7000, soft=0.5)
    # the sweep of the page: a swell with a flutter of small crackles riding on it
    swell = np.exp(-((t - 0.17) / 0.085) ** 2)
    crackle = np.clip(band(rng.randn(n), 20, 90, soft=0.6) * 6, 0, None) + 0.35
    flutter = 1 + 0.6 * np.sin(2 * np.pi * 23 * t + 1.3)
    sweep = hiss * swell * crackle * flutter
    # the page settling: a soft low flap
    flap_t = t - 0.3
    flap = band(rng.randn(n), 150, 1500, soft=0.5) * np.where(flap_t > 0, np.exp(-np.maximum(flap_t, 0) / 0.03), 0)
    flap *= np.clip(flap_t / 0.004, 0, 1)
    x = sweep + flap * 0.7
    return fades(x, 0.003, 0.06)


def write(path, x):
    x = x / np.max(np.abs(x)) * PEAK
    pcm = np.round(x * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def make(out):
    os.makedirs(out, exist_ok=True)
    write(os.path.join(out, "2.wav"), chime())
    write(os.path.join(out, "click_off.wav"), click())
    write(os.path.join(out, "button-47.wav"), blip())
    write(os.path.join(out, "page-flip-7.wav"), page_flip())


def main():
    make(sys.argv[1])


if __name__ == "__main__":
    main()
