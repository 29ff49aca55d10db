#pragma once

// Tells the main window how to show each window built so far, and what it
// opens when it loads.
void Register_Launchers();
