#include "platform/datagrid.h"

#include "platform/db.h"
#include "platform/numbox.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <QDateTime>

#include <algorithm>
#include <stdexcept>

// ---- XArray ---------------------------------------------------------------

void XArray::redim(int rows, int columns)
{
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
    if (row < 0 || row > rowCount())
        throw std::out_of_range("Subscript out of range");
    m_rows.insert(row, QVector<QVariant>(m_columns));
}

void XArray::deleteRow(int row)
{
    check(row, 0);
    m_rows.removeAt(row);
}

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
        from[i] = i;
        if (!v.isValid() || v.isNull())
            continue;
        k.null = false;
        if (kind == 4) {
            QDateTime dt = v.toDateTime();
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
    auto less = [&](int a, int b) {
        const Key &x = keys.at(a), &y = keys.at(b);
        if (x.null || y.null)
            return x.null && !y.null;
        if (text)
            return x.text.compare(y.text, Qt::CaseInsensitive) < 0;
        return x.number < y.number;
    };
    if (order == 1)
        std::stable_sort(from.begin(), from.end(), [&](int a, int b) { return less(b, a); });
    else
        std::stable_sort(from.begin(), from.end(), less);
    QVector<QVector<QVariant>> sorted;
    sorted.reserve(n);
    for (int i = 0; i < n; ++i)
        sorted << std::move(m_rows[from.at(i)]);
    m_rows = std::move(sorted);
    return from;
}

// ---- model ----------------------------------------------------------------

class DataGridModel : public QAbstractTableModel {
public:
    explicit DataGridModel(DataGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() || !m_grid->m_array ? 0 : m_grid->m_array->rowCount();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_grid->m_columns.size();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const Grid_Column &c = m_grid->m_columns.at(index.column());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (c.checkBox)
                return {};
            return m_grid->cellText(index.row(), index.column());
        case Qt::CheckStateRole:
            if (!c.checkBox)
                return {};
            return Leading_Number(db::Recordset::toText(m_grid->cellValue(index.row(), index.column()))) != 0
                ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(c.alignment);
        case Qt::BackgroundRole:
            if (c.backColor.isValid())
                return c.backColor;
            if (m_grid->m_oddRow.isValid() && index.row() % 2 == 1)
                return m_grid->m_oddRow;
            return {};
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        QVariant stored;
        if (role == Qt::CheckStateRole)
            stored = value.toInt() == Qt::Checked ? 1 : 0;
        else if (role == Qt::EditRole)
            stored = value.toString().isEmpty() ? QVariant() : QVariant(value.toString());
        else
            return false;
        try {
            m_grid->m_array->setValue(index.row(), index.column(), stored);
        } catch (const std::out_of_range &) {
            return false;
        }
        if (role == Qt::EditRole) {
            m_grid->m_committedRow = index.row();
            m_grid->m_committedColumn = index.column();
        }
        emit dataChanged(index, index);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const Grid_Column &c = m_grid->m_columns.at(index.column());
        const bool writable = m_grid->m_allowUpdate && !c.locked && m_grid->m_array
            && index.column() < m_grid->m_array->columnCount();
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
        beginResetModel();
        endResetModel();
    }
    void changed(int row, int column)
    {
        emit dataChanged(index(row, column), index(row, column));
    }
    void appendRow()
    {
        beginInsertRows(QModelIndex(), rowCount(), rowCount());
        m_grid->m_array->appendRow();
        endInsertRows();
    }
    void changedAll()
    {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

private:
    DataGrid *m_grid;
};

// ---- cell editor ------------------------------------------------------------

class DataGridDelegate : public QStyledItemDelegate {
public:
    explicit DataGridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        // Typing and pasting stop where the stored column ends.
        const int limit = m_grid->m_columns.value(index.column()).maxLength;
        if (limit > 0)
            editor->setMaxLength(limit);
        if (m_grid->m_editBack.isValid()) {
            QPalette p = editor->palette();
            p.setColor(QPalette::Base, m_grid->m_editBack);
            editor->setPalette(p);
        }
        m_grid->m_editor = editor;
        return editor;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // F10 and Enter belong to the grid's key handler before the editor sees them.
        if (event->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(event);
            const int key = ke->key();
            if (key == Qt::Key_F10 || key == Qt::Key_Return || key == Qt::Key_Enter)
                return m_grid->handleKey(ke);
            const bool functionKey = (key >= Qt::Key_F1 && key <= Qt::Key_F24) || key == Qt::Key_Insert
                || (ke->modifiers() & Qt::AltModifier);
            if (m_grid->m_editorFunctionKeys && functionKey)
                return m_grid->handleKey(ke);
            if (m_grid->refusesTyped(ke))
                return true;
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    DataGrid *m_grid;
};

// ---- grid -------------------------------------------------------------------

DataGrid::DataGrid(QWidget *parent) : QTableView(parent), m_model(new DataGridModel(this))
{
    setModel(m_model);
    setItemDelegate(new DataGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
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
    m_model->reset();
    applyColumns();
    return m_columns.size() - 1;
}

void DataGrid::applyColumns()
{
    int lines = 1;
    for (int i = 0; i < m_columns.size(); ++i) {
        setColumnWidth(i, m_columns[i].width);
        setColumnHidden(i, !m_columns[i].visible);
        lines = qMax<int>(lines, m_columns[i].caption.count('\n') + 1);
    }
    horizontalHeader()->setMinimumHeight(lines * fontMetrics().height() + 6);
    m_model->reset();
}

void DataGrid::setTranslate(int column, bool on)
{
    m_columns[column].translate = on;
    m_model->changedAll();
}

void DataGrid::addValueItem(int column, const QVariant &value, const QString &text)
{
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
    m_array = array;
    reBind();
}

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
    if (!m_array || row < 0 || column < 0 || row >= m_array->rowCount() || column >= m_array->columnCount())
        return {};
    return m_array->value(row, column);
}

void DataGrid::setCellValue(int row, int column, const QVariant &value)
{
    // A value set from code replaces what is being typed in that cell.
    if (m_editor && currentIndex() == m_model->index(row, column))
        closeEditor(m_editor, QAbstractItemDelegate::NoHint);
    if (!m_array)
        throw std::out_of_range("Subscript out of range");
    m_array->setValue(row, column, value);
    m_model->changed(row, column);
}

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

QString DataGrid::currentText() const
{
    if (auto *edit = qobject_cast<QLineEdit *>(m_editor.data()))
        return edit->text();
    return cellText(row(), col());
}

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
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, qtKey, Qt::NoModifier));
}

