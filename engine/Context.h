#pragma once
// What every operation works with: the open database, the prompter that shows
// its messages and the clock that says what day it is.

class Db;
class Prompter;
class Clock;

struct Context {
    Db& db;
    Prompter& prompter;
    const Clock& clock;
};
