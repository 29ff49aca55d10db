/*
 * Works out what a change of a unit's measure does to the closing stock and lets the user accept
 * or refuse it. The figures come from a trial: the stock is valued as it stands, the change is
 * made in a transaction, the stock is valued again and the transaction ends without a commit. The
 * dialog keeps the latest trial in m_effect, and a new choice of how the lines were keyed replaces
 * it, so the answer given on Yes is the choice behind the figures on show. The text listing runs
 * the same trials for each unit that has lines. Both are reached through callbacks, so the
 * registering function must run before either is wanted.
 */
#include "maintenance/measurechange.h"

#include "platform/datechecker.h"
#include "platform/maskdate.h"
#include "platform/msgbox.h"
#include "platform/report/quantity.h"
#include "reports/trading/tradingfills.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString Lower_Name(Unit_Measure m)
{
    return Measure_Name(m).toLower();
}

// Only exactly 1 takes the singular, so 0 reads "0 lines".
QString Counted_Lines(qint64 n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" line") : QStringLiteral(" lines"));
}

// One row of the valuation. The rows from before and after a change are matched by their position,
// not by the code, which is carried along for display.
struct Closing {
    QString code, description;
    double quantity = 0, value = 0;
};

// The unit's items as the valued summary closes them over all the year's
// lines (a period wider than any year takes every line, as the year's own
// does).
QVector<Closing> Closings_Of_Unit(db::Connection &conn, qint64 unitId)
{
    // The settings text stands in front of the Select in the same statement. The sort matters
    // beyond looks: Measure_Change_Effect pairs two runs of this query row by row, and Autotrno
    // settles the order of rows that share an item code.
    const db::Recordset rs = conn.execute(
        Year_Lines_Read_Settings(conn) + QStringLiteral("Select v.ItemCode,v.ItemDesc,v.ClQty,v.ClValue From (")
        + Stock_Valuation_Sql(conn, QString(), QDate(1900, 1, 1), QDate(9999, 12, 31),
                              QStringLiteral("itemmaster.UnitAuto=") + QString::number(unitId))
        + QStringLiteral(") v Order By v.ItemCode,v.Autotrno"));
    QVector<Closing> out;
    // The column numbers follow the outer Select: 0 code, 1 description, 2 quantity, 3 value. A
    // column added there must go last or be renumbered here.
    for (int r = 0; r < rs.recordCount(); ++r)
        out << Closing{db::Recordset::toText(rs.valueAt(r, 0)).trimmed(), db::Recordset::toText(rs.valueAt(r, 1)).trimmed(),
                       rs.valueAt(r, 2).toDouble(), rs.valueAt(r, 3).toDouble()};
    return out;
}

} // namespace

// An empty unit code gives the bare figure with no trailing space. Closing_As relies on that to
// put the measure in words after it.
QString Effect_Quantity(double quantity, const QString &unitCode)
{
    // As the stock documents print it, to its fourth decimal where it has one.
    const QString figure = report::Kept_Quantity_Text(quantity, 3, true);
    return unitCode.isEmpty() ? figure : figure + QLatin1Char(' ') + unitCode;
}

// A volume is headed by its measure's own code whatever the unit is called, so a closing before
// the change and one after it can't be mistaken for each other. A measure that is no volume falls
// back to the unit's code.
QString Effect_Quantity(double quantity, Unit_Measure measure, const QString &unitCode)
{
    return Effect_Quantity(quantity, Is_Volume(measure) ? Measure_Code(measure) : unitCode);
}

// The locale is fixed so that separators don't follow the computer's settings: 53849.19 reads
// "53,849.19" everywhere. The listing also compares these texts, so two values equal to the second
// decimal count as the same.
QString Effect_Value(double value)
{
    return QLocale(QLocale::English).toString(value, 'f', 2);
}

