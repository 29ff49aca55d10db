#pragma once
// A company-year database made the way the chooser's "Add" makes one, for
// tests that must see what a real year holds (not the template's rows).

#include <QString>

struct Company_Values;

namespace test {

// Adds the year of the company as the chooser does (its myyear and yearlock
// rows, its database from the template) and opens it as Year_Conn and
// Year_Db_Name. A database or rows of the same year left by an earlier test
// are removed first. Raises std::runtime_error with the message shown when
// the creation fails. Answers the database's name.
QString Open_Chooser_Year(qint64 company, int year);

// The program's start-up from the settings file in `folder`, as Admin, then
// the company's year (already listed) opened as the chooser opens it. Raises
// std::runtime_error with the message shown when either fails.
void Start_Up_And_Open_Year(const QString &folder, qint64 company, int year);

// The program's start-up from the settings file in `folder`, the company made
// as the company master makes it (it must get the id `company`) and its year
// added as the chooser adds it, each step asserted; then the year opened as
// Start_Up_And_Open_Year opens it. Call it through ASSERT_NO_FATAL_FAILURE.
void Start_Up_And_Make_Year(const QString &folder, const Company_Values &firm, qint64 company, int year);

} // namespace test
