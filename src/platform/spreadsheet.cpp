/*
 * Builds a workbook in memory and writes it to disk as an xlsx file through libxlsxwriter. The
 * setters fill sheets with typed cells, column widths and a list of formatted ranges, all counted
 * from 1 and checked against the format's limits as they are added. Nothing reaches the disk until
 * the workbook is saved: the ranges over a cell are then merged into one format, equal formats are
 * shared, and the sheets go to a temporary file that takes the target's name once it is complete.
 * Failures are thrown as Spreadsheet_Error.
 */
#include "platform/spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace xlsx {

// The number holds red in its lowest byte and blue in its third, the reverse of the result: 255
// (0x0000FF) becomes 0xFF0000, and 0x00FF8000 becomes 0x0080FF. Bits above the third byte are
// dropped.
quint32 Rgb_Of_Colour_Number(qint64 colourNumber)
{
    const quint32 red = colourNumber & 0xFF;
    const quint32 green = (colourNumber >> 8) & 0xFF;
    const quint32 blue = (colourNumber >> 16) & 0xFF;
    return (red << 16) | (green << 8) | blue;
}

// A property set in the later format wins, and one it leaves unset keeps its present value. The
// test asks whether a value is there, not what it is, so a later bold of false does switch bold
// off.
void Cell_Format::merge(const Cell_Format &later)
{
    if (later.bold)
        bold = later.bold;
    if (later.size)
        size = later.size;
    if (later.fontName)
        fontName = later.fontName;
    if (later.fontColour)
        fontColour = later.fontColour;
    if (later.fill)
        fill = later.fill;
    if (later.numberFormat)
        numberFormat = later.numberFormat;
    if (later.border)
        border = later.border;
}

// A property explicitly set to false still counts as set, so such a format is not empty.
bool Cell_Format::empty() const
{
    return !bold && !size && !fontName && !fontColour && !fill && !numberFormat && !border;
}

// Serves as the lookup key of Format_Cache, so a property added to the format must be added here
// too, or formats that differ only in it would share one entry. Unset properties give "-", which
// keeps an unset bold apart from a bold of false ("0").
QString Cell_Format::key() const
{
    auto opt = [](const auto &o, auto text) { return o ? text(*o) : QStringLiteral("-"); };
    return QStringList{opt(bold, [](bool b) { return QString::number(b); }),
                       opt(size, [](double s) { return QString::number(s); }),
                       opt(fontName, [](const QString &n) { return n; }),
                       opt(fontColour, [](quint32 c) { return QString::number(c); }),
                       opt(fill, [](quint32 c) { return QString::number(c); }),
                       opt(numberFormat, [](const QString &n) { return n; }),
                       opt(border, [](bool b) { return QString::number(b); })}
        .join(QChar(0x1F));
}

// Letters count from A=1 with no zero digit, hence the n - 1 in both steps: 28 gives B from 27 %
// 26 = 1, then n = 27 / 26 = 1 gives A, so "AB". A column below 1 gives an empty string.
QString Column_Letters(int column)
{
    QString out;
    for (int n = column; n > 0; n = (n - 1) / 26)
        out.prepend(QChar('A' + (n - 1) % 26));
    return out;
}

// Accepts one cell or two corners in any order: "C5:A2" becomes rows 2 to 5 and columns 1 to 3.
// The sheet's limits are not tested here, so "ZZZ9999999" parses; Sheet::at and Sheet::format
// refuse what lies beyond them.
Range Parse_Range(const QString &a1)
{
    static const QRegularExpression ref(QStringLiteral("^([A-Za-z]{1,3})([0-9]{1,7})$"));
    auto corner = [&](const QString &text, int &row, int &column) {
        const auto m = ref.match(text.trimmed());
        if (!m.hasMatch())
            throw Spreadsheet_Error(QStringLiteral("Not a cell reference: %1").arg(a1));
        column = 0;
        // Base 26 with A as 1, the inverse of Column_Letters: "AB" gives 1 * 26 + 2 = 28.
        for (QChar c : m.captured(1).toUpper())
            column = column * 26 + (c.unicode() - 'A' + 1);
        row = m.captured(2).toInt();
        // The pattern lets "A0" through, but rows start at 1.
        if (row < 1)
            throw Spreadsheet_Error(QStringLiteral("Not a cell reference: %1").arg(a1));
    };
    Range r;
    const QStringList parts = a1.split(QLatin1Char(':'));
    if (parts.size() > 2)
        throw Spreadsheet_Error(QStringLiteral("Not a cell reference: %1").arg(a1));
    corner(parts.first(), r.firstRow, r.firstColumn);
    r.lastRow = r.firstRow;
    r.lastColumn = r.firstColumn;
    if (parts.size() == 2)
        corner(parts.last(), r.lastRow, r.lastColumn);
    // Rows and columns are swapped independently, so corners given as top right and bottom left
    // also come out in order.
    if (r.lastRow < r.firstRow)
        std::swap(r.lastRow, r.firstRow);
    if (r.lastColumn < r.firstColumn)
        std::swap(r.lastColumn, r.firstColumn);
    return r;
}

