#include "lookup/pagedlist.h"

#include "lookup/lookupsearch.h"
#include "platform/db.h"

namespace {

// The row the next page follows, joined by its key: the server reads it
// once, before the plan is made, and seeks past its values in the index.
const QString Anchor = QStringLiteral("Pg_After");

QString Key_Literal(const QVariant &key)
{
    bool number = false;
    const qlonglong n = key.toLongLong(&number);
    if (number && key.typeId() != QMetaType::QString)
        return QString::number(n);
    return QLatin1Char('\'') + db::Escape_Text(db::Recordset::toText(key)) + QLatin1Char('\'');
}

QString Column_Of(const QString &table, const QString &column)
{
    return table + QLatin1Char('.') + column;
}

// Named apart from the list's own columns, which its condition may name bare.
QString Anchor_Column(int i)
{
    return QStringLiteral("Pg_") + QString::number(i + 1);
}

// Strictly after the anchor in the index's order; an empty cell sorts
// before every value, as the index keeps it.
QString After_Anchor(const Paged_List &list)
{
    QStringList terms;
    QStringList equal;
    for (int i = 0; i < list.order.size(); ++i) {
        const QString mine = Column_Of(list.keyTable, list.order.at(i));
        const QString theirs = Column_Of(Anchor, Anchor_Column(i));
        const bool key = i == list.order.size() - 1;
        const QString greater = key ? mine + QStringLiteral(" > ") + theirs
                                    : QStringLiteral("(%1 > %2 OR (%2 IS NULL AND %1 IS NOT NULL))").arg(mine, theirs);
        terms << (equal.isEmpty() ? greater : QStringLiteral("(") + equal.join(QStringLiteral(" AND ")) + QStringLiteral(" AND ") + greater + QStringLiteral(")"));
        equal << mine + QStringLiteral(" <=> ") + theirs;
    }
    return QStringLiteral("(") + terms.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

QString Where_Of(const Paged_List &list, const QString &condition)
{
    const QString all = Paged_And(list.where, condition);
    return all.isEmpty() ? QString() : QStringLiteral(" where ") + all;
}

} // namespace

QString Paged_And(const QString &a, const QString &b)
{
    if (a.trimmed().isEmpty())
        return b.trimmed().isEmpty() ? QString() : QStringLiteral("(") + b + QStringLiteral(")");
    if (b.trimmed().isEmpty())
        return QStringLiteral("(") + a + QStringLiteral(")");
    return QStringLiteral("(") + a + QStringLiteral(") and (") + b + QStringLiteral(")");
}

QString Paged_Rows_Sql(const Paged_List &list, const QString &condition, const QVariant &after, int limit)
{
    QString from = list.from;
    QString where = condition;
    if (after.isValid() && !after.isNull()) {
        QStringList values;
        for (int i = 0; i < list.order.size(); ++i)
            values << Column_Of(list.keyTable, list.order.at(i)) + QStringLiteral(" as ") + Anchor_Column(i);
        from += QStringLiteral(" inner join (select ") + values.join(QLatin1Char(',')) + QStringLiteral(" from ") + list.keyTable
            + QStringLiteral(" where ") + Column_Of(list.keyTable, list.order.last()) + QStringLiteral(" = ") + Key_Literal(after)
            + QStringLiteral(") ") + Anchor + QStringLiteral(" on 1=1");
        where = Paged_And(where, After_Anchor(list));
    }
    QStringList order;
    for (const QString &column : list.order)
        order << Column_Of(list.keyTable, column);
    return QStringLiteral("select ") + list.columns + QStringLiteral(" from ") + from + Where_Of(list, where)
        + QStringLiteral(" order by ") + order.join(QLatin1Char(',')) + QStringLiteral(" limit ") + QString::number(limit);
}

QString Paged_Count_Sql(const Paged_List &list, const QString &condition)
{
    const QString from = condition.isEmpty() && !list.countFrom.isEmpty() ? list.countFrom : list.from;
    return QStringLiteral("select count(*) from ") + from + Where_Of(list, condition);
}

QString Paged_Key_Sql(const Paged_List &list, const QVariant &key)
{
    return QStringLiteral("select 1 from ") + list.keyTable + QStringLiteral(" where ") + Column_Of(list.keyTable, list.order.last())
        + QStringLiteral(" = ") + Key_Literal(key);
}

QString Paged_Any_Sql(const Paged_List &list, const QString &condition)
{
    return QStringLiteral("select 1 from ") + list.from + Where_Of(list, condition) + QStringLiteral(" limit 1");
}

bool Paged_Text_Searchable(const QString &text)
{
    // Beyond ASCII the server's case rules and the list's own may differ.
    for (QChar ch : text)
        if (ch.unicode() > 127)
            return false;
    return true;
}

QString Paged_Text_Condition(const Paged_List &list, int column, const QString &text)
{
    if (text.isEmpty())
        return list.sources.value(column) + QStringLiteral(" is not null");
    // Lowered on both sides and compared byte for byte: the collation's
    // accent rules would match cells the list's own search does not.
    return QStringLiteral("cast(lower(") + list.sources.value(column) + QStringLiteral(") as binary) like '%")
        + db::Escape_Text(Like_Escape(text.toLower())) + QStringLiteral("%'");
}

QString Paged_Day_Condition(const Paged_List &list, int column, const QDate &day)
{
    const QString source = list.sources.value(column);
    return source + QStringLiteral(" >= '") + day.toString(Qt::ISODate) + QStringLiteral("' and ") + source + QStringLiteral(" < '")
        + day.addDays(1).toString(Qt::ISODate) + QStringLiteral("'");
}
