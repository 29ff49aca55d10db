// Every document of the system laid out twice. At the system's limit
// (amounts of 99,999,999,999.99, totals of a year of them past a thousand
// crore, a party name of 60 characters, an address of 80): from the layout
// itself, no text is drawn wider than its box, where the page would cut it,
// no two texts run into each other and none is under six points. At a small
// firm's everyday figures (amounts of a few thousand to a few lakh, a year's
// balances past a crore, an item's year of stock in thousands, names of 20
// to 40 characters, the program's own ledgers among the accounts): every
// text reads at the document's body size (one point less at most, and not
// even that in the books and stock statements named below), a label reads
// whole on the line of its value, a figure column keeps one size on a page,
// no heading ends a page, a voucher slip that fits on a page is never split,
// every later page of an account's, an item's or a party's listing names
// it, and a figure totalled unit by unit keeps each unit on its line.
#include "app/launchers.h"
#include "platform/report/report.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"

#include "reports/fields_read.h"
#include "reports/ledger/ledgerreports.h"
#include "reports/outstanding/outstandingprints.h"
#include "reports/trading/tradingdocs.h"
#include "support/paperreading.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

using namespace report;

namespace {

const double Largest_Amount = 99999999999.99;

// A text of words, exactly length characters long, the key in its first word.
QString Long_Text(const QString &key, int length)
{
    static const QString words = QStringLiteral(" SHREE GANESH TIMBER AND SAW MILL PRIVATE LIMITED NEAR OLD RAILWAY GOODS "
                                                "SHED INDUSTRIAL AREA PHASE TWO MAIN ROAD OPPOSITE WEIGH BRIDGE");
    QString t = key;
    while (t.size() < length)
        t += words;
    return t.left(length).trimmed().leftJustified(length, QLatin1Char('X'));
}

// What a column holds at the limit, by its name: every twentieth amount the
// largest the system takes, the others large enough that a group's and the
// document's totals pass a thousand crore.
QVariant Limit_Value(const QString &field, int key, int row)
{
    const auto has = [&](const char *pattern) {
        return field.contains(QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption));
    };
    const QString k = QStringLiteral("K%1").arg(key, 3, 10, QLatin1Char('0'));
    if (has("date"))
        return QDate(2024, 4, 1).addDays(key * 3);
    if (field.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
        return row + 1;
    if (has("^age$|days"))
        return 9999;
    if (has("^trno$|^tr_no$|^mtr_no$"))
        return 10000000 + row;
    // A party's GSTIN (or the TIN kept in its place) is always 15 characters.
    if (has("^(gstno|gstin|gst_no|vat_no)$"))
        return QStringLiteral("27AAACW%1F1Z%2").arg(key % 10000, 4, 10, QLatin1Char('0')).arg(row % 10);
    // A firm keeps its goods in a few units: the rows come in three.
    if (has("^unitcode$"))
        return Long_Text(QStringLiteral("U%1").arg(row % 3), 10);
    if (has("billno|no$|number|code$"))
        return QStringLiteral("%1%2").arg(k).arg(row, 5, 10, QLatin1Char('0'));
    if (has("qty|quantity|cft|cmt|pcs|pieces|length|width|thick|girth|dia"))
        return row % 20 == 0 ? 999999.999 : 12345.675;
    if (has("rate|per$|percent|taxper"))
        return 99999.99;
    if (has("debit|credit|amount|amt|bal|value|total|net|tax|disc|tds|pend|recd|paid|cgst|sgst|igst|cess|deposit|withdraw|opening|closing|dr$|cr$|inner|outer"))
        return row % 20 == 0 ? Largest_Amount : 555555555.55;
    if (has("add"))
        return Long_Text(k, 80);
    if (has("name|desc|narr|party|particular|transport|remark|head|item|account|to$|from$"))
        return Long_Text(k, 60);
    if (has("city|state"))
        return Long_Text(k, 30);
    if (has("type|mode|flag|crdb|sign"))
        return QStringLiteral("BR");
    // Codes and the like.
    return Long_Text(k, 10);
}

// What a column holds in a small firm's year, by its name: amounts of a few
// thousand to a few lakh, names of 20 to 40 characters, bill numbers with
// their series, vouchers of a few lines each.
QVariant Everyday_Value(const QString &field, int key, int row)
{
    const auto has = [&](const char *pattern) {
        return field.contains(QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption));
    };
    static const QStringList names = {QStringLiteral("SHREE GANESH TIMBER MART"),
                                      QStringLiteral("CUSTOMER 00038 TIMBER MART RECEIVED"),
                                      QStringLiteral("MAHALAXMI SAW MILL AND TIMBER DEPOT"),
                                      QStringLiteral("PATEL PLYWOOD AND HARDWARE STORES"),
                                      QStringLiteral("STATE BANK OF INDIA CURRENT A/C"),
                                      QStringLiteral("DEPRECIATION A/C"),
                                      QStringLiteral("OUTPUT CGST 9% ON SALES OF TIMBER")};
    if (has("date"))
        return QDate(2024, 4, 1).addDays((key * 3 + row % 3) % 365);
    if (field.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
        return key + 1;
    // The keys a list links its entries by (a bank's entries to the bank).
    if (has("key$|^comp_party$"))
        return QStringLiteral("P%1").arg(key);
    if (has("^age$|days"))
        return 15 + row % 200;
    if (has("^trno$|^tr_no$|^mtr_no$"))
        return 101 + key;
    if (has("cheque|chq"))
        return QStringLiteral("%1").arg(245100 + row, 6, 10, QLatin1Char('0'));
    if (has("^(gstno|gstin|gst_no|vat_no)$"))
        return QStringLiteral("24AAACS%1F1Z5").arg(1234 + key % 100, 4, 10, QLatin1Char('0'));
    if (has("hsn"))
        return QStringLiteral("4407");
    // Logs in cubic feet and frames counted: the quantities' totals come
    // unit by unit.
    if (has("^unitcode$"))
        return row % 2 ? QStringLiteral("NOS") : QStringLiteral("CFT");
    if (has("unit|rateper"))
        return QStringLiteral("CFT");
    if (has("size"))
        return QStringLiteral("6 X 4");
    if (has("billno|no$|number"))
        return QStringLiteral("SB/114/%1").arg(5300 + row);
    if (has("code$"))
        return QStringLiteral("DR%1").arg(key + 30, 5, 10, QLatin1Char('0'));
    // An item's year in a stock statement: a few hundred to a few thousand
    // of its unit opened, received and issued.
    if (has("^(printed)?(op|pur|cr|sale|db|rec|issue|cl)qty$"))
        return 350.125 + (row * 379) % 4200;
    if (has("qty|quantity|cft|cmt|pcs|pieces|length|width|thick|girth|dia"))
        return 12.345 + (row * 37) % 400;
    if (has("rate|per$|percent|taxper"))
        return row % 3 == 0 ? 18.0 : 1250.50;
    // An account's balance brought into the period is a year's business:
    // the sales, the capital and a bank's cash credit run past a crore.
    if (has("^balance$|^bankbalance$") && key % 3 == 0)
        return (key % 2 ? -1 : 1) * (12500000.5 + double((key * 104729) % 4000000));
    if (has("debit|credit|amount|amt|bal|value|total|net|tax|disc|tds|pend|recd|paid|cgst|sgst|igst|cess|deposit|withdraw|opening|closing|dr$|cr$|inner|outer"))
        return 2500.0 + double((row * 7919 + key * 104729) % 398000) + 0.5;
    if (has("add"))
        return QStringLiteral("NEAR OLD RAILWAY GOODS SHED, MAIN ROAD");
    if (has("name|desc|narr|party|particular|transport|remark|head|item|account|to$|from$"))
        return names.at((key + row) % names.size());
    if (has("city"))
        return QStringLiteral("AHMEDABAD");
    if (has("state"))
        return QStringLiteral("GUJARAT");
    if (has("type|mode|flag|crdb|sign"))
        return QStringLiteral("BR");
    return QStringLiteral("K%1").arg(key, 3, 10, QLatin1Char('0'));
}

using Value_Of = QVariant (*)(const QString &field, int key, int row);

Rows Made_Rows(Value_Of value, const QStringList &fields, int count, int perKey)
{
    Rows r;
    r.fields = fields;
    for (int i = 0; i < count; ++i) {
        QVector<QVariant> row;
        for (const QString &f : fields)
            row << value(f, i / perKey, i);
        r.rows << row;
    }
    return r;
}


// The texts a window presets (the company's heading, the amount in words,
// the terms) at their longest.
void Preset_Everyday_Texts(Report &rep, const ReportDef &d)
{
    static const QRegularExpression text(QStringLiteral("company|address|words|terms|name|title|caption|heading"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const FormulaDef &f : d.formulas)
        if (f.text.trimmed().isEmpty() && f.name.contains(text))
            rep.setFormulaText(f.name, Quote_Formula_Text(
                f.name.contains(QLatin1String("words"), Qt::CaseInsensitive)
                    ? QStringLiteral("RUPEES FOUR LAKH TWENTY THOUSAND FIVE HUNDRED AND PAISA FIFTY ONLY")
                    : f.name.contains(QLatin1String("add"), Qt::CaseInsensitive)
                    ? QStringLiteral("12, TIMBER MARKET, STATION ROAD, AHMEDABAD 380002")
                    : QStringLiteral("SHREE GANESH TIMBER MART")));
}

void Preset_Long_Texts(Report &rep, const ReportDef &d)
{
    static const QRegularExpression text(QStringLiteral("company|address|words|terms|name|title|caption|heading"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const FormulaDef &f : d.formulas)
        if (f.text.trimmed().isEmpty() && f.name.contains(text))
            rep.setFormulaText(f.name, Quote_Formula_Text(
                f.name.contains(QLatin1String("words"), Qt::CaseInsensitive)
                    ? QStringLiteral("RUPEES NINE THOUSAND NINE HUNDRED NINETY NINE CRORE NINETY NINE LAKH NINETY NINE THOUSAND "
                                     "NINE HUNDRED NINETY NINE AND PAISA NINETY NINE ONLY")
                    : Long_Text(QStringLiteral("C"), f.name.contains(QLatin1String("add"), Qt::CaseInsensitive) ? 80 : 60)));
}

// What a requester presets on documents whose selection reads it, so that
// the made rows are chosen: the voucher range print's type, document and
// numbers.
const QMap<QString, QMap<QString, QString>> &Requested()
{
    static const QMap<QString, QMap<QString, QString>> presets = {
        {QStringLiteral("Voucher"),
         {{QStringLiteral("TypeCode"), QStringLiteral("'BR'")},
          {QStringLiteral("DocCode"), QStringLiteral("'BR'")},
          {QStringLiteral("FromNo"), QStringLiteral("0")},
          {QStringLiteral("ToNo"), QStringLiteral("99999999")}}}};
    return presets;
}

// How a document's rows are made: each value, the rows of its first table
// and how many of them share their keys, and the texts its window presets.
struct Made_Data {
    Value_Of value;
    int rows, perKey, subRows, subPerKey;
    void (*preset)(Report &, const ReportDef &);
};

const Made_Data At_Limit{Limit_Value, 60, 20, 40, 20, Preset_Long_Texts};
// Enough rows for several pages, in groups of a few lines each, so that
// headings and voucher slips meet the foot of a page.
const Made_Data Everyday{Everyday_Value, 240, 7, 21, 7, Preset_Everyday_Texts};

// The books (trial balances, ledgers, the journal, vouchers) list every
// account, the ledgers the program makes itself among them, whose codes are
// their names: every fifth and sixth of seven accounts is one of those.
const QStringList Book_Tables = {QStringLiteral("trial"), QStringLiteral("ledger"), QStringLiteral("journal"),
                                 QStringLiteral("voucher")};

void Add_Own_Ledger_Codes(Rows &rows, int perKey)
{
    const int code = rows.fields.indexOf(QRegularExpression(QStringLiteral("^ac_code$"), QRegularExpression::CaseInsensitiveOption));
    if (code < 0)
        return;
    for (int i = 0; i < rows.rows.size(); ++i)
        if (const int key = i / perKey; key % 7 >= 5)
            rows.rows[i][code] = key % 7 == 5 ? QStringLiteral("DEPRECIATION A/C") : QStringLiteral("CASH A/C");
}

// Answers the rows bound to the first table.
Rows Bind_Rows(Report &rep, const Made_Data &made)
{
    const ReportDef &d = rep.definition();
    const QMap<QString, QString> presets = Requested().value(d.name);
    for (auto preset = presets.constBegin(); preset != presets.constEnd(); ++preset)
        rep.setFormulaText(preset.key(), preset.value());
    const QMap<QString, QStringList> fields = test::Fields_Read(d);
    // A document of no groups is one bill: everyday, of lines enough for
    // two or three pages.
    const int rows = d.groups.isEmpty() ? std::min(made.rows, 60) : made.rows;
    Rows first;
    for (int t = 0; t < d.tables.size(); ++t) {
        Rows table = Made_Rows(made.value, fields.value(d.tables[t].name.toLower()), t == 0 ? rows : 5, t == 0 ? made.perKey : 1);
        if (made.value == Everyday_Value && Book_Tables.contains(d.tables[t].name.toLower()))
            Add_Own_Ledger_Codes(table, t == 0 ? made.perKey : 1);
        if (t == 0)
            first = table;
        rep.SetDataSource(t + 1, table);
    }
    made.preset(rep, d);
    for (const auto &s : d.subreports) {
        Report &sub = rep.OpenSubreport(s->report.name);
        QMap<QString, QStringList> subFields = test::Fields_Read(s->report);
        if (!s->linkField.isEmpty())
            subFields[s->linkField.section('.', 0, -2).toLower()] << s->linkField.section('.', -1);
        for (int t = 0; t < s->report.tables.size(); ++t)
            sub.SetDataSource(t + 1, Made_Rows(made.value, subFields.value(s->report.tables[t].name.toLower()), made.subRows,
                                               made.subPerKey));
        made.preset(sub, s->report);
        // A document whose lines are its subreport's (the bank lists):
        // theirs are the rows its figures come from.
        if (first.column(QStringLiteral("debit")) < 0 && !s->report.tables.isEmpty()) {
            Rows lines = Made_Rows(made.value, subFields.value(s->report.tables.first().name.toLower()), made.subRows, made.subPerKey);
            if (lines.column(QStringLiteral("debit")) >= 0)
                first = lines;
        }
    }
    return first;
}

// Where a text's letters stand: as wide as the text, placed in its box as
// aligned, as tall as the body of its letters.
QRectF Ink(const PageItem &it)
{
    const double w = Text_Width(it.text, it.fontSize, it.bold);
    double x = it.rect.left();
    if (it.align & Qt::AlignRight)
        x = it.rect.right() - w;
    else if (it.align & Qt::AlignHCenter)
        x = it.rect.center().x() - w / 2;
    // A rule's letters are one thin line across the middle.
    const bool rule = !it.text.isEmpty() && it.text.count(QChar(0x2500)) == it.text.size();
    const double h = rule ? 1 : it.fontSize * 0.9;
    return QRectF(x, it.rect.center().y() - h / 2, w, h);
}

QString Describe(const PageItem &it)
{
    return QStringLiteral("%1 \"%2\" (%3 wide in %4 from %5, %6)")
        .arg(it.object, it.text)
        .arg(Text_Width(it.text, it.fontSize, it.bold), 0, 'f', 1)
        .arg(it.rect.width(), 0, 'f', 1)
        .arg(it.rect.left(), 0, 'f', 1)
        .arg(it.rect.top(), 0, 'f', 1);
}

// The faults of a page: texts wider than their boxes or past the paper's
// edge, texts that overlap.
QStringList Page_Faults(const Page &page, const QSizeF &paper)
{
    QStringList faults;
    QVector<const PageItem *> drawn;
    for (const PageItem &it : page.items)
        if (!it.text.trimmed().isEmpty())
            drawn << &it;
    for (const PageItem *it : drawn) {
        const QRectF ink = Ink(*it);
        if (ink.left() < -0.5 || ink.right() > paper.width() + 0.5)
            faults << QStringLiteral("past the paper's edge: ") + Describe(*it);
        if (Text_Width(it->text, it->fontSize, it->bold) > it->rect.width() + 0.5)
            faults << QStringLiteral("cut: ") + Describe(*it);
        if (it->fontSize < 6)
            faults << QStringLiteral("under six points: ") + Describe(*it);
    }
    for (int i = 0; i < drawn.size(); ++i)
        for (int j = i + 1; j < drawn.size(); ++j) {
            // Two objects in one box are a document's alternatives, of which
            // its requester shows one (the party or the item of a line).
            if (drawn[i]->rect == drawn[j]->rect && drawn[i]->object != drawn[j]->object)
                continue;
            const QRectF overlap = Ink(*drawn[i]).intersected(Ink(*drawn[j]));
            if (overlap.width() > 0.5 && overlap.height() > 0.5)
                faults << QStringLiteral("overlap: ") + Describe(*drawn[i]) + QStringLiteral(" and ") + Describe(*drawn[j]);
        }
    return faults;
}

// Where each object of a document stands: the smallest size it is drawn at
// by design, and the kinds of section it is in.
struct Object_Place {
    int size = 99;
    bool pageSection = false, heading = false, continued = false, account = false, body = false;
    QSet<QString> labels; // the captions before a value ("GSTIN :"), whole on their line
};

struct Document_Plan {
    QHash<QString, Object_Place> objects; // lower-case name
    int body = 9;                         // the size most of its lines print at
    bool keepsGroups = false;             // a group kept whole on a page (a voucher slip)
    bool namesAccounts = false;           // every later page names the account it continues
    bool countsPages = false;             // "Page n of m", and the pages but the last say what follows
    bool fullSize = false;                // nothing drawn under its own size at everyday figures
};

void Plan_Sections(const ReportDef &d, Document_Plan &plan, QMap<int, int> &detailSizes)
{
    for (const SectionDef &s : d.sections)
        for (const ObjectDef &o : s.objects) {
            Object_Place &place = plan.objects[o.name.toLower()];
            place.size = std::min(place.size, o.fontSize);
            const bool page = s.kind == SectionKind::PageHeader || s.kind == SectionKind::PageFooter;
            place.pageSection = place.pageSection || page;
            place.body = place.body || !page;
            place.heading = place.heading || (s.kind == SectionKind::GroupHeader && !s.continued);
            place.continued = place.continued || s.continued;
            place.account = place.account || (s.kind == SectionKind::GroupHeader && s.group == 1);
            if (s.kind == SectionKind::Detail && o.kind != ObjectDef::Subreport)
                ++detailSizes[o.fontSize];
            if (o.kind == ObjectDef::Special && o.source == QLatin1String("PageOfPages"))
                plan.countsPages = true;
            if (o.kind == ObjectDef::Text && o.source.trimmed().endsWith(QLatin1Char(':')))
                place.labels.insert(o.source);
        }
    for (const auto &sub : d.subreports)
        Plan_Sections(sub->report, plan, detailSizes);
}

// The documents that list an account's, a bank's, an item's or a party's
// entries page after page.
const QStringList Account_Listings = {QStringLiteral("BRecList"), QStringLiteral("ItemStkDetail"), QStringLiteral("ItemStkDetailVal"),
                                      QStringLiteral("ItemDetail"), QStringLiteral("PartywiseMonthlyReport")};

// The books and stock statements whose totals and closings are read across
// a year of business: at a firm's everyday figures every text in them
// prints at its own size, none a point smaller.
const QStringList Full_Size_Documents = {QStringLiteral("DateWiseTrialBal"), QStringLiteral("DailyBook"),
                                         QStringLiteral("ItemStkSumm"), QStringLiteral("ItemStkSummVal")};

Document_Plan Plan_Of(const ReportDef &d)
{
    Document_Plan plan;
    QMap<int, int> detailSizes;
    Plan_Sections(d, plan, detailSizes);
    int most = 0;
    for (auto it = detailSizes.constBegin(); it != detailSizes.constEnd(); ++it)
        if (it.value() > most) {
            most = it.value();
            plan.body = it.key();
        }
    plan.keepsGroups = std::any_of(d.groups.begin(), d.groups.end(), [](const GroupDef &g) { return g.keepTogether; });
    plan.fullSize = Full_Size_Documents.contains(d.name);
    plan.namesAccounts = Account_Listings.contains(d.name)
        || std::any_of(d.sections.begin(), d.sections.end(),
                       [](const SectionDef &s) { return s.kind == SectionKind::GroupHeader && s.group == 1 && s.continued; });
    return plan;
}

bool Is_Figure_Text(const QString &text)
{
    static const QRegularExpression figure(QStringLiteral("^\\s*[-+(]?\\s*[0-9][0-9,]*(\\.[0-9]+)?\\)?\\s*(Dr|Cr|%)?\\.?\\s*$"));
    return figure.match(text).hasMatch();
}

// A figure whose unit went onto a line of its own under it ("86,367.695"
// over "CFT"), as a total given unit by unit may print it.
QStringList Units_Broken_Off(const Page &page)
{
    static const QRegularExpression unit(QStringLiteral("^[A-Za-z][A-Za-z.]{0,7}$"));
    QHash<QString, QVector<const PageItem *>> byObject;
    for (const PageItem &it : page.items)
        if (!it.text.trimmed().isEmpty())
            byObject[it.object] << &it;
    QStringList faults;
    for (const QVector<const PageItem *> &items : std::as_const(byObject))
        for (const PageItem *figure : items) {
            if (!Is_Figure_Text(figure->text) || !figure->text.contains(QLatin1Char('.')))
                continue;
            const double top = figure->rect.top(), step = figure->rect.height();
            for (const PageItem *below : items)
                if (below->rect.top() > top + step / 2 && below->rect.top() <= top + step * 1.5
                    && below->rect.left() < figure->rect.right() && below->rect.right() > figure->rect.left()
                    && unit.match(below->text).hasMatch())
                    faults << QStringLiteral("unit broken off its figure: ") + Describe(*figure) + QStringLiteral(" over ")
                            + Describe(*below);
        }
    return faults;
}

// The faults of a document laid out at everyday figures.
QStringList Everyday_Faults(const Layout &layout, const Document_Plan &plan)
{
    QStringList faults;
    for (int p = 0; p < layout.pages.size(); ++p) {
        const Page &page = layout.pages[p];
        const QString at = QStringLiteral("page %1: ").arg(p + 1);
        for (const QString &f : Units_Broken_Off(page))
            faults << at + f;
        QHash<QString, QSet<int>> figureSizes;
        double lastLine = -1;
        bool namesAccount = false, body = false, continued = false;
        for (const PageItem &it : page.items) {
            if (it.text.trimmed().isEmpty())
                continue;
            const Object_Place place = plan.objects.value(it.object.toLower());
            if (it.fontSize < std::min(place.size, plan.body) - 1)
                faults << at + QStringLiteral("fine print (body %1): ").arg(plan.body) + Describe(it);
            else if (plan.fullSize && it.fontSize < place.size)
                faults << at + QStringLiteral("drawn smaller (designed at %1): ").arg(place.size) + Describe(it);
            // A label reads whole on the line of its value: a column's
            // heading may wrap, "GSTIN :" never.
            if (!place.labels.isEmpty() && !place.labels.contains(it.text))
                faults << at + QStringLiteral("label broken: ") + Describe(it);
            if (Is_Figure_Text(it.text))
                figureSizes[it.object].insert(it.fontSize);
            if (place.body && !place.pageSection) {
                lastLine = std::max(lastLine, it.rect.top());
                body = true;
            }
            namesAccount = namesAccount || place.account;
            continued = continued || (place.continued && !place.heading);
        }
        for (auto it = figureSizes.constBegin(); it != figureSizes.constEnd(); ++it)
            if (it.value().size() > 1)
                faults << at + QStringLiteral("figures of %1 in %2 sizes").arg(it.key()).arg(it.value().size());
        // The last line of the page: no heading alone there.
        if (p + 1 < layout.pages.size() && lastLine >= 0) {
            bool headingOnly = true;
            QString heading;
            for (const PageItem &it : page.items) {
                const Object_Place place = plan.objects.value(it.object.toLower());
                if (it.text.trimmed().isEmpty() || !place.body || place.pageSection || it.rect.top() < lastLine - 1)
                    continue;
                headingOnly = headingOnly && place.heading;
                heading = it.text;
            }
            if (headingOnly)
                faults << at + QStringLiteral("ends with the heading \"%1\"").arg(heading);
        }
        if (plan.keepsGroups && continued)
            faults << at + QStringLiteral("continues a voucher slip that fits on a page");
        if (plan.namesAccounts && p > 0 && body && !namesAccount)
            faults << at + QStringLiteral("does not name the account, item or party it continues");
        const int count = layout.pages.size();
        if (plan.countsPages && count > 1) {
            if (!page.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(count)))
                faults << at + QStringLiteral("has no \"Page n of m\"");
            if (p + 1 < count && !page.contains(QStringLiteral("Continued on page %1").arg(p + 2)))
                faults << at + QStringLiteral("does not say the document continues");
        }
    }
    return faults;
}

} // namespace

TEST(Document_Fit, EveryDocumentReadsAtItsBodySizeAtAFirmsEverydayFigures)
{
    Register_Launchers();
    const QStringList names = Report_Document_Names();
    ASSERT_GT(names.size(), 50);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        Reset_Report_Instances();
        Report &rep = Report_Instance(name);
        Bind_Rows(rep, Everyday);
        Layout layout;
        try {
            layout = rep.run();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "does not lay out: " << e.what();
            continue;
        }
        if (const QString folder = qEnvironmentVariable("VELMORA_DOCUMENT_PDFS"); !folder.isEmpty())
            Write_Pdf(layout, folder + QStringLiteral("/everyday-") + QString(name).replace(QLatin1Char('/'), QLatin1Char('_'))
                          + QStringLiteral(".pdf"));
        QStringList faults = Everyday_Faults(layout, Plan_Of(rep.definition()));
        for (int p = 0; p < layout.pages.size(); ++p)
            for (const QString &f : Page_Faults(layout.pages[p], layout.pageSize))
                faults << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
        // The first fault of each kind and object.
        QStringList first;
        QSet<QString> kinds;
        static const QRegularExpression kind(QStringLiteral("^page \\d+: ([^:\"]*:? ?\\S*)"));
        for (const QString &f : std::as_const(faults))
            if (const QString k = kind.match(f).captured(1); !kinds.contains(k)) {
                kinds.insert(k);
                first << f;
            }
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults, the first of each kind:\n"
                                      << first.mid(0, 12).join(QLatin1Char('\n')).toStdString();
    }
    Reset_Report_Instances();
}

