/*
 * Holds the rules by which a lookup list is searched, filtered, sorted and ticked, along with the
 * sizing of its columns and window. The functions keep no state: they work on the arrays and
 * values passed in, and rows are tested by a predicate from the caller. A filter array is a copy
 * of the passing rows plus a last column with each row's number in the full array. That link lets
 * ticks travel back, and it must be renewed whenever the full array is sorted.
 */
#include "lookup/lookupsearch.h"

#include "platform/db.h"
#include "platform/numbox.h"

// A code not listed gives None, which gets no search box and no sort.
Column_Class Column_Class_Of(int typeCode, bool wideNumbers)
{
    switch (typeCode) {
    case 200: case 202: case 129:
        return Column_Class::Text;
    case 7: case 135:
        return Column_Class::Date;
    case 3: case 5: case 131: case 16:
        return Column_Class::Number;
    case 20: case 6:
        return wideNumbers ? Column_Class::Number : Column_Class::None;
    default:
        return Column_Class::None;
    }
}

// Only numbers have a kind for each direction; for text and dates the direction reaches the sort
// separately.
int Sort_Kind_Of(Column_Class cls, bool descending)
{
    switch (cls) {
    case Column_Class::Text: return 9;
    case Column_Class::Date: return 4;
    case Column_Class::Number: return descending ? 5 : 11;
    default: return -1;
    }
}

bool Cell_Matches(const QVariant &cell, const QString &sought, Match_Rule rule, bool emptyNeverMatches)
{
    // Null is turned down before its text is taken, because an empty sought text would match
    // whatever text came out.
    if (!cell.isValid() || cell.isNull())
        return false;
    const QString text = db::Recordset::toText(cell);
    if (emptyNeverMatches && text.isEmpty())
        return false;
    if (rule == Match_Rule::Prefix)
        return text.startsWith(sought, Qt::CaseInsensitive);
    return text.contains(sought, Qt::CaseInsensitive);
}

QDate Cell_Date(const QVariant &cell)
{
    if (!cell.isValid() || cell.isNull())
        return {};
    if (cell.typeId() == QMetaType::QDate)
        return cell.toDate();
    if (cell.typeId() == QMetaType::QDateTime)
        return cell.toDateTime().date();
    const QString text = db::Recordset::toText(cell).trimmed();
    // Day first, then ISO, on the first ten characters so that a time behind the date is ignored:
    // "05/03/2024 10:30" reads as 5 March 2024.
    QDate d = QDate::fromString(text.left(10), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(text.left(10), Qt::ISODate);
    return d;
}

int Find_Row(const XArray &array, int column, const QString &from, int current,
             const std::function<bool(const QVariant &)> &passes)
{
    const int n = array.rowCount();
    if (column < 0 || column >= array.columnCount())
        return -1;
    if (from == QLatin1String("PREV")) {
        // A current row past the end is pulled back to the row count, so the scan starts at the
        // last row.
        for (int i = qMin(current, n) - 1; i >= 0; --i)
            if (passes(array.value(i, column)))
                return i;
        return -1;
    }
    const int start = from == QLatin1String("NEXT") ? current + 1 : 0;
    // With no current row (-1) "NEXT" starts at row 0, like "MAIN".
    for (int i = qMax(0, start); i < n; ++i)
        if (passes(array.value(i, column)))
            return i;
    return -1;
}

// With three columns and rows 1 and 4 passing, the filter becomes two rows of four columns whose
// last cells hold 1 and 4. The filter must be another array than the full one, since it is cleared
// before the rows are copied.
void Build_Filter(const XArray &full, int column, const std::function<bool(const QVariant &)> &passes,
                  XArray &filter)
{
    const int columns = full.columnCount();
    QVector<int> rows;
    for (int i = 0; i < full.rowCount(); ++i)
        if (passes(full.value(i, column)))
            rows << i;
    filter.clear();
    filter.redim(rows.size(), columns + 1);
    for (int r = 0; r < rows.size(); ++r) {
        for (int j = 0; j < columns; ++j)
            filter.setValue(r, j, full.value(rows.at(r), j));
        filter.setValue(r, columns, rows.at(r));
    }
}

// Turns the sort's answer round: from {2, 0, 1} says old row 2 now stands first, so to becomes {1,
// 2, 0} and a link of 2 becomes 0. The entries of from must be a permutation of its indexes,
// because they are used unchecked as positions.
void Relink_Filter(XArray &filter, const QVector<int> &from)
{
    if (filter.columnCount() == 0)
        return;
    QVector<int> to(from.size());
    for (int i = 0; i < from.size(); ++i)
        to[from.at(i)] = i;
    const int link = filter.columnCount() - 1;
    for (int r = 0; r < filter.rowCount(); ++r) {
        const int old = filter.value(r, link).toInt();
        // Links outside the array, such as the -1 of rows read in pages, stay as they are.
        if (old >= 0 && old < to.size())
            filter.setValue(r, link, to.at(old));
    }
}

bool Is_Ticked(const QVariant &tick)
{
    const double v = Leading_Number(db::Recordset::toText(tick));
    return v == 1 || v == -1;
}

int Count_Ticked(const XArray &array)
{
    int count = 0;
    if (array.columnCount() == 0)
        return 0;
    for (int i = 0; i < array.rowCount(); ++i)
        if (Is_Ticked(array.value(i, 0)))
            ++count;
    return count;
}

int Toggled_Tick(const QVariant &tick)
{
    return Leading_Number(db::Recordset::toText(tick)) == 0 ? 1 : 0;
}

void Set_All_Ticks(XArray &array, int value)
{
    if (array.columnCount() == 0)
        return;
    for (int i = 0; i < array.rowCount(); ++i)
        array.setValue(i, 0, value);
}

// The scan includes the current row. With row 5 current and the nearest tick at row 2, rows 2 to 5
// end up ticked; if row 5 is ticked already, the block is that row alone.
bool Block_Tick(XArray &array, int current)
{
    if (current <= 1 || current >= array.rowCount() || array.columnCount() == 0)
        return false;
    for (int t = current; t >= 0; --t) {
        if (Is_Ticked(array.value(t, 0))) {
            for (int i = t; i <= current; ++i)
                array.setValue(i, 0, 1);
            return true;
        }
    }
    return false;
}

void Copy_Ticks_Back(const XArray &filter, XArray &full)
{
    // A filter needs at least two columns, the tick and the link; with one, the link would be the
    // tick itself.
    if (filter.columnCount() < 2 || full.columnCount() == 0)
        return;
    const int link = filter.columnCount() - 1;
    for (int r = 0; r < filter.rowCount(); ++r) {
        const int i = filter.value(r, link).toInt();
        if (i >= 0 && i < full.rowCount())
            full.setValue(i, 0, filter.value(r, 0));
    }
}

int Step_Column_Next(int column, const QVector<Column_Look> &columns)
{
    ++column;
    if (column < columns.size() && columns.at(column).visible)
        return column;
    // Past the last column, or before a hidden one, the step wraps to the first visible column,
    // passing over the one captioned "Show".
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).visible && columns.at(i).caption != QLatin1String("Show"))
            return i;
    // No column qualifies: undo the increment and stay.
    return column - 1;
}

