/*
 * Reads a workbook by running a Python script over it and keeping the JSON the script prints. The
 * constructor does all the work once: it finds an interpreter, runs the script, parses its output
 * and stores the sheet names, the active sheet and the cell data. The lookups afterwards only walk
 * that stored JSON, and they answer empty values or zeros for what it does not hold. A caller
 * should therefore check ok() first, as a failed read looks like an empty workbook.
 */
#include "support/workbookreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace test {

namespace {

// The workbook is loaded twice because openpyxl gives either the formulas or, with data_only,
// their cached results. Cells without value, full thin border, solid fill or bold are left out.
// The bool test must precede the number test, since Python counts True as an int. Colours keep
// their last six digits; one that is not a plain RGB text gives "".
const char *const Dump_Script = R"PY(
import json, sys, datetime
import openpyxl
path = sys.argv[1]
wb = openpyxl.load_workbook(path)
cached = openpyxl.load_workbook(path, data_only=True)
out = {"sheets": wb.sheetnames, "active": wb.active.title, "data": {}}
def rgb(c):
    if c is None or c.rgb is None or not isinstance(c.rgb, str):
        return ""
    return c.rgb[-6:].upper()
for ws in wb.worksheets:
    wc = cached[ws.title]
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            v = c.value
            thin = all(getattr(c.border, e).style == "thin" for e in ("left", "right", "top", "bottom"))
            fill = rgb(c.fill.fgColor) if c.fill is not None and c.fill.fill_type == "solid" else ""
            if v is None and not thin and not fill and not c.font.b:
                continue
            d = {"type": c.data_type if v is not None else "", "bold": bool(c.font.b),
                 "size": float(c.font.sz or 0), "font": c.font.name or "", "colour": rgb(c.font.color),
                 "fill": fill, "format": c.number_format, "border": thin}
            if isinstance(v, (datetime.datetime, datetime.date)):
                d["text"] = v.strftime("%Y-%m-%d")
                d["type"] = "d"
            elif isinstance(v, str):
                d["text"] = v
                if c.data_type == "f":
                    r = wc[c.coordinate].value
                    d["number"] = float(r) if isinstance(r, (int, float)) else 0.0
            elif isinstance(v, bool):
                d["number"] = float(v)
            elif isinstance(v, (int, float)):
                d["number"] = float(v)
            cells[c.coordinate] = d
    widths = {k: float(v.width) for k, v in ws.column_dimensions.items() if v.width}
    out["data"][ws.title] = {"cells": cells, "widths": widths, "max_row": ws.max_row}
json.dump(out, sys.stdout)
)PY";

// The first Python that has openpyxl: the one on the path, else the system's.
QString Python()
{
    // The search runs once per process and its result is kept, an empty one too.
    static const QString python = [] {
        for (const QString &candidate : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
            QProcess p;
            p.start(candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
            // waitForFinished also answers false when the program could not start or took over 30
            // seconds, and the next candidate is then tried.
            if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
                return candidate;
        }
        return QString();
    }();
    return python;
}

} // namespace

bool Openpyxl_Available()
{
    return !Python().isEmpty();
}

// Each failure sets m_error and returns before any sheet data is stored, so ok() is true only
// after a complete read.
Read_Workbook::Read_Workbook(const QString &path)
{
    if (!Openpyxl_Available()) {
        m_error = QStringLiteral("no Python with openpyxl");
        return;
    }
    QProcess p;
    // The path travels as an argument of its own and arrives as sys.argv[1], so spaces or quotes
    // in it need no escaping.
    p.start(Python(), {QStringLiteral("-c"), QString::fromUtf8(Dump_Script), path});
    // A Python exception ends the script with a non-zero code and its traceback on standard error,
    // which becomes the message.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        m_error = QStringLiteral("openpyxl could not read %1: %2").arg(path, QString::fromUtf8(p.readAllStandardError()));
        return;
    }
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &e);
    if (doc.isNull()) {
        m_error = e.errorString();
        return;
    }
    const QJsonObject o = doc.object();
    for (const QJsonValue &s : o.value(QStringLiteral("sheets")).toArray())
        m_sheets << s.toString();
    m_active = o.value(QStringLiteral("active")).toString();
    m_data = o.value(QStringLiteral("data")).toObject();
}

// A missing sheet or cell leads to an empty object and so to a default Read_Cell. The reference
// may be in either case ("e5" finds "E5"), but the sheet name must match exactly.
Read_Cell Read_Workbook::cell(const QString &sheet, const QString &ref) const
{
    Read_Cell c;
    const QJsonObject o = m_data.value(sheet).toObject().value(QStringLiteral("cells")).toObject().value(ref.toUpper()).toObject();
    if (o.isEmpty())
        return c;
    c.type = o.value(QStringLiteral("type")).toString();
    c.text = o.value(QStringLiteral("text")).toString();
    c.number = o.value(QStringLiteral("number")).toDouble();
    c.bold = o.value(QStringLiteral("bold")).toBool();
    c.size = o.value(QStringLiteral("size")).toDouble();
    c.fontName = o.value(QStringLiteral("font")).toString();
    c.fontColour = o.value(QStringLiteral("colour")).toString();
    c.fill = o.value(QStringLiteral("fill")).toString();
    c.numberFormat = o.value(QStringLiteral("format")).toString();
    c.border = o.value(QStringLiteral("border")).toBool();
    return c;
}

// A column without a stored width gives 0.
double Read_Workbook::width(const QString &sheet, const QString &column) const
{
    return m_data.value(sheet).toObject().value(QStringLiteral("widths")).toObject().value(column.toUpper()).toDouble();
}

int Read_Workbook::maxRow(const QString &sheet) const
{
    return m_data.value(sheet).toObject().value(QStringLiteral("max_row")).toInt();
}

} // namespace test
