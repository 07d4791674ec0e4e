#pragma once
// What every operation works with: the open database, the prompter that shows
// its messages and the clock that says what day it is; and the one option of
// the open ledger that the run keeps in memory.

class Db;
class Prompter;
class Clock;

struct Context {
    Db& db;
    Prompter& prompter;
    const Clock& clock;
    // The auto-update option of the statement overview (pwd.check1), read
    // when the ledger is opened: the overview consults it each time it opens
    // and its check box changes it (storeAutoUpdate), a restored file brings
    // its own. Kept here rather than read from the file each time, because a
    // file without a pwd row keeps the choice for the run. The reminder never
    // reads it.
    bool autoUpdate = false;
};
