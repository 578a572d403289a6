"""Reads a file of sentavi-scan's CSV reports as a spreadsheet program would, to check them.

    python3 CsvRows.py REPORTS

Prints its records as one JSON array of arrays of strings, and exits 0, when the file is UTF-8
CSV exactly as RFC 4180 has it: a strict reader reads every record, and a writer that quotes
only where it must (a quote, a comma, CR or LF) and ends each record in CR LF writes the same
bytes again. Otherwise it says what is wrong and exits 1; 2 when the file cannot be read.
"""

import csv
import io
import json
import sys


def main(path):
    try:
        with open(path, "rb") as f:
            text = f.read().decode("utf-8")
    except (OSError, UnicodeDecodeError) as error:
        print(error)
        return 2
    try:
        rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    except csv.Error as error:
        print(f"not CSV: {error}")
        return 1
    again = io.StringIO(newline="")
    csv.writer(again, lineterminator="\r\n").writerows(rows)
    if again.getvalue() != text:
        print("not written as RFC 4180 writes it (quoting only where needed, CR LF)")
        return 1
    json.dump(rows, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
