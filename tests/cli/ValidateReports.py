"""Checks every line of a jsonl file of sentavi-scan reports against the report's JSON Schema.

    python3 ValidateReports.py SCHEMA REPORTS

Prints one line per fault (the report's line number, where in the report, what is wrong) and
exits 1 if there was any, 0 when every line is a valid report, 2 when a file cannot be read.
"""

import json
import sys

from jsonschema import Draft202012Validator


def main(schema_path, reports_path):
    try:
        with open(schema_path, encoding="utf-8") as f:
            schema = json.load(f)
        with open(reports_path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except (OSError, ValueError) as error:
        print(error)
        return 2
    Draft202012Validator.check_schema(schema)
    validator = Draft202012Validator(schema)
    if lines and lines[-1] == "":
        lines.pop()
    faults = 0
    for number, line in enumerate(lines, 1):
        try:
            report = json.loads(line)
        except ValueError as error:
            print(f"line {number}: not JSON: {error}")
            faults += 1
            continue
        for error in validator.iter_errors(report):
            where = "/".join(str(part) for part in error.absolute_path) or "(the report)"
            print(f"line {number}: {where}: {error.message}")
            faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