TEST(Document_Fit, EveryDocumentShowsItsFiguresAndNamesWholeAtTheSystemsLimit)
{
    Register_Launchers();
    // Every report the catalogue names is a document of the system.
    for (const Catalogue_Entry &e : Report_Catalogue())
        if (!e.report.isEmpty())
            EXPECT_TRUE(Report_Document_Exists(e.report)) << e.report.toStdString();
    const QStringList names = Report_Document_Names();
    ASSERT_GT(names.size(), 50);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        Reset_Report_Instances();
        Report &rep = Report_Instance(name);
        Bind_Rows(rep, At_Limit);
        Layout layout;
        try {
            layout = rep.run();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "does not lay out: " << e.what();
            continue;
        }
        // To look at the pages: VELMORA_DOCUMENT_PDFS names a folder for them.
        if (const QString folder = qEnvironmentVariable("VELMORA_DOCUMENT_PDFS"); !folder.isEmpty())
            Write_Pdf(layout, folder + QLatin1Char('/') + QString(name).replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral(".pdf"));
        QStringList faults;
        for (int p = 0; p < layout.pages.size(); ++p)
            for (const QString &f : Page_Faults(layout.pages[p], layout.pageSize))
                faults << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults, the first:\n"
                                      << faults.mid(0, 6).join(QLatin1Char('\n')).toStdString();
    }
    Reset_Report_Instances();
}