namespace {

// Whatever is not cubic feet reads as a cubic metre, so callers must pass a volume.
QString One_Of(Unit_Measure volume)
{
    return volume == Unit_Measure::Cubic_Feet ? QStringLiteral("cubic foot") : QStringLiteral("cubic metre");
}

// How a figure kept in `keptIn` (none: in the unit, as keyed) reads once
// the unit measures `to`, as the stock reads it; `volume` for a line's
// volume, which a unit of pieces leaves for the line's pieces.
QString Read_As(std::optional<Unit_Measure> keptIn, Unit_Measure to, const QString &unitCode, bool volume)
{
    // Tested before the kept measure, because in a unit of pieces a volume line is read by its
    // pieces whether or not it kept a measure. Further down, it would be described by its volume.
    if (to == Unit_Measure::Pieces && volume)
        return QStringLiteral("by their pieces");
    if (keptIn) {
        if (*keptIn == to)
            return QStringLiteral("in ") + Lower_Name(to);
        // The factor is quoted only when going to cubic feet: a figure kept in cubic metres reads
        // "in cubic metres, converted to cubic feet (1 CMT = ... CFT)", while the opposite
        // direction ends after the measure's name.
        if (Is_Volume(to))
            return QStringLiteral("in %1, converted to %2").arg(Lower_Name(*keptIn), Lower_Name(to))
                + (to == Unit_Measure::Cubic_Feet ? QStringLiteral(" (1 CMT = ") + Cubic_Feet_Per_Cubic_Metre_Text() + QStringLiteral(" CFT)")
                                                  : QString());
        // The new measure is no volume here, so the figure is not converted but taken over one for
        // one. Kept in cubic metres in a unit coded NOS, it reads "in cubic metres, each cubic
        // metre counted as one NOS".
        return QStringLiteral("in %1, each %2 counted as one %3").arg(Lower_Name(*keptIn), One_Of(*keptIn), unitCode);
    }
    // From here on the line kept no measure of its own, so its figure is taken unchanged and only
    // the measure it is said to be in differs.
    if (Is_Volume(to))
        return QStringLiteral("as keyed, in ") + Lower_Name(to);
    if (to == Unit_Measure::Pieces)
        return QStringLiteral("as keyed, in pieces");
    return QStringLiteral("as keyed, one counted as one ") + unitCode;
}

QString Kind_Name(Line_Group_Kind kind)
{
    // There is no default branch, so a compiler that checks enum switches can point out a kind
    // added later. Until it is given a case, such a kind would be named as note lines by the
    // return below.
    switch (kind) {
    case Line_Group_Kind::Opening: return QStringLiteral("The opening stock");
    case Line_Group_Kind::Headed_Volumes: return QStringLiteral("Purchase and cubic-metre invoice lines");
    case Line_Group_Kind::Sawn_Volumes: return QStringLiteral("Sawn-size and round-log sale lines");
    case Line_Group_Kind::Purchase_Quantities: return QStringLiteral("Purchase lines without a volume");
    case Line_Group_Kind::Goods_Quantities: return QStringLiteral("Goods-window sale lines");
    case Line_Group_Kind::Note_Quantities: break;
    }
    return QStringLiteral("Credit and debit note lines");
}

} // namespace

// Gives one sentence for each group, in the order of `groups`: a name, a colon and the reading.
// Two groups of one kind must not open alike, so headed volumes are told apart by their heading
// and, where `headedUpTo` is valid, by the side of that day they fall on. The default QDate is
// invalid and leaves the day out.
QStringList Line_Readings(const QString &unitCode, Unit_Measure to, const QVector<Line_Group> &groups, const QDate &headedUpTo,
                          bool movedBy162)
{
    QStringList out;
    for (const Line_Group &g : groups) {
        // Only these two kinds carry a volume that a unit of pieces passes over in favour of the
        // line's pieces.
        const bool volume = g.kind == Line_Group_Kind::Headed_Volumes || g.kind == Line_Group_Kind::Sawn_Volumes;
        QString name = Kind_Name(g.kind);
        if (g.kind == Line_Group_Kind::Headed_Volumes) {
            // The windows head these volumes "CMT", or by the unit's own
            // code where it counted as keyed.
            if (headedUpTo.isValid())
                name += (g.upToDay ? QStringLiteral(" of bills up to ") : QStringLiteral(" of bills after "))
                    + headedUpTo.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(',');
            // An empty optional never equals a value, so a group that kept no measure is shown
            // under the unit's code, as is one kept in anything but cubic metres.
            name += QStringLiteral(" keyed under \"") + (g.keptIn == Unit_Measure::Cubic_Metres ? QStringLiteral("CMT") : unitCode)
                + QLatin1Char('"');
        } else if (std::count_if(groups.begin(), groups.end(), [&](const Line_Group &o) { return o.kind == g.kind; }) > 1) {
            // The kind occurs more than once in `groups`, so the measure is added to tell its
            // sentences apart. A kind with a single group keeps its short name.
            name += g.keptIn ? QStringLiteral(" keyed in ") + Lower_Name(*g.keptIn) : QStringLiteral(" keyed in the unit");
        }
        QString reading = Read_As(g.keptIn, to, unitCode, volume);
        // An opening release 1.6.2 converted is not the figure keyed.
        if (g.kind == Line_Group_Kind::Opening && !g.keptIn && movedBy162 && Is_Volume(to))
            reading = QStringLiteral("as it stands, in ") + Lower_Name(to)
                + QStringLiteral(" (release 1.6.2 converted the unit's openings to the thousandth as it moved it)");
        // Converting an opening changes its quantity only, which the firm is told because its rate
        // then differs. This can't meet the case above, which needs an opening without a kept
        // measure.
        if (g.kind == Line_Group_Kind::Opening && g.keptIn && *g.keptIn != to && Is_Volume(to))
            reading += QStringLiteral(", its value kept");
        out << name + QStringLiteral(": ") + reading + QLatin1Char('.');
    }
    return out;
}

