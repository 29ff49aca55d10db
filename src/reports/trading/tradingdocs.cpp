#include "reports/trading/tradingdocs.h"

#include "core/session.h"
#include "core/settings.h"
#include "platform/decimalround.h"
#include "platform/report/formula.h"
#include "platform/report/quantity.h"
#include "records/depreciation.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"
#include "reports/trading/tradingfills.h"
#include "reports/trading/tradingqueries.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>

using namespace report;

QDate Trading_Report_From;
QDate Trading_Report_To;

namespace trading {
const char *const Group_Area = "GH1";
const char *const Title_Object = "Title";
const char *const Group_Label = "GroupLabel";
const char *const Column_Heading = "ColumnHeading";
const char *const Summary_Heading = "Heading";
const char *const Group_Party_Name = "GroupPartyName";
const char *const Group_Item_Name = "GroupItemName";
const char *const Detail_Item_Desc = "DetailItemDesc";
const char *const Detail_Party_Name = "DetailPartyName";
} // namespace trading

namespace {

// ---- one engine for every layout ----------------------------------------------
//
// A document is a heading (the company, a title, the period), a row of
// column captions, a line per row, optionally one group level with its own
// header and footer, and a total line. The columns say where each value
// stands and which are totalled; a group's totals are running totals that
// start again with each group, so they follow whatever field the window
// groups on.

const QString Table = QStringLiteral("Command");
constexpr double Portrait_Width = 539, Landscape_Width = 786;

struct Col {
    QString caption;
    QString source;     // a field of the table, "@formula", "#running total" or "=RecordNumber"
    double width;
    int decimals = -1;  // -1: the value as it stands
    bool total = false; // summed on the group and total lines
    QString name = {};  // the object's name; the source's when empty
    bool date = false;
    bool quantity = false; // in the unit of the row's item
    bool figure = false;   // a figure written as text: aligned right, never a column of words
    bool code = false;     // a number or code (a bill's): its column as wide as the widest it prints
};

Col Text_Col(const QString &caption, const QString &field, double width)
{
    return Col{caption, field, width};
}
// A column of numbers or codes, each read whole on its line.
Col Code_Col(const QString &caption, const QString &field, double width)
{
    Col c{caption, field, width};
    c.code = true;
    return c;
}
Col Date_Col(const QString &caption, const QString &field, double width = 52)
{
    Col c{caption, field, width};
    c.date = true;
    return c;
}
Col Amount_Col(const QString &caption, const QString &field, double width = 62, bool total = true)
{
    return Col{caption, field, width, 2, total};
}
// A quantity as kept, with three decimals at least.
Col Qty_Col(const QString &caption, const QString &field, double width = 52, bool total = true)
{
    Col c{caption, field, width, 3, total};
    c.quantity = true;
    return c;
}
// A stock summary's quantity as the summaries print it (the Printed...
// columns of Item_Summary_Rows_Sql), its object named by the kept column.
Col Printed_Qty_Col(const QString &caption, const QString &field, double width, const QString &printed = {}, bool total = true)
{
    Col c = Qty_Col(caption, QStringLiteral("Printed") + (printed.isEmpty() ? field : printed), width, total);
    c.name = field;
    return c;
}
// A figure a formula writes as text (with the decimals it needs), aligned
// as the figures are: its object named `name`.
Col Figure_Text_Col(const QString &caption, const QString &formula, double width, const QString &name)
{
    Col c{caption, QLatin1Char('@') + formula, width, -1, false, name};
    c.figure = true;
    return c;
}

struct Group_Plan {
    QString condition;          // the initial grouping field, "{Command.x}"
    QVector<ObjectDef> header;  // the group's header line
    bool totals = false;        // a footer line with the group's totals
    QString footerCaption;      // its caption, "" for none
    double footerCaptionWidth = 120;
    QVector<ObjectDef> footer;  // more objects of the footer line (names...)
    // Its rows may be of several units (a party's lines): its quantity
    // totals are given unit by unit, read from the group's rows when its
    // footer prints rather than carried from row to row.
    bool ofUnits = false;
    // Columns without a total (by their source) whose value the footer line
    // shows at the column's place, as the group's rows hold it: every column
    // of a group summed into one line, the unit of one item's totals. Their
    // objects are named valuePrefix + the column's name.
    QStringList values;
    QString valuePrefix;
    // A group listed over pages names itself again at the top of each later
    // page it goes on to, under the page headers: continuedLead (its code or
    // its label, as the header has them) and, at continuedAt, the formula
    // text of its name followed by "(continued)". "" for a group that does
    // not (one summed into a single line never goes on to another page).
    QVector<ObjectDef> continuedLead;
    QString continuedName;
    double continuedAt = 0;
};

struct Doc_Plan {
    int presets = 5;                     // formula fields the requesters set by position
    QMap<int, QString> presetNames;      // their names; the others are "PresetN"
    QString third;                       // the heading's third line: a preset's name, "" none
    QVector<FormulaDef> formulas;        // the document's own
    QString title;                       // the title object's text
    QString period = QStringLiteral("PeriodText"); // the period line's formula, "" none
    QVector<Col> columns;
    bool landscape = false;
    bool detail = true;                  // false: the rows are summed, not listed
    QVector<Group_Plan> groups;
    QVector<ObjectDef> pageHeaderExtra;  // texts the window changes
    QVector<RunningTotalDef> running;
    bool grandTotal = true;
    // The field naming each row's unit: the total line gives a quantity
    // column's total unit by unit. "" where the rows' quantities are of one kind.
    QString unitField;
    // The columns laid out by what the document prints (ColumnsDef): each
    // figure and number column as wide as its widest text at its own size,
    // a column of words no wider than designed, the widest column of words
    // taking what the others leave; two digits apart. The totals widen
    // their columns only where those words keep their least, else reach
    // into the room beside them (ColumnsDef::reachBeside). Not for a
    // document read as it comes, whose rows are not all there to measure.
    bool sized = false;
};

ObjectDef Object(ObjectDef::Kind kind, const QString &name, const QString &source, double x, double y, double width,
                 int size = 8, Qt::Alignment align = Qt::AlignLeft, bool bold = false)
{
    return Place_Object(kind, name, source, x, y, width, size, align, bold);
}

ObjectDef Text(const QString &name, const QString &text, double x, double y, double width, int size = 8,
               Qt::Alignment align = Qt::AlignLeft, bool bold = false)
{
    return Object(ObjectDef::Text, name, text, x, y, width, size, align, bold);
}

ObjectDef Field(const QString &name, const QString &field, double x, double y, double width, bool bold = false)
{
    return Object(ObjectDef::Field, name, Table + QLatin1Char('.') + field, x, y, width, 8, Qt::AlignLeft, bold);
}

// The value of a column as an object at x.
ObjectDef Value_Object(const Col &c, double x, double y, const QString &prefix = QString(), bool bold = false)
{
    const QString name = prefix + (c.name.isEmpty() ? QString(c.source).remove(QRegularExpression(QStringLiteral("^[@#=]"))) : c.name);
    ObjectDef o;
    if (c.source.startsWith(QLatin1Char('@')))
        o = Object(ObjectDef::Formula, name, c.source.mid(1), x, y, c.width - 4);
    else if (c.source.startsWith(QLatin1Char('#')))
        o = Object(ObjectDef::Formula, name, QStringLiteral("Running") + c.source.mid(1), x, y, c.width - 4);
    else if (c.source.startsWith(QLatin1Char('=')))
        o = Object(ObjectDef::Special, name, c.source.mid(1), x, y, c.width - 4);
    else
        o = Object(ObjectDef::Field, name, Table + QLatin1Char('.') + c.source, x, y, c.width - 4);
    o.bold = bold;
    if (c.decimals >= 0) {
        o.decimals = c.decimals;
        o.align = Qt::AlignRight;
    }
    o.keptQuantity = c.quantity;
    o.number = c.code;
    if (c.figure)
        o.align = Qt::AlignRight;
    if (c.date)
        o.dateFormat = QStringLiteral("dd/MM/yyyy");
    return o;
}

// The field a column totals, or "" for a column without a total.
QString Total_Expression(const Col &c)
{
    if (!c.total)
        return {};
    if (c.source.startsWith(QLatin1Char('@')))
        return QLatin1Char('{') + c.source + QLatin1Char('}');
    return QLatin1Char('{') + Table + QLatin1Char('.') + c.source + QLatin1Char('}');
}

QString Safe_Name(const Col &c)
{
    QString n = c.name.isEmpty() ? c.source : c.name;
    return n.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
}

// A quantity column's total unit by unit, over a group's rows (its
// condition, "{Command.x}") or, without one, the whole report's.
QString Unit_Total_Formula(const Col &c, const QString &unitField, const QString &group)
{
    return QStringLiteral("SumPerUnit(") + Total_Expression(c) + QStringLiteral(", {") + Table + QLatin1Char('.') + unitField
        + QLatin1Char('}') + (group.isEmpty() ? QString() : QStringLiteral(", ") + group) + QLatin1Char(')');
}

// The formula that names a group of the given level on a later page.
QString Continued_Formula(int level)
{
    return QStringLiteral("G%1Continued").arg(level);
}

// The text of that formula: the group's name (a formula text), marked.
QString Continued_Text(const QString &name)
{
    return name + QStringLiteral(" & '  (continued)'");
}

SectionDef Section(const QString &name, SectionKind kind, int group, double height, QVector<ObjectDef> objects)
{
    return Make_Section(name, kind, group, height, std::move(objects));
}

// A totalled column as wide as a year's total in bold (ten crore at eight
// points), its room taken from the widest column of words, which wraps.
Doc_Plan Widen_Totals(Doc_Plan p)
{
    constexpr double Total_Width = 72, Least_Words = 60;
    for (Col &c : p.columns) {
        if (!c.total || c.width >= Total_Width)
            continue;
        Col *words = nullptr;
        for (Col &w : p.columns)
            if (w.decimals < 0 && !w.total && !w.date && !w.figure && (!words || w.width > words->width))
                words = &w;
        const double need = Total_Width - c.width;
        if (!words || words->width - need < Least_Words)
            continue;
        words->width -= need;
        c.width = Total_Width;
    }
    return p;
}

// The value's object name of a column in the line of each row.
QString Value_Name(const Col &c)
{
    return c.name.isEmpty() ? QString(c.source).remove(QRegularExpression(QStringLiteral("^[@#=]"))) : c.name;
}

// The widest column of words: the one that takes the room the others leave.
int Words_Column(const QVector<Col> &columns)
{
    int words = -1;
    for (int i = 0; i < columns.size(); ++i) {
        const Col &w = columns.at(i);
        if (w.decimals < 0 && !w.total && !w.date && !w.figure && !w.code && (words < 0 || w.width > columns.at(words).width))
            words = i;
    }
    return words;
}

// The columns of a sized document (Doc_Plan::sized): each column's caption,
// line, group totals and values and grand total move and size together.
ColumnsDef Sized_Columns(const Doc_Plan &p, double width)
{
    ColumnsDef set;
    set.right = width;
    // Two digits at the body size of the lines.
    set.gap = Text_Width(QStringLiteral("00"), 8, false);
    set.captionsWrap = true;
    set.reachBeside = true;
    const int fill = Words_Column(p.columns);
    for (int i = 0; i < p.columns.size(); ++i) {
        const Col &c = p.columns.at(i);
        ColumnDef column;
        column.objects << Value_Name(c) << QStringLiteral("Head") + Safe_Name(c);
        for (int level = 1; level <= p.groups.size(); ++level) {
            if (c.total)
                column.objects << QStringLiteral("G%1").arg(level) + Safe_Name(c);
            else if (p.groups.at(level - 1).values.contains(c.source))
                column.objects << p.groups.at(level - 1).valuePrefix + Value_Name(c);
        }
        if (c.total && p.grandTotal)
            column.objects << QStringLiteral("Total") + Safe_Name(c);
        column.fill = i == fill;
        // Words wrap within what the design gave them, never narrower than
        // their longest word where the room allows; figures, dates and
        // numbers take what they print, a number whole on its line.
        if (c.code) {
            column.kind = ColumnDef::Kind::Number;
        } else if (c.decimals < 0 && !c.total && !c.date && !c.figure) {
            column.kind = ColumnDef::Kind::Words;
            column.most = c.width - 4;
        }
        // The words that fill keep half their design where the figures
        // beside them would take more.
        if (column.fill)
            column.least = (c.width - 4) / 2;
        set.columns << column;
    }
    return set;
}

ReportDef Build(const Doc_Plan &plan)
{
    const Doc_Plan p = plan.sized ? plan : Widen_Totals(plan);
    ReportDef d;
    d.orientation = p.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    const double width = p.landscape ? Landscape_Width : Portrait_Width;
    d.tables = {{Table, QString(), QStringLiteral("YEAR"), QString(), QString()}};
    for (int n = 1; n <= p.presets; ++n)
        d.formulas << FormulaDef{p.presetNames.value(n, QStringLiteral("Preset%1").arg(n)), QString()};
    d.formulas << p.formulas;
    if (p.period == QLatin1String("PeriodText"))
        d.formulas << FormulaDef{QStringLiteral("PeriodText"),
                                 QStringLiteral("'From ' & ToText({@Date1}) & ' To ' & ToText({@Date2})")};
    d.formulas << FormulaDef{QStringLiteral("PageText"), QStringLiteral("'Page ' & ToText(PageNumber, 0, '')")};

    // Totals: a running total per totalled column for each group level, and
    // a sum over every row for the total line.
    d.runningTotals = p.running;
    for (const Col &c : p.columns) {
        const QString e = Total_Expression(c);
        if (e.isEmpty())
            continue;
        for (int level = 1; level <= p.groups.size(); ++level)
            d.runningTotals << RunningTotalDef{QStringLiteral("G%1").arg(level) + Safe_Name(c), e, QStringLiteral("sum"), level};
        const QString total = c.quantity && !p.unitField.isEmpty() ? Unit_Total_Formula(c, p.unitField, QString())
                                                                    : QStringLiteral("Sum(") + e + QLatin1Char(')');
        d.formulas << FormulaDef{QStringLiteral("Total") + Safe_Name(c), total};
    }
    for (int level = 1; level <= p.groups.size(); ++level)
        for (const Col &c : p.columns)
            if (c.total)
                d.formulas << FormulaDef{QStringLiteral("G%1").arg(level) + Safe_Name(c) + QStringLiteral("Sum"),
                                         c.quantity && !p.unitField.isEmpty() && p.groups.at(level - 1).ofUnits
                                             ? Unit_Total_Formula(c, p.unitField, p.groups.at(level - 1).condition)
                                             : QStringLiteral("{#G%1").arg(level) + Safe_Name(c) + QLatin1Char('}')};
    for (const RunningTotalDef &r : p.running)
        d.formulas << FormulaDef{QStringLiteral("Running") + r.name, QLatin1String("{#") + r.name + QLatin1Char('}')};
    for (int level = 1; level <= p.groups.size(); ++level)
        if (const QString name = p.groups.at(level - 1).continuedName; !name.isEmpty())
            d.formulas << FormulaDef{Continued_Formula(level), Continued_Text(name)};

    // Heading.
    QVector<ObjectDef> head;
    head << Object(ObjectDef::Formula, QStringLiteral("CompanyName"), QStringLiteral("CompanyName"), 0, 0, width, 14, Qt::AlignHCenter,
                   true);
    if (p.presetNames.values().contains(QStringLiteral("CompanyAddress")))
        head << Object(ObjectDef::Formula, QStringLiteral("CompanyAddress"), QStringLiteral("CompanyAddress"), 0, 19, width, 9,
                       Qt::AlignHCenter);
    if (!p.third.isEmpty())
        head << Object(ObjectDef::Formula, p.third, p.third, 0, 31, width, 9, Qt::AlignHCenter);
    head << Text(QLatin1String(trading::Title_Object), p.title, 0, 46, width, 11, Qt::AlignHCenter, true);
    if (!p.period.isEmpty())
        head << Object(ObjectDef::Formula, p.period, p.period, 0, 61, width, 9, Qt::AlignHCenter);
    head << p.pageHeaderExtra;
    double x = 0;
    for (const Col &c : p.columns) {
        ObjectDef caption = Text(QStringLiteral("Head") + Safe_Name(c), c.caption, x, 80, c.width - 4, 8,
                                 c.decimals >= 0 || c.figure ? Qt::AlignRight : Qt::AlignLeft, true);
        head << caption;
        x += c.width;
    }
    head << Text(QStringLiteral("HeadRule"), QString(400, QChar(0x2500)), 0, 92, width, 6);
    d.sections << Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 104, head);

