/*
 * Shows the rows of an XArray in a table view and lets cells be typed into; the array is either a
 * window's own or one the grid fills from a keyed table. The model keeps no cells, it reads and
 * writes the grid's current array. Typed text goes from the delegate's setModelData through the
 * model's setData into that array, and closeEditor announces it once the editor is gone. For a
 * keyed table, keepOriginal stores a row's old values ahead of its first change, and writeRow
 * sends the differences when the cursor leaves the row. Keys from the view and from an open editor
 * meet in handleKey, and m_restoring marks cursor moves that must not set off the usual checks.
 */
#include "platform/datagrid.h"

#include "platform/datechecker.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"
#include "platform/numbox.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>

#include <QDateTime>

#include <algorithm>
#include <stdexcept>

// ---- XArray ---------------------------------------------------------------

void XArray::redim(int rows, int columns)
{
    // Negative sizes count as 0. Values whose row and column still exist are kept, so going from 3
    // by 4 to 5 by 2 keeps the first two columns of three rows and adds two rows of invalid
    // values.
    rows = qMax(0, rows);
    columns = qMax(0, columns);
    m_rows.resize(rows);
    for (auto &r : m_rows)
        r.resize(columns);
    m_columns = columns;
}

void XArray::check(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        throw std::out_of_range("Subscript out of range");
}

QVariant XArray::value(int row, int column) const
{
    check(row, column);
    return m_rows.at(row).at(column);
}

void XArray::setValue(int row, int column, const QVariant &value)
{
    check(row, column);
    m_rows[row][column] = value;
}

void XArray::insertRow(int row)
{
    // A row equal to rowCount() is accepted, unlike in check(): it puts the new row after the last
    // one. With 4 rows, 4 appends and 5 throws.
    if (row < 0 || row > rowCount())
        throw std::out_of_range("Subscript out of range");
    m_rows.insert(row, QVector<QVariant>(m_columns));
}

void XArray::deleteRow(int row)
{
    check(row, 0);
    m_rows.removeAt(row);
}

// Returns where each row came from: entry i is the old number of the row now at i. Values 3, 1, 2
// sorted upwards give 1, 2, 0, so a caller can rearrange data it keeps beside the rows. Kind 4
// compares as dates, 5 and 11 as numbers, any other as text without regard to case.
QVector<int> XArray::sortRows(int column, int order, int kind)
{
    const int n = rowCount();
    QVector<int> from(n);
    if (n == 0)
        return from;
    check(0, column);
    // Keys are worked out once per row, so a sort of many rows stays quick.
    struct Key {
        bool null = true;
        double number = 0;
        QString text;
    };
    QVector<Key> keys(n);
    for (int i = 0; i < n; ++i) {
        const QVariant &v = m_rows.at(i).at(column);
        Key &k = keys[i];
        // Set before the null test below skips the rest of the loop, or a row with a null key
        // would be missing from the permutation and row 0 would appear in its place.
        from[i] = i;
        if (!v.isValid() || v.isNull())
            continue;
        k.null = false;
        if (kind == 4) {
            QDateTime dt = v.toDateTime();
            // A value that gives no date and time is tried as a plain date at midnight. One that
            // is neither gets key 0 and sorts among the dates as the start of 1970, not among the
            // nulls.
            if (!dt.isValid())
                dt = QDateTime(v.toDate(), QTime(0, 0));
            k.number = dt.isValid() ? double(dt.toMSecsSinceEpoch()) : 0;
        } else if (kind == 11 || kind == 5) {
            k.number = Leading_Number(db::Recordset::toText(v));
        } else {
            k.text = db::Recordset::toText(v);
        }
    }
    const bool text = !(kind == 4 || kind == 11 || kind == 5);
    // A null comes before every value, and two nulls compare as equal. The second part matters:
    // std::stable_sort needs an order in which no element is less than itself.
    auto less = [&](int a, int b) {
        const Key &x = keys.at(a), &y = keys.at(b);
        if (x.null || y.null)
            return x.null && !y.null;
        if (text)
            return x.text.compare(y.text, Qt::CaseInsensitive) < 0;
        return x.number < y.number;
    };
    // Downwards, the arguments are swapped instead of the result being reversed, so rows with
    // equal keys keep their earlier order in both directions. Nulls end up last this way.
    if (order == 1)
        std::stable_sort(from.begin(), from.end(), [&](int a, int b) { return less(b, a); });
    else
        std::stable_sort(from.begin(), from.end(), less);
    QVector<QVector<QVariant>> sorted;
    sorted.reserve(n);
    // Each old row number occurs once in the permutation, so no row is read again after it has
    // been moved from.
    for (int i = 0; i < n; ++i)
        sorted << std::move(m_rows[from.at(i)]);
    m_rows = std::move(sorted);
    return from;
}

// ---- model ----------------------------------------------------------------

class DataGridModel : public QAbstractTableModel {
public:
    // Whatever replaces the grid's array or changes its row count has to tell the view, through
    // reset() or one of the append methods, because the model has no copy to fall back on.
    explicit DataGridModel(DataGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() || !m_grid->m_array ? 0 : m_grid->m_array->rowCount();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_grid->m_columns.size();
    }

