#!/usr/bin/env python3
"""Writes korva-fm-logo.svg: the 40 x 40 badge followed by the maker line and the product name.

The program keeps only the badge (it drops the text elements and crops the view to 40 x 40), so
the text here is for other uses of the file. Run it again after changing the badge:
    python3 resources/make-logo.py
"""
import math
import pathlib

BLUE = "#378ADD"
CYAN = "#36d6e7"


def loop_points():
    # 96 points around (20, 20): radius 10.5 with six bumps of 1.4 (one per operator).
    points = []
    for i in range(96):
        psi = math.radians(i * 3.75)
        r = 10.5 + 1.4 * math.sin(6 * psi)
        x = round(20 + r * math.cos(psi), 2)
        y = round(20 + r * math.sin(psi), 2)
        points.append(f"{x:g},{y:g}")
    return " ".join(points)


svg = f"""<svg xmlns="http://www.w3.org/2000/svg" width="186" height="40" viewBox="0 0 186 40">
  <g>
    <rect x="0.75" y="0.75" width="38.5" height="38.5" rx="7.5" ry="7.5" fill="#0D1218" stroke="{BLUE}" stroke-opacity="0.7" stroke-width="1.5"/>
    <path d="M20 6 L20 34 M6 20 L34 20" fill="none" stroke="{BLUE}" stroke-opacity="0.75" stroke-width="1.5" stroke-linecap="round"/>
    <polygon points="{loop_points()}" fill="none" stroke="{CYAN}" stroke-opacity="0.85" stroke-width="1.4" stroke-linejoin="round"/>
    <circle cx="20" cy="20" r="2.4" fill="#E8E8E8"/>
    <circle cx="28.4" cy="12.6" r="3.2" fill="{CYAN}"/>
  </g>
  <text x="48" y="13" font-family="JetBrains Mono, monospace" font-size="12" fill="{BLUE}">TAVEMARK</text>
  <text x="48" y="36" font-family="Noto Sans JP, sans-serif" font-weight="bold" font-size="20" fill="#E8E8E8">KORVA FM</text>
</svg>
"""

pathlib.Path(__file__).with_name("korva-fm-logo.svg").write_text(svg, encoding="utf-8")