// Passes an invalid day, which means the origin holds for all the headed volumes instead of being
// split at a date.
Measure_Effect Measure_Change_Effect(db::Connection &conn, qint64 unitId, Unit_Measure from, Unit_Measure to, Lines_Origin origin)
{
    return Measure_Change_Effect(conn, unitId, from, to, Lines_Keyed{origin, QDate()});
}

// Values the unit's stock twice, so each call costs two full readings. What the unit asks of the
// firm is read before the trial change, from the lines as they stand, and so does not depend on
// `keyed`. A database error passes to the caller, and the transaction unwinds on the way out.
Measure_Effect Measure_Change_Effect(db::Connection &conn, qint64 unitId, Unit_Measure from, Unit_Measure to, const Lines_Keyed &keyed)
{
    Measure_Effect effect;
    effect.unitCode = Unit_Of_Id(conn, unitId).code;
    effect.from = from;
    effect.to = to;
    effect.origin = keyed.origin;
    effect.keyed = keyed;
    const Headed_Volumes volumes = Unit_Headed_Volumes(conn, unitId);
    // The heading is in question only while the unit counts as keyed.
    effect.originAsked = from == Unit_Measure::Keyed && volumes.unkept;
    // For a unit that measures no volume the count stays 0, which also hides the window's second
    // question and makes unsaidDated false.
    effect.unsaidLines = Is_Volume(from) ? Unit_Unsaid_Lines(conn, unitId) : 0;
    // One undated line is enough to make this false. The wording in the window and the listing
    // names a release only where this is true.
    effect.unsaidDated = effect.unsaidLines > 0 && Unit_Undated_Lines(conn, unitId) == 0;
    const QVector<Closing> now = Closings_Of_Unit(conn, unitId);
    QVector<Closing> after;
    {
        // Made, valued, read and taken back: nothing is written. The
        // readings are said of the lines as the change leaves them.
        db::Transaction tx(conn);
        // The valuation and the line groups below use the connection that holds the open
        // transaction, so they see the changed lines before these are taken back at the closing
        // brace. Moved past the brace, they would read the old lines again.
        Change_Unit_Measure(conn, unitId, from, to, keyed);
        after = Closings_Of_Unit(conn, unitId);
        // The day splits the headed volumes only in a change from as-keyed. Otherwise the invalid
        // date leaves the groups whole and the sentences without a day.
        const QDate headedUpTo = from == Unit_Measure::Keyed ? keyed.underCmtUpTo : QDate();
        effect.readings = Line_Readings(effect.unitCode, to, Unit_Line_Groups(conn, unitId, headedUpTo), headedUpTo, effect.unsaidDated);
    }
    // Row i before and row i after are taken as the same item, which rests on both runs sharing
    // one query and one order.
    for (int i = 0; i < now.size(); ++i) {
        Item_Measure_Effect item;
        item.code = now[i].code;
        item.description = now[i].description;
        item.nowQuantity = now[i].quantity;
        item.nowValue = now[i].value;
        // Where the second run gives fewer rows, the figures after the change stay at their zero
        // defaults.
        if (i < after.size()) {
            item.afterQuantity = after[i].quantity;
            item.afterValue = after[i].value;
        }
        effect.items << item;
    }
    return effect;
}

