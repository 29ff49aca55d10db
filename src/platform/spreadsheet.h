#pragma once
// Spreadsheet workbooks written as .xlsx files. A workbook is built in memory
// the way the spreadsheet application is driven: ordered, named sheets with
// an active one; cells holding text, numbers, dates or formulas with their
// cached results; column widths; and formats laid over ranges, each cell
// taking every range that covers it in the order they were laid, the later
// winning where two set the same property. Saving writes the file under a
// temporary name beside the chosen one and renames it only when complete,
// so a failed save never leaves a partial file at the chosen name.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace xlsx {

class Spreadsheet_Error : public std::runtime_error {
public:
    explicit Spreadsheet_Error(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The spreadsheet's colour number (red + 256 x green + 65536 x blue) as the
// 0xRRGGBB the file takes.
quint32 Rgb_Of_Colour_Number(qint64 colourNumber);

// Properties a range format sets; an unset one leaves the cell's as it was.
struct Cell_Format {
    std::optional<bool> bold;
    std::optional<double> size;
    std::optional<QString> fontName;
    std::optional<quint32> fontColour; // 0xRRGGBB
    std::optional<quint32> fill;       // 0xRRGGBB, a solid fill
    std::optional<QString> numberFormat;
    std::optional<bool> border; // a thin continuous line on every edge of the cell

    // Setters that chain; colours are the spreadsheet's colour numbers.
    Cell_Format &setBold(bool on = true) { bold = on; return *this; }
    Cell_Format &setSize(double points) { size = points; return *this; }
    Cell_Format &setFontName(const QString &name) { fontName = name; return *this; }
    Cell_Format &setFontColour(qint64 colourNumber) { fontColour = Rgb_Of_Colour_Number(colourNumber); return *this; }
    Cell_Format &setFill(qint64 colourNumber) { fill = Rgb_Of_Colour_Number(colourNumber); return *this; }
    Cell_Format &setNumberFormat(const QString &format) { numberFormat = format; return *this; }
    Cell_Format &setBorder(bool on = true) { border = on; return *this; }

    // Takes every property `later` sets.
    void merge(const Cell_Format &later);
    bool empty() const;
    QString key() const; // equal for equal formats
};

// A cell range by 1-based rows and columns.
struct Range {
    int firstRow = 1, firstColumn = 1, lastRow = 1, lastColumn = 1;
    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
};
// "A1", "A1:K8" or "E5:K8"; throws Spreadsheet_Error for another text.
Range Parse_Range(const QString &a1);
// Column letters from 1: A, B, ... Z, AA.
QString Column_Letters(int column);

struct Cell {
    enum Kind { Empty, Text, Number, Date, Formula };
    Kind kind = Empty;
    double number = 0; // Number; Formula: its cached result
    QString text;      // Text; Formula: the formula, "=" first
    QDate date;
    QString dateFormat;
};

class Sheet {
public:
    explicit Sheet(const QString &name) : m_name(name) {}
    const QString &name() const { return m_name; }

    // Rows and columns from 1.
    void setText(int row, int column, const QString &text);
    void setNumber(int row, int column, double value); // a finite number
    void setDate(int row, int column, const QDate &date, const QString &numberFormat);
    void setFormula(int row, int column, const QString &formula, double cachedResult);
    void setColumnWidth(int column, double width); // the spreadsheet's character units
    void format(const Range &range, const Cell_Format &format);
    void format(const QString &a1, const Cell_Format &format) { this->format(Parse_Range(a1), format); }

    const Cell &cell(int row, int column) const;
    // The cell's format: every range over it merged in the order laid.
    Cell_Format formatAt(int row, int column) const;
    double columnWidth(int column) const; // 0 when not set
    int lastRow() const { return int(m_rows.size()); }
    int lastColumn() const;
    // The sum of the number cells of a column between two rows (inclusive),
    // as a total formula over them reads.
    double sum(int column, int firstRow, int lastRow) const;
    const QVector<QPair<Range, Cell_Format>> &formats() const { return m_formats; }
    const QVector<QPair<int, double>> &widths() const { return m_widths; }

private:
    Cell &at(int row, int column);
    QString m_name;
    std::vector<std::vector<Cell>> m_rows;
    QVector<QPair<Range, Cell_Format>> m_formats;
    QVector<QPair<int, double>> m_widths;
};

class Workbook {
public:
    // As the spreadsheet's own Add does: the new sheet goes in front of the
    // active one (at the end of an empty workbook) and becomes active.
    Sheet &addSheet(const QString &name);
    QStringList sheetNames() const;
    Sheet *sheet(const QString &name);
    Sheet &active() { return *m_sheets.at(m_active); }
    QString activeName() const { return m_sheets.isEmpty() ? QString() : m_sheets.at(m_active)->name(); }

    // Writes the file: under a temporary name in the same folder, then
    // renamed over `path` (an existing file there is replaced). Throws
    // Spreadsheet_Error, and leaves nothing at `path` or under the temporary
    // name when it fails.
    void save(const QString &path) const;

private:
    QVector<std::shared_ptr<Sheet>> m_sheets;
    int m_active = 0;
};

} // namespace xlsx
