#pragma once
// The lines grid of an invoice (and of the documents that borrow it, such as
// the sales job order): its columns, how a line is priced, the checks before
// saving, and, where lines are keyed rather than rebuilt, removal, appending
// and the item lookup with the defaults an item brings; and the lines an
// invoice draws from a sales job order.

#include "invoices/amounts.h"
#include "invoices/entrygrid.h"
#include "invoices/settings.h"
#include "platform/datagrid.h"
#include "records/engine.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

struct Line_Column_Def {
    QString caption;
    QString field; // a column or a Grid_Column_Spec
    int twips = 0;
    QString format = {};
    bool shown = true;
    bool numeric = false;
    bool lookup = false; // takes a value from its own lookup only
    bool locked = false; // filled by the grid, never typed
    bool centred = false;
    QColor backColor = {}; // invalid: the grid's own
};

// What an item taken by the lookup brings into its line.
enum class Item_Follow_Up {
    None,
    Unit_Basis_And_Sale_Rate, // the unit, the rate basis (OpRate) and the sale rate
    Unit_Per_One,             // the unit, and a rate for 1 of it
    Rate_Basis,               // the rate basis (OpRate) alone
    Unit_And_Sale_Rate,       // the unit and the sale rate (lines without a rate basis)
    Unit_Basis_Sale_Rate_And_Gst_Class, // as the first, and the item's own GST class
};

// The GST columns of a line that carries its own GST class (-1: the line has none).
struct Line_Tax_Columns {
    int taxClass = -1;            // FormMast id, shown as its code
    int taxPer = -1;              // the class's total percent, whatever the bill type
    int taxAmount = -1;           // CGST + SGST + IGST
    int cgstPer = -1, cgst = -1, sgstPer = -1, sgst = -1, igstPer = -1, igst = -1;
    int net = -1;                 // amount + its GST
    bool present() const { return taxClass >= 0; }
};

struct Line_Layout {
    Line_Kind kind = Line_Kind::Two_Grid;
    QString table = QStringLiteral("Inv_Sub"); // as the load statement names it
    QString tag = QStringLiteral("iNV_Sub");   // the grid's table, where its rows are saved
    QString selectList; // columns of the load statement, in array order
    QVector<Line_Column_Def> columns;
    int item = 2, description = 3;
    int range = -1, quantity = -1, cft = -1, unit = -1, rate = -1, ratePer = -1, amount = -1;
    int serial = -1;               // numbered from the last line on append, never renumbered
    Line_Pricing pricing = Line_Pricing::Rate_Per_Cft;
    int priced = -1;               // the measure the rate is for: CFT, the quantity or the CMT
    QString emptyQuantityMessage;  // refusal when the priced measure is left empty ("" none)
    bool keyed = false;            // lines are removed, appended and looked up by the user
    QString lookupColumns;         // "2,3,6"
    Item_Follow_Up itemFollowUp = Item_Follow_Up::None;
    QString amountFormat = QStringLiteral("0");    // a keyed line's amount from its rate
    QString rateFormat = QStringLiteral("0.0000"); // its rate worked back from a typed amount
    QString deleteGuard;           // table whose dependants keep a stored line ("" none)
    bool removeAsks = true;        // Delete asks before a line goes
    bool rateEnterOffersLine = false; // Enter on the rate asks whether another line follows
    int appendColumn = 2;          // where the cursor goes on an appended line
    Line_Tax_Columns tax;          // lines that carry their own GST
    QString missingMeasureMessage; // Save: the measure the rate is for, where it is not the quantity, is missing
    int columnCount() const { return columns.size(); }
    QString loadSql(qint64 invoiceId) const;
};

const Line_Layout &Line_Layout_For(Line_Kind kind);

// Columns of a two-grid line.
namespace Line_Column {
enum : int { Id = 0, Main = 1, Item = 2, Description = 3, Range = 4, Qty = 5, Cft = 6, Unit = 7, Rate = 8, RatePer = 9, Amount = 10 };
}

QString Lines_Sql(qint64 invoiceId); // the two-grid lines of an invoice

// What a line's CMT column holds (a GST purchase line, a line of the
// cubic-metre invoices), named for each of the items (by id): the item's
// unit where the stock takes the figure in that unit as keyed (the
// kilograms of nails, the square feet of plywood, the cubic metres of an
// item kept in them), else the cubic metres its amount is priced on
// ("CMT"): for an item kept in cubic feet or counted in pieces, or one
// without a unit. What the item's unit measures decides
// (schema/unitmeasures.h), as it decides what the stock counts, so the
// window names what the stock counts. Items not found are left out.
QHash<qint64, QString> Line_Measure_Names(db::Connection &conn, const QList<qint64> &items);
extern const QString Cubic_Metre_Measure; // "CMT"

