#!/usr/bin/env python3
"""Draws one page of a PDF at 72 dpi (pdftoppm) and counts its pixels in each colour named, printing
the counts in that order: page_pixels.py report.pdf 1 red pale-yellow"""
import subprocess
import sys

COLOURS = {
    "red": lambda r, g, b: r > 200 and g < 60 and b < 60,
    "pale-yellow": lambda r, g, b: r > 240 and g > 240 and 130 < b < 180,
}

pdf, page, names = sys.argv[1], sys.argv[2], sys.argv[3:]
ppm = subprocess.run(["pdftoppm", "-r", "72", "-f", page, "-l", page, pdf],
                     stdout=subprocess.PIPE, check=True, timeout=60).stdout
pixels = ppm.split(maxsplit=4)[4]
counts = dict.fromkeys(names, 0)
for i in range(0, len(pixels) - 2, 3):
    r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
    for name in names:
        counts[name] += COLOURS[name](r, g, b)
print(*counts.values())