// The order of the steps counts: the widgets are made, the first effect is worked out, and only
// then are the texts and the visibility that depend on m_effect set and the signals connected. A
// database error in the first effect leaves the constructor for the caller to catch. The
// connection is held by reference and must outlive the window.
Measure_Change_Window::Measure_Change_Window(db::Connection &conn, qint64 unitId, Unit_Measure from, Unit_Measure to, QWidget *parent)
    : QDialog(parent), m_conn(conn), m_unitId(unitId), m_from(from), m_to(to)
{
    setObjectName(QStringLiteral("Measure_Change_Window"));
    setWindowTitle(QStringLiteral("Unit Master"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    Intro = new QLabel(this);
    Intro->setWordWrap(true);
    // A label guesses its format by default. As plain text, a unit code or name holding something
    // like a tag is shown as it is spelled.
    Intro->setTextFormat(Qt::PlainText);
    layout->addWidget(Intro);
    Items = new QTableWidget(this);
    Items->setColumnCount(5);
    Items->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Items->setSelectionMode(QAbstractItemView::NoSelection);
    // The table is for reading only, so the Tab key passes it by and goes to the choices and
    // buttons.
    Items->setFocusPolicy(Qt::NoFocus);
    Items->verticalHeader()->hide();
    layout->addWidget(Items);
    Readings = new QLabel(this);
    Readings->setWordWrap(true);
    Readings->setTextFormat(Qt::PlainText);
    layout->addWidget(Readings);
    AsHeaded = new QRadioButton(this);
    UnderCmt = new QRadioButton(this);
    UpToDay = new QRadioButton(this);
    // Radio buttons with the same parent exclude one another by default, and both questions have
    // the dialog as parent. Without a group for each question, answering one would clear the
    // other.
    auto *group = new QButtonGroup(this);
    group->addButton(AsHeaded);
    group->addButton(UnderCmt);
    group->addButton(UpToDay);
    layout->addWidget(AsHeaded);
    layout->addWidget(UnderCmt);
    layout->addWidget(UpToDay);
    CmtUpTo = new MaskDateBox(this);
    CmtUpTo->setObjectName(QStringLiteral("CmtUpTo"));
    CmtUpTo->setMaximumWidth(120);
    layout->addWidget(CmtUpTo);
    UnsaidQuestion = new QLabel(this);
    UnsaidQuestion->setWordWrap(true);
    UnsaidQuestion->setTextFormat(Qt::PlainText);
    layout->addWidget(UnsaidQuestion);
    UnsaidInUnit = new QRadioButton(this);
    UnsaidEarlier = new QRadioButton(this);
    UnsaidUpToDay = new QRadioButton(this);
    auto *unsaid = new QButtonGroup(this);
    for (QRadioButton *b : {UnsaidInUnit, UnsaidEarlier, UnsaidUpToDay}) {
        unsaid->addButton(b);
        layout->addWidget(b);
    }
    UnsaidUpTo = new MaskDateBox(this);
    UnsaidUpTo->setObjectName(QStringLiteral("UnsaidUpTo"));
    UnsaidUpTo->setMaximumWidth(120);
    layout->addWidget(UnsaidUpTo);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    CmdYes = new QPushButton(QStringLiteral("&Yes"), this);
    CmdNo = new QPushButton(QStringLiteral("&No"), this);
    // A push button in a dialog is auto-default and takes over the Enter key once it has the
    // focus. With that off, Enter still presses No, and Yes needs a click, the space bar or its
    // shortcut.
    CmdYes->setAutoDefault(false);
    CmdNo->setDefault(true);
    buttons->addWidget(CmdYes);
    buttons->addWidget(CmdNo);
    layout->addLayout(buttons);

    const QString code = Unit_Of_Id(conn, unitId).code;
    // The same measure twice means the unit keeps it and only the reading of its lines is asked
    // about, so the text speaks of reading and not of changing.
    if (from == to)
        Intro->setText(QStringLiteral("The unit %1 is to go on measuring %2, its lines read as below. Lines of this year are keyed in "
                                      "it, and its items then close the year so. Read the unit's lines so?")
                           .arg(code, Measure_Name(to)));
    else {
        const QString name = db::Recordset::toText(
            conn.scalar(QStringLiteral("Select ifnull(Name,'') From UnitMast Where Autotrno=") + QString::number(unitId)));
        const QString naming = Unit_Naming_Note(code, name, to);
        // The four texts are filled in by one call, so a percent sign and digit inside a code or
        // note are not taken for a further place marker. The note brings its own space, so no
        // double space is left where it is empty.
        Intro->setText(QStringLiteral("The unit %1 is to measure %2 instead of %3. Lines of this year are keyed in it, and its items "
                                      "then close the year so. %4Change the unit's measure?")
                           .arg(code, Measure_Name(to), Measure_Name(from), naming.isEmpty() ? QString() : naming + QLatin1Char(' ')));
    }
    // Lines whose measure is unsaid are in the unit's measure as it stands,
    // or in the other volume, the one it had before its change.
    const Unit_Measure other = from == Unit_Measure::Cubic_Feet ? Unit_Measure::Cubic_Metres : Unit_Measure::Cubic_Feet;
    // For a unit that is no volume `other` comes out as cubic feet, but the texts built from it
    // stay hidden because its unsaid count is 0.
    UnsaidInUnit->setText(QStringLiteral("&As the unit measures now: in %1").arg(Lower_Name(from)));
    UnsaidUpToDay->setText(QStringLiteral("Up to a &day: in %1 on the bills up to the day below, in %2 on the later ones")
                               .arg(Lower_Name(other), Lower_Name(from)));
    UnsaidInUnit->setChecked(true);
    AsHeaded->setText(QStringLiteral("&This release's heading: they were keyed under \"%1\"").arg(code));
    UnderCmt->setText(QStringLiteral("&Release 1.5.1's heading: they were keyed under \"CMT\", in cubic metres"));
    UpToDay->setText(QStringLiteral("&Both: under \"CMT\" on the bills up to the day below, under \"%1\" on the later ones").arg(code));
    AsHeaded->setChecked(true);
    // A default Lines_Keyed is just what Chosen returns for the two buttons checked above, so the
    // figures first shown match the choice first shown. The signals are not yet connected, so
    // checking those buttons started no trial.
    Show_Effect(Lines_Keyed{});
    // Set once and not on each choice, since originAsked is read before the trial change and stays
    // the same for every choice made in the window. The same goes for the unsaid lines below.
    for (QWidget *w : {static_cast<QWidget *>(AsHeaded), static_cast<QWidget *>(UnderCmt), static_cast<QWidget *>(UpToDay),
                       static_cast<QWidget *>(CmtUpTo)})
        w->setVisible(m_effect.originAsked);
    UnsaidEarlier->setText(m_effect.unsaidDated
                               ? QStringLiteral("In the &earlier measure: in %1, as before release 1.6.2 changed the unit").arg(Lower_Name(other))
                               : QStringLiteral("In the &earlier measure: in %1, keyed before the unit's change").arg(Lower_Name(other)));
    // Where the lines do not tell which release changed the unit, none is
    // named: a later release's change before them would have left them in
    // the unit's measure, one of release 1.6.2 in the other volume.
    const QString keyedAs = m_effect.unsaidLines == 1 ? QStringLiteral("It was") : QStringLiteral("They were");
    if (m_effect.unsaidDated)
        UnsaidQuestion->setText(QStringLiteral("Release 1.6.2 changed this unit's measure and left %1 without a volume (goods-window "
                                               "sales, credit and debit notes) unmarked, read since in %2. %3 keyed:")
                                    .arg(Counted_Lines(m_effect.unsaidLines), Lower_Name(from), keyedAs));
    else
        UnsaidQuestion->setText(QStringLiteral("This unit's measure was changed after lines were keyed in it, and its lines do not tell "
                                               "when, nor by which release. %1 without a volume (goods-window sales, credit and debit "
                                               "notes) %2 read since in %3, which is right for lines keyed after the change. %4 keyed:")
                                    .arg(Counted_Lines(m_effect.unsaidLines), m_effect.unsaidLines == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                                         Lower_Name(from), keyedAs));
    for (QWidget *w : {static_cast<QWidget *>(UnsaidQuestion), static_cast<QWidget *>(UnsaidInUnit), static_cast<QWidget *>(UnsaidEarlier),
                       static_cast<QWidget *>(UnsaidUpToDay), static_cast<QWidget *>(UnsaidUpTo)})
        w->setVisible(m_effect.unsaidLines > 0);
    // Choosing a button toggles two: the old one goes off and the new one on. Acting only on the
    // one going on runs the trial once for each choice.
    for (QRadioButton *b : {AsHeaded, UnderCmt, UpToDay, UnsaidInUnit, UnsaidEarlier, UnsaidUpToDay})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Choice_Changed();
        });
    // Fires on each edit of the box, but Chosen gives none until the text parses as a date, so a
    // half-keyed day starts no trial. Edits made while another button is chosen have no effect.
    connect(CmtUpTo, &QLineEdit::textChanged, this, [this] {
        if (UpToDay->isChecked())
            Choice_Changed();
    });
    connect(UnsaidUpTo, &QLineEdit::textChanged, this, [this] {
        if (UnsaidUpToDay->isChecked())
            Choice_Changed();
    });
    connect(CmdYes, &QPushButton::clicked, this, [this] { Yes_Pressed(); });
    connect(CmdNo, &QPushButton::clicked, this, [this] {
        // Esc reaches reject without coming here, but the answer is then empty too: it is filled
        // only in Yes_Pressed, directly before accept.
        m_answer.reset();
        reject();
    });
    resize(760, 420);
    CmdNo->setFocus();
}

