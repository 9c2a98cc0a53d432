#!/usr/bin/env python3
"""Checks that a print preview page holds the given texts and the
descriptions of the given fees in the journey's language.

usage: preview-holds.py PAGE TEMPLATE LANGUAGE [--text TEXT]... [--fee ID]...
Prints one line per item; the exit code is 1 when any is missing."""

import argparse
import html
import re
import sys
import xml.etree.ElementTree as ElementTree


def fee_descriptions(template, language):
    """Fee ID (actual-type-of-fee, else type-of-fee) -> description."""
    names = {}
    tag = "text" if language == "en" else "text_" + language
    for fee in ElementTree.parse(template).getroot().iter("fee"):
        fee_id = fee.findtext("actual-type-of-fee") or fee.findtext("type-of-fee")
        names[fee_id] = (fee.findtext(tag) or fee.findtext("text") or "").strip()
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("template")
    parser.add_argument("language")
    parser.add_argument("--text", action="append", default=[])
    parser.add_argument("--fee", action="append", default=[])
    args = parser.parse_args()

    with open(args.page, "rb") as page:
        raw = page.read().decode("utf-8", errors="replace")
    # The words a reader sees: tags dropped, entities resolved, blanks merged.
    shown = " ".join(html.unescape(re.sub(r"<[^>]*>", " ", raw)).split())
    descriptions = fee_descriptions(args.template, args.language)
    wanted = [("text", text) for text in args.text]
    wanted += [("fee " + fee, descriptions.get(fee, "?" + fee)) for fee in args.fee]
    missing = 0
    for kind, text in wanted:
        found = " ".join(text.split()) in shown
        missing += not found
        print("%s %s: %s" % ("has" if found else "LACKS", kind, text))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
