#!/usr/bin/env python3
"""Counts the pixels of a binary PPM page (pdftoppm's output) in each colour named on the command
line, printing the counts in that order: count_pixels.py page.ppm red pale-yellow"""
import sys

COLOURS = {
    "red": lambda r, g, b: r > 200 and g < 60 and b < 60,
    "pale-yellow": lambda r, g, b: r > 240 and g > 240 and 130 < b < 180,
}

path, names = sys.argv[1], sys.argv[2:]
pixels = open(path, "rb").read().split(maxsplit=4)[4]
counts = dict.fromkeys(names, 0)
for i in range(0, len(pixels) - 2, 3):
    r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
    for name in names:
        counts[name] += COLOURS[name](r, g, b)
print(*counts.values())
