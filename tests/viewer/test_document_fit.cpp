// Every document of the system laid out over figures at the system's limit
// (amounts of 99,999,999,999.99, totals of a year of them past a thousand
// crore, a party name of 60 characters, an address of 80): from the layout
// itself, no text is drawn wider than its box, where the page would cut it,
// and no two texts run into each other.
#include "app/launchers.h"
#include "platform/report/report.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"

#include "reports/fields_read.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>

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

Rows Limit_Rows(const QStringList &fields, int count, int perKey)
{
    Rows r;
    r.fields = fields;
    for (int i = 0; i < count; ++i) {
        QVector<QVariant> row;
        for (const QString &f : fields)
            row << Limit_Value(f, i / perKey, i);
        r.rows << row;
    }
    return r;
}

// The texts a window presets (the company's heading, the amount in words,
// the terms) at their longest.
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

void Bind_Limit_Rows(Report &rep)
{
    const ReportDef &d = rep.definition();
    const QMap<QString, QString> presets = Requested().value(d.name);
    for (auto preset = presets.constBegin(); preset != presets.constEnd(); ++preset)
        rep.setFormulaText(preset.key(), preset.value());
    const QMap<QString, QStringList> fields = test::Fields_Read(d);
    for (int t = 0; t < d.tables.size(); ++t)
        rep.SetDataSource(t + 1, Limit_Rows(fields.value(d.tables[t].name.toLower()), t == 0 ? 60 : 5, t == 0 ? 20 : 1));
    Preset_Long_Texts(rep, d);
    for (const auto &s : d.subreports) {
        Report &sub = rep.OpenSubreport(s->report.name);
        QMap<QString, QStringList> subFields = test::Fields_Read(s->report);
        if (!s->linkField.isEmpty())
            subFields[s->linkField.section('.', 0, -2).toLower()] << s->linkField.section('.', -1);
        for (int t = 0; t < s->report.tables.size(); ++t)
            sub.SetDataSource(t + 1, Limit_Rows(subFields.value(s->report.tables[t].name.toLower()), 40, 20));
        Preset_Long_Texts(sub, s->report);
    }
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

// The faults of a page: texts wider than their boxes, texts that overlap.
QStringList Page_Faults(const Page &page)
{
    QStringList faults;
    QVector<const PageItem *> drawn;
    for (const PageItem &it : page.items)
        if (!it.text.trimmed().isEmpty())
            drawn << &it;
    for (const PageItem *it : drawn)
        if (Text_Width(it->text, it->fontSize, it->bold) > it->rect.width() + 0.5)
            faults << QStringLiteral("cut: ") + Describe(*it);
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

} // namespace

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
        Bind_Limit_Rows(rep);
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
            for (const QString &f : Page_Faults(layout.pages[p]))
                faults << QStringLiteral("page %1: %2").arg(p + 1).arg(f);
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults, the first:\n"
                                      << faults.mid(0, 6).join(QLatin1Char('\n')).toStdString();
    }
    Reset_Report_Instances();
}
