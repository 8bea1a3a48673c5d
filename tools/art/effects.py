"""Combat effects: the muzzle flash frames (特效/枪口火焰1..3) and the bullet tracer (特效/子弹),
written as SVG (the game reads SVG).

Each frame is a star of flame pointing along +x from the muzzle at the left edge, growing then
breaking up, so three frames read as a flash even at a tenth of a second.

    /usr/bin/python3 tools/art/effects.py
"""

import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "Resources", "特效")

W, H = 64, 32  # 0.64 x 0.32 world units at 100 pixels per unit


def flame(length, width, spikes, phase):
    """Points of a flame star: a long tongue along +x and shorter side spikes."""
    pts = []
    n = spikes * 2
    for i in range(n):
        a = -math.pi / 2 + math.pi * i / (n - 1)
        tip = i % 2 == 0
        r = (length if abs(a) < 0.35 else length * (0.55 + 0.2 * math.sin(i + phase))) if tip else width
        pts.append((4 + r * math.cos(a), H / 2 + r * math.sin(a) * 0.55))
    return " ".join(f"{x:.1f},{y:.1f}" for x, y in pts)


def frame(i):
    length = [30, 56, 44][i]
    width = [8, 12, 10][i]
    alpha = [1.0, 1.0, 0.75][i]
    outer = flame(length, width, 5, i)
    inner = flame(length * 0.6, width * 0.6, 5, i + 1)
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">
  <polygon points="{outer}" fill="#ff9a1f" fill-opacity="{alpha}"/>
  <polygon points="{inner}" fill="#fff3b0" fill-opacity="{alpha}"/>
  <circle cx="5" cy="{H / 2}" r="{width * 0.5:.1f}" fill="#ffffff" fill-opacity="{alpha}"/>
</svg>
"""


TRACER = """<svg xmlns="http://www.w3.org/2000/svg" width="28" height="6" viewBox="0 0 28 6">
  <defs><linearGradient id="t" x1="0" y1="0" x2="1" y2="0">
    <stop offset="0" stop-color="#ffd37a" stop-opacity="0"/>
    <stop offset="0.6" stop-color="#ffd37a" stop-opacity="0.9"/>
    <stop offset="1" stop-color="#fff6d8" stop-opacity="1"/>
  </linearGradient></defs>
  <rect x="0" y="1" width="28" height="4" rx="2" fill="url(#t)"/>
</svg>
"""


def main():
    os.makedirs(OUT, exist_ok=True)
    # A bullet: a short tracer streak pointing along +x (the bullet's sprite turns with its flight).
    with open(os.path.join(OUT, "子弹.svg"), "w", encoding="utf-8") as f:
        f.write(TRACER)
    for i in range(3):
        with open(os.path.join(OUT, f"枪口火焰{i + 1}.svg"), "w", encoding="utf-8") as f:
            f.write(frame(i))


if __name__ == "__main__":
    main()