    // The display role may carry the text Shown_Beside adds, while the edit role gives the cell's
    // text alone; otherwise the addition would be put into the editor and stored with the value. A
    // check box column gives no text in either role, only its tick.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const Grid_Column &c = m_grid->m_columns.at(index.column());
        switch (role) {
        case Qt::DisplayRole:
            if (c.checkBox)
                return {};
            return m_grid->shownText(index.row(), index.column());
        case Qt::EditRole:
            if (c.checkBox)
                return {};
            return m_grid->cellText(index.row(), index.column());
        case Qt::CheckStateRole:
            if (!c.checkBox)
                return {};
            // The tick comes from the number the stored text starts with, so any figure other than
            // 0 shows as ticked, though setData itself stores just 1 or 0.
            return Leading_Number(db::Recordset::toText(m_grid->cellValue(index.row(), index.column()))) != 0
                ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(c.alignment);
        case Qt::BackgroundRole:
            // A column's own colour goes before the stripe. Rows count from 0, so the stripe falls
            // on the second, fourth and sixth line shown.
            if (c.backColor.isValid())
                return c.backColor;
            if (m_grid->m_oddRow.isValid() && index.row() % 2 == 1)
                return m_grid->m_oddRow;
            return {};
        default:
            return {};
        }
    }

    // Returns false, with the array untouched, when the text cannot be converted, the column has
    // no field in the array or the row is out of bounds. In a grid with no table behind it,
    // emptied text is stored as an invalid variant, not as an empty string.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        QVariant stored;
        if (role == Qt::CheckStateRole)
            stored = value.toInt() == Qt::Checked ? 1 : 0;
        else if (role == Qt::EditRole && m_grid->isTableBound()) {
            if (!m_grid->convertTyped(index.column(), value.toString(), stored))
                return false;
        } else if (role == Qt::EditRole)
            stored = value.toString().isEmpty() ? QVariant() : QVariant(value.toString());
        else
            return false;
        const int field = m_grid->arrayColumn(index.column());
        if (!m_grid->m_array || field < 0)
            return false;
        try {
            if (m_grid->isTableBound()) {
                m_grid->m_array->value(index.row(), field); // the bounds, before the row is kept
                m_grid->keepOriginal(index.row());
            }
            m_grid->m_array->setValue(index.row(), field, stored);
        } catch (const std::out_of_range &) {
            return false;
        }
        // Only typed text is noted here for closeEditor to announce; ticking a box changes the
        // array without a cellCommitted signal.
        if (role == Qt::EditRole) {
            m_grid->m_committedRow = index.row();
            m_grid->m_committedColumn = index.column();
        }
        // Two columns may show one field.
        if (m_grid->isTableBound())
            changedAll();
        else
            emit dataChanged(index, index);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const Grid_Column &c = m_grid->m_columns.at(index.column());
        // A column may have no place in the array: its field was not found, or the grid has more
        // columns than the array. Such a cell can be selected but neither typed into nor ticked.
        const int field = m_grid->arrayColumn(index.column());
        const bool writable = m_grid->m_allowUpdate && !c.locked && m_grid->m_array && field >= 0
            && field < m_grid->m_array->columnCount();
        if (writable)
            f |= c.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_grid->m_columns.size())
            return m_grid->m_columns.at(section).caption;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    void reset()
    {
        // A reset makes the view forget its current cell, which is why reBind reads row and column
        // before calling this and sets the cursor again afterwards.
        beginResetModel();
        endResetModel();
    }
    void changed(int row, int column)
    {
        emit dataChanged(index(row, column), index(row, column));
    }
    void appendRow()
    {
        // The view has to hear of the new row before the array grows. First and last are both the
        // present row count, the number the one new row will get.
        beginInsertRows(QModelIndex(), rowCount(), rowCount());
        m_grid->m_array->appendRow();
        endInsertRows();
    }
    void appendRows(int count, const std::function<void()> &fill)
    {
        // The range is announced before fill runs, so fill must add exactly count rows at the end
        // of the array. With 5 rows and a count of 3, rows 5 to 7 are promised to the view.
        beginInsertRows(QModelIndex(), rowCount(), rowCount() + count - 1);
        fill();
        endInsertRows();
    }
    void changedAll()
    {
        // With no rows or no columns the corner cells do not exist, and the signal would carry
        // invalid indexes.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

private:
    DataGrid *m_grid;
};

// ---- cell editor ------------------------------------------------------------

static const QString Date_Edit_Mask = QStringLiteral("##/##/####");