// Starts from the defaults and departs from them only where a button says so. Both days are
// checked, and either one that does not parse makes the whole choice none, so no caller acts on
// half a choice.
std::optional<Lines_Keyed> Measure_Change_Window::Chosen() const
{
    Lines_Keyed keyed;
    if (UnderCmt->isChecked())
        keyed.origin = Lines_Origin::Under_Cmt;
    // The origin keeps its default here, and the valid day alone says that earlier bills were
    // keyed differently.
    if (UpToDay->isChecked()) {
        keyed.underCmtUpTo = Date_Check::Parse(CmtUpTo->maskText());
        if (!keyed.underCmtUpTo.isValid())
            return std::nullopt;
    }
    if (m_effect.unsaidLines > 0 && !UnsaidInUnit->isChecked()) {
        // Both remaining buttons mean the other volume: in a unit of cubic feet, cubic metres.
        // They differ only in the day, which stays invalid when all the unsaid lines are meant.
        keyed.unsaidIn = m_from == Unit_Measure::Cubic_Feet ? Unit_Measure::Cubic_Metres : Unit_Measure::Cubic_Feet;
        if (UnsaidUpToDay->isChecked()) {
            keyed.unsaidUpTo = Date_Check::Parse(UnsaidUpTo->maskText());
            if (!keyed.unsaidUpTo.isValid())
                return std::nullopt;
        }
    }
    return keyed;
}

