#include "platform/msgbox.h"

#include "platform/db.h"
#include "platform/eventlog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

#include <utility>

const QString Application_Title = QStringLiteral("Velmora");

static Msg_Box_Handler &Handler()
{
    static Msg_Box_Handler h;
    return h;
}

void Set_Msg_Box_Handler(Msg_Box_Handler handler)
{
    Handler() = std::move(handler);
}

Msg_Box_Handler Current_Msg_Box_Handler()
{
    return Handler();
}

static Box_In_Transaction_Handler &In_Transaction_Handler()
{
    static Box_In_Transaction_Handler h;
    return h;
}

Box_In_Transaction_Handler Set_Box_In_Transaction_Handler(Box_In_Transaction_Handler handler)
{
    return std::exchange(In_Transaction_Handler(), std::move(handler));
}

static void Check_No_Transaction_Open(const Msg_Box_Call &call)
{
    if (db::Transactions_Open_Here() == 0)
        return;
    Log_Event(QStringLiteral("fault: a box was shown while a transaction was open, its rows locked for every other "
                             "workstation until it was answered: %1")
                  .arg(call.prompt));
    if (In_Transaction_Handler())
        In_Transaction_Handler()(call);
}

// The title bar holds the window's icon and its buttons beside the title,
// and a bold title is wider than the box's text font makes it.
constexpr int Title_Bar_Room = 180;

static int Title_Fitting_Width(const QString &title, const QFont &font)
{
    QFont bold = font;
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + Title_Bar_Room;
}

static void Fit_Title(QMessageBox &box)
{
    // A box sized to a short text ("Invalid Date") is narrower than its title
    // bar needs, and the title shows cut ("Ve... a"). A spacer is what the
    // box's own layout keeps: it resizes itself to its contents when shown.
    int width = Title_Fitting_Width(box.windowTitle(), box.font());
    const QScreen *screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (screen)
        width = qMin(width, screen->availableGeometry().width() - 40);
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid) {
        box.setMinimumWidth(width);
        return;
    }
    // The spacer sits inside the layout's margins.
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new QSpacerItem(qMax(0, width - margins.left() - margins.right()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

int Msg_Box(const QString &prompt, int style, const QString &title)
{
    Msg_Box_Call call;
    call.prompt = prompt;
    call.style = style;
    call.title = title.isEmpty() ? Application_Title : title;
    // Every box the program shows passes here, and every one goes to the log
    // too: a failure told with the information icon, or with none, is as
    // much the clerk's failure as one told as an error.
    const unsigned serverCode = Server_Error_Shown(prompt);
    const int icon = style & 0x70;
    if (serverCode != 0)
        Log_Event(QStringLiteral("server error %1 shown (%2): %3").arg(serverCode).arg(call.title, prompt));
    else
        Log_Event(QStringLiteral("%1 shown (%2): %3")
                      .arg(icon == vbCritical      ? QStringLiteral("error")
                           : icon == vbExclamation ? QStringLiteral("warning")
                           : icon == vbQuestion    ? QStringLiteral("question")
                                                   : QStringLiteral("message"),
                           call.title, prompt));
    Check_No_Transaction_Open(call);
    if (Handler())
        return Handler()(call, nullptr);

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(call.title);
    // A box tells what was typed and what the server named (a path, a
    // party's name) exactly: "<i>" or "&amp;" in them is text, not markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(prompt);
    switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct B { QMessageBox::StandardButton b; int answer; };
    QVector<B> buttons;
    switch (style & 0x7) {
    case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore: buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}}; break;
    case vbYesNoCancel: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: buttons = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const B &b : buttons)
        all |= b.b;
    box.setStandardButtons(all);
    int defaultIndex = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons[defaultIndex].b);
    Fit_Title(box);
    int result = box.exec();
    for (const B &b : buttons)
        if (result == b.b)
            return b.answer;
    // Closed with Esc or the window's close box: the cancelling answer.
    if (all & QMessageBox::Cancel) return vbCancel;
    if (all & QMessageBox::No) return vbNo;
    return buttons.first().answer;
}

QString Input_Box(const QString &prompt, const QString &title, const QString &defaultText, int maxLength)
{
    Msg_Box_Call call;
    call.prompt = prompt;
    call.title = title.isEmpty() ? Application_Title : title;
    call.input = true;
    call.defaultText = defaultText;
    call.maxLength = maxLength;
    Check_No_Transaction_Open(call);
    if (Handler()) {
        QString text = defaultText;
        int answer = Handler()(call, &text);
        if (answer != vbOK)
            return QString();
        return maxLength > 0 ? text.left(maxLength) : text; // the box holds no more than that
    }
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(call.title);
    dialog.setLabelText(prompt);
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    dialog.setInputMode(QInputDialog::TextInput);
    if (auto *edit = dialog.findChild<QLineEdit *>(); edit && maxLength > 0)
        edit->setMaxLength(maxLength);
    dialog.setTextValue(defaultText);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}