// ------------------------------------------------------------------------
// Lists grouped by party, item or voucher, laid out over made rows whose
// groups are of a few lines to more than a page, each party's bills and
// unadjusted amounts under it: every later page a group goes on to names it
// "(continued)", no heading of a group or of a part of one (the unadjusted
// amounts) stands last on a page, and a voucher that fits on a page keeps
// its lines and its total on one.
namespace {

struct Grouped_List {
    QString document;
    QString name;            // prints the group's name where the group begins
    QStringList headings;    // head the group, or a part of it
    QStringList totals;      // the group's total; given, the group is kept whole where it fits
    QStringList groupFields; // of table 1: one value over all of a group's rows
    void (*form)(Report &) = nullptr;
    // The groups' names are numbered: as many groups as made, not the few
    // names of a firm's everyday figures over and over.
    bool numbered = false;
    QString closes = {}; // prints where the group ends (its total's caption); "" where nothing does
};

// How many rows each group of a list gets, taken in turn: most a few
// lines, one more than a page, some none.
const int Group_Sizes[] = {3, 8, 1, 64, 5, 12, 2, 0, 7, 30, 4, 1, 9, 2, 16, 6};
const int Advance_Sizes[] = {0, 2, 0, 0, 1, 3, 0, 5, 1, 0, 2};

QStringList Bill_Heads()
{
    return {QStringLiteral("HeadBillNo"),    QStringLiteral("HeadBillDate"),  QStringLiteral("HeadBillAmount"),
            QStringLiteral("HeadSettledBy"), QStringLiteral("HeadSettledOn"), QStringLiteral("HeadReceived"),
            QStringLiteral("HeadPending"),   QStringLiteral("HeadDays")};
}

// The caption of the trading reports' total of an item or a party.
QString Group_Total_Caption()
{
    return QStringLiteral("GroupTotalCaption1");
}

QStringList Line_Group_Heads()
{
    return {QLatin1String(trading::Group_Label), QLatin1String(trading::Group_Item_Name), QLatin1String(trading::Group_Party_Name)};
}

const QVector<Grouped_List> &Grouped_Lists()
{
    static const QVector<Grouped_List> lists = {
        {QStringLiteral("OutstandTemp"), QStringLiteral("PartyName"),
         {QStringLiteral("PartyCode"), QStringLiteral("PartyName"), QStringLiteral("AdvHead")}},
        {QStringLiteral("OutStandMonSum"), QStringLiteral("PartyName"),
         {QStringLiteral("PartyCode"), QStringLiteral("PartyName"), QStringLiteral("AdvHead")}},
        {QStringLiteral("OutStandPend"), QStringLiteral("PartyName"),
         QStringList{QStringLiteral("ToCaption"), QStringLiteral("PartyName"), QStringLiteral("PartyAddress"), QStringLiteral("PartyCity"),
                     QStringLiteral("LetterHeader"), QStringLiteral("PendingCaption"), QStringLiteral("AdvHead")}
             + Bill_Heads()},
        {QStringLiteral("AgingRpt"), QStringLiteral("PartyHeading"), {QStringLiteral("PartyHeading")}, {},
         {QStringLiteral("party")}, [](Report &rep) { Set_Aging_Form(rep, true); }},
        {QStringLiteral("Journal"), QStringLiteral("VoucherNo"),
         {QStringLiteral("VoucherDate"), QStringLiteral("VoucherType"), QStringLiteral("VoucherNo")},
         {QStringLiteral("VoucherDebit"), QStringLiteral("VoucherCredit")},
         {QStringLiteral("autotrno"), QStringLiteral("tr_date"), QStringLiteral("typetra"), QStringLiteral("mtr_no")}},
        // The stock ledgers by item, each item's rows in its own unit.
        {QStringLiteral("ItemStkDetail"), QStringLiteral("GroupItemDesc"), {QStringLiteral("GroupItemCode"), QStringLiteral("GroupItemDesc")}, {},
         {QStringLiteral("ITEMAUTO"), QStringLiteral("ItemCode"), QStringLiteral("ItemDesc"), QStringLiteral("UnitCode")}, nullptr, false,
         Group_Total_Caption()},
        {QStringLiteral("ItemStkDetailVal"), QStringLiteral("GroupItemDesc"), {QStringLiteral("GroupItemCode"), QStringLiteral("GroupItemDesc")},
         {}, {QStringLiteral("ITEMAUTO"), QStringLiteral("ItemCode"), QStringLiteral("ItemDesc"), QStringLiteral("UnitCode")}, nullptr, false,
         Group_Total_Caption()},
        // The sale and purchase lines by item and by party (of items in
        // several units), as the report window groups them.
        {QStringLiteral("ItemDetail"), QStringLiteral("GroupItemName"), Line_Group_Heads(), {},
         {QStringLiteral("itemauto"), QStringLiteral("itemcode"), QStringLiteral("itemdesc"), QStringLiteral("UnitCode")},
         [](Report &rep) {
             trading::Group_Lines_By(rep, QStringLiteral("itemauto"));
             trading::Show_Group_Names(rep, false, true);
         },
         false, Group_Total_Caption()},
        {QStringLiteral("ItemDetail"), QStringLiteral("GroupPartyName"), Line_Group_Heads(), {},
         {QStringLiteral("ac_code"), QStringLiteral("ac_name"), QStringLiteral("PartyAuto")},
         [](Report &rep) {
             trading::Group_Lines_By(rep, QStringLiteral("ac_code"));
             trading::Show_Group_Names(rep, true, true);
         },
         false, Group_Total_Caption()},
        {QStringLiteral("PartywiseMonthlyReport"), QStringLiteral("GroupParty"), {QStringLiteral("GroupParty")}, {},
         {QStringLiteral("Ac_Name")}, nullptr, true, Group_Total_Caption()},
    };
    return lists;
}

QVariant Grouped_Value(const Made_Data &made, const QString &field, int key, int row)
{
    // Every row a bill's or a party's: none an advance.
    if (field.compare(QLatin1String("advpay"), Qt::CaseInsensitive) == 0)
        return 0;
    // A bill's date runs through the year with its lines, so that a party's
    // lines fall in many months.
    if (field.compare(QLatin1String("BillDate"), Qt::CaseInsensitive) == 0)
        return QDate(2024, 4, 1).addDays((row * 23) % 365);
    // What was received of a bill and what is left of an advance are amounts.
    if (field.contains(QRegularExpression(QStringLiteral("^received$|^unadjusted$"), QRegularExpression::CaseInsensitiveOption)))
        return made.value(QStringLiteral("amount"), key, row);
    return made.value(field, key, row);
}

// Table 1 in groups of Group_Sizes' rows, the fields that make a group
// alike over its rows; a linked table one row for each value it is linked
// by; a linked subreport's rows in groups under its parent's rows.
void Bind_Grouped_Rows(Report &rep, const Made_Data &made, const Grouped_List &list)
{
    const ReportDef &d = rep.definition();
    const QMap<QString, QStringList> fields = test::Fields_Read(d);
    Rows first;
    first.fields = fields.value(d.tables[0].name.toLower());
    // The field a requester groups by, which the document itself may not read.
    for (const QString &f : list.groupFields)
        if (!first.fields.contains(f, Qt::CaseInsensitive))
            first.fields << f;
    const int groups = list.groupFields.isEmpty() ? 90 : 60;
    for (int g = 0, row = 0; g < groups; ++g) {
        const int size = list.groupFields.isEmpty() ? 1 : std::max(1, Group_Sizes[g % std::size(Group_Sizes)]);
        for (int i = 0; i < size; ++i, ++row) {
            QVector<QVariant> values;
            for (const QString &f : first.fields) {
                const bool ofGroup = list.groupFields.contains(f, Qt::CaseInsensitive);
                QVariant v = Grouped_Value(made, f, g, ofGroup ? row - i : row);
                if (ofGroup && list.numbered && v.typeId() == QMetaType::QString)
                    v = v.toString() + QStringLiteral(" %1").arg(g + 1);
                values << v;
            }
            first.rows << values;
        }
    }
    // The values of a field of table 1, each once, in order.
    const auto valuesOf = [&](const QString &field) {
        QVector<QVariant> out;
        const int c = first.column(field);
        for (const auto &r : std::as_const(first.rows))
            if (c >= 0 && (out.isEmpty() || out.last() != r[c]))
                out << r[c];
        return out;
    };
    rep.SetDataSource(1, first);
    for (int t = 1; t < d.tables.size(); ++t) {
        const TableDef &table = d.tables[t];
        const QStringList names = fields.value(table.name.toLower());
        if (table.linkField.isEmpty() || table.parentField.isEmpty()) {
            rep.SetDataSource(t + 1, Made_Rows(made.value, names, 5, 1));
            continue;
        }
        Rows linked;
        linked.fields = names;
        const QVector<QVariant> keys = valuesOf(table.parentField);
        for (int k = 0; k < keys.size(); ++k) {
            QVector<QVariant> values;
            for (const QString &f : names)
                values << (f.compare(table.linkField, Qt::CaseInsensitive) == 0 ? keys[k] : Grouped_Value(made, f, k, k));
            linked.rows << values;
        }
        rep.SetDataSource(t + 1, linked);
    }
    made.preset(rep, d);
    for (const auto &s : d.subreports) {
        Report &sub = rep.OpenSubreport(s->report.name);
        QMap<QString, QStringList> subFields = test::Fields_Read(s->report);
        const QString linkTable = s->linkField.section('.', 0, -2).toLower();
        const QString linkField = s->linkField.section('.', -1);
        if (!s->linkField.isEmpty())
            subFields[linkTable] << linkField;
        const QVector<QVariant> keys = valuesOf(s->linkParent.mid(1).chopped(1).section('.', -1));
        const bool advances = s->report.name == QLatin1String("AdvPay");
        for (int t = 0; t < s->report.tables.size(); ++t) {
            Rows rows;
            const QString table = s->report.tables[t].name.toLower();
            rows.fields = subFields.value(table);
            for (int k = 0, row = 0; k < keys.size(); ++k) {
                const int size = advances ? Advance_Sizes[k % std::size(Advance_Sizes)] : Group_Sizes[k % std::size(Group_Sizes)];
                for (int i = 0; i < size; ++i, ++row) {
                    QVector<QVariant> values;
                    for (const QString &f : rows.fields)
                        values << (table == linkTable && f == linkField ? keys[k] : Grouped_Value(made, f, k, row));
                    rows.rows << values;
                }
            }
            sub.SetDataSource(t + 1, rows);
        }
        made.preset(sub, s->report);
    }
    if (list.form)
        list.form(rep);
}

// The faults of a grouped list's pages.
QStringList Grouped_Faults(const Layout &layout, const Document_Plan &plan, const Grouped_List &list)
{
    QStringList faults;
    QString group; // the name of the group under way
    struct Seen {
        QString name;
        int headPage = -1, lastLinePage = -1, totalPage = -1;
        QSet<double> lines; // tops of its lines, by page
    };
    QVector<Seen> seen;
    for (int p = 0; p < layout.pages.size(); ++p) {
        const Page &page = layout.pages[p];
        const QString at = QStringLiteral("page %1: ").arg(p + 1);
        QVector<const PageItem *> body;
        QStringList continued;
        for (const PageItem &it : page.items) {
            if (it.text.trimmed().isEmpty())
                continue;
            const Object_Place place = plan.objects.value(it.object.toLower());
            if (place.continued && !place.heading)
                continued << it.text;
            else if (place.body && !place.pageSection)
                body << &it;
        }
        if (body.isEmpty())
            continue;
        // Where the page begins: a group's head, or the middle of the group before.
        double firstLine = std::numeric_limits<double>::max(), nameAt = firstLine, lastLine = -1;
        for (const PageItem *it : std::as_const(body)) {
            if (!list.headings.contains(it->object))
                firstLine = std::min(firstLine, it->rect.top());
            if (it->object == list.name)
                nameAt = std::min(nameAt, it->rect.top());
            lastLine = std::max(lastLine, it->rect.top());
        }
        if (p > 0 && !group.isEmpty() && nameAt > firstLine) {
            const QString names = continued.join(QLatin1Char(' '));
            if (!names.contains(group) || !names.contains(QLatin1String("(continued)")))
                faults << at + QStringLiteral("does not name \"%1\" (continued)").arg(group);
        }
        if (p + 1 < layout.pages.size()) {
            QStringList last;
            bool headingOnly = true;
            for (const PageItem *it : std::as_const(body))
                if (it->rect.top() >= lastLine - 1) {
                    headingOnly = headingOnly && list.headings.contains(it->object);
                    last << it->text;
                }
            if (headingOnly)
                faults << at + QStringLiteral("ends with the heading \"%1\"").arg(last.join(QLatin1Char(' ')));
        }
        for (const PageItem *it : std::as_const(body)) {
            if (it->object == list.name) {
                group = it->text;
                seen.append({group, p});
            } else if (!list.closes.isEmpty() && it->object == list.closes) {
                group.clear(); // what follows it continues no group
            } else if (seen.isEmpty()) {
                continue;
            } else if (list.totals.contains(it->object)) {
                seen.last().totalPage = p;
            } else if (!list.headings.contains(it->object) && seen.last().totalPage < 0) {
                seen.last().lastLinePage = p;
                seen.last().lines.insert(p * 10000 + it->rect.top());
            }
        }
    }
    // A voucher of a few lines fits on any page: its head, lines and total stand on one.
    if (!list.totals.isEmpty())
        for (const Seen &s : std::as_const(seen))
            if (s.lines.size() <= 30 && s.totalPage >= 0 && (s.totalPage != s.headPage || s.lastLinePage != s.headPage))
                faults << QStringLiteral("page %1: \"%2\" of %3 lines goes on to page %4").arg(s.headPage + 1).arg(s.name).arg(s.lines.size()).arg(s.totalPage + 1);
    return faults;
}

} // namespace

