"""Noise fixed to the ground: the same metre always gets the same value, at every zoom level, so
neighbouring tiles meet and a coarser tile looks like the finer ones it stands for."""

import numpy as np


def _hash(ix, iy, seed):
    h = (ix.astype(np.uint64) * np.uint64(374761393) + iy.astype(np.uint64) * np.uint64(668265263) +
         np.uint64(seed * 982451653 % (2 ** 32)))
    h = (h ^ (h >> np.uint64(13))) * np.uint64(1274126177)
    h = h ^ (h >> np.uint64(16))
    return (h & np.uint64(0xFFFF)).astype(np.float32) / 65535.0


def value(xm, ym, cell, seed):
    """Smooth noise in [0, 1] with features of `cell` metres."""
    x, y = xm / cell, ym / cell
    ix, iy = np.floor(x), np.floor(y)
    fx, fy = (x - ix).astype(np.float32), (y - iy).astype(np.float32)
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    ix, iy = ix.astype(np.int64), iy.astype(np.int64)
    a, b = _hash(ix, iy, seed), _hash(ix + 1, iy, seed)
    c, d = _hash(ix, iy + 1, seed), _hash(ix + 1, iy + 1, seed)
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy


def fbm(xm, ym, largest, smallest, seed, gain=0.55):
    """Octaves from `largest` down to `smallest` metres (the pixel size keeps finer ones out)."""
    total = np.zeros(xm.shape, np.float32)
    amp, norm, cell, o = 1.0, 0.0, float(largest), 0
    while cell >= smallest:
        total += amp * value(xm, ym, cell, seed * 131 + o)
        norm += amp
        amp *= gain
        cell /= 2
        o += 1
    if norm == 0:
        return np.full(xm.shape, 0.5, np.float32)
    return total / norm
