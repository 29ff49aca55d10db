/*
 * Keeps what is keyed within what its column or figure can hold, and words the refusal when a text
 * is too long. Limit_Text_Box and Limit_Grid_Cells set limits ahead of typing from the schema's
 * widths, Bound_Figure_Box undoes an edit that goes too far, and Check_Text_Fits tests a finished
 * text at a save, through Text_Too_Long.
 */
#include "core/textwidth.h"

#include "platform/datagrid.h"
#include "platform/msgbox.h"
#include "platform/numbox.h"
#include "schema/tables.h"

#include <QLabel>
#include <QLineEdit>

void Limit_Text_Box(QLineEdit *box, const QString &table, const QString &column)
{
    // A box counts UTF-16 units and the server characters, so a text of
    // characters beyond the basic plane is held to fewer; it always fits.
    const int width = schema::Declared_Width(table, column);
    // Only ever narrows: a box already limited to 10 stays at 10 for a column of 30, and drops to
    // 6 for a column of 6.
    if (box && width > 0 && width < box->maxLength())
        box->setMaxLength(width);
}

void Bound_Figure_Box(QLineEdit *box)
{
    static const char *const Kept = "figureKept";
    // Kept on the box itself, so each box has its own figure to go back to, starting with the text
    // it holds now.
    box->setProperty(Kept, box->text());
    // Texts set from code (a loaded record) are kept as they come.
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString &text) {
        if (Figure_Fits(text))
            box->setProperty(Kept, text);
    });
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        if (Figure_Fits(text))
            return;
        // setText emits textChanged but not textEdited, so putting the old figure back does not
        // run this handler again. It is done before the message, so the box is already right while
        // that is open.
        box->setText(box->property(Kept).toString());
        Msg_Box(Figure_Too_Large, vbInformation);
    });
}

void Limit_Grid_Cells(DataGrid *grid, const QString &table)
{
    for (int j = 0; j < grid->gridColumnCount(); ++j) {
        Grid_Column &c = grid->column(j);
        const QString field = c.dataField.trimmed();
        // Unbound columns and lookup hints such as "Master»Ac_Name" get 0 instead of a width.
        c.maxLength = field.isEmpty() || field.contains(QStringLiteral("»")) ? 0 : schema::Declared_Width(table, field);
    }
}

QString Control_Caption(QWidget *control, const QString &fallback)
{
    // Searches the whole window, since a label need not share the control's parent.
    for (QLabel *label : control->window()->findChildren<QLabel *>()) {
        if (label->buddy() != control)
            continue;
        QString text = label->text().remove('&').trimmed();
        while (text.endsWith(':'))
            text.chop(1);
        // Trimmed again, as a blank may stand before the colon: "&Party Name :" becomes "Party
        // Name". A caption left empty passes the search on to the next label.
        text = text.trimmed();
        if (!text.isEmpty())
            return text;
    }
    if (!control->accessibleName().isEmpty())
        return control->accessibleName();
    return fallback;
}

QString Text_Too_Long(const QString &table, const QString &column, const QString &text, const QString &what)
{
    const schema::Text_Limit limit = schema::Column_Text_Limit(table, column);
    if (limit.fits(text))
        return {};
    // The unit follows the column's limit: a width of 50 counted in characters gives "Narration
    // Can't Be Longer Than 50 Characters........".
    return what + QStringLiteral(" Can't Be Longer Than ") + QString::number(limit.width)
        + (limit.inBytes ? QStringLiteral(" Bytes........") : QStringLiteral(" Characters........"));
}

bool Check_Text_Fits(const QString &table, const QString &column, const QString &text, const QString &what)
{
    const QString refusal = Text_Too_Long(table, column, text, what);
    if (refusal.isEmpty())
        return true;
    Msg_Box(refusal, vbExclamation, QStringLiteral("Velmora"));
    return false;
}
