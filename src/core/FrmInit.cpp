/*
 * Empties the tables of the open year's database after a code and a confirmation. The dialog's
 * button handler asks both questions, then hands Year_Conn to Initialize_Year_Data, which does the
 * work on whatever connection it is given. That function takes the entry gate first, refuses while
 * an entry window is registered or a job lock is held, and only then truncates table by table.
 */
#include "core/FrmInit.h"

#include "core/entryregister.h"

#include "core/session.h"
#include "platform/msgbox.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Access_Code = QStringLiteral("5130725160");

// Tables the truncate loop passes over, matched in any letter case. The rows of locktable must
// survive because the final update resets them in place.
bool Kept_Table(const QString &name)
{
    return name.compare(QLatin1String("locktable"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("AUTONOSUB"), Qt::CaseInsensitive) == 0;
}

} // namespace

FrmInit::FrmInit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmInit"));
    setWindowTitle(QStringLiteral("Initialize Data"));
    auto *layout = new QVBoxLayout(this);
    Command1 = new QPushButton(QStringLiteral("Initialize Data"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    layout->addWidget(Command1);
    connect(Command1, &QPushButton::clicked, this, &FrmInit::Command1_Click);
}

void FrmInit::Command1_Click()
{
    const QString code = Input_Box(QStringLiteral("Enter Passward "));
    if (code != Access_Code) {
        // The second button, No, is the default, so a stray Enter deletes nothing.
        Msg_Box(QStringLiteral("Sorry Wrong Passward"), vbOKOnly);
    } else if (Msg_Box(QStringLiteral("Are You Sure want To Delete All Account Records "),
                       vbYesNo + vbQuestion + vbDefaultButton2) == vbYes) {
        Initialize_Year_Data(Year_Conn);
    }
    // Closes after a wrong code, a No or a refusal too; another try means opening the dialog
    // again.
    close();
}

bool Initialize_Year_Data(db::Connection &conn)
{
    try {
        // Held to the end: no window registers between the look at the
        // register and the last table emptied.
        const Entry_Gate gate(conn);
        // The names are copied out first, so the checks and the truncating work from one fixed
        // list.
        QStringList names;
        db::Recordset tables = conn.execute(QStringLiteral("Show Tables"));
        for (tables.moveFirst(); !tables.eof(); tables.moveNext())
            names << db::Recordset::toText(tables.value(0)).trimmed();
        // A database may lack either table; querying a missing one would raise an error and end
        // the run.
        const bool hasRegister = names.contains(QStringLiteral("ENTRYTABLE"), Qt::CaseInsensitive);
        const bool hasLocks = names.contains(QStringLiteral("locktable"), Qt::CaseInsensitive);
        // Emptying the books under someone still keying would leave his
        // window writing into tables that no longer match.
        if (hasRegister && conn.scalar(QStringLiteral("Select Count(*) From ENTRYTABLE")).toLongLong() > 0) {
            Msg_Box(QStringLiteral("Other Users Exists in Entry....Let them Finish !!!!"), vbOKOnly);
            return false;
        }
        if (hasLocks) {
            db::Recordset held = conn.execute(QStringLiteral("Select * From locktable Where fd_lock = 1"));
            if (!held.isEmpty()) {
                // Only the first holder is named, even when several locks are held.
                held.moveFirst();
                Msg_Box(Job_Lock_Holder_Message(held), vbOKOnly);
                return false;
            }
        }
        for (const QString &name : names) {
            if (Kept_Table(name))
                continue;
            // MySQL commits each Truncate by itself, so no rollback can bring the rows back.
            conn.exec(QStringLiteral("Truncate `") + name + '`');
        }
        // Frees every job lock but keeps its row.
        if (hasLocks)
            conn.exec(QStringLiteral("Update locktable Set mUser='', Ldate=Null, fd_lock=0"));
        return true;
    } catch (const db::DbError &e) {
        // The tables emptied before the failure stay empty; say which step stopped.
        Msg_Box(e.text(), vbCritical);
        return false;
    }
}
