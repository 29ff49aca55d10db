/*
 * Builds the trading workbooks (GSTR-1, the bill registers, the form-wise register and Form 201C)
 * in memory and then offers one to the user as a file. A builder writes the title lines and the
 * header, puts one row on the sheet per record or group while a row counter moves down, and hands
 * the counter to Finish_Table, which makes that first free row the total row. For the HSN sheet
 * the rows are first worked out here, by spreading the invoice amounts over their lines. Nothing
 * reaches the disk before Offer_Workbook, whose dialog and opener can be replaced through two
 * hooks kept for the life of the program.
 */
#include "reports/trading/workbooks.h"

#include "core/booksmoment.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "lookup/marker.h"
#include "platform/msgbox.h"
#include "reports/trading/tradingfills.h"
#include "schema/unitmeasures.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <vector>

using xlsx::Cell_Format;
using xlsx::Sheet;

namespace {

// ---- the frame every sheet shares -------------------------------------------

// Colour numbers of the spreadsheet (red + 256 x green + 65536 x blue).
constexpr qint64 Red = 255, Blue = 16711680, Light_Yellow = 12648447, Orange = 33023, Dark_Blue = 4194304,
                 Yellow = 8454143, Dark_Red = 192;
// Two decimals and no thousands separator: 1234567.5 shows as 1234567.50.
const QString Amount_Format = QStringLiteral("###0.00");
const QString Grand_Total = QStringLiteral("Grand Total : ");

// One sheet column. The place in the list is the column number less one, so moving an entry means
// moving the matching cell writes, amount ranges and total columns of its builder too.
struct Column_Plan {
    const char *header;
    double width;
};

// The day and month are always two digits, and an invalid date gives an empty text.
QString Short_Date(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// A1 the company in bold red on light yellow; the title lines under it in
// blue on orange.
void Title_Block(Sheet &s, int lastColumn, const QString &company, const QStringList &titles)
{
    // The row the header may take depends on the number of titles: with two of them rows 1 to 3
    // are used and the header goes in row 4, with one it goes in row 3. The callers pass those
    // rows as fixed numbers, so adding a title line means moving the header and the first data row
    // as well.
    const QString last = xlsx::Column_Letters(lastColumn);
    s.setText(1, 1, company);
    for (int i = 0; i < titles.size(); ++i)
        s.setText(2 + i, 1, titles.at(i));
    s.format(QStringLiteral("A1"), Cell_Format().setBold().setSize(14).setFontColour(Red));
    s.format(QStringLiteral("A1:") + last + QStringLiteral("1"), Cell_Format().setFill(Light_Yellow));
    s.format(QStringLiteral("A2:") + last + QString::number(1 + titles.size()), Cell_Format().setFill(Orange));
    for (int i = 0; i < titles.size(); ++i)
        s.format(QStringLiteral("A%1").arg(2 + i), Cell_Format().setSize(14).setFontColour(Blue));
}

// Writes the headers from column A on and sets the column widths along with them; the format
// covers just the cells of the list, not the whole row.
void Header_Row(Sheet &s, int row, const QVector<Column_Plan> &columns, const Cell_Format &format)
{
    for (int c = 0; c < columns.size(); ++c) {
        s.setText(row, c + 1, QString::fromLatin1(columns[c].header));
        s.setColumnWidth(c + 1, columns[c].width);
    }
    s.format(xlsx::Range{row, 1, row, int(columns.size())}, format);
}

// The total row under the rows firstRow..total-1: its label in B, size 9
// over the rows, the total row bold 10 blue, the amount formats, borders
// from A1, and a sum under each total column. Without rows the sums would
// take in the header and their own cells; they are 0. Total rows that
// follow it, to lastTotal, are formatted as it is.
void Finish_Table(Sheet &s, int firstRow, int total, int lastColumn, const QVector<xlsx::Range> &amountRanges,
                  const QVector<int> &totalColumns, int lastTotal = 0)
{
    // A caller that leaves lastTotal at 0 has one total row, so the last one is then `total`
    // itself.
    lastTotal = std::max(lastTotal, total);
    s.setText(total, 2, Grand_Total);
    // The order matters: size 9 goes over the total rows too, and the next call sets them to 10.
    // The other way round the totals would end up small.
    s.format(xlsx::Range{firstRow, 1, lastTotal, lastColumn}, Cell_Format().setSize(9));
    s.format(xlsx::Range{total, 1, lastTotal, lastColumn}, Cell_Format().setBold().setSize(10).setFontColour(Blue));
    for (const xlsx::Range &r : amountRanges)
        s.format(r, Cell_Format().setNumberFormat(Amount_Format));
    s.format(xlsx::Range{1, 1, lastTotal, lastColumn}, Cell_Format().setBorder());
    for (int c : totalColumns) {
        if (total > firstRow) {
            const QString letter = xlsx::Column_Letters(c).toLower();
            // The cell gets both the formula and its value, so the figure is there even for a
            // reader that does not recalculate. With rows 5 to 7 and the total in row 8, column 5
            // gets =SUM(e5:e7).
            s.setFormula(total, c, QStringLiteral("=SUM(%1%2:%1%3)").arg(letter).arg(firstRow).arg(total - 1),
                         s.sum(c, firstRow, total - 1));
        } else {
            s.setNumber(total, c, 0);
        }
    }
}

// ---- reading rows -------------------------------------------------------------

QString Text_Of(const db::Recordset &rs, const char *field)
{
    return rs.text(QLatin1String(field)).trimmed();
}

// A missing or null field counts as 0. A value that does not convert directly is read again from
// its trimmed text, and a text that is no number gives 0 as well, so the caller never sees a
// failure.
double Number_Of(const db::Recordset &rs, const char *field)
{
    const QVariant v = rs.value(QLatin1String(field));
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : db::Recordset::toText(v).trimmed().toDouble();
}

// The row's figures of fields, in the columns from `column` on, one a column.
void Set_Numbers(Sheet &s, int row, int column, const db::Recordset &rs, std::initializer_list<const char *> fields)
{
    // The order of the names must follow the headers, as nothing ties a field to its column but
    // its place in the list. A null field still writes a 0 and does not leave a gap.
    for (const char *field : fields)
        s.setNumber(row, column++, Number_Of(rs, field));
}

// Gives an invalid date for a missing or null field, which the callers take as a cell to leave
// empty. A date with a time keeps its day alone.
QDate Date_Of(const db::Recordset &rs, const char *field)
{
    const QVariant v = rs.value(QLatin1String(field));
    if (!v.isValid() || v.isNull())
        return {};
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

void Set_Date(Sheet &s, int row, int column, const QDate &date, const QString &format)
{
    // Spreadsheet day numbers start in 1900, so an earlier date has no number to be written as;
    // its cell stays empty, like that of an invalid date.
    if (date.isValid() && date.year() >= 1900)
        s.setDate(row, column, date, format);
}

QString Quoted(const QDate &date)
{
    return QLatin1Char('\'') + Sql_Date(date) + QLatin1Char('\'');
}

// ---- GSTR-1 -----------------------------------------------------------------

const QVector<Column_Plan> B2b_Columns = {
    {"GSTIN/UIN of Recipient", 18}, {"Invoice Number", 18}, {"Invoice Date", 15}, {"Invoice Value", 15},
    {"Place Of Supply", 18},        {"Reverse Charge", 12}, {"Invoice Type", 12}, {"E-Commerce GSTN", 15},
    {"Rate", 8},                    {"Taxable Value", 15},  {"Cess Amount", 13}};

const QVector<Column_Plan> Hsn_Columns = {
    {"HSN No", 14}, {"Description", 12}, {"UQC", 14}, {"Total Quantity", 15}, {"Total Value", 15}, {"Rate", 10},
    {"Taxable Value", 14}, {"IGST", 12}, {"CGST", 12}, {"SGST", 12}, {"Cess Amount", 13}};

// Returns a fresh format at each call, so the HSN sheet can put its own font on it without
// changing the header of the other sheets.
Cell_Format Gst_Header_Format()
{
    return Cell_Format().setSize(10).setFontColour(Dark_Blue).setBold().setFill(Yellow);
}

// One row per record of Gstr1_B2b_Sql, in the order of that statement: the sales first, then the
// reverse-charge purchases.
void B2b_Sheet(Sheet &s, db::Connection &conn, const Gstr1_Input &in)
{
    Title_Block(s, 11, in.companyName,
                {QStringLiteral("B2B From ") + Short_Date(in.from) + QStringLiteral(" To ") + Short_Date(in.to),
                 QStringLiteral("GSTNO: ") + in.companyGstin});
    Header_Row(s, 4, B2b_Columns, Gst_Header_Format());
    int row = 5;
    db::Recordset rs = conn.execute(Gstr1_B2b_Sql(in.from, in.to, Held_Out::Read(conn)));
    // The counter moves together with the recordset, so after the last record it stands on the
    // first free row, which becomes the total row. Without records it is still 5 and the totals
    // are written as 0.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++row) {
        s.setText(row, 1, Text_Of(rs, "GSTNO"));
        s.setText(row, 2, Text_Of(rs, "BILLNO"));
        Set_Date(s, row, 3, Date_Of(rs, "BILLDATE"), QStringLiteral("dd-mmm-yyyy"));
        s.setNumber(row, 4, Number_Of(rs, "NETAMOUNT"));
        s.setText(row, 5, Text_Of(rs, "DeliveryAt"));
        s.setText(row, 6, Text_Of(rs, "ReverseCharge"));
        s.setText(row, 7, Text_Of(rs, "InvoiceType"));
        s.setText(row, 8, QString());
        Set_Numbers(s, row, 9, rs, {"taxper", "TaxableAmt", "CessAmount"});
    }
    Finish_Table(s, 5, row, 11, {xlsx::Range{4, 6, row, 6}, xlsx::Range{5, 6, row, 11}}, {10, 11});
}

// The grouping and rounding are done in Gstr1_Hsn_Rows; here its rows are only laid out, in the
// order they come.
void Hsn_Sheet(Sheet &s, db::Connection &conn, const Gstr1_Input &in)
{
    Title_Block(s, 11, in.companyName,
                {QStringLiteral("Summary For HSN(12)  From ") + Short_Date(in.from) + QStringLiteral(" To ") + Short_Date(in.to),
                 QStringLiteral("GSTNO: ") + in.companyGstin});
    Header_Row(s, 4, Hsn_Columns, Gst_Header_Format().setFontName(QStringLiteral("VERDANA")));
    int row = 5;
    for (const Hsn_Row &h : Gstr1_Hsn_Rows(conn, in.from, in.to, Held_Out::Read(conn))) {
        s.setText(row, 1, h.hsn);
        s.setText(row, 2, QString());
        s.setText(row, 3, h.unit);
        s.setNumber(row, 4, h.qty);
        s.setNumber(row, 5, h.value);
        s.setNumber(row, 6, h.taxPer);
        s.setNumber(row, 7, h.taxable);
        s.setNumber(row, 8, h.igst);
        s.setNumber(row, 9, h.cgst);
        s.setNumber(row, 10, h.sgst);
        s.setNumber(row, 11, 0);
        ++row;
    }
    // Total Quantity and Rate get no sum: the quantities may be in different units, and rates do
    // not add up.
    Finish_Table(s, 5, row, 11, {xlsx::Range{5, 5, row, 11}}, {5, 7, 8, 9, 10, 11});
}

// ---- bill registers ---------------------------------------------------------

const QVector<Column_Plan> Register_Columns = {
    {"Invoice No", 13}, {"Invoice Date", 12}, {"Party Name", 30}, {"GST No", 15}, {"Taxable Amount", 12}, {"CGST", 12},
    {"SGST", 12},       {"IGST", 10},         {"CESS", 8},        {"Other Amt", 8}, {"Net Amount", 12}};

QString Register_Title(int subMode)
{
    switch (subMode) {
    case 1: return QStringLiteral("Purchase Register From ");
    case 7: return QStringLiteral("RCM Register From ");
    default: return QStringLiteral("Sale Register From ");
    }
}

// ---- form-wise register -----------------------------------------------------

const QVector<Column_Plan> Form_Wise_Columns = {
    {"Bill No", 12}, {"Bill Date", 12}, {"Party Name", 45}, {"R.C.No (Tin No.)", 24}, {"HSN NO", 10},
    {"Value Of Goods", 12}, {"Tax", 12}, {"Add. Tax", 12}, {"Other", 12}, {"Net Amount", 13}};

// Each item's quantities are in its own unit, named beside them.
const QVector<Column_Plan> Form201C_Columns = {
    {"Sr.", 6}, {"Item Code", 12}, {"Name Of Item", 45}, {"HSN Code", 10}, {"Unit", 8}, {"Opening Qty", 13},
    {"Incomming Qty", 13}, {"Outgoing Qty", 13}, {"Closing Qty", 13}, {"Closing Value", 15}};

Cell_Format Form_Header_Format()
{
    return Cell_Format().setSize(10).setBold().setFontColour(Dark_Red);
}

// The rows of one unit and its name as the first of them spells it.
struct Unit_Totals {
    // The spelling shown in the total row and put in its SUMIF; the map key holds the same name in
    // capitals.
    QString name;
    QVector<int> rows;
};

// A SUMIF criterion that keeps the cells holding exactly the text: its
// wildcards taken as they stand, a leading "<" or "=" not read as a
// comparison ("" keeps the empty cells).
QString Sumif_Criterion(const QString &text)
{
    // The wildcards are escaped first and the quotes doubled last, for the text ends up inside a
    // quoted formula argument. For example A* becomes "=A~*", and 5" becomes "=5""". An empty name
    // gets no leading "=" and gives "".
    QString t;
    for (const QChar c : text) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('~'))
            t += QLatin1Char('~');
        t += c;
    }
    if (!t.isEmpty())
        t.prepend(QLatin1Char('='));
    return QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// ---- saving -------------------------------------------------------------------

Save_Dialog &Dialog_Hook()
{
    // Kept inside the function so that it is built at the first call, whatever the order in which
    // the program's other static objects are built.
    static Save_Dialog hook;
    return hook;
}

File_Opener &Opener_Hook()
{
    static File_Opener hook;
    return hook;
}

// Gives the chosen path, or an empty text when the dialog is cancelled. A hook that has been set
// takes the place of the dialog and gets the same folder, name and filter.
QString Ask_File(QWidget *owner, const QString &folder, const QString &proposed, const QString &filter)
{
    if (Dialog_Hook())
        return Dialog_Hook()(owner, folder, proposed, filter);
    // An existing file of the chosen name is replaced without a question.
    return QFileDialog::getSaveFileName(owner, QString(), QDir(folder).filePath(proposed), filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

} // namespace

// ---- GSTR-1 -----------------------------------------------------------------

QString Gstr1_B2b_Sql(const QDate &from, const QDate &to, const Held_Out &held)
{
    // The two halves of the union have their columns matched by position, and the names come from
    // the first half. A column added to one must be added to the other at the same place. The
    // purchase half gives its Amount both as the invoice value and as the taxable value.
    const QString f = Sql_Date(from), t = Sql_Date(to);
    // The union is wrapped in an outer select so that one order covers both halves: ReverseCharge
    // puts 'N' before 'Y', and DocId settles bills of the same date and number, which keeps the
    // rows in the same order from run to run.
    return QStringLiteral(" select * from ( ")
        + QStringLiteral(" SELECT billtype,MASTER.GSTNO,BILLNO,BILLDATE,INV_MAST.NETAMOUNT,tostation AS DeliveryAt,'N' as ReverseCharge,"
                         "'Regular' as InvoiceType,' ' as ECommerceGSTIN,taxper,TaxableAmt,0 AS CessAmount,INV_MAST.Autotrno AS DocId "
                         "FROM INV_MAST  INNER JOIN MASTER ON MASTER.AUTOTRNO=INV_MAST.PARTYAUTO ")
        + QStringLiteral("  Where TaxPer <>0 And EntryMode=2 and BillType <> 3 and TranMode=1 and billdate >= '") + f
        + QStringLiteral("' and billdate <= '") + t + QLatin1Char('\'') + held.Not_Held(QStringLiteral("Inv_Mast"), QStringLiteral("INV_MAST.Autotrno"))
        + QStringLiteral(" union all")
        + QStringLiteral("   SELECT Billtype,master.GSTNO,BILLNO,BILLDATE,purmast.AMOUNT,tostation,'Y' as ReverseCharge,'Regular' as "
                         "InvoiceType,' ' as ECommerceGSTIN,taxper,purmast.Amount as TaxableAmt,0 AS CessAmount,purmast.Autotrno FROM purMast")
        + QStringLiteral(" INNER JOIN MASTER ON MASTER.AUTOTRNO=purmast.PARTYAUTO  ")
        + QStringLiteral("   Where TaxPer <>0 And BillType <> 3  and billdate >= '") + f + QStringLiteral("' and billdate <= '") + t
        + QStringLiteral("'") + held.Not_Held(QStringLiteral("PurMast"), QStringLiteral("purmast.Autotrno"))
        + QStringLiteral(" )  as a  order by ReverseCharge, BILLDATE, BILLNO, DocId");
}

// Spreads each invoice's taxable amount, three taxes and net amount over its lines in proportion
// to the line amounts, then adds the shares up by HSN number, rate and unit. The last line takes
// what the rounding leaves, so the shares of an invoice add up to its own figures.
QVector<Hsn_Row> Gstr1_Hsn_Rows(db::Connection &conn, const QDate &from, const QDate &to, const Held_Out &held)
{
    // The same condition serves the lines and the invoices, so both reads cover the same bills. If
    // they differed, a line could meet no invoice and would be counted with zero amounts and a
    // zero rate.
    const QString period = QStringLiteral(" Where EntryMode=2 And Billdate >= '") + Sql_Date(from) + QStringLiteral("' and Billdate <= '")
        + Sql_Date(to) + QLatin1Char('\'') + held.Not_Held(QStringLiteral("Inv_Mast"), QStringLiteral("Inv_Mast.Autotrno"));
    // The lines of the period's GST sales whose item has a unit, the
    // invoices' amounts, and the items' HSN numbers and units: three reads,
    // the spreading done here. The lines meet their invoices, items and
    // units through hashes of the keys, each table read once: looked up
    // line by line they took three times as long. They are kept as the
    // server sent them and each cell read once. The three read one moment.
    const Books_Snapshot moment(conn);
    // The cells are read below by position: 0 invoice, 1 line, 2 item, 3 Qty, 4 Amount, 5 volume
    // in the item's unit, 6 quantity in the item's unit. The inner joins drop a line whose item or
    // unit is not found.
    const std::shared_ptr<const db::Packed_Rows> lines = conn.executePacked(
        Year_Lines_Read_Settings(conn)
        + QStringLiteral("select inv_Sub.MainAuto,inv_Sub.Autotrno,inv_Sub.ItemAuto,inv_Sub.Qty,inv_Sub.Amount,")
        + Sale_Volume_In_Item_Unit_Sql(QStringLiteral("inv_Sub"), QStringLiteral("Inv_Mast.BillMode"), QStringLiteral("UnitMast"))
        + QLatin1Char(',') + Qty_In_Item_Unit_Sql(QStringLiteral("inv_Sub"), QStringLiteral("UnitMast"))
        + QStringLiteral(" from inv_Sub inner join ItemMaster on ItemMaster.Autotrno=Inv_Sub.ItemAuto inner join UnitMast on "
                         "ItemMaster.UnitAuto  = UnitMast.Autotrno inner join Inv_Mast on Inv_Mast.Autotrno=inv_Sub.MainAuto ")
        + period);
    // TaxableAmt to NetAmount stand in positions 2 to 6 and are copied in that order into
    // Invoice::amounts; the shares further down rely on it.
    const db::Recordset invoices = conn.execute(
        QStringLiteral("select Autotrno,TaxPer,TaxableAmt,TaxAmt1,TaxAmt2,TaxAmt3,NetAmount from Inv_Mast") + period);
    // What an item's unit measures is read once per item; each line's
    // quantity in that unit (Count_Unit_Sql: a unit measuring pieces counts)
    // is then taken here, its volume read in the item's unit as the stock
    // counts it.
    const db::Recordset items = conn.execute(QStringLiteral("select ItemMaster.Autotrno,HSNNo,Name,UnitMast.Measure from ItemMaster"
                                                            " inner join UnitMast on ItemMaster.UnitAuto  = UnitMast.Autotrno"));

    auto number = [](const QVariant &v) { return (!v.isValid() || v.isNull()) ? 0.0 : v.toDouble(); };
    // Units that measure the same volume are one unit of the sheet ("Cu. Ft."
    // and "Cubic Feet"); any other unit is one by its name. A unit is named
    // as its quantities are printed (Printed_Unit_Name).
    struct Item_Info {
        // `unit` is the name printed on the sheet, `grouped` the text that decides which lines
        // fall into one group. They differ for volumes, where several spellings share one measure.
        QString hsn, unit, grouped;
        bool counted = false;
    };
    QHash<qint64, Item_Info> itemInfo;
    for (int r = 0; r < items.recordCount(); ++r) {
        const QString unit = db::Recordset::toText(items.valueAt(r, 2)).trimmed();
        const Unit_Measure measure = Measure_Of_Code(db::Recordset::toText(items.valueAt(r, 3)));
        // The words "measure" and "unit" in front keep the two kinds of key apart, so that a unit
        // which happens to be named like a measure code does not join the group of that volume.
        const bool volume = measure == Unit_Measure::Cubic_Feet || measure == Unit_Measure::Cubic_Metres;
        itemInfo.insert(items.valueAt(r, 0).toLongLong(),
                        {db::Recordset::toText(items.valueAt(r, 1)).trimmed(), Printed_Unit_Name(unit, measure),
                         volume ? QStringLiteral("measure ") + Measure_Code(measure) : QStringLiteral("unit ") + unit.toUpper(),
                         measure == Unit_Measure::Pieces});
    }
    struct Invoice {
        // The amounts in the order taxable, CGST, SGST, IGST, net. An invoice that is not found
        // gives these zeros.
        double taxPer = 0, amounts[5] = {0, 0, 0, 0, 0};
    };
    QHash<qint64, Invoice> invoiceOf;
    for (int r = 0; r < invoices.recordCount(); ++r) {
        Invoice inv;
        inv.taxPer = number(invoices.valueAt(r, 1));
        for (int a = 0; a < 5; ++a)
            inv.amounts[a] = number(invoices.valueAt(r, 2 + a));
        invoiceOf.insert(invoices.valueAt(r, 0).toLongLong(), inv);
    }
    struct Line {
        qint64 invoice, id, item;
        double qty, amount;
    };
    std::vector<Line> all;
    // The number of rows is known, so the space is taken once and the lines are not moved about
    // while the list grows.
    all.reserve(size_t(lines->rowCount()));
    for (int r = 0; r < lines->rowCount(); ++r) {
        const qint64 item = lines->value(r, 2).toLongLong();
        const double volume = number(lines->value(r, 5));
        // A line without a volume counts its Qty: pieces as keyed, any other
        // as the stock counts it.
        const double qty = itemInfo.value(item).counted ? number(lines->value(r, 3)) : volume == 0 ? number(lines->value(r, 6)) : volume;
        all.push_back({lines->value(r, 0).toLongLong(), lines->value(r, 1).toLongLong(), item, qty, number(lines->value(r, 4))});
    }
    // The loop below takes an invoice as one unbroken run of lines. Out of order, an invoice would
    // fall into several runs and each would be given its full amounts. The line number as second
    // key fixes which line is the last and takes the rounding remainder.
    std::sort(all.begin(), all.end(), [](const Line &a, const Line &b) { return a.invoice != b.invoice ? a.invoice < b.invoice : a.id < b.id; });

    // One group per HSN number, rate and unit, in HSN order as the sheet
    // lists them: quantities in different units are never added up under
    // one UQC, and a volume's group is named by the unit of its first line.
    struct Key {
        // The parts of the key in the order they sort. The unit here is the grouping text of
        // Item_Info, not the printed name.
        QString hsn;
        double taxPer;
        QString unit;
        bool operator<(const Key &o) const
        {
            // Letter case is ignored here and for the unit, so HSN numbers or units that differ
            // only in case share a group, shown as its first line spells them.
            const int c = QString::compare(hsn, o.hsn, Qt::CaseInsensitive);
            if (c != 0)
                return c < 0;
            // Rates are compared exactly as the invoices hold them, so two rates that differ by
            // any fraction make two groups.
            if (taxPer != o.taxPer)
                return taxPer < o.taxPer;
            return QString::compare(unit, o.unit, Qt::CaseInsensitive) < 0;
        }
    };
    std::map<Key, Hsn_Row> groups;
    // One pass per invoice: `first` to `end` is its run of lines. The line amounts are added up
    // before any share is taken, because the proportion needs the whole sum.
    for (size_t first = 0; first < all.size();) {
        size_t end = first;
        double invoiceAmount = 0;
        while (end < all.size() && all[end].invoice == all[first].invoice)
            invoiceAmount += all[end++].amount;
        // Only the lines read above take part, so an invoice's full amounts fall on its lines
        // whose item has a unit, and an invoice without such lines adds nothing to the sheet.
        const Invoice inv = invoiceOf.value(all[first].invoice);
        // What the earlier lines have already been given of each of the five amounts, started
        // afresh for each invoice.
        double given[5] = {0, 0, 0, 0, 0};
        for (size_t i = first; i < end; ++i) {
            const Line &l = all[i];
            const Item_Info info = itemInfo.value(l.item);
            // Finds the group or adds an empty one; `added` tells the two apart, so the names are
            // set by the first line and not overwritten by later ones.
            auto [at, added] = groups.try_emplace(Key{info.hsn, inv.taxPer, info.grouped});
            Hsn_Row &g = at->second;
            if (added) {
                g.hsn = info.hsn;
                g.unit = info.unit;
                g.taxPer = inv.taxPer;
            }
            g.qty += l.qty;
            double share[5];
            for (int a = 0; a < 5; ++a) {
                // An amount of 100.00 over three equal lines gives 33.33, 33.33 and, as the
                // remainder, 33.34. A single line takes the amount whole. Where the line amounts
                // add up to 0 there is no proportion: the earlier lines get 0 and the last one
                // everything, which also avoids a division by zero.
                if (i + 1 == end)
                    share[a] = inv.amounts[a] - given[a];
                else
                    share[a] = invoiceAmount == 0 ? 0 : Round_Half_Even(inv.amounts[a] * l.amount / invoiceAmount, 2);
                given[a] += share[a];
            }
            // The indexes follow the column order of the invoice read; IGST is the third tax
            // there, although the sheet shows it before the other two.
            g.taxable += share[0];
            g.cgst += share[1];
            g.sgst += share[2];
            g.igst += share[3];
            g.value += share[4];
        }
        first = end;
    }
    QVector<Hsn_Row> out;
    out.reserve(int(groups.size()));
    for (auto &kv : groups) {
        Hsn_Row r = kv.second;
        // The shares are whole hundredths already, but adding many of them as doubles leaves tiny
        // residues; rounding once more takes these away. The quantity is left as it was added up.
        for (double *a : {&r.taxable, &r.cgst, &r.sgst, &r.igst, &r.value})
            *a = Round_Half_Even(*a, 2);
        out << r;
    }
    return out;
}

// The snapshot must be taken before the first sheet reads and be held until the second is done;
// otherwise a bill saved in between could stand on one sheet and be missing from the other.
xlsx::Workbook Build_Gstr1_Workbook(db::Connection &conn, const Gstr1_Input &in)
{
    // Both sheets count the invoices of one moment.
    const Books_Snapshot moment(conn);
    xlsx::Workbook wb;
    B2b_Sheet(wb.addSheet(QStringLiteral("b2b")), conn, in);
    Hsn_Sheet(wb.addSheet(QStringLiteral("hsn")), conn, in);
    return wb;
}

// Dashes part the date since a slash cannot stand in a file name. The extension is left off;
// Offer_Workbook adds it.
QString Gstr1_File_Name(const QString &companyName, const QDate &to)
{
    return companyName + QStringLiteral(" GST") + to.toString(QStringLiteral("dd-MM-yyyy"));
}

// ---- bill registers ---------------------------------------------------------

bool Is_Bill_Register(int subMode)
{
    return subMode == 1 || subMode == 7 || subMode == 2;
}

// Both forms of the select give the same column names, so Build_Bill_Register reads any of the
// three registers alike. For a purchase or a sale the consignee, where one is entered, stands in
// place of the party's name. Another subMode gives an empty text and no statement.
QString Bill_Register_Sql(const Bill_Register_Input &in, const Held_Out &held)
{
    if (!Is_Bill_Register(in.subMode))
        return {};
    const QString select =
        in.subMode == 7
            ? QStringLiteral("SELECT m.GSTNO,M1.AC_NAME as PARTYNAME1,P.AUTOTRNO,BILLNO,BILLDATE,M.AC_NAME AS PARTYNAME,AMOUNT,TAXAMT,"
                             "0 as OTHERAMOUNT,NETAMOUNT,M1.BRANCHSTR,M1.AC_NAME,TaxAmt1,TaxAmt2,TaxAmt3,0 as TaxAmt6")
            : QStringLiteral("SELECT m.GSTNO,case when (consignee is null or Consignee='') then m.ac_name else Consignee end as "
                             "PARTYNAME1,P.AUTOTRNO,BILLNO,BILLDATE,M.AC_NAME AS PARTYNAME,TaxableAmt AS AMOUNT,TAXAMT,AfterTaxAmt AS "
                             "OTHERAMOUNT,NETAMOUNT,M1.BRANCHSTR,M1.AC_NAME,TaxAmt1,TaxAmt2,TaxAmt3,0 as TaxAmt6");
    // PUR_MAST and PurMast are two tables, one for the purchase register and one for the
    // reverse-charge register; the name is also passed on to Not_Held, so the documents left out
    // are those of the table being read.
    const QString table = in.subMode == 1 ? QStringLiteral("PUR_MAST") : in.subMode == 7 ? QStringLiteral("PurMast") : QStringLiteral("INV_MAST");
    const QString end = in.subMode == 1   ? QStringLiteral(" ORDER BY BILLDATE,PARTYAUTO,P.AUTOTRNO;")
                        : in.subMode == 7 ? QStringLiteral("  ORDER BY BillDate,BillNo,P.AUTOTRNO")
                                          : QStringLiteral("  ORDER BY BillDate,BILLNO,P.AUTOTRNO;");
    // M is the party of the bill and M1 its account ledger; the marker is looked for in the
    // ledger's branchstr, not in the party's. Both are inner joins, so a bill lacking either is
    // not listed.
    return select + QStringLiteral(" FROM ") + table
        + QStringLiteral(" P INNER JOIN MASTER M ON M.AUTOTRNO=P.PARTYAUTO inner JOIN MASTER M1 ON M1.AUTOTRNO=P.ACAUTO Where "
                         "M1.branchstr like '%")
        + Marker_Like(in.marker) + QStringLiteral("%' And Billdate >= '") + Sql_Date(in.from) + QStringLiteral("' and Billdate <= '")
        + Sql_Date(in.to) + QLatin1Char('\'') + held.Not_Held(table, QStringLiteral("P.AUTOTRNO")) + end;
}

// The subMode must be one that Is_Bill_Register accepts, as for another there is no statement to
// run.
xlsx::Workbook Build_Bill_Register(db::Connection &conn, const Bill_Register_Input &in)
{
    xlsx::Workbook wb;
    Sheet &s = wb.addSheet(QStringLiteral("B2B Register"));
    Title_Block(s, 11, in.companyName,
                {Register_Title(in.subMode) + Short_Date(in.from) + QStringLiteral(" To ") + Short_Date(in.to),
                 QStringLiteral("GSTNO: ") + in.companyGstin});
    Header_Row(s, 4, Register_Columns, Gst_Header_Format());
    const QLocale english(QLocale::English);
    int row = 5;
    db::Recordset rs = conn.execute(Bill_Register_Sql(in, Held_Out::In_Statement(conn)));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++row) {
        s.setText(row, 1, Text_Of(rs, "BillNo"));
        const QDate date = Date_Of(rs, "BillDate");
        // The date is written as text with English month names, such as 05-Apr-2024, whatever
        // language the computer is set to. The B2B sheet writes real dates instead.
        if (date.isValid())
            s.setText(row, 2, english.toString(date, QStringLiteral("dd-MMM-yyyy")));
        s.setText(row, 3, Text_Of(rs, "PartyName1"));
        s.setText(row, 4, Text_Of(rs, "GSTNo"));
        Set_Numbers(s, row, 5, rs, {"Amount", "TaxAmt1", "TaxAmt2", "TaxAmt3", "TaxAmt6", "OtherAMount", "NetAmount"});
    }
    Finish_Table(s, 5, row, 11, {xlsx::Range{5, 5, row, 11}}, {5, 6, 7, 8, 9, 10, 11});
    return wb;
}

QString Bill_Register_File_Name(int subMode, const QDate &to)
{
    const QString prefix = subMode == 1 ? QStringLiteral("Purchase ") : subMode == 7 ? QStringLiteral("RCM ") : QStringLiteral("Sale ");
    return prefix + to.toString(QStringLiteral("dd-MM-yyyy"));
}

// ---- form-wise register -----------------------------------------------------

QString Form_Wise_Sql(const Form_Wise_Input &in, const Held_Out &held)
{
    // Any billType other than 1 or 2 adds no condition and so lists both kinds together.
    const QString table = in.purchases ? QStringLiteral("Pur_Mast") : QStringLiteral("Inv_Mast");
    const QString clause = in.billType == 1   ? QStringLiteral("  And BillType=1")
                           : in.billType == 2 ? QStringLiteral("  And BillType=2")
                                              : QString();
    // The rows are sorted by the tax class first: Build_Form_Wise_Register writes a heading
    // whenever the class changes, and would repeat headings if the bills of two classes were
    // mixed.
    return QStringLiteral(" SELECT p.autotrno,m.ac_name as PartyName,m.f_city,p.billno,BillDate,p.netamount,p.taxamt,p.TaxableAmt as "
                          "amount,f.code,f.name,billtype,m.vat_no as Rcno,f.branchstr,p.AfterTaxAmt as otheramount,p.taxamt1,"
                          "p.taxamt2,f.Autotrno as FormAuto")
        + QStringLiteral(" from ") + table + QStringLiteral(" p")
        + QStringLiteral(" Inner join formmast f on f.autotrno=p.taxauto") + QStringLiteral(" inner join Master m on m.autotrno =p.PartyAuto")
        + QStringLiteral(" where BillDate >=") + Quoted(in.from) + QStringLiteral(" And BillDate <=") + Quoted(in.to) + clause
        + held.Not_Held(table, QStringLiteral("p.autotrno"))
        + QStringLiteral(" And f.Branchstr like '%") + Marker_Like(in.marker) + QStringLiteral("%'")
        + QStringLiteral(" order by f.Autotrno,") + (in.purchases ? QStringLiteral("billdate") : QStringLiteral("BillNo")) + QStringLiteral(",p.autotrno");
}

xlsx::Workbook Build_Form_Wise_Register(db::Connection &conn, const Form_Wise_Input &in)
{
    xlsx::Workbook wb;
    Sheet &s = wb.addSheet(QStringLiteral("FormWise Register"));
    // The sale register keeps the title of its form as the books print it.
    Title_Block(s, 10, in.companyName,
                {(in.purchases ? QStringLiteral("FORM 201B (Purchase) From ") : QStringLiteral("FORM 201B (Sale) From "))
                     + Short_Date(in.from) + QStringLiteral(" To ") + Short_Date(in.to)});
    Header_Row(s, 3, Form_Wise_Columns, Form_Header_Format());
    const int marked =
        conn.scalar(QStringLiteral("Select Count(*) From FormMast Where FormMast.Branchstr like '%") + Marker_Like(in.marker)
                    + QStringLiteral("%'"))
            .toInt();
    // This leaves before Finish_Table, so there is no total row either. With a class marked but no
    // bills in the period, the sheet does get one, holding zeros.
    if (marked == 0)
        return wb; // no class chosen: the titles and headers alone
    int row = 4;
    QVariant lastClass;
    db::Recordset rs = conn.execute(Form_Wise_Sql(in, Held_Out::In_Statement(conn)));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QVariant cls = rs.value(QStringLiteral("FormAuto"));
        // lastClass starts out invalid, so the first bill always opens with a heading. The heading
        // takes a row of its own with text in column A alone, so the sums running over it are not
        // affected.
        if (!lastClass.isValid() || cls != lastClass) {
            s.setText(row++, 1, Text_Of(rs, "Name"));
            lastClass = cls;
        }
        s.setText(row, 1, Text_Of(rs, "BillNo"));
        Set_Date(s, row, 2, Date_Of(rs, "BillDate"), QStringLiteral("dd/mm/yyyy"));
        s.setText(row, 3, Text_Of(rs, "PartyName"));
        s.setText(row, 4, Text_Of(rs, "RCNo"));
        s.setText(row, 5, QString());
        Set_Numbers(s, row, 6, rs, {"Amount", "TaxAmt1", "TaxAmt2"});
        s.setNumber(row, 9, 0);
        s.setNumber(row, 10, Number_Of(rs, "NetAmount"));
        ++row;
    }
    Finish_Table(s, 4, row, 10, {xlsx::Range{4, 6, row, 10}}, {6, 7, 8, 9, 10});
    return wb;
}