TEST(Document_Fit, EveryLaterPageOfAGroupedListNamesItsGroupAndNoHeadingOrShortVoucherIsSplit)
{
    Register_Launchers();
    for (const Made_Data *made : {&Everyday, &At_Limit}) {
        const QString figures = made == &Everyday ? QStringLiteral("everyday") : QStringLiteral("limit");
        for (const Grouped_List &list : Grouped_Lists()) {
            SCOPED_TRACE((list.document + QLatin1Char(' ') + list.name + QLatin1Char(' ') + figures).toStdString());
            Reset_Report_Instances();
            Report &rep = Report_Instance(list.document);
            Bind_Grouped_Rows(rep, *made, list);
            Layout layout;
            try {
                layout = rep.run();
            } catch (const std::exception &e) {
                ADD_FAILURE() << "does not lay out: " << e.what();
                continue;
            }
            if (const QString folder = qEnvironmentVariable("VELMORA_DOCUMENT_PDFS"); !folder.isEmpty())
                Write_Pdf(layout, folder + QStringLiteral("/grouped-%1-%2-%3.pdf").arg(figures, list.document, list.name));
            EXPECT_GT(layout.pages.size(), 3);
            QStringList faults = Grouped_Faults(layout, Plan_Of(rep.definition()), list);
            for (int p = 0; p < layout.pages.size(); ++p) {
                for (const QString &f : Page_Faults(layout.pages[p], layout.pageSize))
                    faults << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
                if (made == &Everyday)
                    for (const QString &f : Units_Broken_Off(layout.pages[p]))
                        faults << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
            }
            EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults, the first:\n"
                                          << faults.mid(0, 12).join(QLatin1Char('\n')).toStdString();
        }
    }
    Reset_Report_Instances();
}


