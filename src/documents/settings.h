#pragma once
// What one document entry window is, as data (documents/documentwindow.h):
// its names, its kind of document, its messages and the few places where
// the windows keep their own ways.

#include "lookup/request.h"

#include <QString>

struct Document_Settings {
    QString windowName;  // object name: "frmInvoiceGST14"
    QString title;       // the title label, and the window's title unless it has its own
    QString windowTitle;

    // The header: the group box the boxes sit in ("" lays them on the window
    // itself), and whether a box's caption label names it (its buddy).
    QString headerFrame = QStringLiteral("Frame4");
    bool captionsNameBoxes = true;
    bool numbersRightAligned = false; // number boxes show their figures on the right
    bool figureGuard = true;          // number boxes refuse a figure beyond the largest
    bool hiddenLabelsOffScreen = false;
    bool buttonFrame = true; // the record buttons and the count sit in the frame "Frame2"

    // The statements of the window's own kind of document.
    QString documentName = QStringLiteral("document"); // as a clerk names one: "invoice" (with its number: "invoice A013")
    QString table; // the header table
    QString kindFilter;
    QString newestSql;
    QString newestAfterDeleteSql;
    QString countSql;
    QString countCaption = QStringLiteral("Total Records: ");
    QString emptyCaption; // the record label once the last document is deleted ("" the count)
    Single_Pick view;     // the View list (Document_List)

    // Messages: the title of the busy, deleted and cannot-display boxes, and
    // whether a database error is told under it or untitled.
    QString messageTitle;
    bool errorsUntitled = false;
    bool saveErrorsTitled = false; // a save that failed is told under it (else untitled)
    int editErrorStyle = 16; // vbCritical

    // The lifecycle.
    bool holdsEdits = true;             // Edit takes the posting back and holds the edit; Save checks it still holds
    int saveAttempts = 5;               // a save given up for a deadlock runs again, so many times in all
    bool missingEditShowsNewest = true; // Edit of a document deleted meanwhile shows the newest
    bool cancelTellsLost = false;       // "Cannot Display Record" when the document to go back to is gone
    bool cancelShowsNewest = false;     // Cancel with nothing to go back to shows the newest, counts and goes to Add
    bool refusedDeleteShowsNewest = true;

    // The header boxes.
    bool altEntersNumber = true;        // Alt in the number box (txt(0)) works as Enter
    bool comboListFollowsFocus = false; // a combo's list opens as Tab reaches it and closes as it is left
    bool blankDateRefused = true;       // the first date box; the others take a blank
    bool dateInYear = true;             // a date must lie in the open financial year
    bool trimsCodes = false;            // Enter in the account or party box writes its code back trimmed
    bool emptyPartyClearsId = false;    // Enter on an empty party box forgets the party before the list opens
    bool partyFillsPlaceOfSupply = false; // Enter on a party code copies its state to txt(10)
    int accountSearchCol = 1;           // where typing starts in the account list
    int partySearchCol = 1;             // ... and in the party list
    Single_Pick partyPick;              // F10 in the party box; none: the company's ledgers with their balances

    // The quick new-ledger frame (a window that has one calls Add_Quick_Ledger).
    bool quickLedgerForAccount = true;   // the account box offers a new ledger too
    int focusAfterNewAccount = 2;        // the box that takes the focus after the frame's OK
    int focusAfterNewParty = 4;
    int focusAfterCancelledAccount = -1; // after Cancel: the box (-1: the account list again)
};

// The View list of a document window: the statement's first column is the
// document's id, typing starts in the second.
Single_Pick Document_List(const QString &sql, const QString &heading);

// The View list of a kind of sale or purchase bill, read page by page: its
// bills with their parties, in bill-date order as the kind's index keeps them
// (a kind's bill date, number, party and amount all in the index). `kind`
// is the kind's condition, with or without its leading "Where"; "" lists
// every bill of the table.
Paged_List Bill_List_Pages(const QString &table, const QString &kind);