// Named by the first day of the period with a two-digit year: 1 April 2024 gives FormWise01-04-24.
QString Form_Wise_File_Name(const QDate &from)
{
    return QStringLiteral("FormWise") + from.toString(QStringLiteral("dd-MM-yy"));
}

// ---- Form 201C --------------------------------------------------------------

const QString Form201C_File_Name = QStringLiteral("FORM 201C ");

// The items are written in one pass while the rows of each unit are noted, and the total rows are
// worked out from those notes at the end, when the number of units is known.
xlsx::Workbook Build_Form201_C(db::Connection &conn, const Form201C_Input &in)
{
    xlsx::Workbook wb;
    Sheet &s = wb.addSheet(QStringLiteral("Form 201 C "));
    Title_Block(s, 10, in.companyName,
                {QStringLiteral("FORM 201C From ") + Short_Date(in.from) + QStringLiteral(" To ") + Short_Date(in.to)});
    Header_Row(s, 3, Form201C_Columns, Form_Header_Format());
    int row = 4;
    std::map<QString, Unit_Totals> units; // by the unit's name in capitals, as the sheet's SUMIF compares them
    db::Recordset rs = conn.execute(Item_Summary_Rows_Sql(in.owner) + QStringLiteral(" order by GroupName,ItemCode;"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++row) {
        // The first item stands in row 4, so its serial number is 1.
        s.setNumber(row, 1, row - 3);
        s.setText(row, 2, Text_Of(rs, "ItemCode"));
        s.setText(row, 3, Text_Of(rs, "ItemDesc"));
        s.setText(row, 4, Text_Of(rs, "HSNNo"));
        const QString unit = Text_Of(rs, "UnitCode");
        s.setText(row, 5, unit);
        Set_Numbers(s, row, 6, rs, {"OpQty", "RecQty", "IssueQty", "ClQty", "ClValue"});
        // Names that differ only in case fall together here just as they do in SUMIF, so the value
        // worked out here and the one the spreadsheet recalculates cover the same rows.
        Unit_Totals &u = units[unit.toUpper()];
        // An empty list means the entry has just been made, so the first item's spelling names the
        // unit.
        if (u.rows.isEmpty())
            u.name = unit;
        u.rows << row;
    }
    // Items are kept in units of their own: the quantities are totalled unit
    // by unit, a total row for each unit, named in the Unit column, the
    // first of them also the grand total of the closing value. Where every
    // item shares one unit, the sheet's one total row is that unit's.
    const int total = row, last = total + std::max(1, int(units.size())) - 1;
    // With items in rows 4 to 13 and three units, the total rows are 14 to 16. With no items there
    // are no units either, and the max keeps one total row. With several units only the closing
    // value is summed here; the quantity columns are filled by the loop below.
    Finish_Table(s, 4, total, 10, {xlsx::Range{4, 6, last, 10}}, units.size() > 1 ? QVector<int>{10} : QVector<int>{6, 7, 8, 9, 10}, last);
    if (units.size() == 1)
        s.setText(total, 5, units.begin()->second.name);
    if (units.size() > 1) {
        int at = total;
        // The map runs in the order of the names in capitals, so the total rows come out sorted by
        // unit.
        for (const auto &[key, u] : units) {
            s.setText(at, 5, u.name);
            for (int c = 6; c <= 9; ++c) {
                double sum = 0;
                for (int r : u.rows)
                    sum += s.cell(r, c).number;
                // The range ends at the last item row. The total rows carry unit names in the same
                // column E, and a longer range would take them in and make the formula refer to
                // itself.
                const QString letter = xlsx::Column_Letters(c).toLower(), end = QString::number(total - 1);
                // With the last item in row 13 and the unit KGS, column 6 gets
                // =SUMIF($e$4:$e$13,"=KGS",f4:f13), along with the sum just added up from the
                // cells.
                s.setFormula(at, c,
                             QStringLiteral("=SUMIF($e$4:$e$") + end + QLatin1Char(',') + Sumif_Criterion(u.name) + QLatin1Char(',') + letter
                                 + QStringLiteral("4:") + letter + end + QLatin1Char(')'),
                             sum);
            }
            ++at;
        }
    }
    return wb;
}

// ---- saving -------------------------------------------------------------------

void Set_Save_Dialog(Save_Dialog dialog)
{
    // Takes effect for the next question asked. Passing an empty function brings back the usual
    // dialog, as Ask_File tests the hook at each call.
    Dialog_Hook() = std::move(dialog);
}

void Set_File_Opener(File_Opener opener)
{
    Opener_Hook() = std::move(opener);
}

// Gives the program's folder where it exists and can be written to, and the user's home folder
// otherwise.
QString Workbook_Folder()
{
    const QFileInfo program(Program_Folder);
    if (!Program_Folder.isEmpty() && program.isDir() && program.isWritable())
        return program.absoluteFilePath();
    return QDir::homePath();
}

// Asks for a name, saves, reports the path and offers to open the file. Returns the full path of
// the saved file, or an empty text when saving failed; declining to open it, or a failure to open
// it, still returns the path. Cancelling does not stop the saving.
QString Offer_Workbook(QWidget *owner, const xlsx::Workbook &workbook, const QString &proposedName)
{
    const QString folder = Workbook_Folder();
    const QString filter = QStringLiteral("Excel File (*.xlsx)");
    QString chosen = Ask_File(owner, folder, proposedName + QStringLiteral(".xlsx"), filter);
    if (chosen.isEmpty())
        chosen = Ask_File(owner, folder, proposedName + QStringLiteral(".xlsx"), filter);
    // Cancelled twice: the proposed name, in the folder the dialog showed.
    if (chosen.isEmpty())
        chosen = QDir(folder).filePath(proposedName);
    // Letter case does not count, so Book.XLSX stays as it is, while Book.xls becomes
    // Book.xls.xlsx. The proposed name used after two cancels gets its extension here.
    if (QFileInfo(chosen).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        chosen += QStringLiteral(".xlsx");
    // Made absolute before saving, so that the message, the opener and the caller all get the full
    // path of the file.
    chosen = QFileInfo(chosen).absoluteFilePath();
    try {
        // A failure to write ends here with its message, before the user is told of a created file
        // or asked to open it.
        workbook.save(chosen);
    } catch (const xlsx::Spreadsheet_Error &e) {
        Msg_Box(e.text(), vbCritical);
        return {};
    }
    Msg_Box(QStringLiteral("File Created On Path :") + QDir::toNativeSeparators(chosen), vbInformation);
    if (Msg_Box(QStringLiteral("Do You Want to Open File Here?"), vbYesNo + vbInformation) != vbYes)
        return chosen;
    // The hook, where set, answers in place of the desktop. fromLocalFile turns the path into a
    // proper URL, so spaces or a # in the company name do not break it.
    const bool opened = Opener_Hook() ? Opener_Hook()(chosen) : QDesktopServices::openUrl(QUrl::fromLocalFile(chosen));
    if (!opened)
        Msg_Box(QStringLiteral("ShellExecute was unsuccessful."), vbOKOnly);
    return chosen;
}
