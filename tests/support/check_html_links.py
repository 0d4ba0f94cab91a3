#!/usr/bin/env python3
"""Checks that every link and picture of an HTML page resolves: anchors to an id of the page, local
files to files beside it, data: addresses to well-formed base64. With --self-contained, the page may
name no local file at all. Prints each fault and exits 1 when there is one."""
import base64
import binascii
import os
import sys
import urllib.parse
from html.parser import HTMLParser


class Page(HTMLParser):
    def __init__(self):
        super().__init__()
        self.ids = set()
        self.references = []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("id", "name") and value:
                self.ids.add(value)
            if (tag, name) in (("a", "href"), ("img", "src"), ("link", "href"), ("script", "src")):
                self.references.append((self.getpos()[0], value or ""))


def faults(path, self_contained):
    page = Page()
    with open(path, encoding="utf-8") as file:
        page.feed(file.read())
    folder = os.path.dirname(path)
    for line, reference in page.references:
        address = urllib.parse.urlsplit(reference)
        if address.scheme in ("http", "https", "mailto"):
            continue
        if address.scheme == "data":
            meta, _, data = address.path.partition(",")
            try:
                if not meta.endswith(";base64") or not base64.b64decode(data, validate=True):
                    yield f"line {line}: a data address that is not base64"
            except binascii.Error:
                yield f"line {line}: a data address with broken base64"
            continue
        if address.scheme:
            yield f"line {line}: an address of an unknown kind: {reference[:60]}"
            continue
        if address.path:
            if self_contained:
                yield f"line {line}: names the local file {address.path}"
            elif not os.path.isfile(os.path.join(folder, urllib.parse.unquote(address.path))):
                yield f"line {line}: no file {address.path}"
        elif address.fragment and address.fragment not in page.ids:
            yield f"line {line}: no anchor #{address.fragment}"
        elif not reference:
            yield f"line {line}: an empty address"


def main():
    arguments = sys.argv[1:]
    self_contained = "--self-contained" in arguments
    paths = [argument for argument in arguments if argument != "--self-contained"]
    found = False
    for path in paths:
        for fault in faults(path, self_contained):
            print(f"{path}: {fault}")
            found = True
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