// ------------------------------------------------------------------------
// The item-wise and party-wise summaries of purchases and sales, their
// detail and the stock summaries beside them, at the lengths their fields
// allow: an item's or a party's name of a hundred wide capitals (in words,
// or one run that breaks between its letters and so fills its column to the
// last point), a unit code of twenty, the largest quantities, each item's
// lines in three units: no text runs into another. A name once ran its last
// line into the first unit's quantity beside it ("...Length168.501 CU.MTR").
namespace {

QVariant Full_Length_Value(const QString &field, int key, int row)
{
    const auto has = [&](const char *pattern) {
        return field.contains(QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption));
    };
    if (has("^unitcode$"))
        return QStringList{QStringLiteral("CU.MTR"), QString(20, QLatin1Char('W')), QStringLiteral("MWMWMWMWMWMWMWMWMWMW")}.at(row % 3);
    if (has("itemdesc|ac_name"))
        return key % 2 ? QString(100, QLatin1Char('W')) : QStringLiteral("MW WMW WWMWM WMWMWW ").repeated(5).left(99) + QLatin1Char('W');
    // A quantity of every day beside the largest.
    if (has("qty"))
        return key % 4 < 2 ? 168.501 : 99999999.999;
    return Limit_Value(field, key, row);
}

} // namespace

TEST(Document_Fit, TheItemSummariesKeepEveryTextOffTheNextColumnAtTheLengthsTheirFieldsAllow)
{
    Register_Launchers();
    const Made_Data fullLength{Full_Length_Value, 60, 3, 40, 20, Preset_Long_Texts};
    for (const char *name : {"ItemSummary", "ItemDetail", "ItemStkSumm", "ItemStkSummVal", "FORM201C"}) {
        SCOPED_TRACE(name);
        Reset_Report_Instances();
        Report &rep = Report_Instance(QLatin1String(name));
        Bind_Rows(rep, fullLength);
        const Layout layout = rep.run();
        if (const QString folder = qEnvironmentVariable("VELMORA_DOCUMENT_PDFS"); !folder.isEmpty())
            Write_Pdf(layout, folder + QStringLiteral("/full-length-") + QLatin1String(name) + QStringLiteral(".pdf"));
        QStringList faults;
        for (int p = 0; p < layout.pages.size(); ++p)
            for (const QString &f : Page_Faults(layout.pages[p], layout.pageSize))
                faults << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults, the first:\n" << faults.mid(0, 6).join(QLatin1Char('\n')).toStdString();
    }
    Reset_Report_Instances();
}

// ------------------------------------------------------------------------
// The registers and statements of a year whose bill numbers carry their
// series ("SB/114/7459", "GT/24-25/1187"): every number prints whole on one
// line at its document's size, the register no longer than it printed when
// a number was drawn smaller instead; the figures of neighbouring columns
// stand at least two digits apart; Form 201C's totals of four-decimal
// volumes and counted units print at the body size.
namespace {

QVariant Numbered_Value(const QString &field, int key, int row)
{
    const auto has = [&](const char *pattern) {
        return field.contains(QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption));
    };
    // A bill keeps the number its party gave it; a voucher or a bill of
    // the firm's own, its series and number, or the number alone.
    if (has("^(bill_no|billno)$"))
        return row % 3 ? QStringLiteral("SB/114/%1").arg(7400 + (row * 37) % 600)
                       : QStringLiteral("GT/24-25/%1").arg(1100 + (row * 37) % 800);
    if (has("^trno$"))
        return row % 2 ? QStringLiteral("SB/114/%1").arg(7400 + (row * 37) % 600) : QStringLiteral("%1").arg(189500 + row);
    // A bank's entries carry their cheque; the others the voucher's number,
    // which the statements leave out.
    if (has("^chequeno$"))
        return row % 4 ? Numbered_Value(QStringLiteral("trno"), key, row) : QVariant(QStringLiteral("%1").arg(184000 + row));
    if (has("^(partyname|ac_name|fd_desc)$"))
        return QStringList{QStringLiteral("PATEL TIMBER MART"), QStringLiteral("SHREE GANESH SAW MILL"),
                           QStringLiteral("NEW INDIA HARDWARE"), QStringLiteral("CASH PAID [UA004]")}.at((key + row) % 4);
    // A year of timber in cubic feet to four decimals, counted frames and
    // weighed hardware: a year's totals of each unit run to five figures.
    if (has("^unitcode$"))
        return QStringList{QStringLiteral("Cb.Ft"), QStringLiteral("NOS"), QStringLiteral("KGS")}.at(row % 3);
    if (has("^(printed)?(op|pur|cr|sale|db|rec|issue|cl)qty$"))
        return row % 3 == 0 ? -(163.0099 + row % 7 * 0.0001) : row % 3 == 1 ? -24.825 : 177.8204;
    return Everyday_Value(field, key, row);
}

const Made_Data Numbered{Numbered_Value, 240, 7, 21, 7, Preset_Everyday_Texts};

// The texts of a laid-out document that are, or were cut from, a bill's number.
QStringList Numbers_Broken(const Layout &layout, const Document_Plan &plan)
{
    static const QRegularExpression whole(QStringLiteral("^(SB/114/\\d{4}|GT/24-25/\\d{4})$"));
    static const QRegularExpression piece(QStringLiteral("^(SB|GT)/|^\\d{4}$|/$|-$"));
    QStringList faults;
    for (int p = 0; p < layout.pages.size(); ++p)
        for (const PageItem &it : layout.pages[p].items) {
            const QString t = it.text.trimmed();
            if (t.isEmpty() || !piece.match(t).hasMatch())
                continue;
            if (!whole.match(t).hasMatch())
                faults << QStringLiteral("page %1: broken: %2").arg(p + 1).arg(Describe(it));
            else if (it.fontSize < plan.objects.value(it.object.toLower()).size)
                faults << QStringLiteral("page %1: drawn smaller: %2").arg(p + 1).arg(Describe(it));
        }
    return faults;
}

// Two texts of different objects on one line whose letters stand closer
// than two digits of the smaller of them.
QStringList Figures_Too_Close(const Layout &layout)
{
    QStringList faults;
    for (int p = 0; p < layout.pages.size(); ++p) {
        const Page &page = layout.pages[p];
        for (int i = 0; i < page.items.size(); ++i)
            for (int j = 0; j < page.items.size(); ++j) {
                const PageItem &a = page.items[i], &b = page.items[j];
                if (i == j || a.object == b.object || a.text.trimmed().isEmpty() || b.text.trimmed().isEmpty()
                    || a.text.contains(QChar(0x2500)) || b.text.contains(QChar(0x2500)))
                    continue;
                if (std::abs(a.rect.center().y() - b.rect.center().y()) >= (a.fontSize + b.fontSize) * 0.45)
                    continue;
                const QRectF left = Ink(a), right = Ink(b);
                const double apart = Text_Width(QStringLiteral("00"), std::min(a.fontSize, b.fontSize), false);
                if (left.center().x() < right.center().x() && right.left() - left.right() < apart - 0.01)
                    faults << QStringLiteral("page %1: %2 pt apart: %3 and %4")
                                  .arg(p + 1)
                                  .arg(right.left() - left.right(), 0, 'f', 2)
                                  .arg(Describe(a), Describe(b));
            }
    }
    return faults;
}

Layout Laid_Out_Numbered(const QString &document)
{
    Reset_Report_Instances();
    Report &rep = Report_Instance(document);
    // The outstanding's bills come party by party, under the party they are linked to.
    if (const auto &lists = Grouped_Lists(); document == QLatin1String("OutstandTemp"))
        Bind_Grouped_Rows(rep, Numbered, lists.first());
    else
        Bind_Rows(rep, Numbered);
    return rep.run();
}

} // namespace

TEST(Document_Fit, ARegisterPrintsEveryBillNumberWholeOnItsLineAndNoLongerThanWhenItDrewThemSmaller)
{
    Register_Launchers();
    // The pages each took when a number too wide for its column was drawn
    // a point smaller on its line.
    const struct {
        const char *document;
        int pages;
    } registers[] = {{"PurchaseDetail", 11}, {"SaleDetail", 11}, {"PurchaseRegister", 2}, {"Ledger", 9},
                     {"BCLedger", 8},         {"DailyBook", 11},  {"OutstandTemp", 40}};
    for (const auto &r : registers) {
        SCOPED_TRACE(r.document);
        const Layout layout = Laid_Out_Numbered(QLatin1String(r.document));
        const Document_Plan plan = Plan_Of(Report_Instance(QLatin1String(r.document)).definition());
        int numbers = 0;
        for (const Page &p : layout.pages)
            for (const PageItem &it : p.items)
                numbers += it.text.startsWith(QLatin1String("SB/114/")) || it.text.startsWith(QLatin1String("GT/24-25/"));
        EXPECT_GT(numbers, 20);
        const QStringList faults = Numbers_Broken(layout, plan);
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " numbers, the first:\n" << faults.mid(0, 6).join(QLatin1Char('\n')).toStdString();
        EXPECT_LE(layout.pages.size(), r.pages);
    }
    Reset_Report_Instances();
}

TEST(Document_Fit, TheStatementsStandTheirNeighbouringColumnsTwoDigitsApart)
{
    Register_Launchers();
    for (const char *document : {"Ledger", "BCLedger", "DailyBook", "OutstandTemp", "PurchaseDetail", "FORM201C", "BankConU"}) {
        SCOPED_TRACE(document);
        const QStringList faults = Figures_Too_Close(Laid_Out_Numbered(QLatin1String(document)));
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " pairs, the first:\n" << faults.mid(0, 6).join(QLatin1Char('\n')).toStdString();
    }
    Reset_Report_Instances();
}

