// How long a report of about 1,000 pages takes to lay out: 50,000 bills in
// groups of 50 with a group total and a running balance. Prints the figure.
#include "platform/report/report.h"

#include <QElapsedTimer>
#include <QGuiApplication>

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
    SectionDef det{QStringLiteral("D"), SectionKind::Detail, 0, 13, false,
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
    Report rep(d);
    rep.SetDataSource(1, rows);
    QElapsedTimer t;
    t.start();
    Layout l = rep.run();
    const qint64 ms = t.elapsed();
    std::printf("%d detail rows, %lld pages laid out in %lld ms\n", int(rows.rows.size()), (long long)l.pages.size(), (long long)ms);
    return 0;
}