    // Groups, outermost first.
    for (int level = 1; level <= p.groups.size(); ++level) {
        const Group_Plan &g = p.groups.at(level - 1);
        d.groups << GroupDef{QStringLiteral("GH%1").arg(level), g.condition};
        if (!g.header.isEmpty())
            d.sections << Section(QStringLiteral("GroupHeaderSection%1").arg(level), SectionKind::GroupHeader, level, 14, g.header);
        if (!g.continuedName.isEmpty()) {
            SectionDef continued = Section(QStringLiteral("GroupHeaderContinued%1").arg(level), SectionKind::GroupHeader, level, 14,
                                           g.continuedLead);
            continued.objects << Object(ObjectDef::Formula, Continued_Formula(level), Continued_Formula(level), g.continuedAt, 1,
                                        width - g.continuedAt, 8, Qt::AlignLeft, true);
            continued.continued = true;
            d.sections << continued;
        }
    }

    // The line per row.
    QVector<ObjectDef> line;
    x = 0;
    for (const Col &c : p.columns) {
        line << Value_Object(c, x, 0);
        x += c.width;
    }
    SectionDef detail = Section(QStringLiteral("DetailSection1"), SectionKind::Detail, 0, 12, line);
    detail.suppress = !p.detail;
    d.sections << detail;