class DataGridDelegate : public QStyledItemDelegate {
public:
    explicit DataGridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const QString mask = m_grid->m_columns.value(index.column()).editMask;
        // A date cell is typed as the date boxes are: whole, from its day.
        QLineEdit *editor = mask == Date_Edit_Mask ? new MaskDateBox(parent) : new QLineEdit(parent);
        editor->setFrame(false);
        // Typing and pasting stop where the stored column ends.
        const int limit = m_grid->m_columns.value(index.column()).maxLength;
        // A limit of 0 or less leaves the line edit's own maximum in force.
        if (limit > 0)
            editor->setMaxLength(limit);
        if (m_grid->m_editBack.isValid()) {
            QPalette p = editor->palette();
            p.setColor(QPalette::Base, m_grid->m_editBack);
            editor->setPalette(p);
        }
        if (!mask.isEmpty() && mask != Date_Edit_Mask)
            editor->setInputMask(Qt_Input_Mask(mask));
        // The grid keeps the open editor and its cell, since editorText, updateRow,
        // cancelRowChanges and the other methods that end an edit work on m_editor and not on the
        // view's own bookkeeping.
        m_grid->m_editor = editor;
        m_grid->m_editIndex = index;
        return editor;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // An editor the grid no longer holds as its current one gets the standard treatment;
        // editorText below would read m_editor, which is then another widget or none.
        if (editor != m_grid->m_editor.data()) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        // Read through editorText, not from the widget, so a masked cell delivers its text with
        // the literals kept or dropped as the column wants.
        const QString text = m_grid->editorText();
        // The cell keeps what it held; the grid says why once the editor is gone.
        if (m_grid->m_columns.value(index.column()).figure && !Figure_Fits(text)) {
            // Returning without setData leaves the array as it was. The cell is only noted here,
            // because a message box shown now would appear while the view is still in the middle
            // of committing; closeEditor shows it.
            m_grid->m_refusedRow = index.row();
            m_grid->m_refusedColumn = index.column();
            return;
        }
        model->setData(index, text, Qt::EditRole);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A box on top (a refused date named) or another window leaves a
        // date being typed open as it is, to be corrected: closed, the cell
        // took what it could of it and the rest was lost.
        if (event->type() == QEvent::FocusOut && qobject_cast<MaskDateBox *>(watched)
            && static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason)
            return false;
        // F10 and Enter belong to the grid's key handler before the editor sees them.
        if (event->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(event);
            const int key = ke->key();
            // handleKey answers true for these keys whether or not a handler swallowed them, so
            // the editor does not get them. The standard delegate would otherwise commit and close
            // on Enter by itself.
            if (key == Qt::Key_F10 || key == Qt::Key_Return || key == Qt::Key_Enter)
                return m_grid->handleKey(ke);
            const bool functionKey = (key >= Qt::Key_F1 && key <= Qt::Key_F24) || key == Qt::Key_Insert
                || (ke->modifiers() & Qt::AltModifier);
            // Applies just to F1 to F24, Insert and combinations with Alt, and only where the grid
            // asks for it. If handleKey returns false, the key is still passed on to the editor.
            if (m_grid->m_editorFunctionKeys && functionKey)
                return m_grid->handleKey(ke);
            if (m_grid->refusesTyped(ke))
                return true;
            const int typed = m_grid->typedReplacement(ke);
            if (typed == 0)
                return true;
            if (typed > 0) {
                // The replacement is sent to the same editor and so comes through this filter
                // again. Key_Ascii has to return its own answer unchanged: a handler that turns 97
                // into 65 must give 65 for 65, or the sending would repeat.
                QKeyEvent replaced(QEvent::KeyPress, ke->key(), ke->modifiers(), QString(QChar(typed)));
                QCoreApplication::sendEvent(watched, &replaced);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

    // A mask of "#" digits and literal characters as the line edit takes it.
    static QString Qt_Input_Mask(const QString &mask)
    {
        // The digit placeholder becomes Qt's "0", a digit that may be left out, so a half-filled
        // cell can still be closed. Characters with a meaning in Qt's masks get a backslash to
        // stay literal. The ending sets "_" as the blank, which editorText looks for. "(###) ###"
        // becomes "(000) 000;_".
        QString out;
        for (QChar c : mask) {
            if (c == '#')
                out += '0';
            else if (QStringLiteral("90AaNnXxDdHhBb<>!\\;[]{}").contains(c))
                out += '\\' + QString(c);
            else
                out += c;
        }
        return out + QStringLiteral(";_");
    }

private:
    DataGrid *m_grid;
};

// ---- grid -------------------------------------------------------------------

DataGrid::DataGrid(QWidget *parent) : QTableView(parent), m_model(new DataGridModel(this))
{
    // The view owns neither a model nor a delegate that is set on it. Both are freed with the grid
    // because they were created with it as their parent.
    setModel(m_model);
    setItemDelegate(new DataGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A click on the current cell opens it too, at once (mouseReleaseEvent).
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
}

void DataGrid::setRecordSelectors(bool shown)
{
    verticalHeader()->setVisible(shown);
}

// ---- a keyed table ------------------------------------------------------------

void DataGrid::bindTable(const Grid_Table &table)
{
    m_table = table;
    requery();
}

// Reads the whole result again and drops what has not been written: an open editor closes without
// committing, and the kept old values are cleared. The statement runs before any field or row is
// replaced, so if it throws, the grid still has its previous rows.
void DataGrid::requery()
{
    if (!m_table.conn)
        return;
    if (m_editor)
        closeEditor(m_editor, QAbstractItemDelegate::RevertModelCache);
    db::Recordset rs = m_table.conn->execute(m_table.sql);
    m_fields.clear();
    for (int i = 0; i < rs.fieldCount(); ++i)
        m_fields << rs.fieldInfo(i);
    m_ownArray.clear();
    m_ownArray.redim(rs.recordCount(), rs.fieldCount());
    for (int r = 0; r < rs.recordCount(); ++r)
        for (int c = 0; c < rs.fieldCount(); ++c)
            m_ownArray.setValue(r, c, rs.valueAt(r, c));
    // The kept values are filed under row numbers, and after a new read the same number may belong
    // to a different record.
    m_original.clear();
    m_array = &m_ownArray;
    resolveFields();
    reBind();
}

void DataGrid::resolveFields()
{
    if (!isTableBound())
        return;
    // Two negative marks are used: -2 for a column that names no field and -1 for a name the
    // result does not have. For a keyed table arrayColumn turns both into -1, so such a column
    // shows nothing and cannot be edited.
    for (Grid_Column &c : m_columns)
        c.field = c.dataField.isEmpty() ? -2 : fieldIndex(c.dataField);
}

// Compares without regard to case and returns the first match, so if a joined result has the same
// name twice, the earlier field is used.
int DataGrid::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Gives the array column behind a grid column, or -1 if there is none. A field number of 0 or more
// is used as it is. A field of -1 means the column's own position in a grid without a table, so
// grid column 2 reads array column 2, but no field at all in a keyed one.
int DataGrid::arrayColumn(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return -1;
    const int field = m_columns.at(column).field;
    if (field == -1 && !isTableBound())
        return column;
    return field < 0 ? -1 : field;
}

// An unknown name, a missing array or a row out of bounds gives an invalid value here, whereas
// setFieldValue throws for the same mistakes.
QVariant DataGrid::fieldValue(int row, const QString &name) const
{
    const int field = fieldIndex(name);
    if (!m_array || field < 0 || row < 0 || row >= m_array->rowCount() || field >= m_array->columnCount())
        return {};
    return m_array->value(row, field);
}

void DataGrid::setFieldValue(int row, const QString &name, const QVariant &value)
{
    const int field = fieldIndex(name);
    if (!m_array || field < 0)
        throw std::out_of_range("Item cannot be found in the collection corresponding to the requested name or ordinal.");
    m_array->value(row, field); // the bounds, before the row is kept
    keepOriginal(row);
    m_array->setValue(row, field, value);
    m_model->changedAll();
}

// Must run before the array is changed. Only the first call for a row stores anything, so a value
// changed from 5 to 6 and then to 7 still has 5 as its old one. An entry in m_original is also
// what marks a row as having changes to write.
void DataGrid::keepOriginal(int row)
{
    if (isTableBound() && !m_original.contains(row)) {
        QVector<QVariant> values(m_array->columnCount());
        for (int c = 0; c < values.size(); ++c)
            values[c] = m_array->value(row, c);
        m_original.insert(row, values);
    }
}

namespace {

// A null equals only another null, so a change from null to an empty string counts as a change.
// Values are otherwise compared as text, which makes an integer and a 64-bit integer holding the
// same figure equal.
bool Same_Value(const QVariant &a, const QVariant &b)
{
    const bool nullA = !a.isValid() || a.isNull(), nullB = !b.isValid() || b.isNull();
    if (nullA || nullB)
        return nullA == nullB;
    return db::Recordset::toText(a) == db::Recordset::toText(b);
}

int Data_Error_Code(const db::DbError &e)
{
    // Tested ahead of the server's codes because the conflict raised in writeRow carries code 0
    // and would otherwise be reported as a general error.
    if (e.kind() == db::ErrorKind::UpdateConflict)
        return Grid_Error_Row_Changed;
    switch (e.code()) {
    case 1062: return Grid_Error_Duplicate;  // a unique key's value in another row
    case 1048: return Grid_Error_Blank;      // a column that takes no Null
    default: return Grid_Error_General;
    }
}

} // namespace

// Writes one row's changed columns to the table; a negative row means the current one. True means
// that nothing is left to write, which includes a row without changes and a grid without a table.
// False means the error has been reported and the row keeps its changes, so it can be corrected
// and written again or undone with cancelRowChanges.
bool DataGrid::writeRow(int row)
{
    if (row < 0)
        row = this->row();
    // An open editor belongs to the current row; its text has to reach the array before the
    // comparison below, or it would be left out of the update.
    if (row == this->row())
        updateRow();
    if (!isTableBound() || m_table.table.isEmpty() || !m_original.contains(row))
        return true;
    const QVector<QVariant> old = m_original.value(row);
    QStringList sets, unchanged;
    for (int c = 0; c < m_fields.size() && c < old.size(); ++c) {
        const QVariant now = m_array->value(row, c);
        if (Same_Value(old.at(c), now))
            continue;
        const QString name = m_fields.at(c).name;
        sets << name + '=' + db::Sql_Literal(m_table.conn, now);
        // Each changed column must still hold the value that was read, or another user's change
        // would be overwritten. The operator <=> also matches NULL with NULL, where "=" would find
        // no row. Changing qty from 5 to 7 in row 12 gives SET qty=7 WHERE id=12 AND qty <=> 5.
        unchanged << name + QStringLiteral(" <=> ") + db::Sql_Literal(m_table.conn, old.at(c));
    }
    // Everything was typed back to its old value, so the row stops counting as changed and no
    // statement is sent.
    if (sets.isEmpty()) {
        m_original.remove(row);
        return true;
    }
    // The key is taken from the old values, so the row is still found when the key itself is what
    // was edited.
    const int keyField = fieldIndex(m_table.keyField);
    QString sql = QStringLiteral("UPDATE ") + m_table.table + QStringLiteral(" SET ") + sets.join(',')
        + QStringLiteral(" WHERE ") + m_table.keyField + '='
        + db::Sql_Literal(m_table.conn, keyField >= 0 ? old.value(keyField) : QVariant());
    // The brackets keep an OR inside the condition from reaching past the AND and widening the
    // update beyond the one key.
    if (!m_table.writeCondition.isEmpty())
        sql += QStringLiteral(" AND (") + m_table.writeCondition + ')';
    sql += QStringLiteral(" AND ") + unchanged.join(QStringLiteral(" AND "));
    try {
        // No row touched means that the key, the extra condition or one of the old values no
        // longer matched. Thrown inside the try, it takes the same path as an error from the
        // server.
        if (m_table.conn->exec(sql) == 0)
            throw db::DbError(db::ErrorKind::UpdateConflict, 0,
                              QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."));
    } catch (const db::DbError &e) {
        reportDataError(Data_Error_Code(e), e.text());
        return false;
    }
    // With the entry gone, the next change to this row stores the values just written as the new
    // old ones.
    m_original.remove(row);
    return true;
}

void DataGrid::cancelRowChanges(int row)
{
    if (row < 0)
        row = this->row();
    // Closed without committing and before the values go back, or the text being typed could be
    // stored over the restored cell later.
    if (m_editor && row == this->row())
        closeEditor(m_editor, QAbstractItemDelegate::RevertModelCache);
    if (!m_original.contains(row))
        return;
    const QVector<QVariant> old = m_original.take(row);
    for (int c = 0; c < old.size() && c < m_array->columnCount(); ++c)
        m_array->setValue(row, c, old.at(c));
    m_model->changedAll();
}

void DataGrid::reportDataError(int code, const QString &text)
{
    // The window's handler is asked first and can clear the flag to show a message of its own;
    // without a handler the text appears in a box.
    bool showOwnReport = true;
    if (Data_Error)
        Data_Error(code, showOwnReport);
    if (showOwnReport)
        Msg_Box(text, vbCritical, QString());
}

// Turns typed text into the type of the column's field. False means refused, and the reason has
// been reported. Blank text is accepted and gives an invalid value, written as a null. A column
// without a known field is treated as text.
bool DataGrid::convertTyped(int column, const QString &typed, QVariant &value)
{
    const int field = arrayColumn(column);
    const int type = field >= 0 && field < m_fields.size() ? m_fields.at(field).type : db::Type_VarChar;
    QString text = typed;
    const Grid_Column &c = m_columns.at(column);
    if (c.translate) {
        // A shown text typed into a translated column stands for its value;
        // any other text stays as typed, for the window's own check.
        bool found = false;
        // Searched from the end, as in cellText, so the item added last wins. The match replaces
        // the text, which then goes through the type conversion below: with an item "2" shown as
        // "Cash", typing " cash " into a whole-number column stores 2.
        for (int i = c.valueItems.size() - 1; i >= 0 && !found; --i)
            if (c.valueItems.at(i).text.compare(text.trimmed(), Qt::CaseInsensitive) == 0
                && !c.valueItems.at(i).text.isEmpty()) {
                text = c.valueItems.at(i).value;
                found = true;
            }
        if (!found) {
            value = text.isEmpty() ? QVariant() : QVariant(text);
            return true;
        }
    }
    if (text.trimmed().isEmpty()) {
        value = QVariant();
        return true;
    }
    if (db::Is_Date_Type(type)) {
        const QDate d = Date_Check::Parse(text);
        if (!d.isValid()) {
            // A whole date that does not exist is named, not adjusted.
            reportDataError(Grid_Error_Not_A_Date,
                            With_Date_Refusal(QStringLiteral("The value you entered is not valid for this field."), text));
            return false;
        }
        value = d;
        return true;
    }
    if (db::Is_Numeric_Type(type)) {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        if (!ok) {
            reportDataError(Grid_Error_Not_A_Number, QStringLiteral("Type mismatch"));
            return false;
        }
        // Other numeric types hold whole numbers; the cast cuts the fraction off instead of
        // rounding, so 3.7 becomes 3 and -3.7 becomes -3.
        if (type == db::Type_Double || type == db::Type_Single || type == db::Type_Numeric)
            value = d;
        else
            value = qint64(d);
        return true;
    }
    value = text;
    return true;
}

QString DataGrid::editorText() const
{
    auto *edit = qobject_cast<QLineEdit *>(m_editor.data());
    if (!edit)
        return QString();
    const Grid_Column column = m_columns.value(m_editIndex.column());
    const QString mask = column.editMask;
    if (mask.isEmpty() || edit->inputMask().isEmpty())
        return edit->text();
    // A masked cell: nothing typed reads as empty; blanks read as blanks.
    const QString shown = edit->displayText();
    QString out;
    bool typed = false;
    // Mask and shown text run side by side, one character each, which holds because displayText
    // has the blanks and literals but not the backslashes of the input mask. With the mask
    // "##:##", "1_:30" reads as "1 :30" with literals kept and "1 30" without; "__:__" reads as
    // empty either way.
    for (int i = 0; i < shown.size(); ++i) {
        const bool literal = i < mask.size() && mask.at(i) != '#';
        if (literal) {
            if (column.maskLiterals)
                out += shown.at(i);
            continue;
        }
        if (shown.at(i) == '_') {
            out += ' ';
        } else {
            out += shown.at(i);
            typed = true;
        }
    }
    return typed ? out : QString();
}

void DataGrid::setGridColumnCount(int count)
{
    m_columns.resize(qMax(0, count));
    m_model->reset();
    applyColumns();
}

int DataGrid::addColumn(const QString &caption, const QString &dataField, int width)
{
    Grid_Column c;
    c.caption = caption;
    c.dataField = dataField;
    c.width = width;
    m_columns << c;
    // The header gets a section for the new column through this reset; without it, applyColumns
    // would set the width and visibility of a section that is not there yet.
    m_model->reset();
    applyColumns();
    return m_columns.size() - 1;
}

// A heading is centred in its column: one wider than the column would be
// cut on both sides, so a shown column is at least as wide as its heading's
// longest line, drawn bold as the current column's is.
int DataGrid::headingWidth(const QString &caption) const
{
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics heading(bold);
    // The margin counts on both sides, plus 4 pixels to spare: with a style margin of 4, a heading
    // line needs 12 pixels beyond its own width.
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 4;
    int width = 0;
    for (const QString &line : caption.split('\n'))
        width = qMax(width, heading.horizontalAdvance(line.trimmed()) + margin);
    return width;
}

void DataGrid::applyColumns()
{
    resolveFields();
    int lines = 1;
    for (int i = 0; i < m_columns.size(); ++i) {
        int width = m_columns[i].width;
        // Only a shown column with a positive width is widened to its heading; a width of 0 is
        // passed on as it is.
        if (m_columns[i].visible && width > 0)
            width = qMax(width, headingWidth(m_columns[i].caption));
        setColumnWidth(i, width);
        setColumnHidden(i, !m_columns[i].visible);
        // The heading with the most line breaks sets the height for the whole header, so one
        // caption of the form "Order\nNo" makes room for two lines.
        lines = qMax<int>(lines, m_columns[i].caption.count('\n') + 1);
    }
    horizontalHeader()->setMinimumHeight(lines * fontMetrics().height() + 6);
    m_model->reset();
}

void DataGrid::setColumnCaption(int column, const QString &caption)
{
    if (column < 0 || column >= m_columns.size() || m_columns[column].caption == caption)
        return;
    m_columns[column].caption = caption;
    if (m_columns[column].visible) {
        // Widens from the width now on screen, which the user may have dragged, and does not make
        // the column narrower when the new caption is shorter.
        const int width = qMax(columnWidth(column), headingWidth(caption));
        if (width != columnWidth(column))
            setColumnWidth(column, width);
    }
    // Announcing the one heading instead of resetting the model leaves the current cell and an
    // open editor alone.
    emit m_model->headerDataChanged(Qt::Horizontal, column, column);
}

void DataGrid::setTranslate(int column, bool on)
{
    m_columns[column].translate = on;
    m_model->changedAll();
}

void DataGrid::addValueItem(int column, const QVariant &value, const QString &text)
{
    // The value is kept as text because cellText and convertTyped compare it with the array's
    // values in text form. The column must exist already, as with the number addColumn returns.
    m_columns[column].valueItems << Grid_Value_Item{db::Recordset::toText(value), text};
    m_model->changedAll();
}

void DataGrid::clearValueItems(int column)
{
    m_columns[column].valueItems.clear();
    m_model->changedAll();
}

void DataGrid::setArray(XArray *array)
{
    // Only the pointer is kept, so the array must live as long as the grid shows it. After
    // changing its number of rows directly, the owner has to call reBind. A null pointer shows an
    // empty grid.
    m_array = array;
    reBind();
}

// Draws the array afresh and puts the cursor back as near as it can. From row 9, an array now 4
// rows long gives row 3; a grid that had no current cell gets the first one. Text in an open
// editor is dropped, not committed. While m_restoring is set, currentChanged asks no handler,
// writes no row and sends no signal.
void DataGrid::reBind()
{
    if (m_editor)
        closeEditor(m_editor, QAbstractItemDelegate::NoHint);
    const int r = row(), c = col();
    m_restoring = true;
    m_model->reset();
    if (m_array && m_array->rowCount() > 0 && !m_columns.isEmpty())
        setCurrentIndex(m_model->index(qBound(0, r, m_array->rowCount() - 1), qBound(0, c, m_columns.size() - 1)));
    m_restoring = false;
}

// Adds rows without a reset, so the cursor and an open editor stay where they are. The count must
// be the number of rows that fill really appends; with no array or no count, fill just runs.
void DataGrid::appendArrayRows(int count, const std::function<void()> &fill)
{
    if (count <= 0 || !m_array) {
        fill();
        return;
    }
    m_model->appendRows(count, fill);
}

void DataGrid::refresh()
{
    m_model->changedAll();
    viewport()->update();
}

int DataGrid::row() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int DataGrid::col() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void DataGrid::setCurrentCell(int row, int column)
{
    setCurrentIndex(m_model->index(row, column));
}

QVariant DataGrid::cellValue(int row, int column) const
{
    const int field = arrayColumn(column);
    if (!m_array || row < 0 || field < 0 || row >= m_array->rowCount() || field >= m_array->columnCount())
        return {};
    return m_array->value(row, field);
}

void DataGrid::setCellValue(int row, int column, const QVariant &value)
{
    // A value set from code replaces what is being typed in that cell.
    if (m_editor && currentIndex() == m_model->index(row, column))
        closeEditor(m_editor, QAbstractItemDelegate::NoHint);
    const int field = arrayColumn(column);
    if (!m_array || field < 0)
        throw std::out_of_range("Subscript out of range");
    if (isTableBound()) {
        // Throws for a bad row before keepOriginal can file anything under it.
        m_array->value(row, field); // the bounds, before the row is kept
        keepOriginal(row);
        m_array->setValue(row, field, value);
        m_model->changedAll();
        return;
    }
    m_array->setValue(row, field, value);
    m_model->changed(row, column);
}

// Looks first for a value item, then applies the number format, and otherwise gives the value's
// plain text. Among items with the same value the one added last wins. The format is used only if
// the whole text reads as a number, so an empty cell stays empty instead of showing a zero.
QString DataGrid::cellText(int row, int column) const
{
    const QVariant v = cellValue(row, column);
    if (column < 0 || column >= m_columns.size())
        return db::Recordset::toText(v);
    const Grid_Column &c = m_columns.at(column);
    const QString text = db::Recordset::toText(v);
    if (c.translate) {
        for (int i = c.valueItems.size() - 1; i >= 0; --i)
            if (c.valueItems.at(i).value == text)
                return c.valueItems.at(i).text;
    }
    if (!c.numberFormat.isEmpty() && !text.isEmpty()) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok)
            return Format_Pattern_Number(d, c.numberFormat);
    }
    return text;
}

QString DataGrid::shownText(int row, int column) const
{
    // Shown_Beside is asked only about cells that have text, so it cannot make an empty cell look
    // filled.
    const QString text = cellText(row, column);
    const QString beside = Shown_Beside && !text.isEmpty() ? Shown_Beside(row, column) : QString();
    return beside.isEmpty() ? text : text + QLatin1Char(' ') + beside;
}

QString DataGrid::currentText() const
{
    // While a cell is being edited this is the text typed so far, which the array does not have
    // yet.
    if (qobject_cast<QLineEdit *>(m_editor.data()))
        return editorText();
    return cellText(row(), col());
}

// Moves the text of an open editor into the array and closes the editor; writing the row to the
// table is left to writeRow. The pointer is copied first because closeEditor clears m_editor.
void DataGrid::updateRow()
{
    if (m_editor) {
        QWidget *editor = m_editor;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DataGrid::setGridBackColor(const QColor &c)
{
    m_back = c;
    QPalette p = palette();
    p.setColor(QPalette::Base, c);
    setPalette(p);
}

void DataGrid::setGridForeColor(const QColor &c)
{
    m_fore = c;
    QPalette p = palette();
    p.setColor(QPalette::Text, c);
    setPalette(p);
    // The header takes its text colour from m_fore, so its style sheet has to be built again.
    applyHeaderStyle();
}

void DataGrid::setDeadAreaBackColor(const QColor &c)
{
    m_deadArea = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
}

void DataGrid::setHeadBackColor(const QColor &c)
{
    m_headBack = c;
    applyHeaderStyle();
}

void DataGrid::applyHeaderStyle()
{
    // Until a heading colour has been set the header keeps the platform's look, and the grid's
    // text colour does not reach it.
    if (!m_headBack.isValid())
        return;
    // The captions keep the grid's text colour, so a grid that is only being
    // looked at (disabled) can still be read.
    QString style = QStringLiteral("QHeaderView::section { background-color: %1;").arg(m_headBack.name());
    if (m_fore.isValid())
        style += QStringLiteral(" color: %1;").arg(m_fore.name());
    horizontalHeader()->setStyleSheet(style + QStringLiteral(" }"));
}

void DataGrid::setOddRowColor(const QColor &c)
{
    m_oddRow = c;
    refresh();
}

void DataGrid::queueKey(int qtKey)
{
    // Queued during a key's handling, the key follows as that handling
    // ends, ahead of the keys typed on after it. Posted behind them, it
    // moved the cursor only after they had landed: each one cell short.
    if (m_keyDepth > 0) {
        m_followingKeys << qtKey;
        return;
    }
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, qtKey, Qt::NoModifier), Qt::HighEventPriority);
}

void DataGrid::endKey()
{
    // Only the outermost key handling sends the waiting keys. The depth is then 0, so each key
    // sent counts as a handling of its own, and its own end sends whatever is left. If A and B
    // wait and A's handling queues C, the order is A, B, C. Taking a key out before sending it
    // keeps it from being sent twice.
    if (--m_keyDepth > 0)
        return;
    while (!m_followingKeys.isEmpty()) {
        QKeyEvent press(QEvent::KeyPress, m_followingKeys.takeFirst(), Qt::NoModifier);
        QCoreApplication::sendEvent(this, &press);
    }
}

int DataGrid::Key_Code(int qtKey)
{
    // Function keys are numbered in a row from 112, so F10 is 112 + 9 = 121, the number
    // handleKeyDown tests for.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Space: return 32;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: break;
    }
    // Punctuation keys have codes of their own: read as its character, "."
    // would be Delete, "-" Insert and "'", "%", "&" and "(" the arrows.
    static const QHash<int, int> Punctuation = {
        {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186}, {Qt::Key_Equal, 187}, {Qt::Key_Plus, 187},
        {Qt::Key_Comma, 188}, {Qt::Key_Less, 188}, {Qt::Key_Minus, 189}, {Qt::Key_Underscore, 189},
        {Qt::Key_Period, 190}, {Qt::Key_Greater, 190}, {Qt::Key_Slash, 191}, {Qt::Key_Question, 191},
        {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},
        {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220}, {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},
        {Qt::Key_Apostrophe, 222}, {Qt::Key_QuoteDbl, 222},
        // the shifted digits: their digit's key
        {Qt::Key_Exclam, 49}, {Qt::Key_At, 50}, {Qt::Key_NumberSign, 51}, {Qt::Key_Dollar, 52}, {Qt::Key_Percent, 53},
        {Qt::Key_AsciiCircum, 54}, {Qt::Key_Ampersand, 55}, {Qt::Key_Asterisk, 56}, {Qt::Key_ParenLeft, 57},
        {Qt::Key_ParenRight, 48}};
    // Keys not in the table keep Qt's number, which for letters and digits is the code of the
    // capital letter or digit: 65 for A, 48 for 0.
    return Punctuation.value(qtKey, qtKey);
}

bool DataGrid::handleKey(QKeyEvent *event)
{
    // Called from keyPress the depth is already 1, so a key queued by a keyDown handler waits
    // until the view has finished with the press too. Called from the editor's filter this may be
    // the outermost level, and the queued key follows at once.
    ++m_keyDepth;
    const bool used = handleKeyDown(event);
    endKey();
    return used;
}

// True means that the key is used up. The modifiers are added as bits, Shift 1, Ctrl 2 and Alt 4,
// so Ctrl+Shift is 3. A keyDown handler that swallows the key also stops what Enter would do.
bool DataGrid::handleKeyDown(QKeyEvent *event)
{
    int shift = 0;
    if (event->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (event->modifiers() & Qt::ControlModifier) shift |= 2;
    if (event->modifiers() & Qt::AltModifier) shift |= 4;
    const int code = Key_Code(event->key());
    // Cleared before the signal, so that a flag left over from elsewhere cannot swallow this key;
    // the handlers run during the emit and the answer is read right after it.
    m_swallowKey = false;
    emit keyDown(code, shift);
    if (m_swallowKey) {
        m_swallowKey = false;
        return true;
    }
    if (code == 13) {
        // The text is committed before the cursor moves, so handlers of cellCommitted run while
        // the cell typed into is still the current one.
        updateRow();
        moveRight();
        return true;
    }
    // F10 is reported as used even if no handler swallowed it, which keeps it from both the editor
    // and the view.
    return code == 121;
}

bool DataGrid::refusesTyped(const QKeyEvent *event) const
{
    // Keys without a printable character, such as arrows and Backspace, are not put to the filter,
    // so it cannot block moving or deleting.
    const QString text = event->text();
    if (!Key_Filter || text.isEmpty() || !text.at(0).isPrint())
        return false;
    return !Key_Filter(col(), text.at(0));
}

// Gives -1 to let the key through as typed, 0 to drop it, or the code of the character to use
// instead. If Key_Ascii answers 65 for "a" (97), the result is 65; if it answers 97, the result is
// -1. A negative answer counts as 0.
int DataGrid::typedReplacement(const QKeyEvent *event) const
{
    const QString text = event->text();
    if (!Key_Ascii || text.isEmpty() || !text.at(0).isPrint())
        return -1;
    const int typed = text.at(0).unicode();
    const int answer = Key_Ascii(col(), typed);
    return answer == typed ? -1 : qMax(0, answer);
}

// Moves the cursor to the next cell on the right that can be typed into. False means only that the
// move was turned back, and the key is then dropped; in all other cases the key goes on, moved or
// not. It runs before the character checks because those ask about the current column.
bool DataGrid::moveToTypingCell(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint() || text.at(0).isSpace()
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return true;
    const QModelIndex here = currentIndex();
    if (!here.isValid() || !m_allowUpdate || m_columns.at(here.column()).checkBox
        || (m_model->flags(here) & Qt::ItemIsEditable))
        return true;
    const auto takesTyping = [this, &here](int c) {
        const Grid_Column &column = m_columns.at(c);
        return column.visible && !isColumnHidden(c) && !column.checkBox
            && (m_model->flags(m_model->index(here.row(), c)) & Qt::ItemIsEditable);
    };
    // Only on a line nothing has been typed into yet: on a line being keyed,
    // a cell that takes no typing is one the clerk is meant to pass with Enter.
    for (int c = 0; c < m_columns.size(); ++c)
        if (takesTyping(c) && !cellText(here.row(), c).trimmed().isEmpty())
            return true;
    for (int c = here.column() + 1; c < m_columns.size(); ++c) {
        if (!takesTyping(c))
            continue;
        setCurrentCell(here.row(), c);
        // A Before_Cell_Move handler may have refused, in which case currentChanged has already
        // put the cursor back. The character must not land in the cell it was not meant for.
        return col() == c;
    }
    return true;
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    ++m_keyDepth;
    keyPress(event);
    endKey();
}

void DataGrid::keyPress(QKeyEvent *event)
{
    // A new line's cursor may rest on a cell that takes no typing (its
    // number): a clerk who types on at once means the next cell that does,
    // and his keys go there instead of being lost.
    if (!moveToTypingCell(event))
        return;
    // A refused character neither starts an edit nor reaches the cell.
    if (refusesTyped(event))
        return;
    if (handleKey(event))
        return;
    const int typed = typedReplacement(event);
    if (typed == 0)
        return;
    if (typed > 0) {
        // The view gets the replacement in place of the original event, so an edit started by this
        // key begins with the new character.
        QKeyEvent replaced(QEvent::KeyPress, event->key(), event->modifiers(), QString(QChar(typed)));
        QTableView::keyPressEvent(&replaced);
        return;
    }
    QTableView::keyPressEvent(event);
}

// Goes to the next visible column, or from the last one to the first visible column of the next
// row. With column 1 of three hidden, Enter leads from 0 to 2 and then to 0 one row down. Without
// a current cell it starts at row 0.
void DataGrid::moveRight()
{
    if (!m_array || m_columns.isEmpty())
        return;
    int r = qMax(0, row()), c = col();
    for (int i = c + 1; i < m_columns.size(); ++i)
        if (m_columns[i].visible) {
            setCurrentCell(r, i);
            return;
        }
    int first = 0;
    while (first < m_columns.size() && !m_columns[first].visible)
        ++first;
    if (first >= m_columns.size())
        return;
    if (r + 1 >= m_array->rowCount()) {
        if (!m_allowAddNew || !m_allowUpdate)
            return;
        // The row has to exist before the cursor can be set on it. It is added only where both new
        // rows and changes are allowed; elsewhere the cursor stays on the last cell.
        m_model->appendRow();
    }
    setCurrentCell(r + 1, first);
}

// The view calls this when the cursor has already moved, so a refusal means setting it back. That
// brings a second call, which m_restoring lets through without asking the handler or writing the
// row again. Listeners hear rowColChanged only after the move has been allowed and the row left
// behind is written.
void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (!m_restoring && Before_Cell_Move && previous.isValid() && current.isValid() && current != previous
        && !Before_Cell_Move(previous.row(), previous.column(), current.row(), current.column())) {
        m_restoring = true;
        selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
        m_restoring = false;
        return;
    }
    // The base class commits and closes an editor still open in the cell being left. It has to
    // come before writeRow, which would not do so itself because that row is no longer the current
    // one.
    QTableView::currentChanged(current, previous);
    if (m_restoring || !previous.isValid())
        return;
    // Leaving a row of a keyed table writes it; a row that cannot be
    // written keeps the cursor.
    if (isTableBound() && (!current.isValid() || current.row() != previous.row()) && previous.row() < rowCount()
        && !writeRow(previous.row())) {
        m_restoring = true;
        selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
        m_restoring = false;
        return;
    }
    if (current != previous)
        emit rowColChanged(previous.row(), previous.column());
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    // Looked at before the base class handles the press, since that makes the clicked cell current
    // and every click would then seem to be on the current cell.
    const QModelIndex at = indexAt(event->position().toPoint());
    m_pressedCurrent = event->button() == Qt::LeftButton && at.isValid() && at == currentIndex() && !isEditing()
            && selectionModel()->isSelected(at)
        ? at
        : QModelIndex();
    QTableView::mousePressEvent(event);
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // Taken over and cleared first, so a press is used for one release only. The persistent index
    // follows the cell, or becomes invalid, if handling the release changes the rows.
    const QPersistentModelIndex pressed = m_pressedCurrent;
    m_pressedCurrent = QModelIndex();
    QTableView::mouseReleaseEvent(event);
    // A click on the current cell opens it for typing as the button is let
    // go. The view's own way waited a double click's time first, to tell
    // the two apart: the keys a clerk typed on meanwhile found no cell open
    // and were lost, Return among them moved on, and the cell opened late,
    // one cell past where the typing went on.
    if (pressed.isValid() && pressed == currentIndex() && event->button() == Qt::LeftButton
        && event->modifiers() == Qt::NoModifier && indexAt(event->position().toPoint()) == pressed && !isEditing()
        && (model()->flags(pressed) & Qt::ItemIsEditable))
        edit(pressed, QAbstractItemView::AllEditTriggers, nullptr);
}

void DataGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // Closing an editor hands the focus back to the grid; that is not an arrival from another
    // control, so it is not announced.
    if (!m_editorClosing)
        emit gotFocus();
}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Cleared before the base class runs, which may move the focus or open the next cell's editor;
    // createEditor then sets m_editor anew, and the checks below see that an edit is open.
    if (editor == m_editor)
        m_editor = nullptr;
    m_editorClosing = true;
    QTableView::closeEditor(editor, hint);
    m_editorClosing = false;
    // Announced once the editor is gone, so a handler may commit or write
    // cells again without meeting the edit it answers.
    if (m_committedRow >= 0 && !m_editor) {
        // Copied and cleared before the signal: a handler that sets cells or commits can come back
        // into closeEditor, and the same commit would be announced a second time.
        const int r = m_committedRow, c = m_committedColumn;
        m_committedRow = m_committedColumn = -1;
        emit cellCommitted(r, c);
    }
    if (m_refusedRow >= 0 && !m_editor) {
        const int r = m_refusedRow, c = m_refusedColumn;
        // Cleared before the box opens, for the same reason. The cursor then goes back to the
        // refused cell, which still has its earlier value.
        m_refusedRow = m_refusedColumn = -1;
        Msg_Box(Figure_Too_Large, vbInformation);
        setCurrentCell(r, c);
    }
}
