# Prints an .xls file as xlrd reads it, one line per sheet and per non-empty
# cell: "<row>,<col> <kind> <value> [<number format>]". Long texts are shown
# by their length, first and last characters. With "ends" after the file
# name only the first and last rows of each sheet are printed.
import sys
import xlrd

KINDS = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_DATE: "date",
         xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_ERROR: "error", xlrd.XL_CELL_BLANK: "blank"}

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for sheet in book.sheets():
    print("sheet", sheet.name, sheet.nrows, sheet.ncols)
    rows = range(sheet.nrows)
    if sys.argv[2:] == ["ends"]:
        rows = sorted({0, sheet.nrows - 1}) if sheet.nrows else []
    for r in rows:
        for c in range(sheet.row_len(r)):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            value = cell.value
            if cell.ctype == xlrd.XL_CELL_TEXT and len(value) > 40:
                value = "%d:%s..%s" % (len(value), value[:3], value[-3:])
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                value = bool(value)
            elif cell.ctype == xlrd.XL_CELL_ERROR:
                value = xlrd.error_text_from_code[value]
            fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
            line = "%d,%d %s %s" % (r, c, KINDS[cell.ctype], value)
            if fmt != "General":
                line += " [" + fmt + "]"
            print(line)
