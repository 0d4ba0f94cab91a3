#!/usr/bin/env python3
"""Every example report (and subreport) that heads its columns in the page header gives each
detail field a heading above it: a text whose span overlaps the field's."""
import pathlib
import sys
import xml.etree.ElementTree as ET


def span(element):
    x = float(element.get("x", 0))
    return x, x + float(element.get("width", 0))


def overlaps(a, b):
    return a[0] < b[1] and b[0] < a[1]


def unheaded_fields(body):
    """The detail fields of one report body without a heading above them."""
    sections = body.find("sections")
    if sections is None:
        return []
    headings = [span(text) for section in sections.findall("section[@kind='pageHeader']")
                for text in section.findall("text")]
    if not headings:
        return []
    return [field.get("source") for section in sections.findall("section[@kind='details']")
            for field in section.findall("field")
            if not any(overlaps(span(field), heading) for heading in headings)]


def main(folder):
    failures = []
    for report in sorted(pathlib.Path(folder).glob("*.rpt")):
        root = ET.parse(report).getroot()
        for body in [root, *root.findall("subreports/subreport")]:
            name = report.name + (f" subreport {body.get('name')}" if body is not root else "")
            failures += [f"{name}: no column heading above {field}" for field in unheaded_fields(body)]
    print("\n".join(failures) or "every detail field has its column heading")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