namespace {

// Must compare each field that Chosen sets. One added there and forgotten here would let Yes
// return a choice other than the one on the buttons. Two unset days compare equal.
bool Same_Choice(const Lines_Keyed &a, const Lines_Keyed &b)
{
    return a.origin == b.origin && a.underCmtUpTo == b.underCmtUpTo && a.unsaidIn == b.unsaidIn && a.unsaidUpTo == b.unsaidUpTo;
}

} // namespace

namespace {

const QString Effect_Unread = QStringLiteral("What the change of measure does to the stock could not be read, so the measure was not "
                                             "changed. Please try again.");

} // namespace

bool Measure_Change_Window::Choice_Changed()
{
    // The day chosen but not yet whole shows what the last whole choice does.
    const std::optional<Lines_Keyed> keyed = Chosen();
    // True because nothing failed. Yes_Pressed asks Chosen for itself first, so a missing day
    // can't slip through here.
    if (!keyed)
        return true;
    // The trial runs again against the database for each choice, so it can fail long after the
    // window opened. The failure is caught here so that it does not escape into the event loop.
    try {
        Show_Effect(*keyed);
        return true;
    } catch (const db::DbError &) {
        // Nothing is changed on an effect the firm has not seen.
        Msg_Box(Effect_Unread, vbExclamation, QStringLiteral("Velmora"));
        m_answer.reset();
        reject();
        return false;
    }
}

void Measure_Change_Window::Yes_Pressed()
{
    const std::optional<Lines_Keyed> keyed = Chosen();
    if (!keyed) {
        // Both days may be missing at once. The day for the heading is asked first and the other
        // at the next press. Chosen gives none for no other reason, so the else branch can only be
        // the unsaid day.
        if (UpToDay->isChecked() && !Date_Check::Parse(CmtUpTo->maskText()).isValid()) {
            Msg_Box(QStringLiteral("Please key the last day whose bills were keyed under \"CMT\"."), vbExclamation, QStringLiteral("Velmora"));
            CmtUpTo->setFocus();
        } else {
            Msg_Box(QStringLiteral("Please key the last day whose bills' quantities were keyed in %1.")
                        .arg(Lower_Name(m_from == Unit_Measure::Cubic_Feet ? Unit_Measure::Cubic_Metres : Unit_Measure::Cubic_Feet)),
                    vbExclamation, QStringLiteral("Velmora"));
            UnsaidUpTo->setFocus();
        }
        return;
    }
    // What Yes makes is what the window shows.
    if (!Same_Choice(m_effect.keyed, *keyed) && !Choice_Changed())
        return;
    // Taken from the effect and not from the local copy, which ties the answer to the figures
    // shown. Where the buttons said something else, the effect was worked out again just above,
    // and a failure there has already closed the window.
    m_answer = m_effect.keyed;
    accept();
}

// The trial comes first, so if it throws, the table and the earlier m_effect are left as they
// were.
void Measure_Change_Window::Show_Effect(const Lines_Keyed &keyed)
{
    m_effect = Measure_Change_Effect(m_conn, m_unitId, m_from, m_to, keyed);
    Items->clearContents();
    Items->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Closing now (%1)").arg(Measure_Name(m_from)),
                                      QStringLiteral("Value now"), QStringLiteral("Closing after (%1)").arg(Measure_Name(m_to)),
                                      QStringLiteral("Value after")});
    Items->setRowCount(m_effect.items.size());
    for (int r = 0; r < m_effect.items.size(); ++r) {
        const Item_Measure_Effect &item = m_effect.items.at(r);
        // The order must match the header labels above and the five columns set in the
        // constructor. Figures before the change are headed by the old measure and those after it
        // by the new one.
        const QString texts[] = {item.code + QStringLiteral("  ") + item.description,
                                 Effect_Quantity(item.nowQuantity, m_from, m_effect.unitCode), Effect_Value(item.nowValue),
                                 Effect_Quantity(item.afterQuantity, m_to, m_effect.unitCode),
                                 Effect_Value(item.afterValue)};
        for (int c = 0; c < 5; ++c) {
            auto *cell = new QTableWidgetItem(texts[c]);
            if (c > 0)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the cell and deletes it when the contents are cleared
            // for the next choice.
            Items->setItem(r, c, cell);
        }
    }
    Items->resizeColumnsToContents();
    Readings->setText(QStringLiteral("How each kind of line will then be read:\n") + (m_effect.readings + m_effect.notices).join(QLatin1Char('\n')));
}

