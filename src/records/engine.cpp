/*
 * Carries records between tables and windows, guided by properties on each control: Tag names the
 * column, LinkItem says how its value is written or looked up, and WhatsThisHelpID tells id combo
 * boxes from text ones. Form_Controls lists the widgets and Kind_Of sorts them; Load_Form_Record
 * shows a row through Show_Value, and Save_Form_Record joins the pieces from Assignment into one
 * UPDATE. Read_Hint serves both directions, so a change to it alters loading and saving alike.
 * Line grids go through an XArray, with each column's dataField in the role of the Tag.
 * Move_Record only finds an id and sets the buttons; it loads nothing.
 */
#include "records/engine.h"

#include "core/session.h"
#include "core/sqlhelpers.h"
#include "platform/datalabel.h"
#include "platform/datepicker.h"
#include "platform/maskdate.h"
#include "platform/numbox.h"
#include "records/formsetup.h"
#include "core/textwidth.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVariant>

#include <exception>

// ---- bindings ---------------------------------------------------------------

QString Control_Tag(const QObject *control)
{
    // A control without the property gives an empty text, which the functions below take to mean
    // that it is bound to no column.
    return control->property("Tag").toString().trimmed();
}

QString Control_Hint(const QObject *control)
{
    return control->property("LinkItem").toString();
}

int Control_Help_Id(const QObject *control)
{
    // A missing property reads as 0, so 0 is also the id of every control that was never given
    // one.
    return control->property("WhatsThisHelpID").toInt();
}

void Bind_Control(QObject *control, const QString &tag, const QString &hint, int helpId)
{
    control->setProperty("Tag", tag);
    control->setProperty("LinkItem", hint);
    control->setProperty("WhatsThisHelpID", helpId);
    // A bound label shows what its column holds, as it was written.
    if (auto *label = qobject_cast<QLabel *>(control))
        Show_As_Written(label);
}

// The first match wins. Clear_Control, Show_Value and Assignment use static_cast on the strength
// of this answer, so a kind may be returned only for a widget that really is of the class they
// cast to.
Control_Kind Kind_Of(const QWidget *w)
{
    if (qobject_cast<const QLabel *>(w))
        return Control_Kind::Label;
    if (qobject_cast<const DataGrid *>(w))
        return Control_Kind::Grid;
    if (qobject_cast<const QPushButton *>(w) || qobject_cast<const QToolButton *>(w))
        return Control_Kind::Command_Button;
    if (qobject_cast<const MaskDateBox *>(w))
        return Control_Kind::Masked_Date;
    if (qobject_cast<const QLineEdit *>(w))
        return Control_Kind::Text_Box;
    if (qobject_cast<const QComboBox *>(w))
        return Control_Kind::Combo_Box;
    if (qobject_cast<const QRadioButton *>(w))
        return Control_Kind::Option_Button;
    if (qobject_cast<const QCheckBox *>(w))
        return Control_Kind::Check_Box;
    if (qobject_cast<const DatePicker *>(w))
        return Control_Kind::Date_Picker;
    if (qobject_cast<const NumBox *>(w))
        return Control_Kind::Num_Box;
    // The class name is compared exactly because many Qt widgets, scroll areas among them, derive
    // from QFrame; a cast would count them all as frames.
    if (qobject_cast<const QGroupBox *>(w) || QString(w->metaObject()->className()) == QLatin1String("QFrame"))
        return Control_Kind::Frame;
    return Control_Kind::Other;
}

namespace {

bool Is_Composite(const QWidget *w)
{
    // Their inner widgets (a spin box's line edit, a combo box's editor, a
    // view's viewport) are parts of one control.
    return qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w);
}

// Walks the widget tree depth first, a parent before its children, and leaves out child windows
// such as dialogs. The resulting order is also the order of columns in the UPDATE and the order in
// which texts are checked.
void Collect(QWidget *parent, QList<QWidget *> &out)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        out << w;
        if (!Is_Composite(w))
            Collect(w, out);
    }
}

} // namespace

QList<QWidget *> Form_Controls(QWidget *window)
{
    QList<QWidget *> out;
    Collect(window, out);
    return out;
}

// A label with one of these tags is a mark, not a column: loading, saving and clearing all pass
// over it. The letters must be capitals.
bool Is_Mark_Tag(const QString &tag)
{
    return tag == QLatin1String("T") || tag == QLatin1String("F") || tag == QLatin1String("N");
}

// "ItemAuto»ItemMaster»ItemCode" gives "ItemAuto"; a field without an arrow comes back unchanged.
QString Grid_Stored_Column(const QString &dataField)
{
    const int at = dataField.indexOf(QStringLiteral("»"));
    return at < 0 ? dataField : dataField.left(at);
}

// ---- hints ------------------------------------------------------------------