    // Group footers, innermost first as they close.
    for (int level = p.groups.size(); level >= 1; --level) {
        const Group_Plan &g = p.groups.at(level - 1);
        if (!g.totals)
            continue;
        QVector<ObjectDef> foot = g.footer;
        if (!g.footerCaption.isEmpty())
            foot << Text(QStringLiteral("GroupTotalCaption%1").arg(level), g.footerCaption, 0, 1, g.footerCaptionWidth, 8, Qt::AlignLeft, true);
        x = 0;
        for (const Col &c : p.columns) {
            if (c.total) {
                ObjectDef o = Object(ObjectDef::Formula, QStringLiteral("G%1").arg(level) + Safe_Name(c),
                                     QStringLiteral("G%1").arg(level) + Safe_Name(c) + QStringLiteral("Sum"), x, 1, c.width - 4, 8,
                                     Qt::AlignRight, p.detail);
                o.decimals = c.decimals;
                o.keptQuantity = c.quantity;
                foot << o;
            } else if (g.values.contains(c.source)) {
                foot << Value_Object(c, x, 1, g.valuePrefix, p.detail);
            }
            x += c.width;
        }
        d.sections << Section(QStringLiteral("GroupFooterSection%1").arg(level), SectionKind::GroupFooter, level, 15, foot);
    }

    // The total line.
    if (p.grandTotal) {
        QVector<ObjectDef> total;
        total << Text(QStringLiteral("TotalRule"), QString(400, QChar(0x2500)), 0, 0, width, 6);
        total << Text(QStringLiteral("TotalCaption"), QStringLiteral("Grand Total :"), 0, 8, 120, 8, Qt::AlignLeft, true);
        x = 0;
        for (const Col &c : p.columns) {
            if (c.total) {
                ObjectDef o = Object(ObjectDef::Formula, QStringLiteral("Total") + Safe_Name(c), QStringLiteral("Total") + Safe_Name(c), x, 8,
                                     c.width - 4, 8, Qt::AlignRight, true);
                o.decimals = c.decimals;
                o.keptQuantity = c.quantity;
                total << o;
            }
            x += c.width;
        }
        d.sections << Section(QStringLiteral("ReportFooterSection1"), SectionKind::ReportFooter, 0, 24, total);
    }
    d.sections << Section(QStringLiteral("PageFooterSection1"), SectionKind::PageFooter, 0, 14,
                          {Object(ObjectDef::Formula, QStringLiteral("PageText"), QStringLiteral("PageText"), width - 100, 2, 100, 7,
                                  Qt::AlignRight)});
    if (p.sized)
        d.columnSets << Sized_Columns(p, width);
    return d;
}

// The heading formula fields most documents take: name, address, a third
// line, then the period's first and last day.
QMap<int, QString> Heading_Fields(const QString &third = QStringLiteral("CompanyPhone"))
{
    return {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("CompanyAddress")}, {3, third}, {4, QStringLiteral("Date1")},
            {5, QStringLiteral("Date2")}};
}

Doc_Plan Plan(const QString &title, const QVector<Col> &columns, bool landscape = false,
              const QString &third = QStringLiteral("CompanyPhone"))
{
    Doc_Plan p;
    p.presetNames = Heading_Fields(third);
    p.third = third;
    p.title = title;
    p.columns = columns;
    p.landscape = landscape;
    return p;
}

// ---- the documents ----------------------------------------------------------------

// The goods registers list each voucher or bill on one line, its goods
// unit by unit: its rows are one per unit, summed into the line, and the
// grand total is given unit by unit too.
Doc_Plan Goods_Register_Plan(const QString &title, const QVector<Col> &columns, const QString &document)
{
    Doc_Plan p = Plan(title, columns, true);
    p.detail = false;
    p.unitField = QStringLiteral("UnitCode");
    Group_Plan g;
    g.condition = QStringLiteral("{Command.") + document + QLatin1Char('}');
    g.totals = true;
    g.ofUnits = true;
    for (const Col &c : columns)
        if (!c.total)
            g.values << c.source;
    p.groups << g;
    return p;
}

// A purchase voucher counts its goods in its own quantity, of no unit
// named: the vouchers' quantities are added as they stand, apart from the
// bills' goods.
ReportDef Inward_Register_Document()
{
    Col voucherQty{QStringLiteral("Voucher Qty"), QStringLiteral("Qty"), 70, 3, true};
    voucherQty.quantity = true;
    return Build(Goods_Register_Plan(QStringLiteral("Inward Goods Register (Purchase)"),
                                     {Text_Col("Voucher No", "VoucherNo", 60), Date_Col("Date", "VoucherDate", 56),
                                      Text_Col("Party Name", "PartyName", 150), Text_Col("City", "City", 80),
                                      Text_Col("Vehicle", "Vehicle", 70), Text_Col("Driver", "DriverName", 90),
                                      Text_Col("Item", "ItemDesc", 120), voucherQty, Qty_Col("Bill Qty", "CMT", 70)},
                                     QStringLiteral("DocOrder")));
}