void Register_Measure_Change_Window()
{
    Set_Measure_Change_Asker([](db::Connection &conn, qint64 unitId, Unit_Measure from, Unit_Measure to) -> std::optional<Lines_Keyed> {
        // Declared outside the try so that the catch covers only the building of the window. Later
        // failures are dealt with inside it by Choice_Changed.
        std::unique_ptr<Measure_Change_Window> window;
        try {
            window = std::make_unique<Measure_Change_Window>(conn, unitId, from, to, QApplication::activeWindow());
        } catch (const db::DbError &) {
            Msg_Box(Effect_Unread, vbExclamation, QStringLiteral("Velmora"));
            return std::nullopt;
        }
        // Blocks until the window closes, and the answer is copied out before the window is
        // destroyed. The caller gets none both for No and for a failure, and the user has already
        // been told of the latter.
        window->exec();
        return window->answer();
    });
    Set_Units_Measures_Lister(Units_Measures_Listing);
}

namespace {

// Whether the unit's items have lines that keep a volume worked out from
// the timber's sizes: a unit counted as keyed that has them is a volume the
// firm has not named.
bool Unit_Keeps_Volumes(db::Connection &conn, qint64 unitId)
{
    const QString unit = QString::number(unitId);
    // Purchases are looked at first, and one line with a volume other than 0 settles it without
    // reading the invoices. A null volume counts as 0.
    for (const char *table : {"Pur_Sub", "Inv_Sub"})
        if (conn.scalar(QStringLiteral("Select Count(*) From ") + QLatin1String(table)
                        + QStringLiteral(" l Join ItemMaster i On i.Autotrno=l.ItemAuto Where i.UnitAuto=") + unit
                        + QStringLiteral(" And ifnull(l.CFT,0)<>0"))
                .toLongLong()
            > 0)
            return true;
    return false;
}

// "72.784 cubic feet worth 53,849.58": an item's closing once its unit
// measures the volume, as the change would make it.
QString Closing_As(const Item_Measure_Effect &item, Unit_Measure volume)
{
    return Effect_Quantity(item.afterQuantity, QString()) + QLatin1Char(' ') + Lower_Name(volume) + QStringLiteral(" worth ")
        + Effect_Value(item.afterValue);
}

} // namespace

