// How long a report of over 1,000 pages (50,000 bills in groups of 50 with
// a group total and a running balance) takes to its first page laid out, as
// the preview shows it, and to its last, and how long the preview takes to
// draw one of its pages: the first, the middle and the last. Prints the
// figures, each beside the time of a plain aggregate over the same rows
// (the sum of the debits per party).
#include "platform/report/report.h"
#include "support/benchclock.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <cstdio>

using namespace report;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ReportDef d;
    d.name = QStringLiteral("Bench");
    d.tables = {{QStringLiteral("Command"), QString(), QString(), QString(), QString()}};
    d.formulas = {{QStringLiteral("Net"), QStringLiteral("{Command.Debit} - {Command.Credit}")},
                  {QStringLiteral("Total"), QStringLiteral("Sum({Command.Debit}, {Command.Party})")},
                  {QStringLiteral("Page"), QStringLiteral("'Page ' & ToText(PageNumber, 0)")}};
    d.groups = {{QStringLiteral("GroupParty"), QStringLiteral("{Command.Party}")}};
    d.runningTotals = {{QStringLiteral("Balance"), QStringLiteral("{@Net}"), QStringLiteral("sum"), 1}};
    d.selection = QStringLiteral("{Command.BillDate} >= Date(2024,4,1) and 'm' in {Command.Branchstr}");
    auto obj = [](ObjectDef::Kind k, const char *name, const char *source, double x) {
        ObjectDef o;
        o.kind = k;
        o.name = QLatin1String(name);
        o.source = QLatin1String(source);
        o.x = x;
        o.decimals = 2;
        return o;
    };
    SectionDef ph{QStringLiteral("PH"), SectionKind::PageHeader, 0, 20, false, {obj(ObjectDef::Text, "Head", "Date Bill Debit Balance", 0)}};
    SectionDef gh{QStringLiteral("GH"), SectionKind::GroupHeader, 1, 14, false, {obj(ObjectDef::Field, "Party", "Command.Party", 0)}};
    // A 15-point line, as a 9-point detail prints.
    SectionDef det{QStringLiteral("D"), SectionKind::Detail, 0, 15, false,
                   {obj(ObjectDef::Field, "Date", "Command.BillDate", 0), obj(ObjectDef::Field, "Bill", "Command.BillNo", 80),
                    obj(ObjectDef::Field, "Debit", "Command.Debit", 200), obj(ObjectDef::Special, "Bal", "RecordNumber", 300)}};
    det.objects[3].kind = ObjectDef::Formula;
    d.formulas << FormulaDef{QStringLiteral("Bal"), QStringLiteral("{#Balance}")};
    det.objects[3].source = QStringLiteral("Bal");
    SectionDef gf{QStringLiteral("GF"), SectionKind::GroupFooter, 1, 14, false, {obj(ObjectDef::Formula, "Total", "Total", 200)}};
    SectionDef pf{QStringLiteral("PF"), SectionKind::PageFooter, 0, 14, false, {obj(ObjectDef::Formula, "Page", "Page", 0)}};
    d.sections = {ph, gh, det, gf, pf};

    Rows rows;
    rows.fields = QStringList{"BillNo", "Party", "Branchstr", "BillDate", "Debit", "Credit"};
    for (int i = 0; i < 50000; ++i)
        rows.rows << QVector<QVariant>{i + 1, QStringLiteral("P%1").arg(i / 50, 5, 10, QLatin1Char('0')), QStringLiteral("xm"),
                                       QDate(2024, 4, 1).addDays(i % 300), 100.0 + i % 97, double(i % 13)};
    // The best of three: a moment's noise should not go into every ratio.
    double aggregate = 0;
    for (int i = 0; i < 3; ++i) {
        QHash<QString, double> perParty;
        const double s = test::Seconds([&] {
            for (const QVector<QVariant> &row : rows.rows)
                perParty[row[1].toString()] += row[4].toDouble();
        });
        aggregate = i == 0 ? s : std::min(aggregate, s);
    }
    std::printf("plain aggregate (sum of the debits per party): %.2f ms\n", aggregate * 1000);

    Report rep(d);
    rep.SetDataSource(1, rows);
    int pages = 0;
    double whole = 0;
    const double first = test::First_Page_Seconds(rep, &pages, &whole);
    std::printf("%d detail rows, %d pages: the first page laid out in %.1f ms = %.1f x the aggregate, the last in %.0f ms = %.1f x"
                " (no target set)\n",
                int(rows.rows.size()), pages, first * 1000, first / aggregate, whole * 1000, whole / aggregate);
    const Layout l = rep.run();
    if (l.pages.size() < 1000)
        std::printf("note: fewer than 1,000 pages\n");
    if (l.pages.isEmpty())
        return 1;

    // The preview draws one page at a time, at about the scale a full-screen
    // viewer uses; the first drawing of a page is what paging waits for.
    const double scale = 1.5;
    QImage image((l.pageSize * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    const int repeats = 20;
    const int last = int(l.pages.size()) - 1;
    for (int index : {0, last / 2, last}) {
        auto draw = [&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            Draw_Page(painter, l.pages[index], scale);
        };
        QElapsedTimer once;
        once.start();
        draw();
        const double first = once.nsecsElapsed() / 1e6;
        QElapsedTimer many;
        many.start();
        for (int i = 0; i < repeats; ++i)
            draw();
        const double mean = many.nsecsElapsed() / 1e6 / repeats;
        std::printf("page %d (%d texts) drawn %dx%d px: first %.2f ms, mean of %d %.2f ms per page\n", index + 1,
                    int(l.pages[index].items.size()), image.width(), image.height(), first, repeats, mean);
    }
    return 0;
}