TEST(Document_Fit, TheStockStatementsPrintTheirTotalsOfFourDecimalVolumesAndCountedUnitsAtTheBodySize)
{
    Register_Launchers();
    // The valued summary totals its values alone.
    const struct {
        const char *document;
        bool quantities;
    } statements[] = {{"FORM201C", true}, {"ItemStkSumm", true}, {"ItemStkSummVal", false}};
    for (const auto &[document, quantities] : statements) {
        SCOPED_TRACE(document);
        const Layout layout = Laid_Out_Numbered(QLatin1String(document));
        ASSERT_FALSE(layout.pages.isEmpty());
        QStringList totals, faults;
        for (const PageItem &it : layout.pages.last().items)
            if (it.object.startsWith(QLatin1String("Total")) && !it.text.contains(QChar(0x2500)) && !it.text.trimmed().isEmpty()) {
                totals << it.text;
                if (it.fontSize != 8)
                    faults << Describe(it);
            }
        // Each unit totalled in each quantity column, the cubic feet to four
        // decimals.
        if (quantities) {
            EXPECT_TRUE(totals.join(QLatin1Char('|')).contains(QRegularExpression(QStringLiteral("-\\d{1,2},\\d{3}\\.\\d{4}.Cb\\.Ft"))))
                << totals.join(QLatin1Char('|')).toStdString();
            EXPECT_GE(totals.size(), 8);
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        const QStringList close = Figures_Too_Close(layout);
        EXPECT_TRUE(close.isEmpty()) << close.size() << " pairs, the first:\n" << close.mid(0, 6).join(QLatin1Char('\n')).toStdString();
    }
    Reset_Report_Instances();
}

// ------------------------------------------------------------------------
// The statements and registers laid out as the invoices are. The ledgers'
// captions read whole on every page. A year whose numbers carry series and
// letters ("JDH/TMB/A/26", "GST/2025-26/00012") prints every number whole
// on one line at the body size, known from its column, not from its
// letters. A one-word item name of 33 letters reads whole where the sheet
// has room. At everyday figures and at a firm's limits (lines up to
// 9,99,99,999.99, names of 60 letters, numbers of 17) no statement is
// longer than release 1.6.4 printed it, and every figure is at the body size.
namespace {

const QStringList Series_Numbers = {QStringLiteral("JDH/TMB/A/26"), QStringLiteral("GST/2025-26/00012"), QStringLiteral("SB/114/7459"),
                                    QStringLiteral("PB114/32005"), QStringLiteral("UA004")};

QVariant Series_Value(const QString &field, int key, int row)
{
    const auto has = [&](const char *pattern) {
        return field.contains(QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption));
    };
    if (has("^(bill_no|billno|trno|rcno)$"))
        return Series_Numbers.at((row + key) % Series_Numbers.size());
    // A bank's entries carry their cheque, another number than the voucher's.
    if (has("^chequeno$"))
        return row % 3 ? Series_Numbers.at((row + key + 2) % Series_Numbers.size()) : QStringLiteral("184034");
    return Everyday_Value(field, key, row);
}

const Made_Data Series{Series_Value, 240, 7, 21, 7, Preset_Everyday_Texts};

// The largest a firm keys: a line of 9,99,99,999.99 among lines of lakhs,
// an account brought in at 99 crore, names of 60 letters, bill and voucher
// numbers of 17 characters.
QVariant Firm_Limit_Value(const QString &field, int key, int row)
{
    const auto has = [&](const char *pattern) {
        return field.contains(QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption));
    };
    const QString k = QStringLiteral("K%1").arg(key, 3, 10, QLatin1Char('0'));
    if (has("date|^id$|key$|^comp_party$|^age$|days|unit|cheque|hsn|size|type|mode|flag|crdb|sign|gst|vat|code$|^rcno$"))
        return Everyday_Value(field, key, row);
    if (has("^(bill_no|billno|trno)$"))
        return QStringLiteral("GST/2025-26/%1").arg(row % 100000, 5, 10, QLatin1Char('0'));
    if (has("^(printed)?(op|pur|cr|sale|db|rec|issue|cl)qty$"))
        return row % 20 == 0 ? 99999.999 : 4350.125 + (row * 379) % 4200;
    if (has("qty|quantity|cft|cmt|pcs|pieces"))
        return row % 20 == 0 ? 99999.999 : 1234.567;
    if (has("rate|per$|percent|taxper"))
        return row % 3 == 0 ? 18.0 : 99999.99;
    if (has("^balance$|^bankbalance$"))
        return key % 3 ? 0.0 : (key % 2 ? -1 : 1) * 999999999.99;
    if (has("debit|credit|amount|amt|bal|value|total|net|tax|disc|tds|pend|recd|paid|cgst|sgst|igst|cess|deposit|withdraw|opening|closing|dr$|cr$"))
        return row % 20 == 0 ? 99999999.99 : 450000.0 + double((row * 7919 + key * 104729) % 398000) + 0.5;
    if (has("add"))
        return Long_Text(k, 80);
    if (has("name|desc|narr|party|particular|transport|remark|head|item|account"))
        return Long_Text(k, 60);
    return Everyday_Value(field, key, row);
}

const Made_Data Firm_Limit{Firm_Limit_Value, 240, 7, 21, 7, Preset_Everyday_Texts};

// The same figures and names with the numbers a firm keys every day.
QVariant Firm_Limit_Plain_Numbers_Value(const QString &field, int key, int row)
{
    if (field.contains(QRegularExpression(QStringLiteral("^(bill_no|billno|trno)$"), QRegularExpression::CaseInsensitiveOption)))
        return Everyday_Value(field, key, row);
    return Firm_Limit_Value(field, key, row);
}

const Made_Data Firm_Limit_Plain_Numbers{Firm_Limit_Plain_Numbers_Value, 240, 7, 21, 7, Preset_Everyday_Texts};

// A timber item named in one word of 33 letters.
const QString Long_Word = QStringLiteral("SHEESHAMROSEWOODKILNSEASONEDPLANK");

QVariant Long_Word_Value(const QString &field, int key, int row)
{
    if (field.contains(QRegularExpression(QStringLiteral("^item.*(desc|name)$|^itemdesc$"), QRegularExpression::CaseInsensitiveOption)))
        return Long_Word;
    return Everyday_Value(field, key, row);
}

const Made_Data Long_Names{Long_Word_Value, 240, 7, 21, 7, Preset_Everyday_Texts};

// A firm that numbers its bills plainly, 41 to 100: every number narrower
// than its column's caption "Bill No".
QVariant Short_Number_Value(const QString &field, int key, int row)
{
    if (field.contains(QRegularExpression(QStringLiteral("^(bill_no|billno)$"), QRegularExpression::CaseInsensitiveOption)))
        return QString::number(41 + row % 60);
    return Everyday_Value(field, key, row);
}

const Made_Data Short_Numbers{Short_Number_Value, 240, 7, 21, 7, Preset_Everyday_Texts};

// The reach of a ledger's rows, as its binding reads it from the
// temporary ledger (Ledger_Reach_Sql) before laying the rows out.
Ledger_Reach Reach_Of(const Rows &rows)
{
    // A bank list's entries name their bank and its balance brought forward
    // otherwise.
    const auto either = [&](const char *name, const char *other) {
        const int at = rows.column(QLatin1String(name));
        return at >= 0 ? at : rows.column(QLatin1String(other));
    };
    const int code = either("ac_code", "BankKey"), company = rows.column(QStringLiteral("Comp_Party")),
              balance = either("balance", "BankBalance"), debit = rows.column(QStringLiteral("debit")),
              credit = rows.column(QStringLiteral("credit")), number = rows.column(QStringLiteral("trno"));
    const auto at = [](const QVector<QVariant> &row, int i) { return i < 0 ? 0.0 : std::abs(row.value(i).toDouble()); };
    QHash<QString, std::array<double, 3>> accounts; // opening, debits, credits
    Ledger_Reach reach{0, 0, 0, 0};
    for (const QVector<QVariant> &row : rows.rows) {
        reach.number = std::max<int>(reach.number, row.value(number).toString().size());
        auto &a = accounts[row.value(code).toString() + QLatin1Char('|') + row.value(company).toString()];
        a[0] = std::max(a[0], at(row, balance));
        a[1] += at(row, debit);
        a[2] += at(row, credit);
        reach.line = std::max({reach.line, at(row, debit), at(row, credit)});
    }
    for (const auto &a : accounts) {
        reach.total = std::max(reach.total, std::max(a[1], a[2]));
        reach.balance = std::max(reach.balance, a[0] + std::max(a[1], a[2]));
    }
    return reach;
}

// The sale and purchase lines as the report window groups them, by item
// or by party (Grouped_Lists), laid out with made's rows.
Layout Laid_Out_Grouped(const QString &groupName, const Made_Data &made)
{
    Reset_Report_Instances();
    for (const Grouped_List &list : Grouped_Lists())
        if (list.name == groupName) {
            Report &rep = Report_Instance(list.document);
            Bind_Grouped_Rows(rep, made, list);
            return rep.run();
        }
    ADD_FAILURE() << "no grouped list " << groupName.toStdString();
    return Layout();
}

Layout Laid_Out_With(const QString &document, const Made_Data &made)
{
    Reset_Report_Instances();
    Report &rep = Report_Instance(document);
    if (document == QLatin1String("OutstandTemp"))
        Bind_Grouped_Rows(rep, made, Grouped_Lists().first());
    else
        Fit_Ledger_Columns(rep, Reach_Of(Bind_Rows(rep, made)));
    return rep.run();
}

// The ledgers' column captions, by object.
const QStringList Entry_Captions = {QStringLiteral("HeadDate"),  QStringLiteral("HeadType"),   QStringLiteral("HeadNumber"),
                                    QStringLiteral("HeadText"),  QStringLiteral("HeadCheque"), QStringLiteral("HeadDebit"),
                                    QStringLiteral("HeadCredit"), QStringLiteral("HeadBalance")};

// The captions of a page that print otherwise than as whole words of
// their own text ("Typ" over "e").
QStringList Captions_Split(const Layout &layout, const ReportDef &d)
{
    QHash<QString, QString> captions;
    for (const SectionDef &s : d.sections)
        for (const ObjectDef &o : s.objects)
            if (Entry_Captions.contains(o.name))
                captions.insert(o.name, o.source);
    QStringList faults;
    for (int p = 0; p < layout.pages.size(); ++p)
        for (auto c = captions.constBegin(); c != captions.constEnd(); ++c) {
            const QStringList lines = layout.pages[p].texts(c.key());
            const QStringList words = c.value().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QStringList printed;
            for (const QString &line : lines)
                printed += line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (printed != words)
                faults << QStringLiteral("page %1: %2 \"%3\" printed as \"%4\"").arg(p + 1).arg(c.key(), c.value(), lines.join(QLatin1Char('|')));
        }
    return faults;
}

// The texts of the objects that print the numbers that are not one of them
// whole, or are drawn under their object's size; and how many numbers print.
QStringList Numbers_Not_Whole(const Layout &layout, const Document_Plan &plan, int &whole)
{
    QSet<QString> holders;
    for (const Page &page : layout.pages)
        for (const PageItem &it : page.items) {
            const QString t = it.text.trimmed();
            if (Series_Numbers.contains(t)
                || (t.endsWith(QLatin1Char('/')) && std::any_of(Series_Numbers.begin(), Series_Numbers.end(),
                                                                [&](const QString &n) { return n.startsWith(t); })))
                holders.insert(it.object);
        }
    QStringList faults;
    whole = 0;
    for (int p = 0; p < layout.pages.size(); ++p)
        for (const PageItem &it : layout.pages[p].items) {
            const QString t = it.text.trimmed();
            if (!holders.contains(it.object) || t.isEmpty() || t == QLatin1String("184034"))
                continue;
            if (!Series_Numbers.contains(t))
                faults << QStringLiteral("page %1: broken: %2").arg(p + 1).arg(Describe(it));
            else if (it.fontSize < plan.objects.value(it.object.toLower()).size)
                faults << QStringLiteral("page %1: drawn smaller: %2").arg(p + 1).arg(Describe(it));
            else
                ++whole;
        }
    return faults;
}

