#pragma once
// Frees every job lock and row edit flag left behind by a workstation that
// stopped: the open company-year's locktable and the InEdit/Editing flags of
// every table of that database and of the common database.

void Open_Lock();