ReportDef Outward_Register_Document()
{
    return Build(Goods_Register_Plan(QStringLiteral("Outward Goods Register (Sale)"),
                                     {Text_Col("Bill No", "BillNo", 60), Date_Col("Date", "BillDate", 56),
                                      Text_Col("Party Name", "ac_name", 160), Text_Col("City", "f_city", 90),
                                      Text_Col("Vehicle", "VehicleNo", 75), Text_Col("Item", "ItemName", 120),
                                      Qty_Col("Qty", "Qty", 70), Amount_Col("Net Amount", "NetAmount", 90)},
                                     QStringLiteral("Autotrno")));
}

ReportDef Depreciation_Document()
{
    Col rate{QStringLiteral("Rate %"), QStringLiteral("DepreciationRate"), 44, 2, false};
    return Build(Plan(QStringLiteral("Depreciation Schedule"),
                      {Text_Col("Ledger", "LedgerName", 150), Amount_Col("Opening", "OpBal", 76), rate,
                       Amount_Col("Above 180 Days", "above180", 76), Amount_Col("Below 180 Days", "Below180", 76),
                       Amount_Col("Deletion", "Deletion", 76), Amount_Col("Total", "Total", 80),
                       Amount_Col("Depreciation", "DepreciationAmt", 80), Amount_Col("Closing", "ClBal", 80)},
                      true));
}

// Across the page: six totalled quantities, each as wide as a year's total
// in bold with its unit, and the item's name and unit beside them: items
// are kept in units of their own.
ReportDef Stock_Summary_Document()
{
    Doc_Plan p = Plan(QStringLiteral("Item Stock Summary"),
                      {Text_Col("Item Code", "ItemCode", 60), Text_Col("Item Name", "ItemDesc", 202), Text_Col("Unit", "UnitCode", 44),
                       Printed_Qty_Col("Opening", "OpQty", 80), Printed_Qty_Col("Purchase", "PurQty", 80),
                       Printed_Qty_Col("Credit Note", "crQty", 80, "CrQty"), Printed_Qty_Col("Sale", "sALEQty", 80, "SaleQty"),
                       Printed_Qty_Col("Debit Note", "DbQty", 80), Printed_Qty_Col("Closing", "ClQty", 80)},
                      true);
    p.unitField = QStringLiteral("UnitCode");
    p.sized = true;
    return Build(p);
}

// Each row reads across, in quantity and in value: the opening at the cost
// of the year up to From, the receipts (purchases at their amounts, credit
// notes at cost), the issues (debit notes at their amounts, sales at cost,
// and what the earlier issues cost more or less at the year's cost) and the
// closing at the cost of the year up to To. The figures are stored as
// printed, so every total is the sum of the rows above it. Values are
// totalled, quantities not: the items are kept in units of their own, each
// named beside the item, and the room goes to the item's name.
ReportDef Stock_Summary_Value_Document()
{
    Doc_Plan p = Plan(QStringLiteral("Item Stock Summary With Value"),
                      {Text_Col("Item Code", "ItemCode", 52), Text_Col("Item Name", "ItemDesc", 118), Text_Col("Unit", "UnitCode", 36),
                       Printed_Qty_Col("Op. Qty", "OpQty", 54, {}, false), Amount_Col("Op. Value", "OpValue", 78),
                       Printed_Qty_Col("Rec. Qty", "RecQty", 54, {}, false), Amount_Col("Rec. Value", "RecValue", 78),
                       Printed_Qty_Col("Issue Qty", "IssueQty", 54, {}, false), Amount_Col("Issue Value", "IssueValue", 78),
                       Amount_Col("Cost Rate", "CostRate", 52, false), Printed_Qty_Col("Cl. Qty", "ClQty", 54, {}, false),
                       Amount_Col("Cl. Value", "ClValue", 78)},
                      true);
    p.sized = true;
    return Build(p);
}

// Incoming are the purchases and credit notes, outgoing the sales and debit
// notes; the closing is the stock summary's.
ReportDef Form201C_Document()
{
    Doc_Plan p;
    p.presets = 4;
    p.presetNames = {{1, QStringLiteral("CompanyName")}, {2, QStringLiteral("GstNo")}, {3, QStringLiteral("Date1")}, {4, QStringLiteral("Date2")}};
    p.formulas << FormulaDef{QStringLiteral("GstNoLine"), QStringLiteral("'Sales Tax No. : ' & {@GstNo}")};
    p.third = QStringLiteral("GstNoLine");
    p.title = QStringLiteral("FORM 201C");
    // Across the page: a year's closing value in crores, and the item's HSN
    // and unit beside its name read at full size.
    p.landscape = true;
    p.columns = {Col{QStringLiteral("Sr."), QStringLiteral("=RecordNumber"), 28, -1, false, QStringLiteral("SrNo")},
                 Text_Col("Item Code", "ItemCode", 72), Text_Col("Name Of Item", "ItemDesc", 186), Text_Col("HSN Code", "HSNNo", 56),
                 Text_Col("Unit", "UnitCode", 40), Printed_Qty_Col("Opening Qty", "OpQty", 76), Printed_Qty_Col("Incomming Qty", "RecQty", 76),
                 Printed_Qty_Col("Outgoing Qty", "IssueQty", 76), Printed_Qty_Col("Closing Qty", "ClQty", 76),
                 Amount_Col("Closing Value", "ClValue", 100)};
    p.unitField = QStringLiteral("UnitCode");
    p.sized = true;
    return Build(p);
}

