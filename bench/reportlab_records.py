#!/usr/bin/python3
"""The peer of a PDF export: ReportLab draws the text runs of a CSV file's records at fixed positions,
52 rows to an A4 page, in DejaVu Sans embedded as a subset, with compressed pages.

Usage: bench/reportlab_records.py <records.csv> <out.pdf>
"""
import csv
import sys

from reportlab.lib.pagesizes import A4
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

COLUMNS = (36, 96, 166, 316, 466, 506)
ROWS_PER_PAGE = 52


def main(source, target):
    pdfmetrics.registerFont(TTFont("DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
    page = canvas.Canvas(target, pagesize=A4, pageCompression=1)
    height = A4[1]
    with open(source, newline="", encoding="utf-8") as records:
        reader = csv.reader(records)
        next(reader)
        row = 0
        page.setFont("DejaVuSans", 10)
        for record in reader:
            if row == ROWS_PER_PAGE:
                page.showPage()
                page.setFont("DejaVuSans", 10)
                row = 0
            y = height - 85.28 - row * 14
            for x, text in zip(COLUMNS, record):
                page.drawString(x, y, text)
            row += 1
    page.save()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