// The line's amount from its rate (the rate or one of its measures was
// edited), or its rate from a typed amount; nothing is worked back for a
// line without the measure the rate is for. The amount's column is left
// or committed however the clerk moves on (Return, Insert, a click, Save)
// whether or not it was typed into: only an amount other than the one its
// rate makes was keyed, and works the rate back. An amount the rate makes
// keeps the rate as keyed (4 at 987.6543 make 3,951 and stay at 987.6543).
void Reprice_Line(const Line_Layout &layout, XArray &lines, int row, int column);

// The first line without a rate, then without an amount: its row, its
// column and the message; row -1 when every line has both. A rate of 0 is
// a rate.
struct Line_Refusal {
    int row = -1;
    int column = -1;
    QString message;
};
Line_Refusal Check_Lines_Priced(const Line_Layout &layout, const XArray &lines, const QString &noRateMessage);

// The first line without a quantity, then without the measure its rate is
// for (where that is not the quantity), then without a rate. Empty is
// missing; 0 is a value.
Line_Refusal Check_Lines_Entered(const Line_Layout &layout, const XArray &lines);

// A line that carries its own GST class: its percents and amounts from the
// class's rates and the line's amount, split by the bill type as
// Compute_Gst_Split splits a taxable amount, and its net amount.
void Tax_Line(const Line_Layout &layout, XArray &lines, int row, const QString &billType, const Gst_Rates &rates);

// The header sums of lines that carry their own GST: the amount, the GST
// and its parts each summed from the lines' rounded figures, and the net.
struct Line_Gst_Totals {
    double amount = 0, tax = 0, cgst = 0, sgst = 0, igst = 0, net = 0;
};
Line_Gst_Totals Sum_Line_Gst(const Line_Layout &layout, const XArray &lines);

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

// A line of a sales job order still to be invoiced (Qty - SaleQty > 0), with
// its item's code, description, unit and rate basis, in the server's order.
// Lines whose item has no unit are not offered.
struct Pending_Order_Line {
    qint64 item = 0;
    QString itemCode, itemDesc;
    qint64 unit = 0;
    QString unitCode;
    double pending = 0; // Qty - SaleQty
    QVariant rate, ratePer;
};
QVector<Pending_Order_Line> Pending_Order_Lines(db::Connection &conn, qint64 orderId);

class Lines_Grid : public Entry_Grid {
    Q_OBJECT
public:
    Lines_Grid(DataGrid *grid, XArray *array, const Line_Layout &layout, QObject *parent = nullptr);

    std::function<bool()> Is_Entry;
    std::function<void()> Amounts_Changed; // a line's amount or rate moved
    std::function<qint64()> Document_Id;   // the document on screen (0 while new)
    std::function<bool()> Rows_Fixed;      // appending and looking up are closed (an order is linked)
    std::function<QString()> Bill_Type;    // lines that carry their own GST: the bill type that splits it


    const Line_Layout &layout() const { return m_layout; }

    void Setup();
    void Reset();   // one empty line; forgets removed lines
    void Load(qint64 invoiceId);
    Grid_Save_Result Save(qint64 invoiceId, db::Connection &conn);
    // The rebuilt lines replace the grid's; no line at all leaves one empty line.
    void Fill(const QVector<Rebuilt_Line> &rebuilt, qint64 invoiceId);
    // An order's pending lines replace the grid's, each a new line; stored
    // lines they replace are removed by the next save. No pending line
    // leaves the grid as it was. Answers whether the lines were replaced.
    bool Fill_From_Order(const QVector<Pending_Order_Line> &pending, qint64 invoiceId);

    void Cell_Committed(int row, int column) override;
    bool Leave_Cell(int row, int column) override; // false: refused, after its message
    void Key_Down(int keyCode) override;
    // Appends an empty line (numbered where the layout numbers its lines)
    // with the cursor on `column`; answers the new row.
    int Append_Line(int column);
    // The current line has an item.
    bool Current_Has_Item() const;
    // Lines that carry their own GST: the line's (every line's) GST worked
    // out afresh from its class, its amount and the bill type.
    void Tax_Row(int row);
    void Tax_All();
    double Amount_Total() const;

private:
    bool Entry() const { return !Is_Entry || Is_Entry(); }
    void Remove_Current();
    void Item_Defaults(int row);

    const Line_Layout &m_layout;
    bool m_filling = false; // the grid is being refilled: no cell is being left
};