int Step_Column_Prev(int column, const QVector<Column_Look> &columns)
{
    const int n = columns.size();
    // The wrap target going backwards; zero-width columns are passed over, and 0 is the answer
    // when none qualifies.
    auto lastWide = [&]() {
        for (int i = n - 1; i >= 0; --i)
            if (columns.at(i).visible && columns.at(i).width > 0)
                return i;
        return 0;
    };
    --column;
    if (column >= 0 && column < n && !columns.at(column).visible)
        ++column;
    if (column < 0)
        return lastWide();
    if (column >= n || !columns.at(column).visible) {
        for (int i = qMin(column, n - 1); i >= 0; --i)
            if (columns.at(i).width > 0 && columns.at(i).visible)
                return i;
        return lastWide();
    }
    return column;
}

// The first matching group wins, so the order of the tests matters: "Type Name" is sized as a type
// (1500), not a name (3800), and "Note Amount" as an amount, although it contains "NO".
Helpgrid_Width Helpgrid_Column_Width(const QString &columnName)
{
    const QString n = columnName.toUpper();
    auto has = [&](const char *word) { return n.contains(QLatin1String(word)); };
    if (has("CODE") || has("TYPE") || has("AUTO"))
        return {has("ITEM") ? 1800 : 1500, false};
    if (has("NAME") || has("DESC"))
        return {(has("FST") || has("MID") || has("LAST")) ? 1800 : 3800, false};
    if (has("AMOUNT") || has("AMT"))
        return {1600, true};
    if (has("DATE") || has("NO"))
        return {1300, false};
    if (has("COMPANY ADDRESS"))
        return {6000, false};
    return {2600, false};
}

// A narrow list gets fixed sizes. In the middle range the sizes follow the total: 9000 gives
// window 9700, grid 9580, frame 9670 and title 9640. From 11230 on every width is -1.
Helpgrid_Layout Helpgrid_Window_Layout(int total)
{
    if (total < 7680)
        return {8200, 7950, 7950, 7920};
    if (total <= 11229)
        return {total + 700, total + 580, total + 670, total + 640};
    return {};
}

// "A_1%" becomes "A\_1\%". The backslash is escaped too, or a typed one would change the meaning
// of the character after it.
QString Like_Escape(const QString &text)
{
    QString out;
    for (QChar ch : text) {
        if (ch == '\\' || ch == '%' || ch == '_')
            out += '\\';
        out += ch;
    }
    return out;
}