// ---------------------------------------------------------------- sheet

// The file format's own limits.
constexpr int Max_Rows = 1048576;
// The last column is XFD: 24 * 676 + 6 * 26 + 4 = 16384.
constexpr int Max_Columns = 16384;
constexpr int Max_Text = 32767;

// Makes the cell on demand. Rows are stored only as wide as their last touched cell, so their
// lengths differ. The reference is for immediate use: a later call that widens the same row may
// move its cells.
Cell &Sheet::at(int row, int column)
{
    if (row < 1 || row > Max_Rows || column < 1 || column > Max_Columns)
        throw Spreadsheet_Error(QStringLiteral("The cell at row %1, column %2 lies outside the sheet %3.")
                                    .arg(row)
                                    .arg(column)
                                    .arg(m_name));
    if (int(m_rows.size()) < row)
        m_rows.resize(row);
    std::vector<Cell> &cells = m_rows[row - 1];
    if (int(cells.size()) < column)
        cells.resize(column);
    return cells[column - 1];
}

// Reading does not grow the sheet: a place outside the stored cells yields one shared default
// cell, so callers may ask for any row and column.
const Cell &Sheet::cell(int row, int column) const
{
    static const Cell none;
    if (row < 1 || row > int(m_rows.size()))
        return none;
    const std::vector<Cell> &cells = m_rows[row - 1];
    if (column < 1 || column > int(cells.size()))
        return none;
    return cells[column - 1];
}

// The length is checked before the cell is fetched, so a refused text neither enlarges the sheet
// nor clears the old cell. It counts UTF-16 units, so a character outside the basic plane counts
// as two.
void Sheet::setText(int row, int column, const QString &text)
{
    if (text.size() > Max_Text)
        throw Spreadsheet_Error(QStringLiteral("A text of %1 characters does not fit a cell of %2.").arg(text.size()).arg(m_name));
    Cell &c = at(row, column);
    // Starting from a fresh cell drops what an earlier setter left behind, such as a date and its
    // format.
    c = Cell();
    c.kind = Cell::Text;
    c.text = text;
}

// Infinities and NaN are refused here, as a cell's number has no way to hold them in the file.
void Sheet::setNumber(int row, int column, double value)
{
    if (!std::isfinite(value))
        throw Spreadsheet_Error(QStringLiteral("The value at row %1, column %2 of %3 is not a number.").arg(row).arg(column).arg(m_name));
    Cell &c = at(row, column);
    c = Cell();
    c.kind = Cell::Number;
    c.number = value;
}

void Sheet::setDate(int row, int column, const QDate &date, const QString &numberFormat)
{
    if (!date.isValid() || date.year() < 1900 || date.year() > 9999)
        throw Spreadsheet_Error(QStringLiteral("The date at row %1, column %2 of %3 cannot be written.").arg(row).arg(column).arg(m_name));
    Cell &c = at(row, column);
    c = Cell();
    c.kind = Cell::Date;
    c.date = date;
    c.dateFormat = numberFormat;
}

// The cached result is what Sheet::sum adds up and what the file holds until a program
// recalculates it. One that is not finite is stored as 0 rather than refused, unlike in setNumber.
void Sheet::setFormula(int row, int column, const QString &formula, double cachedResult)
{
    if (!std::isfinite(cachedResult))
        cachedResult = 0;
    Cell &c = at(row, column);
    c = Cell();
    c.kind = Cell::Formula;
    c.text = formula.startsWith(QLatin1Char('=')) ? formula : QLatin1Char('=') + formula;
    c.number = cachedResult;
}

