/*
 * Builds the SELECT behind a code column's lookup and carries a picked or typed code into the grid
 * row. A column's dataField, split at "»", drives both halves: part 0 is the stored column, part 1
 * the table, part 2 the code column. The lookup window is reached through the shared Help_
 * variables, which are filled before it opens and read back afterwards. The id found for the
 * current column is then written to the later listed columns with the same stored column, so the
 * current column must come first in the list.
 */
#include "lookup/gridlookup.h"

#include "core/sqlhelpers.h"
#include "lookup/request.h"
#include "platform/datagrid.h"
#include "records/guard.h"

#include <QStringList>

// Parts from the third on become the select list; one with a bracket also becomes a join.
// "GrpId»Account»Code»GroupId[Groups«Name]" selects Account.Autotrno, Account.Code and
// Groups.Name, joined on Groups.Autotrno = Account.GroupId. Autotrno leads because the caller
// takes the id from it.
QString Grid_Lookup_Sql(const QString &columnSpec, const QString &extraSql)
{
    const QStringList parts = columnSpec.split(QStringLiteral("»"));
    const QString table = parts.value(1);
    QString selectList;
    QString joins;
    bool joined = false;
    for (int k = 2; k < parts.size(); ++k) {
        QString part = parts.at(k);
        const int open = part.indexOf('[');
        if (open < 0) {
            selectList += table + '.' + part + ',';
            continue;
        }
        joined = true;
        const bool outer = part.contains(QStringLiteral("™"));
        part.remove(QStringLiteral("™"));
        // Looked up again because removing the outer-join mark can move the bracket.
        const int bracket = part.indexOf('[');
        const QString link = part.left(bracket);
        const QStringList pieces = part.mid(bracket + 1).remove(']').split(QStringLiteral("«"));
        const QString other = pieces.value(0);
        for (int f = 1; f < pieces.size(); ++f)
            selectList += other + '.' + pieces.at(f) + ',';
        joins += ' ' + QString(outer ? QStringLiteral("Left Outer join") : QStringLiteral("inner join")) + ' ' + other
            + QStringLiteral(" on ") + other + QStringLiteral(".Autotrno = ") + table + '.' + link;
    }
    // Each column added a trailing comma; the last one must go before FROM.
    selectList.chop(1);
    // Only the plain form is ordered, by its first listed column. The extra text stands before
    // "Order by", so it can hold a condition but no ordering of its own.
    if (!joined)
        return QStringLiteral("SELECT ") + table + QStringLiteral(".Autotrno,") + selectList + QStringLiteral(" FROM ")
            + table + extraSql + QStringLiteral(" Order by ") + parts.value(2);
    return QStringLiteral("SELECT ") + table + QStringLiteral(".Autotrno , ") + selectList + QStringLiteral(" FROM ")
        + table + ' ' + joins + extraSql;
}

bool Lookup_Grid_Cell(DataGrid *grid, const QString &columnList, int row, int keyCode, XArray &,
                      db::Connection &conn, const QString &connName, const QString &extraSql)
{
    return Lookup_Grid_Cell(grid, columnList, row, keyCode, 0, conn, connName, extraSql);
}

bool Lookup_Grid_Cell(DataGrid *grid, const QString &columnList, int, int keyCode, int, db::Connection &conn,
                      const QString &connName, const QString &extraSql)
{
    const QStringList entries = columnList.split(',');
    if (entries.size() < 2)
        return true;
    // Stays 0 until a row is found, which is what holds the following columns back after a
    // cancelled pick or an unknown code.
    qint64 picked = 0;
    QString stored;
    const QString arrow = QStringLiteral("»");
    const int current = grid->col();
    for (const QString &entry : entries) {
        const int c = entry.trimmed().toInt();
        if (c < 0 || c >= grid->gridColumnCount())
            continue;
        const QString dataField = grid->column(c).dataField;
        const QStringList parts = dataField.split(arrow);
        try {
            if (c == current) {
                if (parts.size() < 2 || !grid->column(c).lookup || (keyCode != DataGrid::Code_F10 && keyCode != DataGrid::Code_Enter))
                    continue;
                stored = parts.at(0);
                const QString table = parts.at(1);
                const QString code = parts.value(2);
                Help_Kind = QStringLiteral("HELPGRID");
                Help_Sql = Grid_Lookup_Sql(dataField, extraSql);
                Help_Conn = connName.isEmpty() ? QStringLiteral("CONN") : connName;
                Help_Field1 = QStringLiteral("Autotrno");
                Help_Field2 = code;
                Help_Value1.clear();
                Help_Value2.clear();
                // Column 0 of the built SELECT is the id, so the search starts on column 1, the
                // code.
                Help_Search_Col = 1;
                const QString typed = grid->currentText().trimmed();
                if (keyCode == DataGrid::Code_Enter && !typed.isEmpty()) {
                    if (Chk_Value_Absent(table, code, typed, QString(), conn))
                        continue; // the cell keeps the typed text
                    // The code is fetched by the typed text, so the cell shows it as the table
                    // holds it and not as it was typed.
                    const QString storedCode = Get_Field_Value(table, conn, code, typed, code);
                    grid->updateRow();
                    grid->setTranslate(c, true);
                    picked = Get_Field_Value(table, conn, code, storedCode, QStringLiteral("Autotrno")).toLongLong();
                    grid->addValueItem(c, picked, storedCode);
                    grid->setCellValue(grid->row(), c, picked);
                } else {
                    Show_Selected_Help_Filter();
                    if (Help_Value1.trimmed().isEmpty())
                        continue; // nothing picked: the cell keeps its value
                    picked = Help_Value1.trimmed().toLongLong();
                    grid->setCellValue(grid->row(), c, picked);
                    grid->setTranslate(c, true);
                    grid->addValueItem(c, picked, Help_Value2);
                    grid->updateRow();
                    if (keyCode != DataGrid::Code_Enter)
                        grid->queueKey(Qt::Key_Right);
                }
            } else {
                // A following column is display only: it must not be a lookup itself and must
                // share the stored column, case ignored.
                if (grid->column(c).lookup || parts.size() < 2 || parts.at(0).compare(stored, Qt::CaseInsensitive) != 0)
                    continue;
                if (picked == 0)
                    continue; // nothing was picked: the columns that follow it stay as they are
                grid->setCellValue(grid->row(), c, picked);
                grid->setTranslate(c, true);
                // The same id may be shown through another table or column here, so its text is
                // fetched from this column's own spec.
                grid->addValueItem(c, picked,
                                   Get_Field_Value(parts.at(1), conn, QStringLiteral("Autotrno"), QString::number(picked),
                                                   parts.value(2)));
                grid->setCellValue(grid->row(), c, picked);
                grid->queueKey(Qt::Key_Right);
            }
        } catch (const std::exception &) {
            // A failing step is passed over.
        }
    }
    return true;
}