// The stock ledger: per item its opening and its bills, with the balance
// carried from line to line and the item's unit beside it.
ReportDef Stock_Ledger_Document(bool withValue)
{
    Doc_Plan p = Plan(withValue ? QStringLiteral("Item Stock Detail With Value") : QStringLiteral("Item Stock Detail"), {}, withValue);
    // The quantities as the fill gives them to print (PrintedRecQty), so
    // that each row and each item's total foots as printed.
    p.running << RunningTotalDef{QStringLiteral("BalanceQty"),
                                 QStringLiteral("{Command.PrintedOpQty} + {Command.PrintedRecQty} - {Command.PrintedIssueQty}"),
                                 QStringLiteral("sum"), 1};
    // The value is carried at cost, as the stock summary values it: the
    // fill gives each row its value.
    p.running << RunningTotalDef{QStringLiteral("BalanceValue"), QStringLiteral("{Command.OpVal} + {Command.RECVAL} - {Command.ISSUEVAL}"),
                                 QStringLiteral("sum"), 1};
    p.formulas << FormulaDef{QStringLiteral("Kind"),
                             QStringLiteral("if {Command.TRANSTYPE} = 'OP' then 'Opening' else if {Command.TRANSTYPE} = 'PB' then "
                                            "'Purchase' else if {Command.TRANSTYPE} = 'SB' then 'Sale' else if {Command.TRANSTYPE} = 'CN' "
                                            "then 'Credit Note' else if {Command.TRANSTYPE} = 'DN' then 'Debit Note' else if "
                                            "{Command.TRANSTYPE} = 'CA' then 'Cost Adj.' else ''")};
    p.columns = {Date_Col("Date", "BILLDATE"), Text_Col("Bill No", "BILLNO", 56), Text_Col("Type", "@Kind", 56),
                 Text_Col("Party", "PARTYNAME", withValue ? 170 : 145), Qty_Col("Receipt", "PrintedRecQty", 56)};
    p.columns.back().name = QStringLiteral("RECQTY");
    if (withValue)
        p.columns << Amount_Col("Rec. Value", "RECVAL", 70);
    p.columns << Qty_Col("Issue", "PrintedIssueQty", 56);
    p.columns.back().name = QStringLiteral("ISSUEQTY");
    if (withValue)
        p.columns << Amount_Col("Issue Value", "ISSUEVAL", 70);
    Col balance{QStringLiteral("Balance"), QStringLiteral("#BalanceQty"), 60, 3, false, QStringLiteral("Balance")};
    balance.quantity = true;
    p.columns << balance << Text_Col("Unit", "UnitCode", 40);
    if (withValue)
        p.columns << Col{QStringLiteral("Bal. Value"), QStringLiteral("#BalanceValue"), 80, 2, false, QStringLiteral("BalanceAmount")};
    Group_Plan item;
    item.condition = QStringLiteral("{Command.ITEMAUTO}");
    item.header = {Field(QStringLiteral("GroupItemCode"), QStringLiteral("ItemCode"), 0, 1, 70, true),
                   Field(QStringLiteral("GroupItemDesc"), QStringLiteral("ItemDesc"), 72, 1, 250, true)};
    item.totals = true;
    // The cost adjustment is an issue of value: the total says it holds it.
    if (withValue) {
        item.footerCaption = QStringLiteral("Item Total (Issue Value with Cost Adj.) :");
        item.footerCaptionWidth = 320; // up to the receipts
    } else {
        item.footerCaption = QStringLiteral("Item Total :");
    }
    // The item's totals stand beside its unit, as its rows do.
    item.values = {QStringLiteral("UnitCode")};
    item.valuePrefix = QStringLiteral("Group");
    item.continuedLead = {Field(QStringLiteral("ContinuedItemCode"), QStringLiteral("ItemCode"), 0, 1, 70, true)};
    item.continuedName = QStringLiteral("{Command.ItemDesc}");
    item.continuedAt = 72;
    p.groups << item;
    p.unitField = QStringLiteral("UnitCode");
    ReportDef d = Build(p);
    // A cost adjustment moves value alone.
    if (!withValue)
        d.selection = QStringLiteral("{Command.TRANSTYPE} <> 'CA'");
    // A year's ledger runs to hundreds of thousands of rows, sent sorted by
    // item: the first page is laid out from the first of them while the
    // rest are still on their way, and every view reads them anew.
    d.tables[0].sql = Item_Detail_Rows_Sql(Workstation_Key());
    d.tables[0].inGroupOrder = true;
    return d;
}

ReportDef Purchase_Register_Document()
{
    Doc_Plan p = Plan(QString(), {Code_Col("Bill No", "BILLNO", 56), Date_Col("Date", "BILLDATE"), Text_Col("Party Name", "PARTYNAME", 140),
                                  Text_Col("Consignee", "Consignee", 110), Amount_Col("Taxable", "Amount", 70), Amount_Col("CGST", "TaxAmt1"),
                                  Amount_Col("SGST", "TaxAmt2"), Amount_Col("IGST", "TaxAmt3"), Amount_Col("Other", "OTHERAMOUNT", 56),
                                  Amount_Col("Net Amount", "NETAMOUNT", 76)},
                      true, QStringLiteral("GstLine"));
    p.period.clear(); // the viewer's title carries the period
    p.sized = true;
    return Build(p);
}

// The VAT forms' registers: bills by tax class in detail, or one line per class.
ReportDef Tax_Class_Document(bool sale, bool detail)
{
    Doc_Plan p;
    const QString title = sale ? QStringLiteral("FORM 201 A SALE") : QStringLiteral("FORM 201 B PURCHASE");
    if (detail) {
        p.presets = sale ? 11 : 12;
        p.presetNames = {{2, QStringLiteral("CompanyName")}, {3, QStringLiteral("Date1")}, {4, QStringLiteral("Date2")},
                         {p.presets, QStringLiteral("GstNo")}};
    } else {
        p.presets = 10;
        p.presetNames = {{7, QStringLiteral("CompanyName")}, {8, QStringLiteral("GstNo")}, {9, QStringLiteral("Date1")},
                         {10, QStringLiteral("Date2")}};
    }
    p.formulas << FormulaDef{QStringLiteral("GstNoLine"), QStringLiteral("'Sales Tax No. : ' & {@GstNo}")};
    p.third = QStringLiteral("GstNoLine");
    p.title = title + (detail ? QStringLiteral(" (Detail)") : QStringLiteral(" (Summary)"));
    Group_Plan cls;
    if (detail) {
        p.columns = {Code_Col("Bill No", "billno", 52), Date_Col("Date", "billdate"), Text_Col("Party Name", "PartyName", 130),
                     Code_Col("R.C. No", "Rcno", 70), Amount_Col("Value Of Goods", "Amount", 64), Amount_Col("Tax", "taxamt1", 52),
                     Amount_Col("Add. Tax", "taxamt2", 52), Amount_Col("Net Amount", "netamount", 66)};
        cls.condition = QStringLiteral("{Command.code}");
        cls.header = {Field(QStringLiteral("GroupClassName"), QStringLiteral("name"), 0, 1, 300, true)};
        cls.totals = true;
        cls.footerCaption = QStringLiteral("Class Total :");
        p.sized = true;
    } else {
        p.columns = {Text_Col("Code", "code", 60), Text_Col("Tax Class", "name", 180), Amount_Col("Value Of Goods", "amount", 80),
                     Amount_Col("Tax", "taxamt1", 70), Amount_Col("Add. Tax", "taxamt2", 70), Amount_Col("Net Amount", "netamount", 79)};
        p.detail = false;
        cls.condition = QStringLiteral("{Command.autotrno}");
        cls.footer = {Field(QStringLiteral("GroupClassCode"), QStringLiteral("code"), 0, 1, 56),
                      Field(QStringLiteral("GroupClassName"), QStringLiteral("name"), 60, 1, 176)};
        cls.totals = true; // the class's own line
    }
    p.groups << cls;
    return Build(p);
}

ReportDef Monthly_Document()
{
    Doc_Plan p = Plan(QStringLiteral("Partywise Monthly Report"), {Text_Col("Party / Month", "@MonthName", 380),
                                                                   Amount_Col("Net Amount", "NetAmount", 120)});
    p.presetNames[4] = QStringLiteral("DATE1");
    p.presetNames[5] = QStringLiteral("DATE2");
    p.formulas << FormulaDef{QStringLiteral("MonthKey"), QStringLiteral("Year({Command.BillDate}) * 100 + Month({Command.BillDate})")}
               << FormulaDef{QStringLiteral("MonthName"), QStringLiteral("'      ' & ToText({Command.BillDate}, 'MMMM yyyy')")};
    p.detail = false;
    Group_Plan party;
    party.condition = QStringLiteral("{Command.Ac_Name}");
    party.header = {Field(QStringLiteral("GroupParty"), QStringLiteral("Ac_Name"), 0, 1, 380, true)};
    party.totals = true;
    party.footerCaption = QStringLiteral("Party Total :");
    party.continuedName = QStringLiteral("{Command.Ac_Name}");
    Group_Plan month;
    month.condition = QStringLiteral("{@MonthKey}");
    month.footer = {Object(ObjectDef::Formula, QStringLiteral("GroupMonth"), QStringLiteral("MonthName"), 0, 1, 376)};
    month.totals = true;
    p.groups << party << month;
    return Build(p);
}

