#!/usr/bin/env python3
"""Grammalecte (Debian python3-grammalecte) as a measured baseline for French: reads one text a
line on standard input and writes each text with every error's first suggestion applied (grammar
and spelling), one a line."""
import sys

import grammalecte

checker = grammalecte.GrammarChecker("fr")
spell = checker.getSpellChecker()

for line in sys.stdin:
    text = line.rstrip("\n")
    grammar_errors, spelling_errors = checker.getParagraphErrors(text, bSpellSugg=True)
    edits = []
    for error in list(grammar_errors) + list(spelling_errors):
        suggestions = error.get("aSuggestions") or []
        if suggestions:
            edits.append((error["nStart"], error["nEnd"], suggestions[0]))
    # Apply from the end, skipping overlaps.
    edits.sort(key=lambda e: e[0], reverse=True)
    last_start = len(text) + 1
    for start, end, replacement in edits:
        if end <= last_start:
            text = text[:start] + replacement + text[end:]
            last_start = start
    sys.stdout.write(text + "\n")
