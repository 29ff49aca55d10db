#pragma once
// What a unit's change of measure does to the stock, shown to the firm
// before the change is made (masters/unitlines.h says how the lines then
// keep what they were keyed as). The Unit Master asks through the window
// registered here; Update Database lists what each measure of a year's
// units that lines use makes of their items' stock.
//
// The closings after the change are the statements' own: the change is
// made inside a transaction, the stock valued as the valued summary values
// it, and the transaction rolled back, so what the window shows is what
// the summary will show after Yes.

#include "masters/unitlines.h"
#include "platform/db.h"
#include "schema/unitmeasures.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class MaskDateBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

// One item of the unit: its closing stock for the year as the unit
// measures now, and as it will once changed.
struct Item_Measure_Effect {
    QString code, description;
    double nowQuantity = 0, nowValue = 0;
    double afterQuantity = 0, afterValue = 0;
};

struct Measure_Effect {
    QString unitCode;
    Unit_Measure from = Unit_Measure::Keyed, to = Unit_Measure::Keyed;
    Lines_Origin origin = Lines_Origin::As_Headed;
    Lines_Keyed keyed;        // how the firm said the volumes were keyed (origin among it)
    bool originAsked = false; // the unit has volumes whose heading the firm tells
    qint64 unsaidLines = 0;   // lines whose measure the firm tells (Unsaid_Measure_Code)
    bool unsaidDated = false; // their lines tell that release 1.6.2 changed the unit (not Undated_Measure_Code)
    QVector<Item_Measure_Effect> items;
    // How each kind of line is read after the change, from the lines as the
    // change leaves them: a sentence for each kind and measure they are in.
    QStringList readings;
    // What else the firm is told before Yes, a sentence each, shown below
    // the readings.
    QStringList notices;
};

// The change of the unit `unitId` from `from` to `to` over its lines (the
// connection's own year), its volumes keyed as `origin` says; nothing is
// changed. A server error is thrown.
Measure_Effect Measure_Change_Effect(db::Connection &conn, qint64 unitId, Unit_Measure from, Unit_Measure to, Lines_Origin origin);
Measure_Effect Measure_Change_Effect(db::Connection &conn, qint64 unitId, Unit_Measure from, Unit_Measure to, const Lines_Keyed &keyed);

// How each group of the unit's lines (as a change leaves them) is read once
// it measures `to`; the volumes headed by the unit told apart by the day
// `headedUpTo` where there is one.
// `movedBy162`: the unit is one release 1.6.2 moved between the volumes,
// whose openings it converted to the thousandth and kept no figure keyed.
QStringList Line_Readings(const QString &unitCode, Unit_Measure to, const QVector<Line_Group> &groups, const QDate &headedUpTo = QDate(),
                          bool movedBy162 = false);

// A quantity and a value as the window shows them, the quantity as the
// stock documents print it: "71.7832 C.F." and "53,849.19".
QString Effect_Quantity(double quantity, const QString &unitCode);
QString Effect_Value(double value);
// A quantity in the measure it is in: a volume by the heading the windows
// give it ("4.549 CMT", "160.629 CFT"), any other by the unit's code.
QString Effect_Quantity(double quantity, Unit_Measure measure, const QString &unitCode);

// The window: the unit, each item's closing now and after (each figure
// with the measure it is in), the lines' readings, and where the unit
// counts as keyed and has volumes, the choice of the heading they were
// keyed under: this release's, release 1.5.1's, or both, "CMT" on the
// bills up to a day the firm keys; where it has lines whose measure
// release 1.6.2 left unsaid (or a change its lines do not date, no release
// named), the measure they were keyed in: the unit's, the other volume, or
// the other volume up to a day. Yes and No; No is
// the default and Esc. A unit with unsaid lines shows it for its own
// measure chosen again too.
class Measure_Change_Window : public QDialog {
    Q_OBJECT
public:
    Measure_Change_Window(db::Connection &conn, qint64 unitId, Unit_Measure from, Unit_Measure to, QWidget *parent = nullptr);

    // How the firm said the lines were keyed, on Yes; none on No.
    std::optional<Lines_Keyed> answer() const { return m_answer; }
    const Measure_Effect &effect() const { return m_effect; }

    QLabel *Intro = nullptr;
    QTableWidget *Items = nullptr;
    QLabel *Readings = nullptr;
    QRadioButton *AsHeaded = nullptr; // shown where the origin is asked
    QRadioButton *UnderCmt = nullptr;
    QRadioButton *UpToDay = nullptr;  // under "CMT" up to the day in CmtUpTo, as headed after
    MaskDateBox *CmtUpTo = nullptr;
    QLabel *UnsaidQuestion = nullptr;     // shown where lines' measure is unsaid
    QRadioButton *UnsaidInUnit = nullptr; // in the unit's measure as it stands
    QRadioButton *UnsaidEarlier = nullptr; // in the other volume
    QRadioButton *UnsaidUpToDay = nullptr; // in the other volume up to the day in UnsaidUpTo
    MaskDateBox *UnsaidUpTo = nullptr;
    QPushButton *CmdYes = nullptr;
    QPushButton *CmdNo = nullptr;

private:
    void Show_Effect(const Lines_Keyed &keyed);
    // The choice as the buttons and the day box stand; none where the day
    // is chosen but not a whole real date.
    std::optional<Lines_Keyed> Chosen() const;
    // Shows what the choice does; false where that could not be read (the
    // window then closed as No).
    bool Choice_Changed();
    void Yes_Pressed();

    db::Connection &m_conn;
    qint64 m_unitId;
    Unit_Measure m_from, m_to;
    Measure_Effect m_effect;
    std::optional<Lines_Keyed> m_answer;
};

// The Unit Master's asker (masters/unitlines.h): the window above, or its
// refusal where the effect cannot be read; and Update Database's lister,
// Units_Measures_Listing.
void Register_Measure_Change_Window();

// What Update Database tells the firm of a year whose units lines use: each
// such unit with the measure it has, what its spelling proposes where that
// differs, and each item's closing under it (and as keyed, where the
// measure counts otherwise). "" where no unit has lines.
QString Units_Measures_Listing(db::Connection &conn, const QString &database);
