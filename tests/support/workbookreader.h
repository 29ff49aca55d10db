#pragma once
// Reads a saved .xlsx workbook back through openpyxl, as another program
// reading the file would see it: sheets, active sheet, every cell's value,
// its cached result where it holds a formula, and its format.

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace test {

struct Read_Cell {
    QString type;         // openpyxl's data type: "s", "n", "d", "f" or "" when empty
    QString text;         // a text, a formula ("=SUM(e5:e7)") or an ISO date
    double number = 0;    // a number, or a formula's cached result
    bool bold = false;
    double size = 0;
    QString fontName;
    QString fontColour;   // "RRGGBB", "" when none
    QString fill;         // "RRGGBB" of a solid fill, "" when none
    QString numberFormat;
    bool border = false;  // thin on all four edges
};

class Read_Workbook {
public:
    // Runs openpyxl over the file; on failure ok() is false and error() says why.
    explicit Read_Workbook(const QString &path);
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QStringList sheets() const { return m_sheets; }
    QString active() const { return m_active; }
    Read_Cell cell(const QString &sheet, const QString &ref) const;
    double width(const QString &sheet, const QString &column) const;
    int maxRow(const QString &sheet) const;

private:
    QString m_error;
    QStringList m_sheets;
    QString m_active;
    QJsonObject m_data;
};

// Whether python3 with openpyxl is there to read workbooks back.
bool Openpyxl_Available();

} // namespace test