// The name of the item or party whose lines the field groups (a formula
// text): the item's description by its id, else the party's name.
QString Line_Group_Name(const QString &field)
{
    return QLatin1Char('{') + Table + QLatin1Char('.')
        + (field.compare(QLatin1String("itemauto"), Qt::CaseInsensitive) == 0 ? QStringLiteral("itemdesc") : QStringLiteral("ac_name"))
        + QLatin1Char('}');
}

// A column's object in the line of each row, where it came out once the
// totals took their room (Widen_Totals).
ObjectDef Laid_Out_Column(const ReportDef &d, const QString &name)
{
    for (const SectionDef &s : d.sections)
        if (s.kind == SectionKind::Detail)
            for (const ObjectDef &o : s.objects)
                if (o.name == name)
                    return o;
    return ObjectDef();
}

// The party-wise and item-wise reports: lines grouped by the window's
// choice of party or item, listed (detail) or summed (summary).
ReportDef Line_Report_Document(bool detail)
{
    Doc_Plan p;
    p.presets = 7;
    p.presetNames = {{3, QStringLiteral("CompanyName")}, {4, QStringLiteral("CompanyAddress")}, {5, QStringLiteral("CompanyPhone")},
                     {6, QStringLiteral("Date1")}, {7, QStringLiteral("Date2")}};
    p.third = QStringLiteral("CompanyPhone");
    p.period.clear(); // the window's title carries the period
    // Each line's quantity is in its item's unit: a party's lines are
    // totalled unit by unit, as is the report.
    p.unitField = QStringLiteral("UnitCode");
    Group_Plan g;
    g.condition = QStringLiteral("{Command.itemauto}");
    g.ofUnits = true;
    if (detail) {
        // Across the page: each line's quantity beside its unit, with room
        // for the item's or the party's name.
        p.landscape = true;
        // The rate holds the amount of ten thousand crore over a quantity
        // of one, to the paisa: fifteen figures at eight points.
        p.columns = {Code_Col("Bill No", "BillNo", 64), Date_Col("Date", "BillDate", 56),
                     Col{QString(), QStringLiteral("itemdesc"), 224, -1, false, QLatin1String(trading::Detail_Item_Desc)},
                     Qty_Col("Qty", "Qty", 78), Text_Col("Unit", "UnitCode", 40),
                     Figure_Text_Col(QStringLiteral("Rate"), QStringLiteral("LineRate"), 72, QStringLiteral("Rate")),
                     Amount_Col("Amount", "Amount", 84), Amount_Col("Tax", "TaxAmt", 78), Amount_Col("Net Amount", "NetAmount", 88)};
        p.formulas << FormulaDef{QStringLiteral("LineRate"),
                                 QStringLiteral("PrintedLineRate({Command.Amount}, {Command.Qty}, {Command.Rate}, {Command.RateKept})")};
        // The party's name stands where the item's does; the window shows one.
        ObjectDef party = Field(QLatin1String(trading::Detail_Party_Name), QStringLiteral("ac_name"), 104, 0, 126);
        p.pageHeaderExtra << Text(QLatin1String(trading::Column_Heading), QStringLiteral("Party Name"), 104, 80, 126, 8, Qt::AlignLeft, true);
        g.header = {Text(QLatin1String(trading::Group_Label), QStringLiteral("Item :"), 0, 1, 40, 8, Qt::AlignLeft, true),
                    Field(QLatin1String(trading::Group_Item_Name), QStringLiteral("itemdesc"), 42, 1, 300, true),
                    Field(QLatin1String(trading::Group_Party_Name), QStringLiteral("ac_name"), 42, 1, 300, true)};
        g.totals = true;
        g.footerCaption = QStringLiteral("Total :");
        // The label is the header's own, which the window sets with it; the
        // name follows the window's grouping (trading::Group_Lines_By).
        g.continuedLead = {g.header.first()};
        g.continuedName = Line_Group_Name(QStringLiteral("itemauto"));
        g.continuedAt = 42;
        p.groups << g;
        p.sized = true;
        ReportDef d = Build(p);
        // The party's name and its heading stand in the item's column and
        // are sized with it.
        const ObjectDef item = Laid_Out_Column(d, QLatin1String(trading::Detail_Item_Desc));
        party.x = item.x;
        party.width = item.width;
        for (ColumnsDef &set : d.columnSets)
            for (ColumnDef &column : set.columns)
                if (column.objects.contains(QLatin1String(trading::Detail_Item_Desc)))
                    column.objects << party.name << QLatin1String(trading::Column_Heading);
        for (SectionDef &s : d.sections) {
            if (s.kind == SectionKind::Detail)
                s.objects << party;
            for (ObjectDef &o : s.objects)
                if (o.name == QLatin1String(trading::Column_Heading) && s.kind == SectionKind::PageHeader) {
                    o.x = party.x;
                    o.width = party.width;
                }
        }
        return d;
    }
    p.columns = {Col{QString(), QStringLiteral("@Blank"), 250, -1, false, QStringLiteral("NameColumn")}, Qty_Col("Qty", "Qty", 60),
                 Amount_Col("Amount", "Amount", 76), Amount_Col("Tax", "TaxAmt", 70), Amount_Col("Net Amount", "NetAmount", 83)};
    p.formulas << FormulaDef{QStringLiteral("Blank"), QStringLiteral("''")};
    p.pageHeaderExtra << Text(QLatin1String(trading::Summary_Heading), QStringLiteral("Item :"), 0, 80, 246, 8, Qt::AlignLeft, true);
    p.detail = false;
    g.footer = {Field(QLatin1String(trading::Group_Item_Name), QStringLiteral("itemdesc"), 0, 1, 246),
                Field(QLatin1String(trading::Group_Party_Name), QStringLiteral("ac_name"), 0, 1, 246)};
    g.totals = true;
    p.groups << g;
    ReportDef d = Build(p);
    // The names and their heading end where the name column came out once
    // the totals took their room: a long name wraps within it rather than
    // running into the first unit's quantity beside it.
    const ObjectDef names = Laid_Out_Column(d, QStringLiteral("NameColumn"));
    for (SectionDef &s : d.sections)
        for (ObjectDef &o : s.objects)
            if (o.name == QLatin1String(trading::Group_Item_Name) || o.name == QLatin1String(trading::Group_Party_Name)
                || o.name == QLatin1String(trading::Summary_Heading))
                o.width = std::min(o.width, names.x + names.width - o.x);
    return d;
}