// The figures of a document drawn under their object's size.
QStringList Figures_Drawn_Smaller(const Layout &layout, const Document_Plan &plan, int &smallest)
{
    QStringList faults;
    smallest = 99;
    for (int p = 0; p < layout.pages.size(); ++p)
        for (const PageItem &it : layout.pages[p].items) {
            if (it.text.trimmed().isEmpty() || !Is_Figure_Text(it.text))
                continue;
            smallest = std::min(smallest, it.fontSize);
            if (it.fontSize < plan.objects.value(it.object.toLower()).size)
                faults << QStringLiteral("page %1: %2").arg(p + 1).arg(Describe(it));
        }
    return faults;
}

} // namespace

TEST(Document_Fit, TheLedgersPrintEveryCaptionWholeOnEveryPage)
{
    Register_Launchers();
    const struct {
        const char *data;
        const Made_Data &made;
    } years[] = {{"everyday", Everyday}, {"numbered", Series}, {"firm's limits", Firm_Limit}};
    for (const char *document : {"Ledger", "BCLedger", "DailyBook", "BRecList", "LedgerNeg"})
        for (const auto &year : years) {
            SCOPED_TRACE(std::string(document) + ", " + year.data);
            const Layout layout = Laid_Out_With(QLatin1String(document), year.made);
            ASSERT_FALSE(layout.pages.isEmpty());
            const QStringList faults = Captions_Split(layout, Report_Instance(QLatin1String(document)).definition());
            EXPECT_TRUE(faults.isEmpty()) << faults.size() << " captions, the first:\n" << faults.mid(0, 6).join(QLatin1Char('\n')).toStdString();
        }
    Reset_Report_Instances();
}

TEST(Document_Fit, EveryNumberOfAYearNumberedWithSeriesAndLettersPrintsWholeOnOneLineAtTheBodySize)
{
    Register_Launchers();
    for (const char *document : {"Ledger", "BCLedger", "DailyBook", "ItemDetail", "PurchaseDetail", "SaleDetail", "PurchaseRegister",
                                 "OutstandTemp"}) {
        SCOPED_TRACE(document);
        const Layout layout = Laid_Out_With(QLatin1String(document), Series);
        const Document_Plan plan = Plan_Of(Report_Instance(QLatin1String(document)).definition());
        int whole = 0;
        const QStringList faults = Numbers_Not_Whole(layout, plan, whole);
        EXPECT_GT(whole, 20);
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " numbers, the first:\n" << faults.mid(0, 6).join(QLatin1Char('\n')).toStdString();
    }
    Reset_Report_Instances();
}

TEST(Document_Fit, AOneWordItemNameOfThirtyThreeLettersPrintsWholeInTheRegisters)
{
    Register_Launchers();
    for (const char *document : {"ItemDetail", "ItemSummary", "ItemStkSumm", "ItemStkSummVal", "FORM201C", "ItemStkDetail",
                                 "ItemStkDetailVal"}) {
        SCOPED_TRACE(document);
        const Layout layout = Laid_Out_With(QLatin1String(document), Long_Names);
        int whole = 0;
        QStringList cut;
        for (int p = 0; p < layout.pages.size(); ++p)
            for (const PageItem &it : layout.pages[p].items) {
                if (it.text.contains(Long_Word))
                    ++whole;
                else if (it.text.size() >= 4 && Long_Word.contains(it.text.trimmed()) && !it.text.trimmed().isEmpty())
                    cut << QStringLiteral("page %1: %2").arg(p + 1).arg(Describe(it));
            }
        EXPECT_GT(whole, 0);
        EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cuts, the first:\n" << cut.mid(0, 6).join(QLatin1Char('\n')).toStdString();
    }
    Reset_Report_Instances();
}

TEST(Document_Fit, TheStatementsAreNoLongerThanReleaseOnePointSixPointFourPrintedThemAndEveryFigureIsAtTheBodySize)
{
    Register_Launchers();
    // The pages release 1.6.4 printed for the same rows, laid out by its
    // own engine and documents. 0: only measured here. At a firm's limits
    // the ledgers with totals are longer than 1.6.4 printed them: it drew
    // their figures a point smaller, broke the long numbers in two and
    // stood its columns two points apart, where every figure and number now
    // reads whole at eight points two digits apart, which leaves the
    // particulars some 13 points narrower (the general ledger 18 pages to
    // its 14).
    const struct {
        const char *document;
        const char *data;
        const Made_Data &made;
        int pages;
        const char *groupedBy = nullptr; // the lines' list by item or by party (Grouped_Lists)
    } statements[] = {{"Ledger", "numbered", Numbered, 9},         {"Ledger", "everyday", Everyday, 12},
                      {"Ledger", "series", Series, 14},            {"Ledger", "firm's limits", Firm_Limit, 0},
                      {"BCLedger", "numbered", Numbered, 8},       {"BCLedger", "everyday", Everyday, 11},
                      {"BCLedger", "series", Series, 13},          {"DailyBook", "numbered", Numbered, 11},
                      {"DailyBook", "everyday", Everyday, 14},     {"DailyBook", "series", Series, 16},
                      {"BRecList", "everyday", Everyday, 18},      {"BRecList", "series", Series, 20},
                      {"BRecList", "firm's limits", Firm_Limit, 0},
                      {"LedgerNeg", "everyday", Everyday, 10},     {"LedgerNeg", "series", Series, 12},
                      {"LedgerNeg", "firm's limits, everyday numbers", Firm_Limit_Plain_Numbers, 12},
                      {"Ledger", "firm's limits, everyday numbers", Firm_Limit_Plain_Numbers, 0},
                      {"PurchaseDetail", "firm's limits, everyday numbers", Firm_Limit_Plain_Numbers, 25},
                      {"PurchaseDetail", "numbered", Numbered, 11},
                      {"PurchaseDetail", "everyday", Everyday, 14}, {"SaleDetail", "numbered", Numbered, 11},
                      {"ItemStkSummVal", "numbered", Numbered, 4}, {"ItemStkSummVal", "everyday", Everyday, 4},
                      {"ItemStkSummVal", "firm's limits", Firm_Limit, 6},
                      {"PurchaseDetail", "series", Series, 14},    {"SaleDetail", "series", Series, 14},
                      {"PurchaseDetail", "firm's limits", Firm_Limit, 25}, {"SaleDetail", "firm's limits", Firm_Limit, 25},
                      {"ItemStkSumm", "numbered", Numbered, 2},
                      {"ItemDetail", "everyday, by item", Everyday, 21, "GroupItemName"},
                      {"ItemDetail", "everyday, by party", Everyday, 26, "GroupPartyName"},
                      {"ItemDetail", "numbered plainly, by item", Short_Numbers, 21, "GroupItemName"},
                      {"ItemDetail", "numbered plainly, by party", Short_Numbers, 26, "GroupPartyName"},
                      {"PurchaseRegister", "numbered plainly", Short_Numbers, 4},
                      {"PurchaseDetail", "numbered plainly", Short_Numbers, 14},
                      {"SaleDetail", "numbered plainly", Short_Numbers, 14}};
    for (const auto &s : statements) {
        SCOPED_TRACE(std::string(s.document) + ", " + s.data);
        const Layout layout = s.groupedBy ? Laid_Out_Grouped(QLatin1String(s.groupedBy), s.made) : Laid_Out_With(QLatin1String(s.document), s.made);
        const Document_Plan plan = Plan_Of(Report_Instance(QLatin1String(s.document)).definition());
        int smallest = 0;
        const QStringList smaller = Figures_Drawn_Smaller(layout, plan, smallest);
        std::cout << s.document << ", " << s.data << ": " << layout.pages.size() << " pages, smallest figure " << smallest << " pt, "
                  << smaller.size() << " figures drawn smaller\n";
        // VELMORA_KEEP_PAGES=folder keeps the first two pages as pictures to look at.
        if (const QString folder = qEnvironmentVariable("VELMORA_KEEP_PAGES"); !folder.isEmpty()) {
            Layout first = layout;
            first.pages.resize(std::min<qsizetype>(first.pages.size(), 2));
            test::Keep_Pages(first, QDir(folder), QStringLiteral("%1-%2").arg(QLatin1String(s.document), QLatin1String(s.data).left(4)));
        }
        if (s.pages > 0)
            EXPECT_LE(layout.pages.size(), s.pages);
        EXPECT_TRUE(smaller.isEmpty()) << smaller.size() << " figures, the first:\n" << smaller.mid(0, 6).join(QLatin1Char('\n')).toStdString();
    }
    Reset_Report_Instances();
}

// ------------------------------------------------------------------------
// Every key of the report catalogue over one year whose numbers carry their
// series and letters ("KDL/26-27/0046", "GST/2025-26/00054",
// "JDH/TMB/A/26"), whose items and accounts are named in one word of 33
// letters and whose sales account has passed ten crore: no word (a number,
// a name, a caption's word) is broken inside itself, where the sheet had
// room for it, and no figure or number is drawn under its size; a ledger's
// particulars go on under their caption on the lines after the first, and a
// caption takes one row where the row has room for it. Each key's pages,
// smallest size and the count of each fault are printed.
namespace {

const QStringList Year_Numbers = {QStringLiteral("KDL/26-27/0046"), QStringLiteral("GST/2025-26/00054"),
                                  QStringLiteral("JDH/TMB/A/26")};

QVariant Words_Year_Value(const QString &field, int key, int row)
{
    const auto has = [&](const char *pattern) {
        return field.contains(QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption));
    };
    // A voucher keeps one number over its lines; a bill, a receipt and a
    // cheque each their own.
    if (has("^(trno|tr_no|mtr_no)$"))
        return Year_Numbers.at(key % Year_Numbers.size());
    if (has("^(bill_no|billno|rcno|chequeno|cheque_no|chqno|orderno|order_no|ordno|challanno|dcno|refno)$"))
        return Year_Numbers.at((key + row) % Year_Numbers.size());
    if (has("name|desc|party|particular|account|narr") && !has("^comp_party$") && (key + row) % 3 == 0)
        return Long_Word;
    // The sales account, brought into the period past ten crore.
    if (has("^balance$|^bankbalance$") && key % 7 == 3)
        return -100137576.42;
    return Everyday_Value(field, key, row);
}

const Made_Data Words_Year{Words_Year_Value, 120, 7, 21, 7, Preset_Everyday_Texts};

const QRegularExpression &Blanks()
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return blanks;
}