// Keeps one entry per column, so setting a width again replaces the earlier one.
void Sheet::setColumnWidth(int column, double width)
{
    for (auto &w : m_widths)
        if (w.first == column) {
            w.second = width;
            return;
        }
    m_widths.append({column, width});
}

// A result of 0 means that no width was set.
double Sheet::columnWidth(int column) const
{
    for (const auto &w : m_widths)
        if (w.first == column)
            return w.second;
    return 0;
}

// Ranges are kept in the order given, and that order decides which one wins where they overlap.
// Only the far edges are checked; Parse_Range already yields rows and columns from 1 up.
void Sheet::format(const Range &range, const Cell_Format &format)
{
    if (range.lastRow > Max_Rows || range.lastColumn > Max_Columns)
        throw Spreadsheet_Error(QStringLiteral("A format of %1 lies outside the sheet.").arg(m_name));
    m_formats.append({range, format});
}

// Later ranges are merged over earlier ones: under a bold range followed by one with a fill, the
// cell has both.
Cell_Format Sheet::formatAt(int row, int column) const
{
    Cell_Format f;
    for (const auto &r : m_formats)
        if (r.first.contains(row, column))
            f.merge(r.second);
    return f;
}

// Rows differ in length, so the widest one decides; without rows the result is 0.
int Sheet::lastColumn() const
{
    int last = 0;
    for (const auto &cells : m_rows)
        last = std::max(last, int(cells.size()));
    return last;
}

// Both rows are included, and the span is cut to the rows that exist. Texts and dates are passed
// over, while a formula counts with its cached result.
double Sheet::sum(int column, int firstRow, int lastRow) const
{
    double total = 0;
    for (int r = std::max(1, firstRow); r <= lastRow && r <= int(m_rows.size()); ++r) {
        const Cell &c = cell(r, column);
        if (c.kind == Cell::Number || c.kind == Cell::Formula)
            total += c.number;
    }
    return total;
}

// ---------------------------------------------------------------- workbook

Sheet &Workbook::addSheet(const QString &name)
{
    // Names that differ only in case are refused, as spreadsheet programs treat them as the same
    // sheet.
    for (const auto &s : m_sheets)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            throw Spreadsheet_Error(QStringLiteral("The workbook has a sheet named %1 already.").arg(name));
    auto sheet = std::make_shared<Sheet>(name);
    // The new sheet goes in front of the active one and becomes active itself: adding A and then B
    // gives the order B, A with B active. The sheets are held by pointer, so references returned
    // earlier stay good when the list shifts.
    const int at = m_sheets.isEmpty() ? 0 : m_active;
    m_sheets.insert(at, sheet);
    m_active = at;
    return *sheet;
}

QStringList Workbook::sheetNames() const
{
    QStringList out;
    for (const auto &s : m_sheets)
        out << s->name();
    return out;
}

// Matches the exact case, unlike the duplicate test in addSheet, and answers null when there is no
// such sheet.
Sheet *Workbook::sheet(const QString &name)
{
    for (const auto &s : m_sheets)
        if (s->name() == name)
            return s.get();
    return nullptr;
}