ReportDef Gst_Document(const QString &key)
{
    QVector<Col> cols;
    QString title;
    bool landscape = true;
    if (key == QLatin1String("B2B")) {
        title = QStringLiteral("B2B Invoices");
        cols = {Text_Col("GSTIN/UIN of Recipient", "GSTNO", 110), Text_Col("Invoice No", "BILLNO", 70), Date_Col("Date", "BILLDATE", 56),
                Amount_Col("Invoice Value", "NETAMOUNT", 80), Text_Col("Place Of Supply", "DeliveryAt", 100),
                Text_Col("Reverse Charge", "ReverseCharge", 50), Text_Col("Invoice Type", "InvoiceType", 60),
                Amount_Col("Rate", "taxper", 40, false), Amount_Col("Taxable Value", "TaxableAmt", 80), Amount_Col("Cess", "CessAmount", 50)};
    } else if (key == QLatin1String("B2CDetail")) {
        title = QStringLiteral("B2C Invoices");
        cols = {Text_Col("Party", "ac_name", 150), Text_Col("Consignee", "Consignee", 120), Text_Col("Invoice No", "BILLNO", 70),
                Date_Col("Date", "BILLDATE", 56), Amount_Col("Invoice Value", "NETAMOUNT", 80), Text_Col("Place Of Supply", "DeliveryAt", 100),
                Amount_Col("Rate", "taxper", 40, false), Amount_Col("Taxable Value", "TaxableAmt", 80), Amount_Col("Cess", "CessAmount", 50)};
    } else if (key == QLatin1String("GST1")) {
        title = QStringLiteral("GST Rate Summary");
        landscape = false;
        cols = {Text_Col("Kind", "ENTRYTYPE", 120), Amount_Col("Rate", "TAXPER", 50, false), Amount_Col("Taxable Value", "TAXABLEAMT", 85),
                Amount_Col("IGST", "TAXAMT3", 70), Amount_Col("CGST", "TAXAMT1", 70), Amount_Col("SGST", "TAXAMT2", 70),
                Amount_Col("Cess", "CESSAMOUNT", 70)};
    } else if (key == QLatin1String("GSTR3b3_1")) {
        title = QStringLiteral("GSTR-3B 3.1 Outward Supplies and Inward Supplies Liable to Reverse Charge");
        cols = {Text_Col("Nature of Supplies", "ENTRYTYPE", 360), Amount_Col("Taxable Value", "TAXABLEAMT", 90),
                Amount_Col("IGST", "TAXAMT3", 80), Amount_Col("CGST", "TAXAMT1", 80), Amount_Col("SGST", "TAXAMT2", 80),
                Amount_Col("Cess", "CESSAMOUNT", 80)};
    } else {
        title = QStringLiteral("GSTR-3B 3.2 Inter-State Supplies");
        landscape = false;
        cols = {Text_Col("Supplies made to", "REGISTRATIONTYPE", 220), Text_Col("Place Of Supply", "DELIVERYAT", 130),
                Amount_Col("Taxable Value", "TaxableAmt", 95), Amount_Col("IGST", "TAXAMT3", 90)};
    }
    return Build(Plan(title, cols, landscape, QStringLiteral("GstinLine")));
}

// ---- bindings ---------------------------------------------------------------------

QString Quoted(const QString &text)
{
    return Formula_Text(text);
}

// The common steps: the logon, the rows, fresh data at every view.
Report *Bound(const QString &name, const QString &sql, const std::function<void(Report &)> &heading)
{
    Report &rep = Report_Instance(name);
    Table_Logon(rep);
    heading(rep);
    Bind_Recordset(rep, 1, Year_Conn, sql);
    rep.DiscardSavedData();
    return &rep;
}

void Gst_Heading(Report &rep)
{
    rep.setFormulaText(1, Quoted(Company_Name));
    rep.setFormulaText(2, Quoted(Company_Address));
    rep.setFormulaText(3, Quoted(QStringLiteral("GSTIN: ") + Company_Gstin));
}

void Line_Heading(Report &rep)
{
    rep.setFormulaText(3, Quoted(Company_Name));
    rep.setFormulaText(4, Quoted(Company_Address));
    rep.setFormulaText(5, Quoted(Company_Phone));
}

} // namespace

void trading::Group_Lines_By(Report &rep, const QString &field)
{
    rep.setGroupCondition(QLatin1String(Group_Area), field);
    // The lines listed name their group again on a later page.
    const QVector<FormulaDef> &formulas = rep.definition().formulas;
    if (std::any_of(formulas.begin(), formulas.end(), [](const FormulaDef &f) { return f.name == Continued_Formula(1); }))
        rep.setFormulaText(Continued_Formula(1), Continued_Text(Line_Group_Name(field)));
    // The group's quantity total reads the rows of the group it now is.
    rep.setFormulaText(QStringLiteral("G1QtySum"), Unit_Total_Formula(Qty_Col("Qty", "Qty"), QStringLiteral("UnitCode"),
                                                                     QLatin1Char('{') + Table + QLatin1Char('.') + field + QLatin1Char('}')));
}

void trading::Show_Group_Names(Report &rep, bool party, bool detail)
{
    rep.setSuppress(QLatin1String(Group_Item_Name), party);
    rep.setSuppress(QLatin1String(Group_Party_Name), !party);
    const QString label = party ? QStringLiteral("Party :") : QStringLiteral("Item :");
    if (detail) {
        rep.setSuppress(QLatin1String(Detail_Party_Name), party);
        rep.setSuppress(QLatin1String(Detail_Item_Desc), !party);
        rep.setText(QLatin1String(Group_Label), label);
        rep.setText(QLatin1String(Column_Heading), party ? QStringLiteral("Item Desc") : QStringLiteral("Party Name"));
    } else {
        rep.setText(QLatin1String(Summary_Heading), label);
    }
}

QString trading::Printed_Line_Rate(double amount, double quantity, double rate, bool rateKept)
{
    if (rateKept)
        return report::Kept_Quantity_Text(rate, 2);
    // The figures as printed, in paise, in the quantity's last kept decimal
    // and (the rate) in units of 10^-places, worked out exactly.
    const auto scaled = [](double value, int places) {
        const Decimal_Digits d = Round_Decimal_Digits(value, places, Half_Rule::Away_From_Zero);
        __int128 n = 0;
        for (const QChar c : d.scaled)
            n = n * 10 + (c.unicode() - '0');
        return d.negative ? -n : n;
    };
    constexpr int Kept = report::Kept_Quantity_Places;
    const __int128 paise = scaled(amount, 2), kept = scaled(quantity, Kept);
    const auto power = [](int n) {
        __int128 p = 1;
        while (n-- > 0)
            p *= 10;
        return p;
    };
    const auto absolute = [](__int128 n) { return n < 0 ? -n : n; };
    // At `places` decimals the rate R gives R x kept in units of
    // 10^-(places + Kept); the amount is paise x 10^(places + Kept - 2) of
    // them, and rounds to the same paise while they differ by less than half
    // a paisa.
    const auto reproduces = [&](__int128 r, int places) {
        return 2 * absolute(r * kept - paise * power(places + Kept - 2)) < power(places + Kept - 2);
    };
    const auto text = [&](__int128 r, int places) {
        QString digits;
        for (__int128 n = absolute(r); n > 0 || digits.size() <= places; n /= 10)
            digits.prepend(QChar(char('0' + int(n % 10))));
        return (r < 0 ? QStringLiteral("-") : QString()) + digits.left(digits.size() - places) + QLatin1Char('.') + digits.right(places);
    };
    if (kept == 0)
        return paise == 0 ? Format_Fixed(rate, 2) : QString();
    if (const __int128 own = scaled(rate, 2); reproduces(own, 2))
        return text(own, 2);
    // Past as many decimals as the quantity has figures before its point,
    // and two more, every rate within half a unit of the last decimal
    // reproduces: the search always ends.
    for (int places = 2;; ++places) {
        const __int128 target = paise * power(places + Kept - 2), q = absolute(kept);
        // The target over the quantity, rounded half away from zero.
        __int128 r = (2 * absolute(target) + q) / (2 * q);
        if ((target < 0) != (kept < 0))
            r = -r;
        if (reproduces(r, places))
            return text(r, places);
    }
}