namespace {

const QString Zero_Date = QStringLiteral("0000-00-00 00:00:00");
// Clear_Control puts this day into a date picker, the same day that Show_Value sets for a Null
// column.
const QString Empty_Picker_Date = QStringLiteral("01-01-1980");

// The parsed form of a control's LinkItem text. A Lookup may lack its table or column when the
// text is malformed, so hasLookup has to be asked before Lookup_Text is called.
struct Hint {
    enum Kind { Plain, Number, Flag, Lookup } kind = Plain;
    QString pattern;
    QString table1, column1; // the first lookup step
    QString table2, column2; // the second step, when there is one
    bool hasLookup() const { return !table1.isEmpty() && !column1.isEmpty(); }
};

// Reads a hint by its first three letters, in either case. An empty text is Plain; NUM or DEC is a
// Number; FLG is a Flag, except on a label; everything else is a Lookup, even when no table can be
// read from it. Labels and other controls write their second lookup step differently, hence the
// parameter.
Hint Read_Hint(const QString &text, bool label)
{
    Hint h;
    const QString head = text.left(3).toUpper();
    const QString arrow = QStringLiteral("»");
    if (text.isEmpty())
        return h;
    if (head == QLatin1String("NUM") || head == QLatin1String("DEC")) {
        h.kind = Hint::Number;
        // "NUM½0.00" gives the pattern 0.00. On a label, "NUM½0.00»T1»C1" gives the same pattern
        // and also the lookup of C1 in T1, whose result is then formatted.
        const QStringList pieces = text.split(QStringLiteral("½"));
        if (pieces.size() >= 2) {
            h.pattern = pieces.at(1);
            if (label && h.pattern.contains(arrow)) {
                const QStringList parts = h.pattern.split(arrow);
                h.pattern = parts.at(0);
                if (parts.size() >= 3) {
                    h.table1 = parts.at(1);
                    h.column1 = parts.at(2);
                }
            }
        }
        return h;
    }
    if (head == QLatin1String("FLG") && !label) {
        h.kind = Hint::Flag;
        return h;
    }
    h.kind = Hint::Lookup;
    if (!label) {
        // "T1»C1]T2»C2" reads C1 from T1 and uses it as the key into T2. The second step counts
        // only when there are exactly two.
        const QStringList steps = text.split(']');
        const QStringList first = steps.at(0).split(arrow);
        if (first.size() >= 2) {
            h.table1 = first.at(0);
            h.column1 = first.at(1);
        }
        if (steps.size() == 2) {
            const QStringList second = steps.at(1).split(arrow);
            if (second.size() >= 2) {
                h.table2 = second.at(0);
                h.column2 = second.at(1);
            }
        }
    } else {
        const QStringList parts = text.split(arrow);
        if (parts.size() >= 2) {
            h.table1 = parts.at(0);
            h.column1 = parts.at(1);
            // The label form is "T1»C1[T2«C2]". Splitting at » leaves "C1[T2«C2]", which is cut at
            // the bracket into the first column and the second step; the other arrow « keeps the
            // first split from breaking the second step apart.
            const int open = h.column1.indexOf('[');
            if (open >= 0) {
                QString rest = h.column1.mid(open + 1);
                rest.chop(1); // the closing "]"
                h.column1 = h.column1.left(open);
                const QStringList second = rest.split(QStringLiteral("«"));
                if (second.size() >= 2) {
                    h.table2 = second.at(0);
                    h.column2 = second.at(1);
                }
            }
        }
    }
    return h;
}

// Follows one or two steps by autotrno: the text found in the first is the key of the second. A
// Null value looks for key 0. The hint must have a first table and column.
QString Lookup_Text(const Hint &h, const QVariant &value, db::Connection &conn)
{
    const QString key = (!value.isValid() || value.isNull()) ? QStringLiteral("0") : db::Recordset::toText(value);
    QString result = Get_Field_Value(h.table1, conn, QStringLiteral("autotrno"), key, h.column1);
    if (!h.table2.isEmpty())
        result = Get_Field_Value(h.table2, conn, QStringLiteral("autotrno"), result, h.column2);
    return result;
}

bool Is_Null(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

QString Formatted(const QVariant &value, const QString &pattern)
{
    const QString text = db::Recordset::toText(value);
    if (pattern.isEmpty())
        return text;
    // The whole text has to be a number for the pattern to apply. With the pattern 0.00, "12.5"
    // becomes "12.50", while "12 pcs" is returned as it stands.
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? Format_Pattern_Number(d, pattern) : text;
}

QString Number_Text(const QString &text)
{
    const double n = Leading_Number(text);
    return n == 0 ? QStringLiteral("0") : db::Sql_Number(n);
}

void Set_Option(QRadioButton *b, bool on)
{
    // Clearing a button of an exclusive group needs the group's rule off a moment.
    const bool exclusive = b->autoExclusive();
    b->setAutoExclusive(false);
    b->setChecked(on);
    b->setAutoExclusive(exclusive);
}

// Accepts 0, 1 and 2 and throws for anything else. While a record loads the exception is caught
// for that control alone, so a stored 3 leaves the check box showing what it did before.
Qt::CheckState Check_State_Of(int value)
{
    switch (value) {
    case 0: return Qt::Unchecked;
    case 1: return Qt::Checked;
    case 2: return Qt::PartiallyChecked;
    default: throw std::invalid_argument("Invalid property value");
    }
}

int Check_Value_Of(Qt::CheckState state)
{
    return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
}

// The value 2 turns the third state on, and a later 0 or 1 does not turn it off again.
void Set_Check(QCheckBox *box, int value)
{
    const Qt::CheckState state = Check_State_Of(value);
    if (state == Qt::PartiallyChecked)
        box->setTristate(true);
    box->setCheckState(state);
}

// Puts a control into its empty state. Combo boxes, grids and number boxes fall to the default and
// keep their contents, so a window that needs those emptied has to do it itself.
void Clear_Control(QWidget *w)
{
    const QString tag = Control_Tag(w);
    switch (Kind_Of(w)) {
    case Control_Kind::Date_Picker:
        static_cast<DatePicker *>(w)->setValue(QDate::fromString(Empty_Picker_Date, QStringLiteral("dd-MM-yyyy")));
        break;
    case Control_Kind::Masked_Date:
        static_cast<MaskDateBox *>(w)->setMaskText(Blank_Masked_Date);
        break;
    case Control_Kind::Check_Box:
        static_cast<QCheckBox *>(w)->setCheckState(Qt::Unchecked);
        break;
    case Control_Kind::Option_Button:
        Set_Option(static_cast<QRadioButton *>(w), false);
        break;
    case Control_Kind::Text_Box:
        static_cast<QLineEdit *>(w)->setText(QString());
        break;
    case Control_Kind::Label:
        if (Is_Mark_Tag(tag))
            break;
        // A label with a number hint is cleared to "0", not to nothing; other labels become empty.
        static_cast<QLabel *>(w)->setText(Read_Hint(Control_Hint(w), true).kind == Hint::Number ? QStringLiteral("0")
                                                                                                 : QString());
        break;
    default:
        break;
    }
}

// Shows one column's value according to the control's kind and hint. It may throw for a value the
// control cannot take, and relies on the caller to catch that for each control separately.
void Show_Value(QWidget *w, const QVariant &value, db::Connection &conn)
{
    const QString hintText = Control_Hint(w);
    switch (Kind_Of(w)) {
    case Control_Kind::Date_Picker:
        static_cast<DatePicker *>(w)->setValue(Is_Null(value) ? QVariant(QDate(1980, 1, 1)) : value);
        break;
    case Control_Kind::Masked_Date: {
        auto *box = static_cast<MaskDateBox *>(w);
        if (Is_Null(value)) {
            box->setMaskText(Blank_Masked_Date);
            break;
        }
        const QDateTime t = To_Date_Time(value);
        if (t.time() != QTime(0, 0))
            break; // the mask holds no time of day: the box keeps what it shows
        box->setMaskText(t.date().toString(QStringLiteral("dd/MM/yyyy"))); // the mask's own order
        break;
    }
    case Control_Kind::Check_Box:
        Set_Check(static_cast<QCheckBox *>(w), Is_Null(value) ? 0 : db::Recordset::toText(value).toInt());
        break;
    case Control_Kind::Option_Button:
        Set_Option(static_cast<QRadioButton *>(w), Is_Null(value) || Leading_Number(db::Recordset::toText(value)) != 0);
        break;
    case Control_Kind::Text_Box: {
        auto *box = static_cast<QLineEdit *>(w);
        const Hint h = Read_Hint(hintText, false);
        switch (h.kind) {
        case Hint::Plain:
            box->setText(Is_Null(value) ? QString() : db::Recordset::toText(value));
            break;
        case Hint::Number:
            box->setText(Is_Null(value) ? QString() : Formatted(value, h.pattern));
            break;
        case Hint::Flag:
            break;
        case Hint::Lookup:
            if (h.hasLookup())
                box->setText(Lookup_Text(h, value, conn));
            break;
        }
        break;
    }
    case Control_Kind::Combo_Box: {
        auto *combo = static_cast<QComboBox *>(w);
        // Help id 1 marks a combo box whose column holds the id kept in the item's data instead of
        // its text. A Null column, or an id that no item has, leaves the selection as it was.
        if (Control_Help_Id(w) == 1) {
            if (Is_Null(value))
                break;
            const qint16 wanted = qint16(db::Recordset::toText(value).toLongLong());
            int found = -1;
            for (int i = 0; i < combo->count(); ++i)
                if (qint16(combo->itemData(i).toLongLong()) == wanted)
                    found = i;
            if (found >= 0)
                combo->setCurrentIndex(found);
            break;
        }
        QString text = Is_Null(value) ? QString() : db::Recordset::toText(value);
        // The word NULL stored as text, in any case, counts as empty.
        if (text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
            text.clear();
        if (combo->isEditable()) {
            // The index is set first because changing it also changes the edit text. Setting the
            // text afterwards keeps a stored value visible even when the list does not contain it
            // and the index is -1.
            combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
            combo->setEditText(text);
        } else if (text.isEmpty()) {
            combo->setCurrentIndex(-1);
        } else {
            const int i = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
            if (i < 0)
                throw std::invalid_argument("Invalid property value"); // a drop-down list holds only its items
            combo->setCurrentIndex(i);
        }
        break;
    }
    case Control_Kind::Label: {
        auto *label = static_cast<QLabel *>(w);
        if (Is_Mark_Tag(Control_Tag(w)))
            break;
        const Hint h = Read_Hint(hintText, true);
        switch (h.kind) {
        // With the pattern 0.00 a Null column shows as 0.00, since it is taken as 0 before
        // formatting. With a lookup it is the looked-up text that gets formatted, not the key.
        case Hint::Number:
            if (h.hasLookup())
                label->setText(Formatted(Lookup_Text(h, value, conn), h.pattern));
            else
                label->setText(Formatted(Is_Null(value) ? QVariant(0) : value, h.pattern));
            break;
        case Hint::Lookup:
            if (h.hasLookup())
                label->setText(Lookup_Text(h, value, conn));
            break;
        default: {
            QString text = Is_Null(value) ? QString() : db::Recordset::toText(value);
            if (text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
                text.clear();
            label->setText(text);
            break;
        }
        }
        break;
    }
    default:
        break;
    }
}

// The control's piece of the UPDATE ("Column = value,"), or "" for none.
QString Assignment(QWidget *w, const QString &tag)
{
    // Every piece ends in a comma, because Form_Update_Sql appends further columns after it. An
    // empty answer leaves the stored column untouched, which is different from writing an empty
    // value.
    switch (Kind_Of(w)) {
    case Control_Kind::Date_Picker: {
        const QVariant v = static_cast<DatePicker *>(w)->value();
        const QString when = Is_Null(v) ? Zero_Date : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return tag + QStringLiteral(" = '") + when + QStringLiteral("',");
    }
    case Control_Kind::Masked_Date: {
        const QString text = static_cast<MaskDateBox *>(w)->maskText();
        if (text == Blank_Masked_Date)
            return tag + QStringLiteral(" = '") + Zero_Date + QStringLiteral("',");
        const QDate d = Date_Check::Parse(text);
        if (!d.isValid())
            return {}; // a half-typed date is never written over the stored one
        return tag + QStringLiteral(" = '") + d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00',");
    }
    case Control_Kind::Check_Box:
        return tag + QStringLiteral(" = ") + QString::number(Check_Value_Of(static_cast<QCheckBox *>(w)->checkState()))
            + ',';
    case Control_Kind::Option_Button:
        return tag + QStringLiteral(" = ") + (static_cast<QRadioButton *>(w)->isChecked() ? "1" : "0") + ',';
    case Control_Kind::Text_Box: {
        const QString text = static_cast<QLineEdit *>(w)->text();
        const Hint h = Read_Hint(Control_Hint(w), false);
        switch (h.kind) {
        case Hint::Plain:
            return tag + QStringLiteral(" = ") + Make_Sql_Value(text.trimmed(), QStringLiteral("200")) + ',';
        case Hint::Number:
            return tag + QStringLiteral(" = ") + Number_Text(text) + ',';
        case Hint::Flag:
            // Only Y, in either case and with blanks around it ignored, is stored as 1; everything
            // else, an empty box included, is stored as 0.
            return tag + QStringLiteral(" = ") + (text.trimmed().toUpper() == QLatin1String("Y") ? "1" : "0") + ',';
        // The box shows a text from another table while its column holds the key, so writing the
        // text back would destroy the key. Lookup labels are left out below for the same reason.
        case Hint::Lookup:
            return {};
        }
        return {};
    }
    case Control_Kind::Combo_Box: {
        auto *combo = static_cast<QComboBox *>(w);
        if (Control_Help_Id(w) == 1) {
            // The text on screen decides, not the selected index, so a typed name counts even in
            // other capitals. A name that is not in the list writes nothing and the old id stays
            // stored.
            const int i = combo->findText(combo->currentText(), Qt::MatchFixedString); // case-insensitive
            if (i < 0)
                return {};
            combo->setCurrentIndex(i);
            return tag + QStringLiteral(" = ") + QString::number(combo->itemData(i).toLongLong()) + ',';
        }
        return tag + QStringLiteral(" = '") + db::Escape_Text(combo->currentText().trimmed()) + QStringLiteral("',");
    }
    case Control_Kind::Label: {
        if (Is_Mark_Tag(tag))
            return {};
        const QString caption = static_cast<QLabel *>(w)->text();
        const Hint h = Read_Hint(Control_Hint(w), true);
        if (h.kind == Hint::Number)
            return tag + QStringLiteral(" = ") + Number_Text(caption) + ',';
        if (h.kind == Hint::Lookup)
            return {};
        return tag + QStringLiteral(" = '") + db::Escape_Text(caption.trimmed()) + QStringLiteral("',");
    }
    default:
        return {};
    }
}

// The text a control writes into its column, when it writes text of its own.
bool Stored_Text(QWidget *w, QString *text)
{
    // Has to agree with Assignment on which controls write their text as it is. Numbers, flags,
    // lookups and id combo boxes answer false, because the characters on screen are not what goes
    // into the column. The text is trimmed just as it is when written.
    switch (Kind_Of(w)) {
    case Control_Kind::Text_Box:
        if (Read_Hint(Control_Hint(w), false).kind != Hint::Plain)
            return false;
        *text = static_cast<QLineEdit *>(w)->text().trimmed();
        return true;
    case Control_Kind::Combo_Box:
        if (Control_Help_Id(w) == 1)
            return false;
        *text = static_cast<QComboBox *>(w)->currentText().trimmed();
        return true;
    case Control_Kind::Label:
        if (Is_Mark_Tag(Control_Tag(w)) || Read_Hint(Control_Hint(w), true).kind != Hint::Plain)
            return false;
        *text = static_cast<QLabel *>(w)->text().trimmed();
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- text widths ------------------------------------------------------------

void Limit_Form_Text(QWidget *window, const QString &table)
{
    // Only plain text boxes are limited. In a lookup box the text belongs to another table, so
    // this column's width says nothing about it.
    for (QWidget *w : Form_Controls(window)) {
        const QString tag = Control_Tag(w);
        if (!tag.isEmpty() && Kind_Of(w) == Control_Kind::Text_Box && Read_Hint(Control_Hint(w), false).kind == Hint::Plain)
            Limit_Text_Box(static_cast<QLineEdit *>(w), table, tag);
    }
}

bool Check_Form_Text(QWidget *window, const QString &table)
{
    // Covers combo boxes and labels too, which Limit_Form_Text does not restrict while typing. The
    // first text that does not fit gets the focus and ends the check, so later ones come up on the
    // next attempt.
    for (QWidget *w : Form_Controls(window)) {
        const QString tag = Control_Tag(w);
        QString text;
        if (tag.isEmpty() || !Stored_Text(w, &text))
            continue;
        if (Check_Text_Fits(table, tag, text, Control_Caption(w, tag)))
            continue;
        w->setFocus();
        if (auto *box = qobject_cast<QLineEdit *>(w))
            box->selectAll();
        return false;
    }
    return true;
}

// ---- records ----------------------------------------------------------------

bool Load_Form_Record(QWidget *window, const QString &table, qint32 &id, db::Connection &conn, const QString &keyColumn)
{
    // An empty key column means autotrno. The id is compared as a number, so another key column
    // has to be numeric as well.
    const QString key = keyColumn.trimmed().isEmpty() ? QStringLiteral("autotrno") : keyColumn;
    Limit_Form_Text(window, table);
    db::Recordset rs;
    bool found = false;
    try {
        rs = conn.execute(QStringLiteral("Select * from ") + table + QStringLiteral(" where ") + key + QStringLiteral(" = ")
                          + QString::number(id));
        found = !rs.isEmpty();
    } catch (const std::exception &) {
        found = false;
    }
    const QList<QWidget *> controls = Form_Controls(window);
    // A failed query is treated like a missing record: the caller's id becomes 0 and the tagged
    // controls are cleared, so no data of the previous record stays beside an id that was not
    // found.
    if (!found) {
        id = 0;
        for (QWidget *w : controls) {
            if (Control_Tag(w).isEmpty())
                continue;
            try {
                Clear_Control(w);
            } catch (const std::exception &) {
            }
        }
        return false;
    }
    rs.moveFirst();
    for (QWidget *w : controls) {
        const QString tag = Control_Tag(w);
        if (!tag.isEmpty()) {
            try {
                const Control_Kind kind = Kind_Of(w);
                // Marks and lookups of other kinds need no column of their own.
                if (kind != Control_Kind::Other && kind != Control_Kind::Num_Box && !(kind == Control_Kind::Label && Is_Mark_Tag(tag)))
                    Show_Value(w, rs.value(tag), conn);
            } catch (const std::exception &) {
                // This control keeps what it showed; the others still load.
            }
        }
        if (Kind_Of(w) == Control_Kind::Text_Box) {
            auto *box = static_cast<QLineEdit *>(w);
            // Runs for untagged text boxes too. With help id 0 a box showing exactly "0" is
            // emptied, while "0.00" stays; with any other help id a 0 stays and only the word NULL
            // is removed.
            if (Control_Help_Id(w) == 0) {
                if (box->text() == QLatin1String("0"))
                    box->setText(QString());
            } else if (box->text().toUpper() == QLatin1String("NULL")) {
                box->setText(QString());
            }
        }
    }
    return true;
}

// Builds one statement such as "Update T set Closed = 1,edituser = 5,editdatetime = '...',InEdit =
// 0 where autotrno = 7". The edit columns are always added last, so the comma ending the controls'
// pieces is followed by something even when no control writes anything.
QString Form_Update_Sql(QWidget *window, const QString &table, qint64 id, bool newRecord, const QDateTime &now)
{
    QString sql = QStringLiteral(" Update ") + table + QStringLiteral(" set ");
    for (QWidget *w : Form_Controls(window)) {
        const QString tag = Control_Tag(w);
        if (tag.isEmpty())
            continue;
        try {
            // The text grows only after Assignment has returned, so an exception cannot leave half
            // a piece in the statement.
            sql += Assignment(w, tag);
        } catch (const std::exception &) {
            // A control whose value cannot be written adds nothing.
        }
    }
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (newRecord)
        sql += QStringLiteral("adduser = ") + QString::number(User_Id) + QStringLiteral(",adddatetime = '") + stamp
            + QStringLiteral("',");
    sql += QStringLiteral("edituser = ") + QString::number(User_Id) + QStringLiteral(",editdatetime = '") + stamp
        + QStringLiteral("',InEdit = 0");
    sql += QStringLiteral(" where autotrno = ") + QString::number(id);
    return sql;
}

// Returns the id of the stored record, or 0 when a text is too long, a statement fails or no row
// was updated. newRecord works both ways: it is cleared when the id turns out to exist already, so
// the caller learns that the record was changed and not added.
qint32 Save_Form_Record(QWidget *window, const QString &table, qint32 id, db::Connection &conn, bool &newRecord,
                        bool keepId)
{
    if (!Check_Form_Text(window, table))
        return 0;
    try {
        db::Recordset rs = conn.execute(QStringLiteral("Select * from ") + table + QStringLiteral(" where autotrno = ")
                                        + QString::number(id));
        if (!rs.isEmpty())
            newRecord = false;
    } catch (const std::exception &) {
        newRecord = false;
    }
    try {
        // The placeholder and its UPDATE stand or fall together.
        db::Transaction tx(conn);
        if (newRecord) {
            // A Null key makes MySQL assign the next number. last_insert_id belongs to the
            // connection, so inserts from other workstations cannot change the answer, but it has
            // to be read on conn before any other insert.
            conn.exec(QStringLiteral("Insert into ") + table + QStringLiteral(" (autotrno) values (null)"));
            if (!keepId)
                id = qint32(conn.scalar(QStringLiteral("select last_insert_id()")).toLongLong());
        }
        // No row matched: another workstation deleted the record meanwhile,
        // and answering its id would report data stored nowhere.
        if (conn.exec(Form_Update_Sql(window, table, id, newRecord, QDateTime::currentDateTime())) == 0)
            return 0;
        // The return above leaves without reaching this line, so a placeholder whose UPDATE
        // matched no row is not kept.
        tx.commit();
        return id;
    } catch (const std::exception &) {
        return 0;
    }
}

// Modes 1, 2, 3 and 4 ask for the first, previous, next and last key; any other mode gives an
// empty text. Previous is the greatest key below id and next the smallest above it, so gaps left
// by deleted records do not matter.
QString Move_Record_Sql(const QString &table, int mode, qint64 id, const QString &filter, const QString &keyColumn)
{
    // The filter is put into capitals as a whole, quoted values included, so it must not depend on
    // the case of its letters.
    const QString t = table.toUpper();
    const QString f = filter.toUpper();
    const QString k = keyColumn.trimmed().isEmpty() ? QStringLiteral("AUTOTRNO") : keyColumn.trimmed().toUpper();
    // With table T, filter " Where BillMode = 3", mode 2 and id 7, the result is "Select
    // max(T.AUTOTRNO) from T WHERE BILLMODE = 3 And T.AUTOTRNO < 7". A filter without a Where,
    // such as a join, gets one added behind it.
    QString join;
    if (f.isEmpty())
        join = QStringLiteral(" where ");
    else if (f.contains(QLatin1String("WHERE")))
        join = f + QStringLiteral(" And ");
    else
        join = f + QStringLiteral(" where ");
    switch (mode) {
    case 1:
        return QStringLiteral("Select min(") + t + '.' + k + QStringLiteral(") from ") + t + f;
    case 4:
        return QStringLiteral("Select max(") + t + '.' + k + QStringLiteral(") from ") + t + f;
    case 2:
        return QStringLiteral("Select max(") + t + '.' + k + QStringLiteral(") from ") + t + join + t + '.' + k
            + QStringLiteral(" < ") + QString::number(id);
    case 3:
        return QStringLiteral("Select min(") + t + '.' + k + QStringLiteral(") from ") + t + join + t + '.' + k
            + QStringLiteral(" > ") + QString::number(id);
    default:
        return {};
    }
}

// Passes an empty key column, which means autotrno. The other overload takes the key column before
// the filter, so adding a string at the end of a call turns the former filter into the key column.
qint32 Move_Record(const QString &table, int mode, qint32 id, db::Connection &conn, QWidget *window,
                   const QString &filter)
{
    return Move_Record(table, mode, id, conn, window, QString(), filter);
}

// Returns the id found, or 0 when there is none, and sets the buttons to match. The record itself
// is not loaded; that is left to the caller. An unknown mode returns 0 and leaves the buttons
// alone.
qint32 Move_Record(const QString &table, int mode, qint32 id, db::Connection &conn, QWidget *window,
                   const QString &keyColumn, const QString &filter)
{
    const QString sql = Move_Record_Sql(table, mode, id, filter, keyColumn);
    if (sql.isEmpty())
        return 0;
    const qint32 result = qint32(conn.scalar(sql).toLongLong()); // Null: none
    // 1 stands for the first record, 2 for the last and 3 for one in between.
    int position = 0;
    switch (mode) {
    case 1:
        position = 1;
        break;
    case 4:
        position = 2;
        break;
    case 2:
        // Having moved back, the new record is the first if nothing was found or if it equals the
        // smallest key. With keys 3, 5 and 9, going back from 9 gives 5 and position 3; going back
        // from 5 gives 3 and position 1. Mode 3 does the same against the greatest key.
        position = (result == 0 || conn.scalar(Move_Record_Sql(table, 1, 0, filter, keyColumn)).toLongLong() == result) ? 1 : 3;
        break;
    case 3:
        position = (result == 0 || conn.scalar(Move_Record_Sql(table, 4, 0, filter, keyColumn)).toLongLong() == result) ? 2 : 3;
        break;
    }
    Set_Button_State(window, true, false, position);
    return result;
}

// ---- line grids -------------------------------------------------------------

bool Load_Grid_Array(DataGrid *grid, XArray &array, const QString &sql, db::Connection &conn)
{
    db::Recordset rs;
    bool opened = true;
    try {
        rs = conn.execute(sql);
    } catch (const std::exception &) {
        opened = false;
    }
    array.clear();
    const int fields = opened ? rs.fieldCount() : 0;
    // A query without rows still gives one empty row, so that a new document has a line to type
    // in.
    if (opened)
        array.redim(qMax(1, rs.recordCount()), fields);
    grid->reBind();
    // Cells are filled by field name, not by the position in the query, so two grid columns on
    // ItemAuto both receive its value. A column whose field the query does not return stays empty.
    for (int i = 0; i < rs.recordCount(); ++i)
        for (int j = 0; j < fields && j < grid->gridColumnCount(); ++j) {
            const QString dataField = grid->column(j).dataField.trimmed();
            if (dataField.isEmpty())
                continue;
            const int field = rs.fieldIndex(Grid_Stored_Column(dataField));
            if (field >= 0)
                array.setValue(i, j, rs.valueAt(i, field));
        }
    grid->setArray(&array);
    Limit_Grid_Cells(grid, Control_Tag(grid));
    const QString arrow = QStringLiteral("»");
    // A second pass gives the arrow columns their texts. The cells go on holding ids, and the
    // value items translate them for display only, so saving writes the id back.
    for (int j = 0; j < fields && j < grid->gridColumnCount(); ++j) {
        const QString dataField = grid->column(j).dataField.trimmed();
        if (!dataField.contains(arrow))
            continue;
        const QStringList parts = dataField.split(arrow);
        const int field = rs.fieldIndex(parts.at(0));
        QString ids;
        for (int i = 0; i < rs.recordCount(); ++i) {
            // The ids are gathered so that one query serves the whole column. For
            // "ItemAuto»ItemMaster»ItemCode" and ids 4, Null and 9 it ends in "from ItemMaster
            // Where autotrno in (4,0,9)".
            const QVariant v = field >= 0 ? rs.valueAt(i, field) : QVariant();
            if (Is_Null(v))
                ids += QStringLiteral("0,");
            else if (db::Is_Numeric_Type(rs.fieldInfo(field).type))
                ids += db::Recordset::toText(v) + ',';
            else
                ids += db::Sql_Literal(&Year_Conn, v) + ',';
        }
        if (!ids.isEmpty()) {
            ids.chop(1);
            try {
                // Lookup texts are read on Year_Conn, even when the rows themselves came from
                // another connection.
                db::Recordset items = Year_Conn.execute(QStringLiteral("select ") + QStringLiteral("autotrno") + ','
                                                        + parts.value(2) + QStringLiteral(" from ") + parts.at(1)
                                                        + QStringLiteral(" Where ") + QStringLiteral("autotrno")
                                                        + QStringLiteral(" in (") + ids + ')');
                grid->clearValueItems(j);
                grid->setTranslate(j, true);
                for (int r = 0; r < items.recordCount(); ++r)
                    grid->addValueItem(j, items.valueAt(r, 0), db::Recordset::toText(items.valueAt(r, 1)));
            } catch (const std::exception &) {
                grid->clearValueItems(j); // the column ends with the "0" item only
                grid->setTranslate(j, true);
            }
        }
        // Gives id 0 an empty text, so a cell with nothing chosen looks blank instead of showing
        // 0.
        grid->addValueItem(j, QStringLiteral("0"), QString());
    }
    grid->reBind();
    grid->refresh();
    return true;
}

// Writes every array row to the table named by the grid's Tag, then deletes the removed rows, all
// in one transaction. Column 0 holds a row's own key: empty means a new row, which first gets a
// placeholder. A failing row is counted and the next is still tried, but one failure is enough to
// prevent the commit. lastId is set before that is known, so callers must check ok() before using
// it.
Grid_Save_Result Save_Grid_Rows(DataGrid *grid, const QString &detailSql, db::Connection &conn, XArray &array,
                                const QVector<qint64> &removedRows, qint64 headerId)
{
    Grid_Save_Result result;
    const QString table = Control_Tag(grid);
    // A text the column cannot hold stops the save before any row is written.
    for (int i = 0; i < array.rowCount(); ++i)
        for (int c = 1; c < grid->gridColumnCount() && c < array.columnCount(); ++c) {
            const QString dataField = grid->column(c).dataField.trimmed();
            const QVariant cell = array.value(i, c);
            if (dataField.isEmpty() || dataField.contains(QStringLiteral("»")) || Is_Null(cell))
                continue;
            const QString caption = grid->column(c).caption.simplified();
            if (!Check_Text_Fits(table, dataField, db::Recordset::toText(cell), caption.isEmpty() ? dataField : caption)) {
                grid->setCurrentCell(i, c);
                grid->setFocus();
                ++result.failedSteps;
                return result;
            }
        }
    // Run only for its column types, which Make_Sql_Value needs to write each cell in the right
    // form.
    db::Recordset detail;
    try {
        detail = conn.execute(detailSql);
    } catch (const std::exception &) {
        ++result.failedSteps; // without the column types no row can be written
        return result;
    }
    try {
        db::Transaction tx(conn);
        static const QStringList Subhead_Tables = {"inv_Sub", "cr_sub", "pur_Sub", "db_sub"};
        const QString header = QString::number(headerId);
        if (array.rowCount() > 0)
            grid->setCurrentCell(0, qMax(0, grid->col()));
        for (int i = 0; i < array.rowCount(); ++i) {
            try {
                const QString idText = db::Recordset::toText(array.value(i, 0)).trimmed();
                qint64 rowId = 0;
                if (idText.isEmpty()) {
                    conn.exec(QStringLiteral("Insert into ") + table + QStringLiteral(" (autotrno) values (null)"));
                    rowId = conn.scalar(QStringLiteral("select last_insert_id()")).toLongLong();
                } else {
                    rowId = qint64(Leading_Number(idText));
                }
                QString sql = QStringLiteral(" Update ") + table + QStringLiteral(" set ");
                for (int c = 1; c < grid->gridColumnCount(); ++c) {
                    const QString dataField = grid->column(c).dataField.trimmed();
                    if (dataField.isEmpty())
                        continue;
                    const QString upper = dataField.toUpper();
                    // The link to the header always comes from headerId, whatever the cell holds.
                    // A new bill's lines were typed before the header had an id, so the grid could
                    // not supply it.
                    if (upper == QLatin1String("MAINAUTO")) {
                        sql += dataField + QStringLiteral(" = ") + header + ',';
                        continue;
                    }
                    // Written only when the table is listed above with exactly the same spelling;
                    // for other tables the column is left out of the statement.
                    if (upper == QLatin1String("SUBHEAD_SR")) {
                        if (Subhead_Tables.contains(table))
                            sql += dataField + QStringLiteral(" = ") + header + ',';
                        continue;
                    }
                    if (c >= array.columnCount())
                        continue;
                    const QString stored = Grid_Stored_Column(dataField);
                    const QVariant cell = array.value(i, c);
                    // Handled before the type is looked up, because a Null cell needs none; such a
                    // column is written even if detailSql does not return it.
                    if (Is_Null(cell)) {
                        sql += stored + QStringLiteral(" = ") + Make_Sql_Value(QVariant(), QString()) + QStringLiteral(" ,");
                        continue;
                    }
                    const int field = detail.fieldIndex(stored);
                    if (field < 0)
                        continue;
                    // The right-hand side is complete before it is appended, so a cell that cannot
                    // be converted adds nothing and its column keeps the stored value. This does
                    // not count as a failed step.
                    try {
                        sql += stored + QStringLiteral(" = ")
                            + Make_Sql_Value(cell, QString::number(detail.fieldInfo(field).type)) + ',';
                    } catch (const std::exception &) {
                    }
                }
                // Every piece ends in a comma, including the one for Null cells, so removing one
                // character is enough.
                sql.chop(1);
                sql += QStringLiteral(" where autotrno = ") + QString::number(rowId);
                conn.exec(sql);
                result.lastId = rowId;
            } catch (const std::exception &) {
                ++result.failedSteps;
            }
            if (i + 1 < array.rowCount())
                grid->setCurrentCell(i + 1, qMax(0, grid->col()));
        }
        for (qint64 removed : removedRows) {
            try {
                conn.exec(QStringLiteral("Delete From ") + table + QStringLiteral(" Where Autotrno = ")
                          + QString::number(removed));
            } catch (const std::exception &) {
                ++result.failedSteps;
            }
        }
        // A single failed step leaves out the commit, so the rows that did succeed are not stored
        // either and the document's lines never end up half saved.
        if (result.ok())
            tx.commit();
    } catch (const std::exception &) {
        ++result.failedSteps;
    }
    return result;
}

// Puts an id into the current row and shows a text for it. The value item is added before the cell
// is set, so the id can be translated as soon as it appears; Save_Grid_Rows later stores the id,
// not the text.
void Set_Grid_Value_Item(DataGrid *grid, qint64 id, int column, const QString &text)
{
    grid->setTranslate(column, true);
    grid->addValueItem(column, id, text);
    grid->setCellValue(grid->row(), column, id);
}
