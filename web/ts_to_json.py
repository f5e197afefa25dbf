#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page's texts from the window's translation file: {"en": {context: {Czech: English}}}.

Czech is the source language, so it needs no table of its own. Unfinished or empty
translations are left out, and the page then shows the source, as the window does."""
import json
import sys
import xml.etree.ElementTree as ET


def main(ts_path, json_path):
    table = {}
    for context in ET.parse(ts_path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            if source is None or translation is None:
                continue
            if translation.get("type") in ("unfinished", "obsolete", "vanished"):
                continue
            text = translation.text or ""
            if text:
                table.setdefault(name, {}).setdefault(source, text)
    with open(json_path, "w", encoding="utf-8") as out:
        json.dump({"en": table}, out, ensure_ascii=False, sort_keys=True, indent=0)
        out.write("\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: ts_to_json.py TS JSON")
    main(sys.argv[1], sys.argv[2])
