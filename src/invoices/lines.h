#pragma once
// The lines grid of the two-grid invoices: one line per length range and
// item, rebuilt from the stored pieces; the user prices each line by its
// rate per cubic foot or by its amount.

#include "platform/datagrid.h"
#include "records/engine.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

// Columns of a line, as the lines statement selects them.
namespace Line_Column {
enum : int { Id = 0, Main = 1, Item = 2, Description = 3, Range = 4, Qty = 5, Cft = 6, Unit = 7, Rate = 8, RatePer = 9, Amount = 10 };
}

QString Lines_Sql(qint64 invoiceId);

// Line priced per cubic foot: the amount from the rate, or the rate from a
// typed amount (not for a line without cubic feet).
void Reprice_Line(XArray &lines, int row, int column);

// The first line without a rate, then without an amount: its row, its
// column and the message; row -1 when every line has both. A rate of 0 is
// a rate.
struct Line_Refusal {
    int row = -1;
    int column = -1;
    QString message;
};
Line_Refusal Check_Lines_Priced(const XArray &lines, const QString &noRateMessage);

// One line per length range and item of the stored pieces of the invoice.
struct Rebuilt_Line {
    qint64 range = 0;
    QString rangeName;
    qint64 item = 0;
    QString itemCode, itemDesc;
    qint64 unit = 0;
    QString unitCode;
    QVariant ratePer;
    double qty = 0, cft = 0;
};
QVector<Rebuilt_Line> Rebuild_Lines_From_Pieces(db::Connection &conn, qint64 invoiceId);

class Lines_Grid : public QObject {
    Q_OBJECT
public:
    Lines_Grid(DataGrid *grid, XArray *array, QObject *parent = nullptr);

    std::function<bool()> Is_Entry;
    std::function<void()> Amounts_Changed; // a line's amount or rate moved

    // Ids of stored lines the user removed, deleted by the next save.
    QVector<qint64> Removed_Ids;

    DataGrid *grid() const { return m_grid; }
    XArray &array() const { return *m_array; }

    void Setup();
    void Reset();   // one empty line; forgets removed lines
    void Load(qint64 invoiceId);
    Grid_Save_Result Save(qint64 invoiceId, db::Connection &conn);
    // The rebuilt lines replace the grid's; no line at all leaves one empty line.
    void Fill(const QVector<Rebuilt_Line> &rebuilt, qint64 invoiceId);

    void Cell_Committed(int row, int column);
    bool Leave_Cell(int row, int column);
    void Key_Down(int keyCode);
    bool Key_Allowed(int column, QChar typed) const;
    // The current line has an item.
    bool Current_Has_Item() const;

private:
    bool Entry() const { return !Is_Entry || Is_Entry(); }

    DataGrid *m_grid;
    XArray *m_array;
};
