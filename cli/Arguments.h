#pragma once
// What paydove was asked to do, read from its command line.

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace cli {

// The exit codes, as the help text and the manual page give them.
enum ExitCode : int {
    Done = 0,
    BadUsage = 1,
    Refused = 2,   // a check said no, a question was not answered, the login failed, nothing to undo; nothing written
    Unusable = 3,  // the data file cannot be opened, is damaged, or the database failed; nothing written
};

struct Invocation {
    QString command;       // due, list, spend, repay, plan, undo, redo, history; empty with --help or --version
    QStringList operands;  // the words after the command, in order
    QMap<QString, QString> options;  // "--date" → "2024-06-05"; a flag maps to the empty text
    QString dataFile;                // --data, empty when not given
    bool help = false;
    bool version = false;

    bool has(const QString& option) const { return options.contains(option); }
    QString value(const QString& option, const QString& fallback = {}) const { return options.value(option, fallback); }
};

// Reads the words after the program's name. A mistake gives nothing and says
// why in `error` (Chinese, one line).
std::optional<Invocation> parseArguments(const QStringList& words, QString& error);

// --date as the editors' date boxes take it: YYYY-MM-DD within the days a
// date box offers. Nothing for any other text.
std::optional<QDate> parseDay(const QString& text);

// The help text, in Chinese and English.
QString helpText();

}  // namespace cli