// The words of each caption of a document, by object: a caption wraps only
// between them.
QHash<QString, QSet<QString>> Caption_Words(const ReportDef &d)
{
    QHash<QString, QSet<QString>> words;
    const std::function<void(const ReportDef &)> add = [&](const ReportDef &r) {
        for (const SectionDef &s : r.sections)
            for (const ObjectDef &o : s.objects)
                if (o.kind == ObjectDef::Text && !Is_Rule(o.source))
                    for (const QString &w : o.source.split(Blanks(), Qt::SkipEmptyParts))
                        words[o.name].insert(w);
        for (const auto &sub : r.subreports)
            add(sub->report);
    };
    add(d);
    return words;
}

// The printed pieces of a word broken inside itself: a piece of a caption
// that is not one of its words, a piece of one of the year's numbers or of
// its long name that is not all of it.
QStringList Words_Split(const Layout &layout, const QHash<QString, QSet<QString>> &captions)
{
    QStringList whole = Year_Numbers;
    whole << Long_Word;
    QStringList faults;
    for (int p = 0; p < layout.pages.size(); ++p)
        for (const PageItem &it : layout.pages[p].items) {
            const auto caption = captions.constFind(it.object);
            for (const QString &piece : it.text.split(Blanks(), Qt::SkipEmptyParts)) {
                if (caption != captions.constEnd()) {
                    if (!caption->contains(piece))
                        faults << QStringLiteral("page %1: caption piece \"%2\": %3").arg(p + 1).arg(piece, Describe(it));
                    continue;
                }
                // Short pieces ("ON", "26") read as words of their own.
                if (whole.contains(piece) || (piece.size() < 4 && !piece.contains(QLatin1Char('/'))))
                    continue;
                for (const QString &w : std::as_const(whole))
                    if (w.contains(piece)) {
                        faults << QStringLiteral("page %1: \"%2\" of \"%3\": %4").arg(p + 1).arg(piece, w, Describe(it));
                        break;
                    }
            }
        }
    return faults;
}

// The figures and the year's numbers drawn under their object's size.
QStringList Drawn_Under_Size(const Layout &layout, const Document_Plan &plan, int &smallest)
{
    QStringList faults = Figures_Drawn_Smaller(layout, plan, smallest);
    for (int p = 0; p < layout.pages.size(); ++p)
        for (const PageItem &it : layout.pages[p].items) {
            if (!it.text.trimmed().isEmpty())
                smallest = std::min(smallest, it.fontSize);
            if (Year_Numbers.contains(it.text.trimmed()) && it.fontSize < plan.objects.value(it.object.toLower()).size)
                faults << QStringLiteral("page %1: %2").arg(p + 1).arg(Describe(it));
        }
    return faults;
}

// The captions printed on more than one row where the first row had room for
// the whole caption: up to the next text's letters on its line, two digits
// clear of them.
QStringList Captions_Wrapped_With_Room(const Layout &layout, const QHash<QString, QSet<QString>> &captions)
{
    QStringList faults;
    for (int p = 0; p < layout.pages.size(); ++p) {
        const Page &page = layout.pages[p];
        // A caption's rows follow each other among the page's texts.
        QVector<QVector<const PageItem *>> captionRows;
        for (int k = 0; k < page.items.size(); ++k) {
            const PageItem &it = page.items[k];
            if (!captions.contains(it.object) || it.text.trimmed().isEmpty())
                continue;
            if (k > 0 && page.items[k - 1].object == it.object && !captionRows.isEmpty()
                && captionRows.last().last() == &page.items[k - 1])
                captionRows.last() << &it;
            else
                captionRows.append({&it});
        }
        for (const QVector<const PageItem *> &lines : std::as_const(captionRows)) {
            if (lines.size() < 2 || !(lines[0]->align & Qt::AlignLeft) || lines[1]->rect.top() <= lines[0]->rect.top())
                continue;
            const PageItem &first = *lines[0];
            QStringList words;
            for (const PageItem *line : lines)
                words << line->text;
            const double whole = Text_Width(words.join(QLatin1Char(' ')), first.fontSize, first.bold);
            double room = 1e9;
            for (const PageItem &other : page.items)
                if (&other != &first && other.object != first.object && !other.text.trimmed().isEmpty()
                    && std::abs(other.rect.center().y() - first.rect.center().y()) < first.fontSize * 0.45
                    && Ink(other).left() > first.rect.left())
                    room = std::min(room, Ink(other).left() - Text_Width(QStringLiteral("00"), first.fontSize, false) - first.rect.left());
            if (whole <= room)
                faults << QStringLiteral("page %1: \"%2\" on %3 rows, %4 wide in %5").arg(p + 1).arg(words.join(QLatin1Char(' '))).arg(lines.size())
                              .arg(whole, 0, 'f', 1).arg(room, 0, 'f', 1);
        }
    }
    return faults;
}

// The later lines of a ledger's particulars that do not stand under the
// "Particulars" caption: the lines of one entry follow each other among the
// page's texts.
QStringList Particulars_Indented(const Layout &layout)
{
    QStringList faults;
    for (int p = 0; p < layout.pages.size(); ++p) {
        const Page &page = layout.pages[p];
        double caption = -1;
        for (const PageItem &it : page.items)
            if (it.object == QLatin1String("HeadText"))
                caption = it.rect.left();
        for (int k = 1; caption >= 0 && k < page.items.size(); ++k) {
            const PageItem &it = page.items[k];
            if (it.object == QLatin1String("EntryText") && page.items[k - 1].object == it.object && !it.text.isEmpty()
                && std::abs(it.rect.left() - caption) > 0.5)
                faults << QStringLiteral("page %1: under %2: %3").arg(p + 1).arg(caption, 0, 'f', 1).arg(Describe(it));
        }
    }
    return faults;
}

// The document a key prints: the one the catalogue names, else the one its
// block chooses (a document of the key's own name, or the daily books).
QString Document_Of(const Catalogue_Entry &e, const QString &key)
{
    if (!e.report.isEmpty())
        return e.report;
    return Report_Document_Exists(key) ? key : QStringLiteral("DailyBook");
}

} // namespace

TEST(Document_Fit, EveryKeyOfTheCataloguePrintsEveryWordWholeAndEveryFigureAtItsSize)
{
    Register_Launchers();
    QHash<QString, QString> seen; // document: what it printed, for the keys that share it
    int keys = 0;
    for (const Catalogue_Entry &e : Report_Catalogue())
        for (const QString &key : e.keys) {
            ++keys;
            const QString document = Document_Of(e, key);
            SCOPED_TRACE((key + QStringLiteral(" (") + document + QLatin1Char(')')).toStdString());
            ASSERT_TRUE(Report_Document_Exists(document));
            if (seen.contains(document)) {
                std::cout << key.toStdString() << ": as " << seen.value(document).toStdString() << "\n";
                continue;
            }
            Layout layout;
            try {
                layout = Laid_Out_With(document, Words_Year);
            } catch (const std::exception &ex) {
                ADD_FAILURE() << "does not lay out: " << ex.what();
                continue;
            }
            const ReportDef &d = Report_Instance(document).definition();
            const QStringList split = Words_Split(layout, Caption_Words(d));
            int smallest = 99;
            const QStringList smaller = Drawn_Under_Size(layout, Plan_Of(d), smallest);
            const QStringList indented = Particulars_Indented(layout);
            const QStringList wrapped = Captions_Wrapped_With_Room(layout, Caption_Words(d));
            const QString line = QStringLiteral("%1: %2 pages, smallest %3 pt, %4 words split, %5 figures under their size, "
                                                "%6 later lines of particulars indented, %7 captions wrapped with room")
                                     .arg(document)
                                     .arg(layout.pages.size())
                                     .arg(smallest)
                                     .arg(split.size())
                                     .arg(smaller.size())
                                     .arg(indented.size())
                                     .arg(wrapped.size());
            seen.insert(document, line);
            std::cout << key.toStdString() << ": " << line.toStdString() << "\n";
            EXPECT_TRUE(split.isEmpty()) << split.size() << " words split, the first:\n" << split.mid(0, 6).join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(smaller.isEmpty()) << smaller.size() << " drawn smaller, the first:\n"
                                           << smaller.mid(0, 6).join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(indented.isEmpty()) << indented.size() << " indented, the first:\n"
                                            << indented.mid(0, 6).join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(wrapped.isEmpty()) << wrapped.size() << " captions, the first:\n"
                                           << wrapped.mid(0, 6).join(QLatin1Char('\n')).toStdString();
        }
    EXPECT_GT(keys, 60);
    Reset_Report_Instances();
}

// The outstanding and ageing prints of a year numbered with series: a bill's
// whole "GST/2025-26/00012", wider than its column, stands two digits clear
// of the date beside it, as the columns stand apart.
TEST(Document_Fit, TheOutstandingPrintsStandALongBillNumberTwoDigitsFromItsDate)
{
    Register_Launchers();
    for (const char *document : {"OutstandTemp", "AgingRpt"}) {
        SCOPED_TRACE(document);
        const Layout layout = Laid_Out_With(QLatin1String(document), Series);
        int numbers = 0;
        for (const Page &page : layout.pages)
            numbers += int(page.contains(QStringLiteral("GST/2025-26/00012")));
        EXPECT_GT(numbers, 0);
        const QStringList faults = Figures_Too_Close(layout);
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " pairs, the first:\n" << faults.mid(0, 6).join(QLatin1Char('\n')).toStdString();
    }
    Reset_Report_Instances();
}

// A column's caption stands on one row where its words fit on the sheet:
// a register of plainly numbered bills keeps "Bill No" whole over its
// narrow numbers, where splitting it made every page's heading a row taller.
TEST(Document_Fit, ACaptionStandsOnOneRowWhereItsWordsFit)
{
    Register_Launchers();
    const struct {
        const char *document, *caption;
        const char *groupedBy;
    } registers[] = {{"ItemDetail", "HeadBillNo", "GroupItemName"},
                     {"ItemDetail", "HeadBillNo", "GroupPartyName"},
                     {"PurchaseRegister", "HeadBILLNO", nullptr},
                     {"PurchaseDetail", "Headbillno", nullptr},
                     {"SaleDetail", "Headbillno", nullptr}};
    for (const auto &r : registers) {
        SCOPED_TRACE(std::string(r.document) + (r.groupedBy ? std::string(" by ") + r.groupedBy : std::string()));
        const Layout layout = r.groupedBy ? Laid_Out_Grouped(QLatin1String(r.groupedBy), Short_Numbers)
                                          : Laid_Out_With(QLatin1String(r.document), Short_Numbers);
        ASSERT_FALSE(layout.pages.isEmpty());
        for (int p = 0; p < layout.pages.size(); ++p)
            EXPECT_EQ(layout.pages[p].texts(QLatin1String(r.caption)).join(QLatin1Char('|')).toStdString(), "Bill No") << "page " << p + 1;
    }
    Reset_Report_Instances();
}
