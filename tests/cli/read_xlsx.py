#!/usr/bin/env python3
"""Prints what a spreadsheet reader sees in a workbook: the sheet's name, its frozen cell, which
header cells are bold, then every filled cell as REF TYPE NUMBER-FORMAT VALUE (repr)."""
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.active
print("sheets", book.sheetnames)
print("frozen", sheet.freeze_panes)
print("bold", [c.coordinate for c in sheet[1] if c.font.b])
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is not None and cell.row > 1:
            print(cell.coordinate, cell.data_type, cell.number_format, repr(cell.value))