void Register_Trading_Reports()
{
    report::Register_Formula_Function(QStringLiteral("PrintedLineRate"), [](const std::vector<report::Value> &args) {
        if (args.size() != 3 && args.size() != 4)
            throw report::ReportError(QStringLiteral("PrintedLineRate takes 3 or 4 argument(s)"));
        return report::Value::text(trading::Printed_Line_Rate(args[0].toNumber(), args[1].toNumber(), args[2].toNumber(),
                                                              args.size() == 4 && args[3].toNumber() != 0));
    });
    Register_Report_Document(QStringLiteral("InwardRegister"), Inward_Register_Document);
    Register_Report_Document(QStringLiteral("OutwardRegister"), Outward_Register_Document);
    Register_Report_Document(QStringLiteral("rptDepreciation"), Depreciation_Document);
    Register_Report_Document(QStringLiteral("ItemStkSumm"), Stock_Summary_Document);
    Register_Report_Document(QStringLiteral("ItemStkSummVal"), Stock_Summary_Value_Document);
    Register_Report_Document(QStringLiteral("FORM201C"), Form201C_Document);
    Register_Report_Document(QStringLiteral("ItemStkDetail"), [] { return Stock_Ledger_Document(false); });
    Register_Report_Document(QStringLiteral("ItemStkDetailVal"), [] { return Stock_Ledger_Document(true); });
    Register_Report_Document(QStringLiteral("PurchaseRegister"), Purchase_Register_Document);
    Register_Report_Document(QStringLiteral("SaleDetail"), [] { return Tax_Class_Document(true, true); });
    Register_Report_Document(QStringLiteral("SaleSummary"), [] { return Tax_Class_Document(true, false); });
    Register_Report_Document(QStringLiteral("PurchaseDetail"), [] { return Tax_Class_Document(false, true); });
    Register_Report_Document(QStringLiteral("PurchaseSummary"), [] { return Tax_Class_Document(false, false); });
    Register_Report_Document(QStringLiteral("PartywiseMonthlyReport"), Monthly_Document);
    Register_Report_Document(QStringLiteral("ItemDetail"), [] { return Line_Report_Document(true); });
    Register_Report_Document(QStringLiteral("ItemSummary"), [] { return Line_Report_Document(false); });
    for (const char *key : {"B2B", "B2CDetail", "GST1", "GSTR3b3_1", "GSTR3b3_2"})
        Register_Report_Document(QLatin1String(key), [k = QString::fromLatin1(key)] { return Gst_Document(k); });

    Register_Binding_Block(QStringLiteral("InwardRegister"), [] {
        return Bound(QStringLiteral("InwardRegister"), Inward_Register_Rows_Sql(Workstation_Key()), Company_Heading);
    });
    Register_Binding_Block(QStringLiteral("OutwardRegister"), [] {
        return Bound(QStringLiteral("OutwardRegister"), Outward_Register_Sql(Held_Out::In_Statement(Year_Conn)), Company_Heading);
    });
    Register_Binding_Block(QStringLiteral("rptDepreciation"), [] {
        return Bound(QStringLiteral("rptDepreciation"), Depreciation_Rows_Sql(Workstation_Key()), Company_Heading);
    });
    for (const char *key : {"ItemStkSumm", "ItemStkSummVal"})
        Register_Binding_Block(QLatin1String(key), [k = QString::fromLatin1(key)] {
            return Bound(k, Item_Summary_Rows_Sql(Workstation_Key()), Company_Heading);
        });
    Register_Binding_Block(QStringLiteral("FORM201C"), [] {
        return Bound(QStringLiteral("FORM201C"), Item_Summary_Rows_Sql(Workstation_Key()), [](Report &rep) {
            rep.setFormulaText(1, Quoted(Company_Name));
            rep.setFormulaText(2, Quoted(Company_Gst_No));
        });
    });
    // The stock ledger reads the rows the report window's fill handed
    // over, as they are made, or else through its own command.
    for (const char *key : {"ItemStkDetail", "ItemStkDetailVal"})
        Register_Binding_Block(QLatin1String(key), [k = QString::fromLatin1(key)] {
            Report &rep = Report_Instance(k);
            Table_Logon(rep);
            Company_Heading(rep);
            rep.DiscardSavedData();
            if (const Rows_Read read = Take_Stock_Ledger_Rows())
                rep.SetDataSourceOnce(1, Rows::From_Stream(read()));
            return &rep;
        });
    Register_Binding_Block(QStringLiteral("PurchaseRegister"), [] {
        const QString sql = Purchase_Register_Sql(Report_Sub_Mode, Branch_Str, Trading_Report_From, Trading_Report_To, Held_Out::In_Statement(Year_Conn));
        if (sql.isEmpty())
            return static_cast<Report *>(nullptr);
        return Bound(QStringLiteral("PurchaseRegister"), sql, [](Report &rep) {
            rep.setText(QLatin1String(trading::Title_Object), Purchase_Register_Title(Report_Sub_Mode)
                                                                  + Trading_Report_From.toString(QStringLiteral("dd/MM/yyyy"))
                                                                  + QStringLiteral(" To Date : ")
                                                                  + Trading_Report_To.toString(QStringLiteral("dd/MM/yyyy")));
            rep.setFormulaText(1, Quoted(Company_Name));
            rep.setFormulaText(2, Quoted(Company_Address));
            rep.setFormulaText(3, Quoted(QStringLiteral("GSTNO : ") + Company_Gstin));
        });
    });
    const QMap<QString, std::pair<int, int>> taxClassFields = {{"SaleDetail", {2, 11}},
                                                               {"PurchaseDetail", {2, 12}},
                                                               {"SaleSummary", {7, 8}},
                                                               {"PurchaseSummary", {7, 8}}};
    for (auto it = taxClassFields.cbegin(); it != taxClassFields.cend(); ++it)
        Register_Binding_Block(it.key(), [k = it.key(), f = it.value()] {
            return Bound(k, Tax_Class_Register_Sql(k, Held_Out::In_Statement(Year_Conn)), [f](Report &rep) {
                rep.setFormulaText(f.first, Quoted(Company_Name));
                rep.setFormulaText(f.second, Quoted(Company_Gst_No));
            });
        });
    Register_Binding_Block(QStringLiteral("PartywiseMonthlyReport"), [] {
        const QString sql = Monthly_Report_Sql(Report_Sub_Mode, Held_Out::In_Statement(Year_Conn));
        if (sql.isEmpty())
            return static_cast<Report *>(nullptr);
        return Bound(QStringLiteral("PartywiseMonthlyReport"), sql, [](Report &rep) {
            Company_Heading(rep);
            rep.setText(QLatin1String(trading::Title_Object), Report_Sub_Mode == 5 ? QStringLiteral("Partywise Purchase Monthly Report")
                                                                                  : QStringLiteral("Partywise Sale Monthly Report"));
        });
    });
    for (const char *key : {"PurItemDet", "PurPartyDet", "SalePartyDet", "SaleItemDet"})
        Register_Binding_Block(QLatin1String(key), [k = QString::fromLatin1(key)] {
            return Bound(QStringLiteral("ItemDetail"), Party_Item_Rows_Sql(k, Held_Out::In_Statement(Year_Conn)), Line_Heading);
        });
    for (const char *key : {"PurItemSumm", "PurPartySumm", "SalePartySumm", "SaleItemSumm"})
        Register_Binding_Block(QLatin1String(key), [k = QString::fromLatin1(key)] {
            return Bound(QStringLiteral("ItemSummary"), Party_Item_Rows_Sql(k, Held_Out::In_Statement(Year_Conn)), Line_Heading);
        });
    for (const char *key : {"B2B", "B2CDetail", "GST1", "GSTR3b3_1", "GSTR3b3_2"})
        Register_Binding_Block(QLatin1String(key), [k = QString::fromLatin1(key)] {
            return Bound(k, Gst_Report_Sql(k, Trading_Report_From, Trading_Report_To, Held_Out::In_Statement(Year_Conn)), Gst_Heading);
        });
}