int DataGrid::Key_Code(int qtKey)
{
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
    default: return qtKey;
    }
}

bool DataGrid::handleKey(QKeyEvent *event)
{
    int shift = 0;
    if (event->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (event->modifiers() & Qt::ControlModifier) shift |= 2;
    if (event->modifiers() & Qt::AltModifier) shift |= 4;
    const int code = Key_Code(event->key());
    m_swallowKey = false;
    emit keyDown(code, shift);
    if (m_swallowKey) {
        m_swallowKey = false;
        return true;
    }
    if (code == 13) {
        updateRow();
        moveRight();
        return true;
    }
    return code == 121;
}

bool DataGrid::refusesTyped(const QKeyEvent *event) const
{
    const QString text = event->text();
    if (!Key_Filter || text.isEmpty() || !text.at(0).isPrint())
        return false;
    return !Key_Filter(col(), text.at(0));
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // A refused character neither starts an edit nor reaches the cell.
    if (refusesTyped(event))
        return;
    if (!handleKey(event))
        QTableView::keyPressEvent(event);
}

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
        m_model->appendRow();
    }
    setCurrentCell(r + 1, first);
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (!m_restoring && Before_Cell_Move && previous.isValid() && current.isValid() && current != previous
        && !Before_Cell_Move(previous.row(), previous.column(), current.row(), current.column())) {
        m_restoring = true;
        selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
        m_restoring = false;
        return;
    }
    QTableView::currentChanged(current, previous);
}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor == m_editor)
        m_editor = nullptr;
    QTableView::closeEditor(editor, hint);
    // Announced once the editor is gone, so a handler may commit or write
    // cells again without meeting the edit it answers.
    if (m_committedRow >= 0 && !m_editor) {
        const int r = m_committedRow, c = m_committedColumn;
        m_committedRow = m_committedColumn = -1;
        emit cellCommitted(r, c);
    }
}
