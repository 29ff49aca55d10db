#pragma once
// Every field a document reads, by table (lower case): from its objects,
// formulas, groups, selection, section rules, running totals and links. The
// tests that lay out the system's documents over made rows name their
// columns from it.

#include "platform/report/report.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace test {

inline QMap<QString, QStringList> Fields_Read(const report::ReportDef &d)
{
    using namespace report;
    QStringList texts{d.selection};
    for (const FormulaDef &f : d.formulas)
        texts << f.text;
    for (const GroupDef &g : d.groups)
        texts << g.condition;
    for (const RunningTotalDef &r : d.runningTotals)
        texts << r.expression;
    for (const auto &s : d.subreports)
        texts << s->linkParent;
    QMap<QString, QStringList> out;
    auto add = [&](const QString &table, const QString &field) {
        QStringList &fields = out[table.trimmed().toLower()];
        if (!fields.contains(field.trimmed(), Qt::CaseInsensitive))
            fields << field.trimmed();
    };
    for (const SectionDef &s : d.sections) {
        texts << s.suppressIf << s.newPageBefore;
        for (const ObjectDef &o : s.objects)
            if (o.kind == ObjectDef::Field)
                add(o.source.section('.', 0, -2), o.source.section('.', -1));
    }
    static const QRegularExpression reference(QStringLiteral("\\{([^{}@#.]+)\\.([^{}.]+)\\}"));
    for (const QString &t : texts)
        for (auto it = reference.globalMatch(t); it.hasNext();) {
            const auto m = it.next();
            add(m.captured(1), m.captured(2));
        }
    for (const TableDef &t : d.tables) {
        if (!t.linkField.isEmpty())
            add(t.name, t.linkField);
        if (!t.parentField.isEmpty())
            add(d.tables.first().name, t.parentField);
    }
    return out;
}

} // namespace test