namespace {

QString Lxw_Text(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

void Check(lxw_error e, const QString &what)
{
    if (e != LXW_NO_ERROR)
        throw Spreadsheet_Error(what + QStringLiteral(": ") + Lxw_Text(e));
}

// Formats made once per distinct property set.
class Format_Cache {
public:
    // The workbook owns the formats and frees them when it is closed, so the cache must not be
    // used after that.
    explicit Format_Cache(lxw_workbook *wb) : m_wb(wb) {}
    lxw_format *get(const Cell_Format &f)
    {
        // A null format tells the library to use the cell default.
        if (f.empty())
            return nullptr;
        const QString key = f.key();
        auto it = m_made.constFind(key);
        if (it != m_made.constEnd())
            return *it;
        lxw_format *x = workbook_add_format(m_wb);
        if (!x)
            throw Spreadsheet_Error(QStringLiteral("The spreadsheet could not make a cell format."));
        if (f.bold && *f.bold)
            format_set_bold(x);
        if (f.size)
            format_set_font_size(x, *f.size);
        if (f.fontName)
            format_set_font_name(x, f.fontName->toUtf8().constData());
        if (f.fontColour)
            format_set_font_color(x, *f.fontColour);
        // A background colour shows only under a pattern, so the solid one is set with it.
        if (f.fill) {
            format_set_pattern(x, LXW_PATTERN_SOLID);
            format_set_bg_color(x, *f.fill);
        }
        if (f.numberFormat)
            format_set_num_format(x, f.numberFormat->toUtf8().constData());
        if (f.border && *f.border)
            format_set_border(x, LXW_BORDER_THIN);
        m_made.insert(key, x);
        return x;
    }

private:
    lxw_workbook *m_wb;
    QHash<QString, lxw_format *> m_made;
};

// Walks the sheet row by row and turns places counted from 1 into the library's, counted from 0.
void Write_Sheet(lxw_worksheet *ws, const Sheet &sheet, Format_Cache &formats)
{
    for (const auto &w : sheet.widths())
        Check(worksheet_set_column(ws, w.first - 1, w.first - 1, w.second, nullptr), QStringLiteral("Column width"));
    // Formatted ranges may reach past the last stored cell; the bounds are widened so that their
    // borders and fills are written on empty cells too.
    int lastRow = sheet.lastRow(), lastColumn = sheet.lastColumn();
    for (const auto &f : sheet.formats()) {
        lastRow = std::max(lastRow, f.first.lastRow);
        lastColumn = std::max(lastColumn, f.first.lastColumn);
    }
    // A cell's format is that of the ranges over it, merged in the order
    // they were given. Rows under the same ranges share their columns'
    // formats, so a format is merged and looked up once per column of such
    // a run of rows rather than once per cell of a sheet of many thousands.
    QVector<const QPair<Range, Cell_Format> *> rowFormats, previousFormats;
    struct Column_Format {
        bool scanned = false, formatted = false; // whether a range covers the column
        bool plainKnown = false;
        lxw_format *plain = nullptr; // of a cell without a date format of its own
        bool datedKnown = false;
        QString dateFormat; // the last date format met in the column...
        lxw_format *dated = nullptr; // ...and the format it makes
    };
    std::vector<Column_Format> columns;
    for (int r = 1; r <= lastRow; ++r) {
        rowFormats.clear();
        for (const auto &f : sheet.formats())
            if (r >= f.first.firstRow && r <= f.first.lastRow)
                rowFormats << &f;
        // The first row needs its own test: with no range over it both lists are empty and equal,
        // and the columns would be left without room. Index 0 stays unused, as columns count from
        // 1.
        if (r == 1 || rowFormats != previousFormats) {
            columns.assign(size_t(lastColumn) + 1, Column_Format());
            previousFormats = rowFormats;
        }
        for (int c = 1; c <= lastColumn; ++c) {
            const Cell &cell = sheet.cell(r, c);
            Column_Format &known = columns[size_t(c)];
            // The date's own number format goes in first, so a range that sets a number format
            // overrides it, while one that sets only bold leaves it alone.
            auto merged = [&](const std::optional<QString> &numberFormat) {
                Cell_Format m;
                m.numberFormat = numberFormat;
                for (const auto *f : rowFormats)
                    if (c >= f->first.firstColumn && c <= f->first.lastColumn)
                        m.merge(f->second);
                return m;
            };
            if (!known.scanned) {
                known.formatted = std::any_of(rowFormats.cbegin(), rowFormats.cend(), [c](const auto *f) {
                    return c >= f->first.firstColumn && c <= f->first.lastColumn;
                });
                known.scanned = true;
            }
            // Blank cells are written only where a range covers them, which keeps gaps out of the
            // file.
            if (cell.kind == Cell::Empty && !known.formatted)
                continue;
            lxw_format *fmt = nullptr;
            if (cell.kind == Cell::Date) {
                // Just one date format is remembered per column. Dates that alternate between two
                // formats are merged anew each time, but Format_Cache still hands back the same
                // two formats.
                if (!known.datedKnown || known.dateFormat != cell.dateFormat) {
                    known.dated = formats.get(merged(cell.dateFormat));
                    known.dateFormat = cell.dateFormat;
                    known.datedKnown = true;
                }
                fmt = known.dated;
            } else {
                if (!known.plainKnown) {
                    known.plain = formats.get(merged(std::nullopt));
                    known.plainKnown = true;
                }
                fmt = known.plain;
            }
            const lxw_row_t row = r - 1;
            const lxw_col_t col = c - 1;
            lxw_error e = LXW_NO_ERROR;
            switch (cell.kind) {
            case Cell::Empty:
                e = worksheet_write_blank(ws, row, col, fmt);
                break;
            case Cell::Text:
                e = worksheet_write_string(ws, row, col, cell.text.toUtf8().constData(), fmt);
                break;
            case Cell::Number:
                e = worksheet_write_number(ws, row, col, cell.number, fmt);
                break;
            case Cell::Date: {
                lxw_datetime d = {cell.date.year(), cell.date.month(), cell.date.day(), 0, 0, 0};
                e = worksheet_write_datetime(ws, row, col, &d, fmt);
                break;
            }
            case Cell::Formula:
                e = worksheet_write_formula_num(ws, row, col, cell.text.toUtf8().constData(), fmt, cell.number);
                break;
            }
            // Tested before calling Check so that the message is not built for every cell written.
            if (e != LXW_NO_ERROR)
                Check(e, QStringLiteral("Cell %1%2 of %3").arg(Column_Letters(c)).arg(r).arg(sheet.name()));
        }
    }
}

} // namespace

// The target is touched only by the final rename, so an error before that leaves an existing file
// as it was.
void Workbook::save(const QString &path) const
{
    if (m_sheets.isEmpty())
        throw Spreadsheet_Error(QStringLiteral("A workbook needs a sheet."));
    const QFileInfo target(path);
    QString temp;
    {
        // A unique name beside the target, so the rename stays on one disk.
        QTemporaryFile reserve(target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
        // The name must outlive this block, whose end closes the file so that the library can open
        // it by path; Remove_Temp takes over the deletion.
        reserve.setAutoRemove(false);
        if (!reserve.open())
            throw Spreadsheet_Error(QStringLiteral("The file %1 cannot be written: %2")
                                        .arg(QDir::toNativeSeparators(path), reserve.errorString()));
        // Readable by others as any file the user saves; the reservation is private.
        reserve.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                               | QFileDevice::ReadOther);
        temp = reserve.fileName();
    }
    // Deletes the temporary file on every way out, exceptions included, unless keep was set.
    struct Remove_Temp {
        QString path;
        bool keep = false;
        ~Remove_Temp()
        {
            if (!keep)
                QFile::remove(path);
        }
    } cleanup{temp};

    lxw_workbook_options options = {LXW_FALSE, nullptr, LXW_FALSE};
    lxw_workbook *wb = workbook_new_opt(temp.toUtf8().constData(), &options);
    if (!wb)
        throw Spreadsheet_Error(QStringLiteral("The file %1 cannot be written.").arg(QDir::toNativeSeparators(path)));
    bool closed = false;
    try {
        Format_Cache formats(wb);
        for (int i = 0; i < m_sheets.size(); ++i) {
            lxw_worksheet *ws = workbook_add_worksheet(wb, m_sheets[i]->name().toUtf8().constData());
            if (!ws)
                throw Spreadsheet_Error(QStringLiteral("A sheet cannot be named \"%1\".").arg(m_sheets[i]->name()));
            Write_Sheet(ws, *m_sheets[i], formats);
            if (i == m_active)
                worksheet_activate(ws);
        }
        // Set before the call because workbook_close frees the workbook even when it reports an
        // error; the handler below would otherwise close it a second time.
        closed = true;
        const lxw_error e = workbook_close(wb);
        if (e != LXW_NO_ERROR)
            throw Spreadsheet_Error(QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(path), Lxw_Text(e)));
    } catch (...) {
        if (!closed)
            workbook_close(wb); // frees it; the half-written temporary file goes with cleanup
        throw;
    }
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        throw Spreadsheet_Error(QStringLiteral("The file %1 cannot be written: %2")
                                    .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno))));
    // Reached only after the rename succeeded, when the temporary name no longer exists.
    cleanup.keep = true;
}

} // namespace xlsx