// Runs one trial for each unit in use and more where its measure is in doubt, each valuing the
// stock twice, so the time grows with the number of units. Database errors are not caught here and
// pass to the caller.
QString Units_Measures_Listing(db::Connection &conn, const QString &database)
{
    const db::Recordset units = conn.execute(QStringLiteral("Select Autotrno,ifnull(Code,''),ifnull(Name,''),Measure From UnitMast Order By Code"));
    QStringList listed;
    for (int r = 0; r < units.recordCount(); ++r) {
        const qint64 id = units.valueAt(r, 0).toLongLong();
        // Units without lines are dropped before any trial is run for them.
        if (Lines_Keyed_In_Unit(conn, id).count == 0)
            continue;
        const QString code = db::Recordset::toText(units.valueAt(r, 1)).trimmed();
        const Unit_Measure measure = Measure_Of_Code(db::Recordset::toText(units.valueAt(r, 3)));
        const Unit_Measure proposed = Proposed_Measure(code, db::Recordset::toText(units.valueAt(r, 2)));
        // A unit left as keyed whose lines keep volumes is shown with the
        // stock it would give in each volume, from those volumes.
        const bool unnamedVolume = measure == Unit_Measure::Keyed && Unit_Keeps_Volumes(conn, id);
        // Opens a bracket that stays open while the notes below are added, each led by a
        // semicolon, and is closed after the last of them.
        QString line = code + QStringLiteral(" (") + Measure_Name(measure);
        if (proposed != measure)
            line += QStringLiteral("; its spelling proposes ") + Measure_Name(proposed);
        if (unnamedVolume)
            line += QStringLiteral("; its lines keep volumes, which it counts as keyed");
        const qint64 unsaid = Is_Volume(measure) ? Unit_Unsaid_Lines(conn, id) : 0;
        // A unit whose lines do not tell which release changed it, nor when:
        // its lines are right as keyed after the change, and the other
        // volume is offered only for those that may have been keyed before.
        const bool dated = unsaid > 0 && Unit_Undated_Lines(conn, id) == 0;
        const Unit_Measure earlier = measure == Unit_Measure::Cubic_Feet ? Unit_Measure::Cubic_Metres : Unit_Measure::Cubic_Feet;
        if (dated)
            line += QStringLiteral("; release 1.6.2 changed its measure and left %1 without a volume (goods-window sales, credit and "
                                   "debit notes) read in %2, which may have been keyed in %3")
                        .arg(Counted_Lines(unsaid), Lower_Name(measure), Lower_Name(earlier));
        else if (unsaid > 0)
            line += QStringLiteral("; its measure was changed after lines were keyed in it, and its lines do not tell when, nor by which "
                                   "release: %1 without a volume (goods-window sales, credit and debit notes) %2 read in %3, which is "
                                   "right for lines keyed after the change; any keyed before it and left unmarked by it were keyed in %4")
                        .arg(Counted_Lines(unsaid), unsaid == 1 ? QStringLiteral("is") : QStringLiteral("are"), Lower_Name(measure),
                             Lower_Name(earlier));
        line += QStringLiteral("):");
        // As keyed, the way every unit whose spelling named no volume was
        // counted before units said what they measure.
        const Measure_Effect effect = Measure_Change_Effect(conn, id, measure, Unit_Measure::Keyed, Lines_Origin::Under_Cmt);
        // Empty unless the unit keeps volumes it has not named. Cubic feet come first, and the
        // closings joined with "or" below follow that order.
        const QVector<Measure_Effect> volumes = [&] {
            QVector<Measure_Effect> out;
            if (unnamedVolume)
                for (Unit_Measure volume : {Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Metres})
                    out << Measure_Change_Effect(conn, id, measure, volume, Lines_Origin::As_Headed);
            return out;
        }();
        // The stock those lines give keyed in the other volume, the unit's
        // measure kept.
        std::optional<Measure_Effect> asEarlier;
        // A change from the measure to itself, so only the reading of the unsaid lines differs. No
        // day is set, so all of them are taken in the other volume.
        if (unsaid > 0) {
            Lines_Keyed keyed;
            keyed.unsaidIn = earlier;
            asEarlier = Measure_Change_Effect(conn, id, measure, measure, keyed);
        }
        QStringList items;
        for (int i = 0; i < effect.items.size(); ++i) {
            const Item_Measure_Effect &item = effect.items.at(i);
            // Its closing is in the unit's measure, named by it where the code says the other volume.
            QString text = QStringLiteral(" %1 closes at %2 worth %3")
                               .arg(item.code, Effect_Quantity(item.nowQuantity, Printed_Unit_Name(code, measure)), Effect_Value(item.nowValue));
            // Compares the printed texts, so a difference too small to show adds no note:
            // 53849.191 and 53849.194 both read "53,849.19". Both quantities are given the same
            // code, so a different unit name alone does not count as a difference.
            if (Effect_Quantity(item.nowQuantity, code) != Effect_Quantity(item.afterQuantity, code)
                || Effect_Value(item.nowValue) != Effect_Value(item.afterValue))
                text += QStringLiteral(" (counted as keyed, %1 worth %2)").arg(Effect_Quantity(item.afterQuantity, code), Effect_Value(item.afterValue));
            QStringList asVolumes;
            // Each effect lists the same unit's items in the same order, so index i is the same
            // item in all of them.
            for (const Measure_Effect &volume : volumes)
                if (i < volume.items.size())
                    asVolumes << Closing_As(volume.items.at(i), volume.to);
            if (!asVolumes.isEmpty())
                text += QStringLiteral(" (as a volume, ") + asVolumes.join(QStringLiteral(" or ")) + QLatin1Char(')');
            // The unit keeps its measure in this trial, so the closing is named by `measure`
            // although the lines are supposed keyed in `earlier`. The wording is conditional where
            // the lines do not date the change.
            if (asEarlier && i < asEarlier->items.size())
                text += (dated ? QStringLiteral(" (those lines in %1, %2)") : QStringLiteral(" (were those lines keyed before the change, in %1, %2)"))
                            .arg(Lower_Name(earlier), Closing_As(asEarlier->items.at(i), measure));
            items << text;
        }
        // Each item's text begins with its own space, so joining with a bare semicolon gives "; "
        // between items.
        listed << line + items.join(QLatin1Char(';')) + QLatin1Char('.');
    }
    if (listed.isEmpty())
        return QString();
    // The database name goes into the first literal only, before the listed lines are added, so a
    // percent sign in a unit or item code is left alone.
    return QStringLiteral("The units of %1 that lines use, with what each measures and the stock it gives their items:\r\n").arg(database)
        + listed.join(QStringLiteral("\r\n"))
        + QStringLiteral("\r\nPlease see that each is right before working in the year. A unit's measure is changed in the Unit Master, "
                         "which shows what the change does to the stock before it is made.");
}
